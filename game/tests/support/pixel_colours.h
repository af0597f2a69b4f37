#pragma once
// Colours read back from a drawn scene (0xAARRGGBB words), as the pixel tests of greyed and
// coloured pictures compare them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace game_test {

inline int channel(std::uint32_t c, int shift) { return int(c >> shift & 255); }
inline int red(std::uint32_t c) { return channel(c, 16); }
inline int green(std::uint32_t c) { return channel(c, 8); }
inline int blue(std::uint32_t c) { return channel(c, 0); }

// A pixel of a black-and-white picture that a blur has softened: neither near black nor near white.
inline bool midGrey(std::uint32_t c) { return red(c) > 24 && red(c) < 232; }
inline int midGreys(std::span<const std::uint32_t> pixels) { return int(std::count_if(pixels.begin(), pixels.end(), midGrey)); }

// How far the colour is from a grey: its largest channel less its smallest.
inline int saturation(std::uint32_t c)
{
    const int r = red(c), g = green(c), b = blue(c);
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
