// The program around the subcommands: checks that the arguments are text,
// reads them with CLI11, answers -h/--help and --version, and turns usage
// errors into exit status 2.

#include "command_line.h"
#include "file_reader.h"
#include "subcommand_list.h"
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
  每个选项只能给一次；开关（--json 等）不带值。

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

// The option a CLI11 message is about: the first word that starts with "-"
// ("--wb: 1 required TEXT missing", "Could not convert: --json = abc").
std::string optionNamed(const std::string& what)
{
    const std::size_t start = what.find('-');
    if (start == std::string::npos)
        return {};
    const std::size_t end = what.find_first_of(" :=,", start);
    return files::shortenedForMessage(what.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

} // namespace

// Every message CLI11 can give while reading arguments, in the program's words.
// Its own English text is never shown.
std::string usageMessage(const CLI::ParseError& error)
{
    const std::string what = error.what();
    const std::string name = optionNamed(what);
    const std::string option = name.empty() ? std::string("一个选项") : "选项 " + name;
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        if (what.find("At Most") != std::string::npos)
            return option + " 给了不止一次，只能给一次";
        if (what.find("flag") != std::string::npos)
            return option + " 是开关，不带值";
        // "--wb: 1 required TEXT missing"
        return option + " 需要一个值";
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error))
        return option + " 的值无法读取";
    if (dynamic_cast<const CLI::ValidationError*>(&error))
        return option + " 的值不在允许的范围内";
    if (dynamic_cast<const CLI::RequiredError*>(&error))
        return name.empty() ? "缺少必需的命令或选项（--help 查看用法）" : "缺少必需的" + option;
    if (dynamic_cast<const CLI::RequiresError*>(&error))
        return option + " 需要与另一个选项同用（--help 查看用法）";
    if (dynamic_cast<const CLI::ExcludesError*>(&error))
        return option + " 不能与另一个选项同用（--help 查看用法）";
    if (dynamic_cast<const CLI::ExtrasError*>(&error))
        return "多余的参数（--help 查看用法）";
    return "无法读取命令行参数（--help 查看用法）";
}

namespace {

// A value written to an option that takes none ("--json=0") would be read by
// CLI11 as true or false, or refused in English; here it is a usage error.
// `apps` maps each subcommand's name to its parser.
void refuseValuesOfFlags(const std::vector<std::string>& args, const CLI::App& program,
                         const std::vector<std::pair<std::string, const CLI::App*>>& apps)
{
    const CLI::App* current = &program;
    for (const std::string& arg : args) {
        if (arg == "--")
            return;
        if (current == &program && !arg.empty() && arg[0] != '-') {
            const auto it = std::find_if(apps.begin(), apps.end(), [&](const auto& e) { return e.first == arg; });
            if (it == apps.end())
                return;   // an unknown command, said later
            current = it->second;
            continue;
        }
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) != 0 || equals == std::string::npos)
            continue;
        const std::string name = arg.substr(0, equals);
        for (const CLI::Option* opt : current->get_options())
            if (opt->nonpositional() && opt->check_lname(name.substr(2)) && opt->get_expected_max() == 0)
                throw UsageError{"选项 " + name + " 是开关，不带值：只写 " + name + "（收到“"
                                 + files::shortenedForMessage(arg) + "”）"};
    }
}

// Every option may be given once: a second value is a mistake, not a change
// of mind, so it is a usage error naming the option.
void prepareSingleUse(CLI::App& app)
{
    for (CLI::Option* opt : app.get_options())
        if (opt->nonpositional() && opt->get_expected_max() <= 1)
            opt->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void refuseRepeated(const CLI::App& app)
{
    for (const CLI::Option* opt : app.get_options())
        if (opt->nonpositional() && opt->count() > 1 && opt->get_name() != "--help")
            throw UsageError{"选项 " + opt->get_name() + " 给了 " + std::to_string(opt->count())
                             + " 次，只能给一次"};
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

        std::vector<std::pair<std::string, const CLI::App*>> apps;
        prepareSingleUse(program);
        for (const Entry& e : entries) {
            prepareSingleUse(*e.app);
            apps.emplace_back(e.command->name, e.app);
        }
        std::vector<std::string> args = withEmptyValuesSplit(rawArgs);
        refuseValuesOfFlags(args, program, apps);
        // CLI11 reads the arguments from the back of a reversed vector.
        std::reverse(args.begin(), args.end());
        try {
            program.parse(args);
        } catch (const CLI::ParseError& error) {
            throw UsageError{usageMessage(error)};
        }

        refuseRepeated(program);
        for (const Entry& e : entries) {
            if (!e.app->parsed())
                continue;
            refuseRepeated(*e.app);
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
                throw UsageError{"未知的命令：" + files::shortenedForMessage(arg) + "（可用：" + names + "）"};
        refuseLeftovers(program);
        throw UsageError{"缺少命令：" + names + "（--help 查看用法）"};
    } catch (const UsageError& usage) {
        err << "quorvane-mix: " << usage.message << "\n";
        return ExitUsage;
    }
}

} // namespace quorvane::cli
