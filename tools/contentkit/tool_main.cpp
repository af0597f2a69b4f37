/*
 * Runs a tool's work, passes its status through and turns a std::exception into a stderr line and
 * status 1.
 */
#include "tool_main.h"

#include <cstdio>
#include <exception>

namespace contentkit {

int toolMain(const char* tool, int argc, char** argv, const std::function<int(int, char**)>& work) {
  try {
    return work(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
    return 1;
  }
}

}  // namespace contentkit
