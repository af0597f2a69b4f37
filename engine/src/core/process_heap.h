#pragma once
// How the C library's heap serves this process. Blocks of kLargeBlock bytes and more are mapped on
// their own and go back to the system when freed. Left to itself the allocator raises that limit
// to the largest block freed so far, so after the first level's images and textures were freed
// their successors land in the heap, and its freed space stays resident for good (a player's
// hour grew the process by half).
// Thread: call once on the main thread before other threads start (the engine's start-up does).
#include <cstddef>

namespace VX {

inline constexpr std::size_t kLargeBlock = 128 * 1024;

// Fixes the limit at kLargeBlock; false when the C library refused.
bool keepLargeBlocksMapped();

} // namespace VX
