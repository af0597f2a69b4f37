/*
 * Passes a state's start, update and finish to its changes in the order they were added, and
 * supplies the easing steps those changes apply to their targets.
 */
#include "ui/ui_state.h"

#include <cstdint>

namespace VX {

void UIState::update(float dt)
{
    for (auto& change : mChanges)
        change->update(dt);
}

void UIState::start()
{
    for (auto& change : mChanges)
        change->start();
}

void UIState::finish()
{
    for (auto& change : mChanges)
        change->finish();
}

void stepToward(float& value, const float& end, float f)
{
    value = value + f * (end - value);
}

void stepToward(Vector2<float>& value, const Vector2<float>& end, float f)
{
    value.x = value.x + f * (end.x - value.x);
    value.y = value.y + f * (end.y - value.y);
}

void stepToward(Color& value, const Color& end, float f)
{
    // Integer steps: a channel gets to its end value only through the final write.
    const std::int32_t step = std::int32_t(f * 255.0f);
    // Signed arithmetic lets a channel fall as well as rise. With f 0.1 the step is 25: 0 toward
    // 200 moves to 19, while 199 toward 200 stays put, since 1 * 25 / 255 truncates to 0.
    auto channel = [step](std::uint8_t now, std::uint8_t to) {
        return std::uint32_t(std::uint8_t(std::int32_t(now) + (std::int32_t(to) - std::int32_t(now)) * step / 255));
    };
    value = Color(channel(value.a(), end.a()) << 24 | channel(value.r(), end.r()) << 16 |
                  channel(value.g(), end.g()) << 8 | channel(value.b(), end.b()));
}

} // namespace VX
