#pragma once
// Colours read back from a drawn scene (0xAARRGGBB words), as the pixel tests of greyed and
// coloured pictures compare them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace game_test {

inline int channel(std::uint32_t c, int shift) { return int(c >> shift & 255); }

// How far the colour is from a grey: its largest channel less its smallest.
inline int saturation(std::uint32_t c)
{
    const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
    return std::max({r, g, b}) - std::min({r, g, b});
}

// The largest difference of the two colours in one channel.
inline int distance(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
    return d;
}

} // namespace game_test
