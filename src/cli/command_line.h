#pragma once
// quorvane-mix: the program's calculations without windows. Each subcommand
// is listed in subcommand_list.h (mass, volume, sd, eval, design, evaluate,
// correct, site); `quorvane-mix --help` shows them all.
//
// Exit status: 0 on success, 1 when a calculation reported an error or a
// check failed, 2 on a usage error.

#include <iosfwd>
#include <string>
#include <vector>

namespace quorvane::cli {

enum ExitStatus { ExitOk = 0, ExitCalculationError = 1, ExitUsage = 2 };

// `args` are the arguments after the program name.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace quorvane::cli
