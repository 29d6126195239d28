#pragma once
// The subcommands of quorvane-mix, one file each. To add one: write
// foo_command.cpp with `Subcommand fooCommand()`, declare it here, list it in
// allSubcommands() (subcommand_list.cpp, in the order of the help) and add the
// file to CMakeLists.txt.

#include "subcommand_support.h"

#include <vector>

namespace quorvane::cli {

Subcommand massCommand();     // mix_command.cpp
Subcommand volumeCommand();   // mix_command.cpp
Subcommand sdCommand();       // sd_command.cpp
Subcommand evalCommand();     // eval_command.cpp
Subcommand designCommand();   // design_command.cpp
Subcommand evaluateCommand(); // evaluate_command.cpp
Subcommand correctCommand();  // correct_command.cpp
Subcommand siteCommand();     // site_command.cpp
Subcommand libraryCommand();  // library_command.cpp
Subcommand mixesCommand();    // mixes_command.cpp
Subcommand recordsCommand();  // records_command.cpp
Subcommand noticeCommand();   // notice_command.cpp

std::vector<Subcommand> allSubcommands();

} // namespace quorvane::cli
