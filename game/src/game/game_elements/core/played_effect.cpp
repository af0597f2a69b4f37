/*
 * Brings a running particle effect back after a load without saving its particles. setOff starts
 * an effect on a random seed of its own and returns that seed; place, age and seed are what gets
 * saved, and playOn restarts the effect from them and runs it forward in steps of kFrame.
 */
#include "game/game_elements/core/played_effect.h"

#include "core/random.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kLongest = 10.0f;

} // namespace

int PlayedEffect::save(SaveGameOutputSerializer& out)
{
    out.saveVector2("at", at);
    const int result = out.saveFloat("age", age);
    out.saveUnsigned("randomSeed", seed);
    return result;
}

int PlayedEffect::load(SaveGameInputSerializer& in)
{
    const int where = in.loadVector2("at", at);
    // Only the place and the age decide the result; the outcome of reading the seed is not
    // reported.
    const int result = in.loadFloat("age", age) | where;
    in.loadUnsigned("randomSeed", seed);
    return result;
}

int PlayedEffect::frames() const
{
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(age))
        return -1;
    // Adding 0.5 rounds to the nearest frame, so an age of 2.6 frames gives 3. The clamp bounds
    // the replay at ten seconds' worth of frames.
    return static_cast<int>(std::clamp(age, 0.0f, kLongest) / kFrame + 0.5f);
}

std::uint32_t PlayedEffect::streamState()
{
    // The state can only be read by swapping, so 0 goes in for a moment and the next line puts the
    // old state back; no number is drawn.
    const std::uint32_t state = VX::exchangeRand15State(0);
    VX::exchangeRand15State(state);
    return state;
}

std::uint32_t PlayedEffect::newSeed(VX::Vector2<float> at)
{
    const std::uint32_t state = streamState();
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &at.x, sizeof x);
    std::memcpy(&y, &at.y, sizeof y);
    // The bits of both coordinates are mixed in so that effects set off in different places from
    // the same stream state get different seeds. The unsigned products wrap by definition.
    return state ^ (x * 2654435761u) ^ (y * 2246822519u);
}

std::uint32_t PlayedEffect::setOff(VX::ParticleFX& effect)
{
    // The effect must already stand in its place, since the seed depends on mPosition. It is
    // installed before restart so that anything restart draws comes from it.
    const std::uint32_t seed = newSeed(effect.mPosition);
    effect.useOwnRandom(seed);
    effect.restart();
    return seed;
}

bool PlayedEffect::playOn(VX::ParticleFX& effect) const
{
    return playOn(effect, [&](float dt) { effect.update(dt); });
}

bool PlayedEffect::playOn(VX::ParticleFX& effect, const std::function<void(float dt)>& frame) const
{
    const int count = frames();
    if (count < 0)
        return false;
    effect.mPosition = at;
    effect.useOwnRandom(seed);
    effect.restart();
    // The frame callback has to update the effect itself. The loop ends early once the effect
    // dies, and playOn then returns false, as it does for an unusable place or age.
    for (int played = 0; played < count && !effect.isDead(); ++played)
        frame(kFrame);
    return !effect.isDead();
}
