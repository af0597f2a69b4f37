// Key-frame tracks: the blends per value type and the key bookkeeping shared by all of them.
// Every blend works in single precision with the factor rounded as the game data was authored
// against; colours and ints blend in integer channel arithmetic.
#include "animationeditor/scene_node_animation.h"

#include "animationeditor/binary_stream.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "core/string_utils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" {
#include <lua.h>
}

namespace AE {

namespace detail {

// Declared as not returning, so callers use the track pointer straight after their check without
// another branch.
void raiseTrackError(const char* description, int line)
{
    VX::raiseError("VX", description, "scene_node_animation", line);
}

} // namespace detail

namespace {

// The four cubic weights u^3, 3tu^2, 3ut^2, t^3, each rounded to float.
struct CubicWeights {
    // At t = 0 only w[0] is nonzero and at t = 1 only w[3], so a curve meets its key values at
    // both ends. At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125.
    float w[4];
    explicit CubicWeights(float t)
    {
        // The products are evaluated left to right; regrouping them can change the rounding and
        // with it the blended values.
        const float u = 1.0f - t;
        w[0] = u * u * u;
        w[1] = 3.0f * t * u * u;
        w[2] = 3.0f * u * t * t;
        w[3] = t * t * t;
    }
};

// The handle weights of the two control points: they peak at t = 1 - c and t = c.
float startHandleWeight(float coefficient, float t) { return 1.0f - std::fabs(1.0f - coefficient - t); }
// With c = 0.25 and t = 0.25 this gives 1, while the start weight gives 1 - |0.75 - 0.25| = 0.5.
// With c = 0.5 the two weights are equal.
float endHandleWeight(float coefficient, float t) { return 1.0f - std::fabs(coefficient - t); }

float blendLinear(float a, float b, float t) { return a * (1.0f - t) + t * b; }

VX::Vector2<float> blendLinear(const VX::Vector2<float>& a, const VX::Vector2<float>& b, float t)
{
    return VX::Vector2<float>(blendLinear(a.x, b.x, t), blendLinear(a.y, b.y, t));
}

// Both factors become colours first, so the blend runs channel by channel through the Color
// operators.
VX::Color blendLinear(VX::Color a, VX::Color b, float t)
{
    return VX::Color::fromScalar(1.0f - t) * a + VX::Color::fromScalar(t) * b;
}

// Int keys come from data: blends are computed in 64 bits (and reals) and clamped, since a value
// near the int range overflows 32 bits on the way (a text's character limit, a frame index).
std::int32_t clampToInt(double value)
{
    // Only NaN differs from itself. It would pass through the clamp, and converting it to an
    // integer is undefined.
    if (!(value == value))
        return 0;
    // Both int32 limits are exact in double; in float the upper one would round up to 2147483648
    // and no longer fit. The conversion drops the fraction.
    return std::int32_t(std::clamp(value, double(std::numeric_limits<std::int32_t>::min()),
                                   double(std::numeric_limits<std::int32_t>::max())));
}

// Blends in whole thousandths and truncates toward zero: a = 10, b = 20, t = 0.25 gives f = 250
// and 12500 / 1000 = 12.
std::int32_t blendLinear(std::int32_t a, std::int32_t b, float t)
{
    // Bounded so that the products below fit 64 bits whatever factor a caller passes.
    const std::int64_t f = std::clamp<std::int64_t>(clampToInt(1000.0 * double(t)), -(1 << 20), 1 << 20);
    return clampToInt(double(((1000 - f) * std::int64_t(a) + f * std::int64_t(b)) / 1000));
}

// True as soon as a true key has a nonzero weight: true to false stays true until t reaches 1, and
// false to true switches just after 0.
bool blendLinear(bool a, bool b, float t) { return float(a) * (1.0f - t) + t * float(b) != 0.0f; }

template <class T>
using KeyOf = SceneNodeAnimation::Key<T>;

// The control points are start plus handle and end minus handle, with handle weights that change
// with t, so this is not a fixed cubic curve. Both weights use k0's coefficient; k1's belongs to
// the next segment. Keys 0 and 10 with both flags on, handles of 3 and coefficient 0.5 give
// control points 3 and 7 at t = 0.5, and a result of 5.
float blendBezier(const KeyOf<float>& k0, const KeyOf<float>& k1, float t)
{
    const CubicWeights c(t);
    // With its flag off, a key's control point falls back to the key value and the handle is
    // ignored.
    const float p1 = k0.bezier ? k0.value + startHandleWeight(k0.coefficient, t) * k0.handle : k0.value;
    const float p2 = k1.bezier ? k1.value - endHandleWeight(k0.coefficient, t) * k1.handle : k1.value;
    return c.w[0] * k0.value + c.w[1] * p1 + c.w[2] * p2 + c.w[3] * k1.value;
}

// Both axes share one coefficient, so the handle weights are computed once and only values and
// handles differ per axis.
VX::Vector2<float> blendBezier(const KeyOf<VX::Vector2<float>>& k0, const KeyOf<VX::Vector2<float>>& k1, float t)
{
    const CubicWeights c(t);
    const float w0 = startHandleWeight(k0.coefficient, t);
    const float w1 = endHandleWeight(k0.coefficient, t);
    auto component = [&](float v0, float h0, float v1, float h1) {
        const float p1 = k0.bezier ? v0 + w0 * h0 : v0;
        const float p2 = k1.bezier ? v1 - w1 * h1 : v1;
        return c.w[0] * v0 + c.w[1] * p1 + c.w[2] * p2 + c.w[3] * v1;
    };
    return VX::Vector2<float>(component(k0.value.x, k0.handle.x, k1.value.x, k1.handle.x),
                              component(k0.value.y, k0.handle.y, k1.value.y, k1.handle.y));
}

VX::Color blendBezier(const KeyOf<VX::Color>& k0, const KeyOf<VX::Color>& k1, float t)
{
    const CubicWeights c(t);
    using VX::Color;
    const Color p1 = k0.bezier ? k0.value + Color::fromScalar(startHandleWeight(k0.coefficient, t)) * k0.handle
                               : k0.value;
    const Color p2 = k1.bezier ? k1.value - Color::fromScalar(endHandleWeight(k0.coefficient, t)) * k1.handle
                               : k1.value;
    return Color::fromScalar(c.w[0]) * k0.value + Color::fromScalar(c.w[1]) * p1 + Color::fromScalar(c.w[2]) * p2 +
           Color::fromScalar(c.w[3]) * k1.value;
}

// The weighted handle is cut to a whole number before it is added: 0.75 * 3 contributes 2. The
// final sum is in float, so values beyond 16777216 can lose their lowest digits, and the clamp
// truncates the result.
std::int32_t blendBezier(const KeyOf<std::int32_t>& k0, const KeyOf<std::int32_t>& k1, float t)
{
    const CubicWeights c(t);
    const std::int32_t p1 = k0.bezier ? clampToInt(double(k0.value) + double(clampToInt(startHandleWeight(k0.coefficient, t) *
                                                                                      float(k0.handle))))
                                      : k0.value;
    const std::int32_t p2 = k1.bezier ? clampToInt(double(k1.value) - double(clampToInt(endHandleWeight(k0.coefficient, t) *
                                                                                      float(k1.handle))))
                                      : k1.value;
    return clampToInt(c.w[0] * float(k0.value) + c.w[1] * float(p1) + c.w[2] * float(p2) + c.w[3] * float(k1.value));
}

// A boolean version of the curve: adding a handle acts as OR, subtracting one as inequality, and
// any true point with a nonzero weight makes the result true. bindParameter turns interpolation
// off for bool tracks, so this is reached only when the flag is on.
bool blendBezier(const KeyOf<bool>& k0, const KeyOf<bool>& k1, float t)
{
    const CubicWeights c(t);
    const bool p1 = k0.bezier ? k0.value || startHandleWeight(k0.coefficient, t) * float(k0.handle) != 0.0f
                              : k0.value;
    const bool p2 = k1.bezier ? k1.value != (endHandleWeight(k0.coefficient, t) * float(k1.handle) != 0.0f)
                              : k1.value;
    const bool points[4] = {k0.value, p1, p2, k1.value};
    for (int i = 0; i < 4; ++i)
        if (c.w[i] != 0.0f && points[i])
            return true;
    return false;
}

// The track's field of the script's current table; false when it is missing or not convertible.
bool readLuaValue(LuaScript& script, const std::string& name, float& out)
{
    script.pushField(name);
    const bool found = script.toFloat(&out);
    // Pops the pushed field, leaving the table on top for the next read. It must come after the
    // conversion, which reads that stack slot.
    lua_settop(script.getState(), -2);
    return found;
}

bool readLuaValue(LuaScript& script, const std::string& name, std::int32_t& out)
{
    script.pushField(name);
    const bool found = script.toInt(&out);
    lua_settop(script.getState(), -2);
    return found;
}

bool readLuaValue(LuaScript& script, const std::string& name, bool& out)
{
    // Goes through the int overload, so toInt decides which values convert, and any nonzero
    // integer means true.
    std::int32_t value = 0;
    const bool found = readLuaValue(script, name, value);
    out = value != 0;
    return found;
}

bool readLuaValue(LuaScript& script, const std::string& name, VX::Vector2<float>& out)
{
    return script.getVector2(name, &out);
}

bool readLuaValue(LuaScript& script, const std::string& name, VX::Color& out) { return script.getColor(name, &out); }

} // namespace

template <class T>
SceneNodeAnimation::Container<T>& SceneNodeAnimation::Container<T>::create(SceneNodeAnimation& timeline,
                                                                           const std::string& name)
{
    auto track = std::make_unique<Container<T>>(name);
    // The reference is taken before the pointer is moved into the timeline. It stays valid because
    // the move hands over ownership without relocating the track.
    Container<T>& made = *track;
    timeline.appendTrack(std::move(track));
    return made;
}

template <class T>
void SceneNodeAnimation::Container<T>::loadFromLua(LuaScript& script, std::int32_t frame)
{
    // Once inactive, a track ignores the remaining description frames, so a parameter absent from
    // the first frame need not appear later.
    if (!mActive)
        return;
    T value{};
    // The read result doubles as the active flag. Found: a key is added. Missing on the first
    // frame: the track goes inactive quietly. Missing later: control falls through to the error
    // below.
    mActive = readLuaValue(script, mName, value);
    if (mAwaitingFirstValue || mActive) {
        if (mActive)
            mKeys.push_back(KeyType::make(value, frame));
        mAwaitingFirstValue = false;
        return;
    }
    VX::raiseError("VX", VX::formatString("Failed to load animation parameter %s", mName.c_str()),
                   "scene_node_animation", 416);
}

template <class T>
T SceneNodeAnimation::Container<T>::blend(int key0, int key1, float t) const
{
    // The indices are not checked here; a direct caller must pass existing keys, as evaluate makes
    // sure of.
    const KeyType& a = mKeys[std::size_t(key0)];
    // A stepped track holds key0's value for the whole segment, whatever t is, and never looks at
    // key1.
    if (!mInterpolate)
        return a.value;
    const KeyType& b = mKeys[std::size_t(key1)];
    // One flag on either key is enough for the curve. When both indices name the same key, the
    // linear path keeps its value, whereas a handle could pull the curve away from it.
    const bool linear = (!a.bezier && !b.bezier) || mKeys.size() < 2 || key0 == key1;
    return linear ? blendLinear(a.value, b.value, t) : blendBezier(a, b, t);
}

template <class T>
void SceneNodeAnimation::Container<T>::evaluate(int key0, int key1, float t)
{
    // A node stream carries each track's key count apart from the key frames: a track with fewer
    // keys than the timeline asks for keeps its value rather than read past its keys.
    if (!mActive || std::size_t(key1) >= mKeys.size() || std::size_t(key0) >= mKeys.size())
        return;
    // Computed once and copied to each bound field. The targets are raw pointers, so a field must
    // be unbound before it goes away. Callbacks are not run here; that is runCallbacks.
    const T value = blend(key0, key1, t);
    for (T* target : mTargets)
        *target = value;
}

template <class T>
void SceneNodeAnimation::Container<T>::addKey(std::uint32_t frame, bool keepOrder)
{
    // Repeats the last key in the list, not the neighbour of the new frame: with 1.0 at frame 0
    // and 5.0 at frame 20, a key added at 10 starts as 5.0. Handle and coefficient are not
    // inherited.
    const T value = mKeys.empty() ? T() : mKeys.back().value;
    mKeys.push_back(KeyType::make(value, std::int32_t(frame)));
    // With keepOrder the key stays at the end, and the list may be out of frame order until
    // sortKeys runs.
    if (!keepOrder)
        sortKeys();
}

template <class T>
void SceneNodeAnimation::Container<T>::removeKey(std::uint32_t index)
{
    // An index past the end removes nothing, though the keys are still sorted.
    if (index < mKeys.size())
        mKeys.erase(mKeys.begin() + index);
    sortKeys();
}

template <class T>
std::unique_ptr<SceneNodeAnimation::IContainer> SceneNodeAnimation::Container<T>::clone() const
{
    // Targets and callbacks are left out, so evaluating the copy cannot write into the fields
    // bound to this track.
    auto copy = std::make_unique<Container<T>>(mName);
    copy->mKeys = mKeys;
    copy->mInterpolate = mInterpolate;
    copy->mActive = mActive;
    copy->mAwaitingFirstValue = mAwaitingFirstValue;
    return copy;
}

template <class T>
bool SceneNodeAnimation::Container<T>::moveKey(std::uint32_t from, std::uint32_t to)
{
    // Frame numbers are not checked for duplicates: moving onto an occupied frame leaves two keys
    // there.
    for (KeyType& key : mKeys) {
        if (key.frame == std::int32_t(from)) {
            key.frame = std::int32_t(to);
            // Sorting can put a different key behind the loop's reference, so the loop must end
            // here.
            sortKeys();
            return true;
        }
    }
    return false;
}

template <class T>
void SceneNodeAnimation::Container<T>::sortKeys()
{
    // A stable sort keeps keys of equal frame in their existing order. Key indices obtained
    // earlier may name other keys afterwards.
    std::stable_sort(mKeys.begin(), mKeys.end(), [](const KeyType& a, const KeyType& b) { return a.frame < b.frame; });
}

template <class T>
void SceneNodeAnimation::Container<T>::write(IBinaryStream& stream) const
{
    // Writes the count, the raw keys, then two flag bytes. The name and the interpolate flag are
    // not included.
    stream.writeValue(std::uint32_t(mKeys.size()));
    if (!mKeys.empty())
        stream.write(mKeys.data(), std::uint32_t(mKeys.size() * sizeof(KeyType)));
    stream.writeValue(std::uint8_t(mActive));
    stream.writeValue(std::uint8_t(mAwaitingFirstValue));
}

template <class T>
void SceneNodeAnimation::Container<T>::read(IBinaryStream& stream)
{
    // Replaces the keys but leaves bound fields, callbacks and the interpolate flag alone. Keys
    // stay in stream order, as nothing is sorted here.
    mKeys.clear();
    std::uint32_t count = 0;
    stream.readValue(count);
    // Key by key: a short stream ends the list instead of asking for its announced size at once.
    for (std::uint32_t i = 0; i < count; ++i) {
        // The key is held as bytes first, so its flags can be normalised before they are ever
        // treated as bools.
        std::uint8_t raw[sizeof(KeyType)];
        if (!stream.read(raw, sizeof raw))
            break;
        // Flag bytes other than 0 and 1 would not be bools.
        raw[offsetof(KeyType, bezier)] = raw[offsetof(KeyType, bezier)] != 0;
        // Only in a bool track are the value and the handle themselves bools that need the same
        // treatment.
        if constexpr (std::is_same_v<T, bool>) {
            raw[offsetof(KeyType, value)] = raw[offsetof(KeyType, value)] != 0;
            raw[offsetof(KeyType, handle)] = raw[offsetof(KeyType, handle)] != 0;
        }
        KeyType key = KeyType::make(T(), 0);
        std::memcpy(static_cast<void*>(&key), raw, sizeof key);
        mKeys.push_back(key);
    }
    // Both start at 0, so if the stream ends before these bytes the track comes out inactive.
    std::uint8_t active = 0, awaiting = 0;
    stream.readValue(active);
    stream.readValue(awaiting);
    mActive = active != 0;
    mAwaitingFirstValue = awaiting != 0;
}

template <class T>
void SceneNodeAnimation::Container<T>::unbind(T* target)
{
    // Removes every entry for the field, so one call undoes repeated binds. A field that was never
    // bound changes nothing.
    mTargets.erase(std::remove(mTargets.begin(), mTargets.end(), target), mTargets.end());
}

// The member bodies live in this file, so each value type must be instantiated here to match the
// extern declarations in the header. Another type would also need its own linear and bezier
// blends, a readLuaValue overload and a place in the header's type check.
template class SceneNodeAnimation::Container<float>;
template class SceneNodeAnimation::Container<VX::Vector2<float>>;
template class SceneNodeAnimation::Container<VX::Color>;
template class SceneNodeAnimation::Container<std::int32_t>;
template class SceneNodeAnimation::Container<bool>;

} // namespace AE
