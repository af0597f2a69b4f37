#pragma once
// A value curve over an integer time of 0 to 100 (per cent of a particle's life or of an
// emitter's run), for T = float and T = VX::Color.
//
// A curve is one or more lines; a line is a list of keys (time, value) kept in the order they were
// added, interpolated linearly between its keys and holding its end values outside them. The
// curve's value is the mean of its lines, or its first line alone when mSingleLine is set.
// Copies are deep. No operation locks: a curve belongs to the one emitter or affector that reads it.
// Errors: a line index outside 0..mLinesCount-1 given to getLineValue or addKey is fatal.
// Archive form: "mValues" (lines of keys "time"/"value"), "mLinesCount", "mMinValue", "mMaxValue",
// "mSingleLine". load makes mLinesCount agree with the lines read (logging a mismatch) and reads
// values that are not finite as 0, so a damaged file never yields NaN.
#include "core/color.h"
#include "core/raise_error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX {

class XmlIArchive;
class XmlOArchive;

template <class T>
class TimedValueInterval {
public:
    struct timevalue {
        int32_t time = 0;
        T value{};

        void load(XmlIArchive& archive);
        void save(XmlOArchive& archive);
    };
    using Line = std::vector<timevalue>;

    // Serialized members, in their archive order.
    std::vector<Line> mValues;
    int32_t mLinesCount = 0;
    T mMinValue{};
    T mMaxValue{};
    bool mSingleLine = false;

    TimedValueInterval() = default;
    // An owner's curve: the bounds, the line count and flat lines laid out by resetLines.
    TimedValueInterval(T minValue, T maxValue, int32_t linesCount = 1)
        : mLinesCount(linesCount), mMinValue(minValue), mMaxValue(maxValue)
    {
        resetLines();
    }

    // Mean of the lines at time t; the zero value when the curve has no line to read.
    T getValue(int32_t t) const;
    T getLineValue(int32_t line, int32_t t) const;
    // The number of lines getValue reads.
    int32_t getLinesCount() const
    {
        if (mSingleLine)
            return mLinesCount >= 1 ? 1 : mLinesCount;
        return mLinesCount;
    }
    // True when at least one line exists for getLineValue(0, ...) to read.
    bool hasLines() const { return mLinesCount > 0 && !mValues.empty(); }

    // Appends a key at the end of the line, adding empty lines until it exists.
    void addKey(int32_t line, int32_t time, T value);
    // One flat line per mLinesCount, the first at the middle of the bounds, each next one step lower.
    void resetLines();
    // Removes every line; mLinesCount keeps its value.
    void clearLines() { mValues.clear(); }
    // Makes mLinesCount agree with the lines actually present (a file may state another count);
    // returns false when it had to change it.
    bool syncLinesCount()
    {
        const auto present = static_cast<int32_t>(mValues.size());
        if (present == mLinesCount)
            return true;
        mLinesCount = present;
        return false;
    }

    // Replaces the lines and bounds with the curve stored under the archive's current element.
    void load(XmlIArchive& archive);
    void save(XmlOArchive& archive);

private:
    // The fatal error of a line index outside 0..mLinesCount-1, said in the log first.
    [[noreturn]] void raiseLineError(int32_t line) const;
};

using FloatInterval = TimedValueInterval<float>;
using ColorInterval = TimedValueInterval<Color>;

namespace detail {

// Linear blend of a line's two keys: f weighs the lower key.
inline float blendKeys(float hi, float lo, float f) { return (1.0f - f) * hi + f * lo; }

// Colours blend on their 8-bit channels: (hi x G) + (lo x F), with F and G the factors scaled to
// 0..255 and truncated, and x the channel product a*b/255.
// Done here channel by channel (the same arithmetic as Color's constructor, product and sum):
// it runs for every live particle in every frame.
inline Color blendKeys(Color hi, Color lo, float f)
{
    const auto weight = [](float v) { return uint32_t(int32_t(double(v) * 255.0)) & 0xFFu; };
    const uint32_t wLo = weight(f);
    const uint32_t wHi = weight(1.0f - f);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t h = (hi.argb >> shift) & 0xFFu;
        const uint32_t l = (lo.argb >> shift) & 0xFFu;
        out |= ((((h * wHi) / 255u) + ((l * wLo) / 255u)) & 0xFFu) << shift;
    }
    return Color(out);
}

// Sums line values for the mean: floats in single precision, colours per channel without 8-bit
// wrap-around; the mean divides by the integer line count and truncates colour channels.
struct FloatSum {
    float sum = 0.0f;
    void add(float v) { sum += v; }
    float mean(int32_t n) const { return sum / static_cast<float>(n); }
};

struct ColorSum {
    int32_t a = 0, r = 0, g = 0, b = 0;
    void add(Color c)
    {
        a += c.a();
        r += c.r();
        g += c.g();
        b += c.b();
    }
    Color mean(int32_t n) const { return Color::fromBytes(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), uint8_t(a / n)); }
};

template <class T>
struct SumOf;
template <>
struct SumOf<float> { using type = FloatSum; };
template <>
struct SumOf<Color> { using type = ColorSum; };

inline float flatLineValue(float minValue, float maxValue, int32_t i, int32_t count)
{
    const float range = maxValue - minValue;
    const float step = range / static_cast<float>(count);
    const float half = range * 0.5f;
    return minValue + (half - static_cast<float>(i) * step);
}

// Per channel in integer arithmetic with truncating division.
inline Color flatLineValue(Color minValue, Color maxValue, int32_t i, int32_t count)
{
    auto channel = [&](int lo, int hi) {
        const int range = hi - lo;
        const int step = range / count;
        const int half = range / 2;
        return uint8_t(lo + (half - i * step));
    };
    return Color::fromBytes(channel(minValue.r(), maxValue.r()), channel(minValue.g(), maxValue.g()),
                            channel(minValue.b(), maxValue.b()), channel(minValue.a(), maxValue.a()));
}

} // namespace detail

template <class T>
void TimedValueInterval<T>::raiseLineError(int32_t line) const
{
    raiseMissing("timed_value_interval", __LINE__,
                 "a value curve of " + std::to_string(mLinesCount) + " lines has no line " + std::to_string(line));
}

template <class T>
T TimedValueInterval<T>::getLineValue(int32_t line, int32_t t) const
{
    if (line < 0 || line >= mLinesCount)
        raiseLineError(line);
    if (line >= static_cast<int32_t>(mValues.size()))
        return T{};
    const Line& keys = mValues[static_cast<size_t>(line)];
    if (keys.empty())
        return T{};
    if (keys.size() == 1)
        return keys.front().value;

    // lo: the last-added key of the greatest time not above t, else the first key of the smallest time.
    // hi: the first-added key of the smallest time above t, else lo.
    const timevalue* lo = nullptr;
    const timevalue* earliest = nullptr;
    const timevalue* hi = nullptr;
    for (const timevalue& key : keys) {
        if (!earliest || key.time < earliest->time)
            earliest = &key;
        if (key.time <= t && (!lo || key.time >= lo->time))
            lo = &key;
        if (key.time > t && (!hi || key.time < hi->time))
            hi = &key;
    }
    if (!lo)
        lo = earliest;
    if (!hi)
        hi = lo;
    if (hi->time == lo->time)
        return lo->value;
    // 64-bit differences: key times come from files and may lie anywhere in the int32 range.
    const float f = static_cast<float>(int64_t(hi->time) - t) / static_cast<float>(int64_t(hi->time) - lo->time);
    return detail::blendKeys(hi->value, lo->value, f);
}

template <class T>
T TimedValueInterval<T>::getValue(int32_t t) const
{
    const int32_t n = getLinesCount();
    if (n <= 0)
        return T{};
    typename detail::SumOf<T>::type sum;
    for (int32_t i = 0; i < n; ++i)
        sum.add(getLineValue(i, t));
    return sum.mean(n);
}

template <class T>
void TimedValueInterval<T>::addKey(int32_t line, int32_t time, T value)
{
    if (line < 0 || line >= mLinesCount)
        raiseLineError(line);
    while (static_cast<int32_t>(mValues.size()) <= line)
        mValues.emplace_back();
    mValues[static_cast<size_t>(line)].push_back(timevalue{time, value});
}

template <class T>
void TimedValueInterval<T>::resetLines()
{
    clearLines();
    if (mLinesCount <= 0)
        return;
    mValues.resize(static_cast<size_t>(mLinesCount));
    for (int32_t i = 0; i < mLinesCount; ++i) {
        const T v = detail::flatLineValue(mMinValue, mMaxValue, i, mLinesCount);
        addKey(i, 0, v);
        addKey(i, 100, v);
    }
}

} // namespace VX
