#pragma once
// The particle system: every particle effect is obtained here by the name of its description file
// (package "default") and handed back here. Each description is read once and kept as a
// prototype; callers get copies of it, or effects handed back earlier under the same name
// (restarted). Its constructor registers the emitter and affector classes in the object factory,
// which must exist already. Once per frame update steps the effects still handed out while
// autoUpdate is set, and deletes those that are dead and ask for it (mDestroyIfDead).
//
// Ownership: the system owns the pool and the prototypes; a caller owns an effect from createFX
// until releaseFX. Every effect handed out stays in the active list until it is handed back, and
// the system deletes what is left of it at destruction.
// Threads: every public operation holds the recursive mutex, except that createFX releases it
// while it reads a description file. Loading jobs call createFX and releaseFX; update runs on the
// main thread.
// Errors: a missing description gives null (logged by the archive), fatal when fatalIfMissing is
// set; a malformed one is fatal.
#include "core/mutex.h"
#include "core/singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VX {

class ParticleFX;

class ParticleSystem : public Singleton<ParticleSystem> {
public:
    ParticleSystem();
    // Deletes the pool, the prototypes and the effects still handed out.
    ~ParticleSystem() override;

    // A copy of the description `name`, or a pooled effect of that name, restarted. Null when the
    // description is missing (and not fatal) or names an unknown effect class.
    ParticleFX* createFX(const std::string& name, bool fatalIfMissing = true);
    // Pools the effect under its name (or deletes it past poolLimit). Null is ignored, and so is
    // an effect that is pooled already.
    void releaseFX(ParticleFX* effect);
    // The frame step with the frame time capped at 0.1 s.
    void update();
    void drawGroup(int32_t key, float alpha);
    void clearPool();
    void clearPrototypes();
    void destroyActive();

    // Adds an effect to the active list once; the effect copy constructor calls it.
    void joinActive(ParticleFX* effect);

    size_t getActiveCount() const;
    size_t getPoolCount(const std::string& name) const;
    bool isActive(const ParticleFX* effect) const;
    const ParticleFX* getPrototype(const std::string& name) const;

    // When set, update also updates every handed-out effect.
    bool autoUpdate = true;
    // The most effects pooled per name; negative: no limit.
    int32_t poolLimit = -1;

    // The frame time as update applies it.
    static float cappedFrameTime(float frameTime) { return frameTime < 0.1f ? frameTime : 0.1f; }

protected:
    struct GroupEntry {
        ParticleFX* effect = nullptr;
        int32_t key = 0;
    };

    void updateGroups(float dt);
    void registerCreators();
    // Reads the description file without holding the mutex; null when it is missing or names an
    // unknown effect class.
    virtual ParticleFX* loadDescription(const std::string& name, bool fatalIfMissing);

    std::multimap<std::string, ParticleFX*> mPool;
    std::vector<ParticleFX*> mActive;
    std::map<std::string, ParticleFX*> mPrototypes;
    // Effects stepped by the system and drawn by key; nothing adds to it yet.
    std::vector<GroupEntry> mGroups;
    mutable Mutex mMutex;
};

} // namespace VX
