/*
 * A command-line front end offering mass, volume, sd and eval. runCommandLine reads the first
 * argument as the command and hands the rest to its runner. Any UsageError thrown below it is
 * caught there, printed on err, and gives exit status 2. sd and eval take --json anywhere among
 * their arguments and treat every other argument as data.
 */
#include "commands.h"

#include "calc_error.h"
#include "formula_evaluator.h"
#include "json_writer.h"
#include "standard_deviation_form.h"

#include <ostream>

namespace quorvane::cli {

namespace {

// Printed as it stands for --help, -h or help given as the command.
const char* const kHelp = R"(用法：
  quorvane-mix mass   [选项]    质量法计算配合比
  quorvane-mix volume [选项]    体积法计算配合比
  quorvane-mix sd 强度值...      计算混凝土强度标准差
  quorvane-mix eval 公式         计算公式的值

配合比选项（列表项按原文给出）：
  --slump 文本          坍落度mm（Text1）
  --water 文本          用水量kg（Text10；空文本表示按用水量表选取）
  --grade 项            混凝土设计强度MPa（Combo1）
  --sigma 文本          有统计值时的砼强度标准差MPa（Combo7、Text3）
  --cement-grade 项     水泥强度等级MPa（Option1、Combo9）
  --fce 文本            实测水泥强度MPa（Option2、Text5）
  --flyash-grade 项     粉煤灰级别（Combo11；也可写 I、II）
  --flyash 项           粉煤灰掺量%（Combo2）
  --slag-grade 项       粒化高炉矿渣粉级别（Combo5；也可写 S75、S95、S105）
  --slag 项             矿渣粉掺量%（Combo6）
  --fb 文本             有统计值时的胶凝材料强度MPa（Combo8、Text4）
  --size 项             石料最大粒径mm（Combo4）
  --sand 项             砂类型（Combo10；也可写 fine、medium、coarse）
  --stone 项            石料类型（Combo3；也可写 crushed、pebble）
  --wb 文本             水胶比（Text9）
  --sand-ratio 文本     砂率 %（Text7）
  --mass 文本           砼假定质量kg/m3（质量法 Text6）
  --rho-cement --rho-flyash --rho-slag --rho-sand --rho-stone --rho-water 文本
                        各材料密度kg/m3（体积法）
  --air 文本            砼含气量α%（体积法 Text15）
  --as-loaded           不做任何填写，显示窗口打开时的状态
  --no-calc             填写后不按“计算配合比”
  --json                以 JSON 输出

退出码：0 成功，1 计算报告了错误，2 用法错误。
)";

// Keeps information and critical messages in one list in the order they came. The second argument
// is dropped.
struct RecordingMessages : MessageSink {
    std::vector<std::string> notices;
    void information(const std::string& text, const std::string&) override { notices.push_back(text); }
    void critical(const std::string& text, const std::string&) override { notices.push_back(text); }
};

int runStandardDeviation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool json = false;
    statistics::StandardDeviationForm form;
    RecordingMessages messages;
    // Each strength goes through the form's entry field and add(), one at a time. Give 30 31 29
    // and three entries are added in that order.
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
            continue;
        }
        form.setEntry(arg);
        form.add();
        if (form.entry().empty())
            err << "已忽略不是数字的强度值：" << arg << "\n";
    }
    // Computed once after all values are in. The form's notices only end up in the list, or on err
    // as 提示 lines.
    form.compute(messages);
    if (json) {
        // The JSON uses the form's field names: Text2 holds the group count and Text3 the standard
        // deviation, both as strings.
        out << "{\"fields\": {\"Text2\": " << jsonString(form.count()) << ", \"Text3\": " << jsonString(form.result())
            << "}, \"list\": [";
        for (std::size_t i = 0; i < form.entries().size(); ++i)
            out << (i ? ", " : "") << jsonString(form.entries()[i]);
        out << "], \"notices\": [";
        for (std::size_t i = 0; i < messages.notices.size(); ++i)
            out << (i ? ", " : "") << jsonString(messages.notices[i]);
        out << "]}\n";
    } else {
        for (const std::string& notice : messages.notices)
            err << "提示：" << notice << "\n";
        out << "混凝土强度试件组数 " << form.count() << "\n";
        out << "混凝土强度标准差MPa " << form.result() << "\n";
    }
    // The status is 0 even when the form gave notices.
    return ExitOk;
}

int runEvaluate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool json = false;
    std::vector<std::string> formulas;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else
            formulas.push_back(arg);
    }
    // Zero or two formulas are usage errors (exit 2). Quoting keeps a formula with spaces as one
    // argument.
    if (formulas.size() != 1)
        throw UsageError{"eval 需要一个公式，例如：quorvane-mix eval \"30+1.645*5\""};
    try {
        const std::string result = formula::EvaluateFormula(formulas[0]);
        if (json)
            out << "{\"result\": " << jsonString(result) << "}\n";
        else
            out << result << "\n";
        return ExitOk;
    } catch (const CalcError& e) {
        if (json)
            out << "{\"error\": {\"code\": " << e.code() << ", \"message\": " << jsonString(e.what()) << "}}\n";
        else
            err << "错误 " << e.code() << "：" << e.what() << "\n";
        return ExitCalculationError;
    }
}

} // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        // With no arguments at all this is a usage error, not help.
        if (args.empty())
            throw UsageError{"缺少命令：mass、volume、sd 或 eval（--help 查看用法）"};
        const std::string& command = args[0];
        // Runners get the arguments after the command name only.
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (command == "--help" || command == "-h" || command == "help") {
            out << kHelp;
            return ExitOk;
        }
        if (command == "mass" || command == "volume")
            return runMixCommand(command, rest, out, err);
        if (command == "sd")
            return runStandardDeviation(rest, out, err);
        if (command == "eval")
            return runEvaluate(rest, out, err);
        throw UsageError{"未知的命令：" + command + "（可用：mass、volume、sd、eval）"};
    } catch (const UsageError& usage) {
        err << "quorvane-mix: " << usage.message << "\n";
        return ExitUsage;
    }
}

} // namespace quorvane::cli
