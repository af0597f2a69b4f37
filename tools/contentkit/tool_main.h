#pragma once
// The outer frame of every content tool's main: whatever the tool's work throws ends the tool with
// one line "<tool>: <what>" on stderr and status 1, so the content build stops with the reason.
#include <functional>

namespace contentkit {

// Runs work(argc, argv) and returns its status, or 1 after reporting what it threw.
int toolMain(const char* tool, int argc, char** argv, const std::function<int(int, char**)>& work);

}  // namespace contentkit
