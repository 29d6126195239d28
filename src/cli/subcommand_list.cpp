/*
 * Gathers every subcommand's description, in the order the program's help lists them, as a fresh
 * list.
 */
#include "subcommand_list.h"

namespace quorvane::cli {

std::vector<Subcommand> allSubcommands()
{
    return {massCommand(),     volumeCommand(), sdCommand(),      evalCommand(),
            evaluateCommand(), designCommand(), correctCommand(), siteCommand(),
            libraryCommand(),  mixesCommand(),  noticeCommand(),  recordsCommand()};
}

} // namespace quorvane::cli
