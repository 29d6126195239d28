// The program around the subcommands: checks that the arguments are text,
// reads them with CLI11, answers -h/--help and --version, and turns usage
// errors into exit status 2.

#include "commands.h"
#include "subcommands.h"
#include "utf8.h"

#include <algorithm>
#include <ostream>

#ifndef QUORVANE_VERSION
#define QUORVANE_VERSION "unknown"
#endif

namespace quorvane::cli {

namespace {

const char* const kCommonHelp = R"(通用选项：
  -h, --help            显示帮助（放在命令后只显示该命令的帮助）
  --version             显示版本
  --                    其后的参数都不作为选项，例如 quorvane-mix eval -- -5
  选项的值可以写在下一个参数里，也可以写成 --选项=值。

退出码：0 成功，1 计算报告了错误，2 用法错误。
)";

std::string programHelp(const std::vector<Subcommand>& commands)
{
    std::string text = "用法：\n";
    for (const Subcommand& c : commands) {
        std::string head = "  quorvane-mix " + c.name + " " + c.usage;
        // Pad to a column as a terminal shows it: Chinese characters take two cells.
        std::size_t width = 0;
        for (char32_t ch : utf8::decode(head))
            width += ch >= 0x2E80 ? 2 : 1;
        head.append(width < 34 ? 34 - width : 1, ' ');
        text += head + c.summary + "\n";
    }
    std::string lastDetails;
    for (const Subcommand& c : commands) {
        if (!c.details.empty() && c.details != lastDetails)
            text += "\n" + c.details;
        lastDetails = c.details;
    }
    return text + "\n" + kCommonHelp;
}

std::string commandHelp(const Subcommand& c)
{
    std::string text = "用法：quorvane-mix " + c.name + " " + c.usage + "\n" + c.summary + "\n";
    if (!c.details.empty())
        text += "\n" + c.details;
    return text + "\n" + kCommonHelp;
}

// Arguments arrive as bytes; everything after this works on UTF-8 text.
void requireUtf8(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i)
        if (const auto bad = utf8::firstInvalidByte(args[i]))
            throw UsageError{"第 " + std::to_string(i + 1) + " 个参数不是有效的 UTF-8 文本（第 " + std::to_string(*bad + 1)
                             + " 个字节无法读取）"};
}

// CLI11 refuses "--water=" (an option with an empty value after "="); an
// empty text is a meaningful value here ("from the table"), so it is passed
// as "--water" followed by an empty argument.
std::vector<std::string> withEmptyValuesSplit(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        optionsEnded = optionsEnded || arg == "--";
        if (!optionsEnded && arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '='
            && arg.find('=') == arg.size() - 1) {
            out.push_back(arg.substr(0, arg.size() - 1));
            out.emplace_back();
        } else {
            out.push_back(arg);
        }
    }
    return out;
}

std::string translate(const CLI::ParseError& error)
{
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // "--wb: 1 required TEXT missing"
        return "选项 " + what.substr(0, what.find(':')) + " 需要一个值";
    }
    return "无法读取命令行：" + what;
}

} // namespace

int runCommandLine(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err)
{
    const std::vector<Subcommand> commands = allSubcommands();
    const Io io{out, err};
    try {
        requireUtf8(rawArgs);
        CLI::App program("quorvane-mix", "quorvane-mix");
        program.set_help_flag();
        program.allow_extras();
        program.require_subcommand(0, 1);
        bool help = false, version = false;
        program.add_flag("-h,--help", help);
        program.add_flag("--version", version);

        struct Entry {
            const Subcommand* command;
            CLI::App* app;
            Runner run;
            bool help = false;
        };
        std::vector<Entry> entries;
        entries.reserve(commands.size());
        for (const Subcommand& c : commands) {
            CLI::App* app = program.add_subcommand(c.name, c.summary);
            app->set_help_flag();
            app->allow_extras();
            entries.push_back({&c, app, c.define(*app)});
            app->add_flag("-h,--help", entries.back().help);
        }

        // CLI11 reads the arguments from the back of a reversed vector.
        std::vector<std::string> args = withEmptyValuesSplit(rawArgs);
        std::reverse(args.begin(), args.end());
        try {
            program.parse(args);
        } catch (const CLI::ParseError& error) {
            throw UsageError{translate(error)};
        }

        for (const Entry& e : entries) {
            if (!e.app->parsed())
                continue;
            if (e.help) {
                out << commandHelp(*e.command);
                return ExitOk;
            }
            refuseLeftovers(program);
            return e.run(io);
        }
        if (help) {
            out << programHelp(commands);
            return ExitOk;
        }
        if (version) {
            out << "quorvane-mix " << QUORVANE_VERSION << "\n";
            return ExitOk;
        }
        std::string names;
        for (const Subcommand& c : commands)
            names += (names.empty() ? "" : "、") + c.name;
        for (const std::string& arg : program.remaining())
            if (arg != "--" && (arg.empty() || arg[0] != '-'))
                throw UsageError{"未知的命令：" + arg + "（可用：" + names + "）"};
        refuseLeftovers(program);
        throw UsageError{"缺少命令：" + names + "（--help 查看用法）"};
    } catch (const UsageError& usage) {
        err << "quorvane-mix: " << usage.message << "\n";
        return ExitUsage;
    }
}

} // namespace quorvane::cli
