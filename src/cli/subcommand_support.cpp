/*
 * Turns leftover arguments and misplaced options of a subcommand's command line into UsageError
 * messages in Chinese, and writes JSON output. The checks run after CLI11 has parsed.
 * refuseLeftovers reads what the parser left over, while requireArguments and refuseOptionsBesides
 * judge an action's arguments and options; each throws on the first problem it finds. User text in
 * messages passes through files::shortenedForMessage, so a long or invalid argument stays short,
 * valid text.
 */
#include "subcommand_support.h"

#include "file_reader.h"

#include <string_view>

namespace quorvane::cli {

void refuseLeftovers(const CLI::App& command, const std::function<std::string(const std::string&)>& explain)
{
    bool optionsEnded = false;
    for (const std::string& arg : command.remaining()) {
        // Only the first "--" ends the options and is dropped; a later "--" counts as a stray
        // argument.
        if (arg == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is one byte long, so it counts as an argument, not an option.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // The name stops at "=", so "--air=3" is reported as "--air"; a non-empty text from
            // `explain` replaces the generic message.
            const std::string name = files::shortenedForMessage(arg.substr(0, arg.find('=')));
            if (explain)
                if (std::string message = explain(name); !message.empty())
                    throw UsageError{message};
            throw UsageError{"未知的选项：" + name + "（--help 查看用法）"};
        }
        throw UsageError{"多余的参数：" + files::shortenedForMessage(arg) + "（--help 查看用法）"};
    }
}

void requireArguments(const std::vector<std::string>& args, std::size_t n, const std::string& where, const char* what)
{
    // Too few arguments name what is needed; too many name the first extra one, args[n].
    if (args.size() < n)
        throw UsageError{where + " 需要" + what + "（--help 查看用法）"};
    if (args.size() > n)
        throw UsageError{"多余的参数：" + files::shortenedForMessage(args[n]) + "（--help 查看用法）"};
}

void refuseOptionsBesides(const std::vector<std::pair<const char*, bool>>& given,
                          std::initializer_list<const char*> allowed, const std::string& where)
{
    for (const auto& [name, set] : given) {
        if (!set)
            continue;
        bool taken = false;
        // Names are compared as text, not as pointers, so equal literals from different places
        // still match.
        for (const char* option : allowed)
            taken = taken || std::string_view(option) == name;
        if (!taken)
            throw UsageError{std::string("选项 ") + name + " 不用于 " + where};
    }
}

void writeJson(std::ostream& out, const nlohmann::ordered_json& value, bool indented)
{
    // Indent -1 gives one line; the replace handler swaps bytes that are not UTF-8 for U+FFFD
    // instead of throwing.
    out << value.dump(indented ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

nlohmann::ordered_json errorJson(int code, const std::string& message)
{
    return {{"code", code}, {"message", message}};
}

} // namespace quorvane::cli
