#include "game/game_elements/core/played_effect.h"

#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLongest = 10.0f;

} // namespace

int PlayedEffect::save(SaveGameOutputSerializer& out)
{
    out.saveVector2("at", at);
    return out.saveFloat("age", age);
}

int PlayedEffect::load(SaveGameInputSerializer& in)
{
    const int where = in.loadVector2("at", at);
    return in.loadFloat("age", age) | where;
}

int PlayedEffect::frames() const
{
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(age))
        return -1;
    return static_cast<int>(std::clamp(age, 0.0f, kLongest) / kFrame + 0.5f);
}
