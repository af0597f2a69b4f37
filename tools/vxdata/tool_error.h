// Errors of the data tool: each becomes one line on standard error and a non-zero exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace vxdata {

class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const std::string& message);
};

// Wrong arguments; the message is the command's synopsis.
class UsageError : public ToolError
{
public:
    explicit UsageError(const std::string& synopsis);
};

}  // namespace vxdata
