/*
 * Builds the tool's messages; wrong arguments get a "usage: vxdata " prefix.
 */
#include "tool_error.h"

namespace vxdata {

ToolError::ToolError(const std::string& message) : std::runtime_error(message) {}

UsageError::UsageError(const std::string& synopsis) : ToolError("usage: vxdata " + synopsis) {}

}  // namespace vxdata
