#pragma once
// One achievement of the current profile: a counter with up to three levels reached by thresholds
// (a threshold of 0 means that level does not exist). Only the counter, its highest value and the
// level are saved; id, type, slot, thresholds, texts and images come from "achievements_lua" at
// every start. The level never goes down.
// addProgress and setCounter are the only ways to change the counter; a level rise queues the
// record in the pop-up (when it exists) and lets GameAchievements check the all-gold award.
// The badges are named, not held (see BadgeImage).
// Thread: main thread (the level loader resets type-1 counters on its job thread while the main
// thread reports no events).
#include "core/string_utils.h"
#include "game/badge_image.h"

#include <cstdint>

class SaveGameOutputSerializer;
class SaveGameInputSerializer;

class Achievement
{
public:
    enum Type : std::int32_t {
        kLevelled = 0,
        kLevelledPerLevel = 1, // the counter starts again with every loaded level
        kOneStep = 2,
        kModeUnlock = 3, // announced with "CONGRATULATIONS", not listed on the achievements page
    };

    Achievement() = default;
    virtual ~Achievement() = default;
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    // Raises the level to the highest one the counter reaches and answers it.
    std::uint32_t getLevel();
    // Adds to the counter (wrapping); true when the level rose.
    bool addProgress(std::uint32_t amount);
    // Replaces the counter; true when the level rose.
    bool setCounter(std::uint32_t value);

    // The achievements page's text: the description, and below it "counter/next threshold"
    // unless the top level is reached.
    VX::WString getProgressText() const;
    // The pop-up's text: the description, and below it "reached threshold/next threshold" unless
    // the top level is reached.
    VX::WString getLevelUpText() const;

    std::int32_t mId = 0;
    std::int32_t mType = kOneStep;
    std::uint32_t mCounter = 0;
    std::uint32_t mLastCounter = 0;
    std::uint32_t mLevel = 0;
    std::int32_t mSlotIndex = -1;
    std::uint32_t mThresholds[3] = {};
    VX::WString mDescription;
    VX::WString mTitle;
    BadgeImage mActiveImage;
    BadgeImage mInactiveImage;

private:
    template <class Change>
    bool changeCounter(Change&& change);
    // The threshold of level (1..3); 0 for level 0 and beyond the top.
    std::uint32_t threshold(std::uint32_t level) const;
    VX::WString withFraction(std::uint32_t done, std::uint32_t next) const;
};
