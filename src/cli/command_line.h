#pragma once
// quorvane-mix: the calculators without windows.
//
//   quorvane-mix mass|volume [options]   fill the form as a user would, press 计算配合比
//   quorvane-mix sd VALUE...             the standard deviation of test strengths
//   quorvane-mix eval FORMULA            what the formula evaluator returns
//
// Exit status: 0 on success, 1 when a calculation reported an error, 2 on a
// usage error.

#include <iosfwd>
#include <string>
#include <vector>

namespace quorvane::cli {

enum ExitStatus { ExitOk = 0, ExitCalculationError = 1, ExitUsage = 2 };

// `args` are the arguments after the program name.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace quorvane::cli
