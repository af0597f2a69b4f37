#pragma once
// One particle effect: a position, the emitters that spawn, move and draw particles relative to it,
// and an optional position animation (a Lua data script whose track "pos" drives mPosition).
//
// Effects are obtained from the particle system, which hands out copies of a loaded description
// (or effects handed back earlier) and takes them back with releaseFX; callers do not delete them.
// Ownership: the effect owns its emitters and its animation.
// Threads: no lock of its own. Copies are built on the thread that asks the system for an effect
// (often a loading job); the copy joins the system's active list under the system's mutex. The
// owner then updates and draws the effect on one thread.
// Files: load reads "mPosition", "mParticleEmitters" (entries named by class through the object
// factory), "mDestroyIfDead", "mAnimationFilename" and "mLoopedAnimation".
#include "core/serializable.h"
#include "core/vector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX {

class Animation;
class ParticleEmitter;

class ParticleFX : public Serializable {
public:
    ParticleFX();
    // Copies every emitter through the object factory (keeping its class), loads the copy's own
    // animation, initialises the emitters and joins the particle system's active list.
    ParticleFX(const ParticleFX& other);
    ParticleFX& operator=(const ParticleFX&) = delete;
    ~ParticleFX() override;

    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    // Loads the position animation and initialises every emitter.
    virtual void init();
    // Replaces the animation with the one named by mAnimationFilename (none when that is empty or
    // does not load).
    void loadAnimation();
    // Advances the animation and every emitter; a step of 0 while inactive.
    void update(float dt);
    // Finished, or every emitter dead (an effect without emitters is dead).
    bool isDead() const;
    // Animation back to 0, every emitter restarted, active again.
    void restart();
    // From now on its draws come from a stream of its own started at `seed`, not the thread's: its
    // particles then follow from the seed and its steps alone, so that an effect set off again from
    // the same seed and stepped alike shows the same particles (a saved effect played on after a
    // load). The thread's stream no longer moves with its draws.
    void useOwnRandom(uint32_t seed);
    void draw();
    void setEmitCoef(float coefficient);
    void setAlpha(float alpha);

    Vector2<float> mPosition{0.0f, 0.0f};
    bool mDestroyIfDead = false;
    std::string mAnimationFilename;
    bool mFinished = false;
    bool mLoopedAnimation = true;
    // The description name under which the particle system loaded the effect.
    std::string mName;
    bool mActive = true;
    bool mOwnRandom = false;
    uint32_t mRandomState = 0;  // its own stream, with mOwnRandom
    std::vector<ParticleEmitter*> mParticleEmitters;  // owned
    Animation* mAnimation = nullptr;                  // owned
};

} // namespace VX
