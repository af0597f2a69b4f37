// vxdata: builds and inspects the game's data archives.
#include "commands.h"
#include "tool_error.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// A command returns its exit status or throws; main turns exceptions into a message and a status.
struct Command
{
    const char* name;
    int (*run)(const vxdata::Args&);
};

// A new command needs an entry here, and its name also in the usage text and in the
// unknown-command message, which are both written by hand.
const Command kCommands[] = {
    {"pack", vxdata::packCommand},
    {"list", vxdata::listCommand},
    {"extract", vxdata::extractCommand},
    {"cat", vxdata::catCommand},
};

void printUsage()
{
    std::fputs("usage: vxdata pack <folder> <out.vxp> | list <archive.vxp> | extract <archive.vxp> <out-folder> [name...]"
               " | cat [--root <data-root>] <package> <name>\n",
               stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        printUsage();
        return 2;
    }
    std::string name = argv[1];
    // Skips the program and command names. With argc 2 the range is empty, and the command itself
    // checks the count.
    vxdata::Args args(argv + 2, argv + argc);
    for (const Command& command : kCommands)
    {
        if (name != command.name)
            continue;
        // Callers can tell wrong arguments (status 2) from a failed run (status 1), whose message
        // also carries the command name.
        try
        {
            return command.run(args);
        }
        catch (const vxdata::UsageError& e)
        {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "vxdata %s: %s\n", name.c_str(), e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "vxdata: unknown command '%s' (commands: pack, list, extract, cat)\n", name.c_str());
    return 2;
}
