/*
 * Writes each log text to stderr in one fwrite, adding a newline only where the text lacks one; an
 * empty text becomes a bare newline.
 */
#include "core/stderr_log_target.h"

#include <cstdio>
#include <cstring>

namespace VX {

void StderrLogTarget::write(const std::string& text)
{
    std::string line = text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool StderrLogTarget::wanted(const char* setting)
{
    return setting && std::strcmp(setting, "stderr") == 0;
}

} // namespace VX
