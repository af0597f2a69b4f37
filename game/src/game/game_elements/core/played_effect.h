#pragma once
// An effect under way as a save holds it: where it plays, how long it has played and the seed of
// its own random stream. A load plays it again from its start, frame by frame, up to that age, so
// that a continued level shows it on from where it stood, with the same particles.
// Thread: that of the archive; setOff and playOn on the thread that updates the effect.
#include "core/vector2.h"

#include <cstdint>
#include <functional>

namespace VX {
class ParticleFX;
}
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

struct PlayedEffect
{
    static constexpr float kFrame = 1.0f / 60.0f;

    VX::Vector2<float> at;
    float age = 0.0f;
    std::uint32_t seed = 0; // a save without it plays on from seed 0: the same effect, other particles

    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);
    // The frames to play it on for, at most ten seconds' worth (longer than any effect of ours);
    // -1 for a damaged entry (a number not finite), which is left out.
    int frames() const;

    // The thread's stream as it stands, read without a draw.
    static std::uint32_t streamState();
    // A seed for the own stream of an effect set off at `at`: the thread's state, read without a draw
    // so that the game's other draws go on as without effects, mixed with the place so that effects
    // set off together differ.
    static std::uint32_t newSeed(VX::Vector2<float> at);
    // Sets `effect` off from its start at its place on a random stream of its own and returns the
    // seed: saved with the effect's place and age, it lets a load show the same particles.
    static std::uint32_t setOff(VX::ParticleFX& effect);
    // `effect` set off again at the saved place from the saved seed and played on to the saved age,
    // frame by frame while it lives; false when it died on the way or the entry is damaged.
    bool playOn(VX::ParticleFX& effect) const;
    // As playOn, for an effect its owner moves as it plays (a flight): `frame` plays one frame of
    // the owner's, the effect's update among it, in the order the owner's update has them.
    bool playOn(VX::ParticleFX& effect, const std::function<void(float dt)>& frame) const;
};
