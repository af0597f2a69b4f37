#pragma once
// Limits for values read from particle effect files. Numbers in a file may be anything strtod and
// strtol accept ("nan", "inf", 1e300); the simulation only ever sees finite values of at most a
// million in magnitude, so no file can push a NaN or an overflow into positions.
#include "core/rect.h"
#include "core/vector2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VX::particles {

inline constexpr float kFileValueLimit = 1e6f;

inline void sanitize(float& v)
{
    if (!std::isfinite(v))
        v = 0.0f;
    v = std::clamp(v, -kFileValueLimit, kFileValueLimit);
}
inline void sanitize(int32_t& v)
{
    v = std::clamp(v, -static_cast<int32_t>(kFileValueLimit), static_cast<int32_t>(kFileValueLimit));
}
inline void sanitize(Vector2<float>& v)
{
    sanitize(v.x);
    sanitize(v.y);
}
inline void sanitize(Rect& r)
{
    sanitize(r.left);
    sanitize(r.top);
    sanitize(r.right);
    sanitize(r.bottom);
}

template <class... Ts>
void sanitizeAll(Ts&... values)
{
    (sanitize(values), ...);
}

} // namespace VX::particles
