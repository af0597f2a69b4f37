#pragma once
// One record of an emitter's particle pool. A record is free while dead is set; births reuse free
// records. The record owns its tail (only while the emitter draws tails).
#include "core/color.h"
#include "core/vector2.h"
#include "particles/particle_tail.h"

#include <memory>

namespace VX {

struct Particle {
    bool dead = true;
    // In the emitter's frame, or in world coordinates when the emitter uses global coordinates.
    Vector2<float> position{0.0f, 0.0f};
    // Degrees; drawn as the sprite angle.
    float angle = 0.0f;
    float remainingLife = 0.0f;
    float age = 0.0f;
    Color color{};
    Vector2<float> scale{1.0f, 1.0f};
    std::unique_ptr<ParticleTail> tail;

    // Back to the values of a new record, keeping the tail.
    void reset()
    {
        dead = true;
        position = {0.0f, 0.0f};
        angle = 0.0f;
        remainingLife = 0.0f;
        age = 0.0f;
        color = Color();
        scale = {1.0f, 1.0f};
    }
};

} // namespace VX
