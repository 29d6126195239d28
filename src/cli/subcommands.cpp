/*
 * Lists five subcommands, in help order, for allSubcommands to return.
 */
#include "subcommands.h"

namespace quorvane::cli {

std::vector<Subcommand> allSubcommands()
{
    return {massCommand(), volumeCommand(), sdCommand(), evalCommand(), designCommand()};
}

} // namespace quorvane::cli
