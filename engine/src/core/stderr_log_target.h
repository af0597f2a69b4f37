#pragma once
// A log target that writes every line to the standard error stream: the engine's start registers
// one when the environment says VX_LOG=stderr (benchmarks read the game's progress from it).
// Threads: any; each line goes out in one write, so lines of several threads do not mix.
#include "core/log_system.h"

#include <cstdlib>

namespace VX {

class StderrLogTarget final : public LogTarget {
public:
    // The text, ended by one newline of its own when it has none.
    void write(const std::string& text) override;

    // Whether the environment asks for the log on the standard error stream (VX_LOG=stderr).
    static bool wanted(const char* setting = std::getenv("VX_LOG"));
};

} // namespace VX
