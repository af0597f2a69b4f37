// The sub-commands of vxdata. Each takes the arguments after its name, writes its output to
// standard output and throws vxdata::ToolError (or UsageError) on failure.
#pragma once

#include <string>
#include <vector>

namespace vxdata {

using Args = std::vector<std::string>;

int packCommand(const Args& args);     // pack <folder> <out.vxp>
int listCommand(const Args& args);     // list <archive.vxp>
int extractCommand(const Args& args);  // extract <archive.vxp> <out-folder> [name...]
int catCommand(const Args& args);      // cat [--root <data-root>] <package> <name>

// Turns the engine's fatal errors into ToolErrors carrying their description, for the lifetime
// of the object.
class FatalErrorsAsToolErrors
{
public:
    FatalErrorsAsToolErrors();
    ~FatalErrorsAsToolErrors();
    FatalErrorsAsToolErrors(const FatalErrorsAsToolErrors&) = delete;
    FatalErrorsAsToolErrors& operator=(const FatalErrorsAsToolErrors&) = delete;
};

}  // namespace vxdata
