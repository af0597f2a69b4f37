/*
 * Turns a pair of frames and a fraction into a value for the variables bound to a track. evaluate
 * limits the pair to the keys the track holds, then holds a key, blends two in a straight line or
 * follows a smoothed curve. Overloads of linear, quadratic and midpoint let one template body
 * serve all four key types; colours blend in 8-bit integers, the others in floats. Keys arrive
 * through acceptKey while loading and through insertKey when frames are added in code.
 */
#include "render/animation.h"

#include <algorithm>
#include <cstdint>

#include "core/raise_error.h"
#include "core/string_utils.h"

namespace VX {

namespace {

// ---- 8-bit colour channel arithmetic ----

uint32_t channel(Color c, int shift) { return (c.argb >> shift) & 0xFFu; }

// A blend factor as a colour channel: factor * 255 truncated. Clamped so that a fraction outside
// 0..1 (a negative speed drives time below the first frame) cannot wrap into another colour.
uint32_t factorChannel(float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    // 0.5 gives 127, as 127.5 is cut down.
    return static_cast<uint32_t>(static_cast<double>(f) * 255.0);
}

// 200 at factor 127 gives 25400 / 255 = 99; the full factor 255 returns x unchanged.
uint32_t modulate(uint32_t x, uint32_t y) { return x * y / 255u; }

template <class PerChannel> Color mapChannels(PerChannel perChannel) {
    uint32_t packed = 0;
    for (int shift = 0; shift < 32; shift += 8) packed |= (perChannel(shift) & 0xFFu) << shift;
    return Color(packed);
}

// ---- per-type zero keys and blends, used by the track template ----

float linear(float a, float b, float t) { return (1.0f - t) * a + t * b; }
// A Bezier curve from p0 at t = 0 to p2 at t = 1, pulled towards p1.
float quadratic(float p0, float p1, float p2, float t) {
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * t * u * p1 + t * t * p2;
}
float midpoint(float a, float b) { return a + (b - a) * 0.5f; }

Vector2<float> linear(const Vector2<float>& a, const Vector2<float>& b, float t) {
    return interpolateLinearVector2(a, b, t);
}
Vector2<float> quadratic(const Vector2<float>& p0, const Vector2<float>& p1,
                         const Vector2<float>& p2, float t) {
    return interpolateQuadraticVector2(p0, p1, p2, t);
}
Vector2<float> midpoint(const Vector2<float>& a, const Vector2<float>& b) {
    return Vector2<float>{midpoint(a.x, b.x), midpoint(a.y, b.y)};
}

Color linear(Color a, Color b, float t) { return interpolateLinearColor(a, b, t); }
Color quadratic(Color p0, Color p1, Color p2, float t) {
    return interpolateQuadraticColor(p0, p1, p2, t);
}
Color midpoint(Color a, Color b) { return midpointColor(a, b); }

Rect linear(const Rect& a, const Rect& b, float t) { return interpolateLinearRect(a, b, t); }
Rect quadratic(const Rect& p0, const Rect& p1, const Rect& p2, float t) {
    return interpolateQuadraticRect(p0, p1, p2, t);
}
Rect midpoint(const Rect& a, const Rect& b) {
    return Rect{midpoint(a.left, b.left), midpoint(a.top, b.top), midpoint(a.right, b.right),
                midpoint(a.bottom, b.bottom)};
}

} // namespace

// ---- blends ----

Vector2<float> interpolateLinearVector2(const Vector2<float>& a, const Vector2<float>& b, float t) {
    return Vector2<float>{linear(a.x, b.x, t), linear(a.y, b.y, t)};
}

Vector2<float> interpolateQuadraticVector2(const Vector2<float>& p0, const Vector2<float>& p1,
                                           const Vector2<float>& p2, float t) {
    return Vector2<float>{quadratic(p0.x, p1.x, p2.x, t), quadratic(p0.y, p1.y, p2.y, t)};
}

Rect interpolateLinearRect(const Rect& a, const Rect& b, float t) {
    return Rect{linear(a.left, b.left, t), linear(a.top, b.top, t), linear(a.right, b.right, t),
                linear(a.bottom, b.bottom, t)};
}

Rect interpolateQuadraticRect(const Rect& p0, const Rect& p1, const Rect& p2, float t) {
    return Rect{quadratic(p0.left, p1.left, p2.left, t), quadratic(p0.top, p1.top, p2.top, t),
                quadratic(p0.right, p1.right, p2.right, t),
                quadratic(p0.bottom, p1.bottom, p2.bottom, t)};
}

Color interpolateLinearColor(Color a, Color b, float t) {
    // The factors are truncated separately, so they may sum to less than 255: at t = 0.5 a channel
    // of 255 in both colours gives 127 + 127 = 254.
    const uint32_t T = factorChannel(t);
    const uint32_t S = factorChannel(1.0f - t);
    return mapChannels([&](int shift) {
        return modulate(channel(b, shift), T) + modulate(channel(a, shift), S);
    });
}

Color interpolateQuadraticColor(Color p0, Color p1, Color p2, float t) {
    const uint32_t T = factorChannel(t);
    const uint32_t S = factorChannel(1.0f - t);
    return mapChannels([&](int shift) {
        return modulate(modulate(channel(p2, shift), T), T) +
               (2u * modulate(modulate(channel(p1, shift), S), T) +
                modulate(modulate(channel(p0, shift), S), S));
    });
}

Color midpointColor(Color a, Color b) {
    return mapChannels([&](int shift) {
        // Signed arithmetic, because b may be the smaller. The result depends on argument order: 0
        // and 255 give 127, 255 and 0 give 128.
        const int ca = static_cast<int>(channel(a, shift));
        const int cb = static_cast<int>(channel(b, shift));
        return static_cast<uint32_t>(ca + (cb - ca) * 127 / 255);
    });
}

// ---- tracks ----

// Every key type value-initialises to zeros (a Color to transparent black).
template <class T> T Animation::Container<T>::zeroKey() { return T{}; }

template <class T> void Animation::Container<T>::acceptKey(bool found, const T& value) {
    if (!mEnabled) return;
    // The outcome is stored before the test, so a missing first value just switches the track off.
    // The first frame is counted once per track and clearKeys does not reset it, so a track still
    // enabled must find its value in every later load.
    mEnabled = found;
    if (mFirstKeyPending || mEnabled) {
        if (mEnabled) mKeys.push_back(value);
        mFirstKeyPending = false;
        return;
    }
    VX_RAISE_ERROR(formatString("Failed to load animation parameter %s", mName.c_str()));
}

template <class T>
T Animation::Container<T>::valueAt(unsigned index, unsigned next, float fraction) const {
    // A track bound after frames were added holds fewer keys than frames: stay on its last key.
    const unsigned last = static_cast<unsigned>(mKeys.size() - 1);
    const unsigned i = std::min(index, last);
    const unsigned n = std::min(next, last);
    // On the last frame the key itself: blending a key with itself at a fraction outside 0..1
    // would drift (floats) or wrap (colours).
    if (!mInterpolate || i == n) return mKeys[i];
    if (mSmooth && mKeys.size() >= 3) {
        // Segments meet at shared points rather than at the inner keys. For keys 0, 10 and 40 the
        // first segment uses 0, 5, 15 and the second 15, 25, 40, so the curve joins at 15 and
        // misses 10, while the first and last keys are still reached. Both segments pass the
        // midpoints in the same order, which keeps the joint exact for colours.
        const T p1 = midpoint(mKeys[i], mKeys[n]);
        const T p0 = i == 0 ? mKeys[0] : midpoint(midpoint(mKeys[i - 1], mKeys[i]), p1);
        const T p2 = n < last ? midpoint(p1, midpoint(mKeys[n], mKeys[n + 1])) : mKeys[n];
        return quadratic(p0, p1, p2, fraction);
    }
    return linear(mKeys[i], mKeys[n], fraction);
}

template <class T>
void Animation::Container<T>::evaluate(unsigned index, unsigned next, float fraction) {
    // Leaves the bound variables untouched. The empty check also protects valueAt, where size
    // minus one would wrap.
    if (!mEnabled || mKeys.empty()) return;
    const T value = valueAt(index, next, fraction);
    for (T* variable : mBoundVariables) *variable = value;
}

template <class T> void Animation::Container<T>::insertKey(int index) {
    if (mKeys.empty()) {
        mKeys.push_back(zeroKey());
    } else if (index < 0) {
        mKeys.push_back(mKeys.back());
    } else if (static_cast<size_t>(index) < mKeys.size()) {
        // Index 0 on keys A, B gives A, A, B; an index at or past the end changes nothing.
        const T copy = mKeys[index];
        mKeys.insert(mKeys.begin() + index, copy);
    }
}

template <class T>
std::unique_ptr<Animation::IContainer> Animation::Container<T>::clone() const {
    auto copy = std::make_unique<Container<T>>(mName);
    copy->mKeys = mKeys;
    copy->mSmooth = mSmooth;
    copy->mInterpolate = mInterpolate;
    copy->mEnabled = mEnabled;
    // Copied so that the clone treats a missing value in its next load as this track would.
    copy->mFirstKeyPending = mFirstKeyPending;
    return copy;
}

// The header declares these extern, so other files rely on the code emitted here; a new key type
// needs a line in each list.
template class Animation::Container<float>;
template class Animation::Container<Vector2<float>>;
template class Animation::Container<Color>;
template class Animation::Container<Rect>;

} // namespace VX
