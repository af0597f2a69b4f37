// The sub-commands of vxdata. Each takes the arguments after its name, writes its output to
// standard output and throws vxdata::ToolError (or UsageError) on failure.
#pragma once

#include <string>
#include <vector>

namespace vxdata {

using Args = std::vector<std::string>;

int packCommand(const Args& args);     // pack <folder> <out.vxp>
}  // namespace vxdata
