/*
 * Runs the pack command: the folder is collected in full before writing starts, so a failed
 * collection ends the command first.
 */
#include "commands.h"
#include "tool_error.h"
#include "vxp_packer.h"

#include <cstdio>

namespace vxdata {

int packCommand(const Args& args)
{
    if (args.size() != 2)
        throw UsageError("pack <folder> <out.vxp>");
    // The output path is passed too, so an archive lying inside the folder is left out.
    std::vector<PackItem> items = collectPackItems(args[0], args[1]);
    writePackArchive(items, args[1]);
    std::printf("packed %zu files into %s\n", items.size(), args[1].c_str());
    return 0;
}

}  // namespace vxdata
