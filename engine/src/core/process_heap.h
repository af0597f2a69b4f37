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
// Free space at the heap's top up to this size stays with the process. At the allocator's own
// 128 KB the drawing's blocks, freed and taken again every frame, shrank and grew the heap's top
// several times a frame, each shrink stopping every thread of the process to flush its address
// translations and each growth faulting the pages in anew. giveFreeHeapBack still returns it.
inline constexpr std::size_t kKeptHeapTop = 16u << 20;

// Fixes the limit at kLargeBlock and the kept top at kKeptHeapTop; false when the C library
// refused either.
bool keepLargeBlocksMapped();

// Gives the whole free pages inside the heap's free space back to the system (the allocator only
// gives back what lies at the heap's top by itself), in every thread's heap. A screen's many
// small blocks freed at its end otherwise stay resident behind the next screen's. Any thread; it
// holds each heap's lock while it walks that heap, so call it where a pause of milliseconds is
// no frame's (the state switch's job). True when some memory went back.
bool giveFreeHeapBack();

} // namespace VX
