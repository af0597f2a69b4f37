#pragma once
// Colours read back from a drawn scene (0xAARRGGBB words), as the pixel tests of greyed and
// coloured pictures compare them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <gtest/gtest.h>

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

// The backdrop under a window blurred the shorter way against the four passes: every colour channel
// of every pixel within 8 levels, and 1 level or less on average over all of them.
inline ::testing::AssertionResult withinBackdropTolerance(const std::vector<std::uint32_t>& exact,
                                                          const std::vector<std::uint32_t>& shorter)
{
    if (exact.empty() || exact.size() != shorter.size())
        return ::testing::AssertionFailure() << "frames of " << exact.size() << " and " << shorter.size() << " pixels";
    int largest = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < exact.size(); ++i)
        for (int shift : {16, 8, 0}) {
            const int d = std::abs(channel(exact[i], shift) - channel(shorter[i], shift));
            largest = std::max(largest, d);
            sum += d;
        }
    const double mean = sum / double(exact.size() * 3);
    if (largest > 8 || mean > 1.0)
        return ::testing::AssertionFailure() << "largest difference " << largest << ", mean " << mean;
    return ::testing::AssertionSuccess() << "largest difference " << largest << ", mean " << mean;
}

} // namespace game_test
