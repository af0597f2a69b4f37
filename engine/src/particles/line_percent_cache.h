#pragma once
// The first line of a curve read at whole percents: a pool's particles share the 101 percents of
// a life, so each value is worked out once and kept while the line's keys stay the same. Reads
// outside 0..100 go to the curve itself. Belongs to the emitter that reads it; no lock.
#include "particles/timed_value_interval.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VX {

template <class T>
class LinePercentCache {
public:
    // Forgets every kept value when the curve's first line is not the one they came from.
    void follow(const TimedValueInterval<T>& curve)
    {
        const bool same = curve.mValues.empty() ? mKeys.empty() : sameKeys(curve.mValues.front());
        if (same)
            return;
        mKeys = curve.mValues.empty() ? Line{} : curve.mValues.front();
        mKnown.fill(false);
    }

    // getLineValue(0, t) of the curve last followed.
    T at(const TimedValueInterval<T>& curve, int32_t t)
    {
        if (t < 0 || t > 100)
            return curve.getLineValue(0, t);
        const auto i = static_cast<size_t>(t);
        if (!mKnown[i]) {
            mValues[i] = curve.getLineValue(0, t);
            mKnown[i] = true;
        }
        return mValues[i];
    }

private:
    using Line = typename TimedValueInterval<T>::Line;

    bool sameKeys(const Line& line) const
    {
        if (line.size() != mKeys.size())
            return false;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i].time != mKeys[i].time || !(line[i].value == mKeys[i].value))
                return false;
        return true;
    }

    Line mKeys;
    std::array<T, 101> mValues{};
    std::array<bool, 101> mKnown{};
};

} // namespace VX
