/*
 * Turns an engine fatal error into a ToolError by swapping the engine's error reporter while a
 * FatalErrorsAsToolErrors object lives. The earlier reporter waits in one global and the
 * destructor puts it back, so only one such object may exist at a time.
 */
#include "commands.h"
#include "tool_error.h"

#include "core/raise_error.h"

namespace vxdata {

namespace {

VX::ErrorReporter gPrevious;

// "...Description:\n  <text>\n\nFile:..." -> "<text>", or the first line when there is none.
std::string descriptionOf(const std::string& report)
{
    const std::string head = "Description:\n  ";
    const std::size_t start = report.find(head);
    if (start == std::string::npos)
        return report.substr(0, report.find('\n'));
    const std::size_t from = start + head.size();
    // "Description:\n  Bad size\n\nFile:" gives "Bad size". Without a blank line the count is
    // larger than what remains, and substr takes the rest.
    std::string text = report.substr(from, report.find("\n\n", from) - from);
    return text.empty() ? "fatal engine error (no description)" : text;
}

}  // namespace

FatalErrorsAsToolErrors::FatalErrorsAsToolErrors()
{
    gPrevious = VX::setErrorReporter([](const std::string&, const std::string& report) -> VX::ErrorReply {
        throw ToolError(descriptionOf(report));
    });
}

FatalErrorsAsToolErrors::~FatalErrorsAsToolErrors()
{
    VX::setErrorReporter(gPrevious);
}

}  // namespace vxdata
