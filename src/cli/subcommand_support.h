#pragma once
// What one subcommand of quorvane-mix gives the program, and the helpers the
// subcommands share.
//
// A subcommand lives in a file of its own that defines a function returning
// its Subcommand (see subcommand_list.h). `define` declares the subcommand's
// options and arguments on its own CLI11 parser and returns the Runner that
// does the work once the whole command line has been read; the program
// handles help, version, unknown options and usage errors for all of them.

#include "command_line.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::cli {

struct Io {
    std::ostream& out;
    std::ostream& err;
};

// Runs the subcommand after parsing; returns the exit status.
using Runner = std::function<int(const Io&)>;

struct Subcommand {
    std::string name;      // "mass"
    std::string usage;     // what follows the name in the help: "[选项]", "公式"
    std::string summary;   // one line for the program's help
    std::string details;   // the options, for the help (may be shared by several subcommands)
    std::function<Runner(CLI::App&)> define;
};

// The help of the subcommands whose only option is --json (sd, eval).
inline constexpr const char* kPlainCommandHelp = R"(sd、eval 的选项：
  --json                以 JSON 输出
)";

// A usage error: the message goes to the error stream and the exit status is 2.
struct UsageError {
    std::string message;
};

// A CLI11 parse error as the usage message the user sees, in Chinese, naming
// the option it is about (shortened) and never CLI11's own English.
std::string usageMessage(const CLI::ParseError& error);

// Arguments the parser left over, "--" dropped: the first becomes a usage
// error (an unknown option or a stray argument). `explain` may give a better
// message for an option name ("--air" given to mass); it returns "" otherwise.
void refuseLeftovers(const CLI::App& command,
                     const std::function<std::string(const std::string&)>& explain = {});

// Subcommands with actions ("library list", "mixes export"): `where` names
// them ("library list"). The arguments after the action must be exactly `n`
// (`what` says what they are); an option the action does not take is a usage
// error naming it. `given` lists the action-dependent options in the order
// they are checked, each with whether it was given.
void requireArguments(const std::vector<std::string>& args, std::size_t n, const std::string& where, const char* what);
void refuseOptionsBesides(const std::vector<std::pair<const char*, bool>>& given,
                          std::initializer_list<const char*> allowed, const std::string& where);

// Writes JSON on one line, or indented; bytes that are not UTF-8 become U+FFFD
// so the output is always valid JSON.
void writeJson(std::ostream& out, const nlohmann::ordered_json& value, bool indented);

// {"code": ..., "message": ...}
nlohmann::ordered_json errorJson(int code, const std::string& message);

} // namespace quorvane::cli
