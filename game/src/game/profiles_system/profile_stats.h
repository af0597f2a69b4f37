#pragma once
// The current profile's progress: mode progress, achievements, totals and the flags that unlock
// modes and remember first-time hints. Saved in the profile file under "mData." names; loading
// first resets everything, so members a file lacks read as a new player's.
// The field reads the bonus level and the fire-rush flag and counts chips, bonus chips and rush
// modes into the totals.
// Thread: main thread.
#include "game/achievements/achievements.h"
#include "game/profile_info/game_modes_profile_info_manager.h"

#include <cstdint>
#include <memory>

class GameAchievements;

class TotalStats
{
public:
    virtual ~TotalStats() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    std::uint64_t mTotalPoints = 0;
    // The highest rank index announced to the player.
    std::int32_t mRankID = 0;
    float mTotalGameTime = 0.0f;
    float mQuestProgress = 0.0f;
    float mPuzzleProgress = 0.0f;
    // Destroyed chips; destroyed chips carrying a bonus (behaviour type 1, 2 or 3); started rush modes.
    std::uint64_t mTotalChips = 0;
    std::uint64_t mTotalBonuses = 0;
    std::uint64_t mTotalCombos = 0;
};

class ProfileStats
{
public:
    struct Data {
        GameModesProfileInfoManager mGameModesInfoManager;
        bool mAvailableFire = false;
        // The highest bonus type made available (0 none .. 3).
        std::int32_t mMaxBonusTypeAvailable = 0;
        TotalStats mTotalStats;
        Achievements mAchievements;
        bool mAvailablePuzzleMode = false;
        bool mAvailableLinesMode = false;
        bool mAvailableTetrisMode = false;
        bool mAvailableQueueMode = false;
        bool mAvailableFireFliesMode = false;
        bool mAvailableRelaxMode = false;
        bool mLinesModeHintShowed = false;
        bool mTetrisModeHintShowed = false;
        bool mQueueModeHintShowed = false;
        bool mFirefliesModeHintShowed = false;
        bool mRelaxModeHintShowed = false;
        bool mFirstButtonHintShowed = false;
        bool mStartedLinesMode = false;
        bool mStartedTetrisMode = false;
        bool mStartedQueueMode = false;
        bool mStartedFirefliesMode = false;
    };

    ProfileStats();
    virtual ~ProfileStats();
    virtual int save(SaveGameOutputSerializer& archive);
    // Resets first, then reads what the file has.
    virtual int load(SaveGameInputSerializer& archive);

    // A new player's progress; the achievement records and their configuration stay.
    void reset();

    // Fills the achievement list from its configuration and builds the event interface.
    void createAchievements();
    GameAchievements* getGameAchievements() const { return mGameAchievements.get(); }

    Data mData;

private:
    std::unique_ptr<GameAchievements> mGameAchievements;
};
