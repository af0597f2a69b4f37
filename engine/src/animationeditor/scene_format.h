#pragma once
// The process-wide version of the scene code: 0 at program start, 1 once the game application is
// constructed. From 1 on, sprite nodes read XML sprite sheets, looped play ranges wrap and particle
// nodes fade with their world alpha. Set once at start-up, before any scene loads (tests set it
// themselves).
#include <cstdint>

namespace AE {

extern std::int32_t sceneFormatVersion;

} // namespace AE
