#pragma once
// The engine's one random generator, with the C runtime's 15-bit range 0..32767 that every formula
// of the game is written for: holdrand = holdrand * 214013 + 2531011, result (holdrand >> 16) & 0x7FFF.
// The state is per thread (seed 1 on each new thread), so threads never share or race on it.
#include <cstdint>

namespace VX {

inline constexpr int kRand15Max = 32767;

int rand15();
void seedRand15(uint32_t seed);
// Puts `state` in the thread's place and returns the state it replaced: a caller that keeps a stream
// of its own swaps it in around its draws and back out after them.
uint32_t exchangeRand15State(uint32_t state);
// Draws made on this thread so far, from whatever stream stood in its place.
uint64_t rand15Draws();
// Moves the thread's stream on by `draws` draws, as if they had been made (they are not counted).
void skipRand15(uint64_t draws);

// Over its scope the thread's draws come from `*state` and leave it where they took it; with null,
// from the thread's own stream as ever.
class ScopedRand15State {
public:
    explicit ScopedRand15State(uint32_t* state) : mState(state)
    {
        if (mState)
            mThreads = exchangeRand15State(*mState);
    }
    ~ScopedRand15State()
    {
        if (mState)
            *mState = exchangeRand15State(mThreads);
    }
    ScopedRand15State(const ScopedRand15State&) = delete;
    ScopedRand15State& operator=(const ScopedRand15State&) = delete;

private:
    uint32_t* mState;
    uint32_t mThreads = 0;
};

// Over its scope, draws made on streams of their own still move the thread's stream on by as many:
// what draws on its own stream now drew on the thread's before, and the levels were tuned on what
// the thread's stream dealt them after it. Only own-stream draws may be made in the scope.
class Rand15InStep {
public:
    Rand15InStep() : mDrawsAt(rand15Draws()) {}
    ~Rand15InStep() { skipRand15(rand15Draws() - mDrawsAt); }
    Rand15InStep(const Rand15InStep&) = delete;
    Rand15InStep& operator=(const Rand15InStep&) = delete;

private:
    uint64_t mDrawsAt;
};

// minimum when maximum <= minimum (without drawing); else minimum + (maximum - minimum) * (rand15() / 32767).
float randomFloat(float minimum, float maximum);
// min(max(value, minimum), maximum): a minimum above the maximum yields the maximum.
float clampFloat(float value, float minimum, float maximum);

} // namespace VX

using VX::clampFloat;
using VX::randomFloat;
