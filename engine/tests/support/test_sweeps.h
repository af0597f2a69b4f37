#pragma once
// Sweeps: a test that runs one piece of machinery over many cases (every level a player reaches, a
// thousand kills of a saving child) runs all of them in the plain build, which judges every
// verdict. The sanitizer build runs the game several times slower and looks for memory and
// undefined-behaviour faults, which a share of the cases that still reaches every kind of case finds
// as well: there the sweeps are thinned to that share. Each test says which share and why.
#include "test_sanitizer.h"

namespace VX::test {

#ifdef VX_TEST_ASAN
inline constexpr bool kThinSweeps = true;
#else
inline constexpr bool kThinSweeps = false;
#endif

// `full` rounds of a sweep, or `thinned` of them when sweeps are thinned.
template <class Count>
constexpr Count sweepRounds(Count full, Count thinned)
{
    return kThinSweeps ? thinned : full;
}

} // namespace VX::test
