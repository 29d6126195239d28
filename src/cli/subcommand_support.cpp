#include "subcommand_support.h"

#include "file_reader.h"

namespace quorvane::cli {

void refuseLeftovers(const CLI::App& command, const std::function<std::string(const std::string&)>& explain)
{
    bool optionsEnded = false;
    for (const std::string& arg : command.remaining()) {
        if (arg == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            const std::string name = files::shortenedForMessage(arg.substr(0, arg.find('=')));
            if (explain)
                if (std::string message = explain(name); !message.empty())
                    throw UsageError{message};
            throw UsageError{"未知的选项：" + name + "（--help 查看用法）"};
        }
        throw UsageError{"多余的参数：" + files::shortenedForMessage(arg) + "（--help 查看用法）"};
    }
}

void writeJson(std::ostream& out, const nlohmann::ordered_json& value, bool indented)
{
    out << value.dump(indented ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

nlohmann::ordered_json errorJson(int code, const std::string& message)
{
    return {{"code", code}, {"message", message}};
}

} // namespace quorvane::cli
