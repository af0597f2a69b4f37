#pragma once
// The relax game's levels: destroyed chips fill a progress bar, (level + 1) x 30 chips a bar. A
// full bar drains fast; chips destroyed meanwhile are lost, and once it is empty the level counts.
// The mode state feeds the chips, advances the bar every frame and answers the level-up's start
// (basket and sound) and end (the tree grows a stage).
// Ownership: owns the bar and its scene. Thread: main thread (built on the mode's loading job).
#include <cstdint>
#include <memory>

namespace AE {
class ISceneNode;
}

class ProgressiveScene;

class RelaxLevelProgress
{
public:
    enum Phase { kCollecting = 0, kDraining = 1 };
    enum Event { kNoEvent, kLevelUpStarted, kLevelUpEnded };

    RelaxLevelProgress();
    ~RelaxLevelProgress();
    RelaxLevelProgress(const RelaxLevelProgress&) = delete;
    RelaxLevelProgress& operator=(const RelaxLevelProgress&) = delete;

    // A new game's empty bar over `scene` (taken over; its marker "progress" is what fills).
    // Without a scene the bar never moves, so no level is ever completed.
    void createBar(AE::ISceneNode* scene);
    // No bar, no game.
    void clear();
    // Counted only while collecting.
    void addChips(std::uint32_t count);
    // The bar eases by dt (not when dt is 0) at alpha `alpha`; answers the level-up step it took.
    Event update(float dt, float alpha);
    // A new game: level and chips 0, an empty bar. A drain under way goes on (and completes a
    // level in the new game).
    void restart();
    // The game as saved: a level-up under way counts as done.
    void capture(std::uint32_t& level, std::uint32_t& collectedChips) const;
    // A saved game: collecting, the bar's target at the saved chips' share.
    void restore(std::uint32_t level, std::uint32_t collectedChips);

    std::uint32_t getLevel() const { return mLevel; }
    std::uint32_t getCollectedChips() const { return mCollectedChips; }
    std::uint32_t getChipsNeeded() const { return mChipsNeeded; }
    Phase getPhase() const { return mLevelUpPhase; }
    ProgressiveScene* getBar() const { return mBar.get(); }
    AE::ISceneNode* getBarScene() const;

private:
    static std::uint32_t chipsFor(std::uint32_t level) { return (level + 1) * 30; }
    void setTarget();

    std::unique_ptr<ProgressiveScene> mBar;
    std::uint32_t mLevel = 0;
    std::uint32_t mCollectedChips = 0;
    std::uint32_t mChipsNeeded = 30;
    Phase mLevelUpPhase = kCollecting;
    float mSavedEaseSpeed = 0.2f;
    float mSavedEaseMinimum = 0.1f;
};
