/*
 * Reads and writes value curves in their archive form. Loading replaces the old curve, sanitizes
 * its values and then lets the lines actually read override the stated count, which getLineValue
 * uses as its bound.
 */
#include "particles/timed_value_interval.h"

#include "core/log_system.h"
#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"
#include "particles/particle_file_values.h"

namespace VX {
namespace {

using particles::sanitize;
// Colours are 8-bit channels: nothing to limit.
void sanitize(Color&) {}

} // namespace

// Only the value is sanitized; the time is kept as read, since getLineValue copes with the whole
// int32 range.
template <class T>
void TimedValueInterval<T>::timevalue::load(XmlIArchive& archive)
{
    archive >> makeNvp("time", time) >> makeNvp("value", value);
    sanitize(value);
}

template <class T>
void TimedValueInterval<T>::timevalue::save(XmlOArchive& archive)
{
    archive << makeNvp("time", time) << makeNvp("value", value);
}

template <class T>
void TimedValueInterval<T>::load(XmlIArchive& archive)
{
    clearLines();
    archive >> makeNvp("mValues", mValues) >> makeNvp("mLinesCount", mLinesCount) >> makeNvp("mMinValue", mMinValue)
            >> makeNvp("mMaxValue", mMaxValue) >> makeNvp("mSingleLine", mSingleLine);
    sanitize(mMinValue);
    sanitize(mMaxValue);
    // Kept for the warning, because syncLinesCount overwrites mLinesCount: 3 stated with 2 lines
    // read becomes 2.
    const int32_t stated = mLinesCount;
    if (!syncLinesCount())
        logMessage("WARNING: Value curve states %i lines and holds %i; reading %i", stated, mLinesCount, mLinesCount);
}

template <class T>
void TimedValueInterval<T>::save(XmlOArchive& archive)
{
    archive << makeNvp("mValues", mValues) << makeNvp("mLinesCount", mLinesCount) << makeNvp("mMinValue", mMinValue)
            << makeNvp("mMaxValue", mMaxValue) << makeNvp("mSingleLine", mSingleLine);
}

// load and save are defined only in this source, so another T needs its own instantiation here to
// link.
template class TimedValueInterval<float>;
template class TimedValueInterval<Color>;

} // namespace VX
