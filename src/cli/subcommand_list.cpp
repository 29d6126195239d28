#include "subcommand_list.h"

namespace quorvane::cli {

std::vector<Subcommand> allSubcommands()
{
    return {massCommand(),     volumeCommand(), sdCommand(),      evalCommand(),
            evaluateCommand(), designCommand(), correctCommand(), siteCommand(),
            libraryCommand(),  mixesCommand(),  recordsCommand()};
}

} // namespace quorvane::cli
