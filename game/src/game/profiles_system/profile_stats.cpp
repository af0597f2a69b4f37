/*
 * Moves a profile's progress to and from an archive, and can put it back to a new player's state.
 * Templates shared by both directions hold the member names and their order, and the flag table
 * drives saving, loading and resetting alike. Loading resets first and then reads over the cleared
 * values. The achievement event interface is built separately by createAchievements and is not
 * part of what is saved.
 */
#include "game/profiles_system/profile_stats.h"

#include "game/achievements/game_achievements.h"
#include "game/save_game/save_game_members.h"

namespace {

// The sixteen flags in their saved order.
struct Flag {
    const char* name;
    bool ProfileStats::Data::*member;
};
using D = ProfileStats::Data;
// Each row pairs a saved name with a pointer to the member. A flag added to Data needs a row here,
// or it is neither saved nor cleared by reset.
constexpr Flag kFlags[] = {
    {"mData.mAvailablePuzzleMode", &D::mAvailablePuzzleMode},
    {"mData.mAvailableLinesMode", &D::mAvailableLinesMode},
    {"mData.mAvailableTetrisMode", &D::mAvailableTetrisMode},
    {"mData.mAvailableQueueMode", &D::mAvailableQueueMode},
    {"mData.mAvailableFireFliesMode", &D::mAvailableFireFliesMode},
    {"mData.mAvailableRelaxMode", &D::mAvailableRelaxMode},
    {"mData.mLinesModeHintShowed", &D::mLinesModeHintShowed},
    {"mData.mTetrisModeHintShowed", &D::mTetrisModeHintShowed},
    {"mData.mQueueModeHintShowed", &D::mQueueModeHintShowed},
    {"mData.mFirefliesModeHintShowed", &D::mFirefliesModeHintShowed},
    {"mData.mRelaxModeHintShowed", &D::mRelaxModeHintShowed},
    {"mData.mFirstButtonHintShowed", &D::mFirstButtonHintShowed},
    {"mData.mStartedLinesMode", &D::mStartedLinesMode},
    {"mData.mStartedTetrisMode", &D::mStartedTetrisMode},
    {"mData.mStartedQueueMode", &D::mStartedQueueMode},
    {"mData.mStartedFirefliesMode", &D::mStartedFirefliesMode},
};

template <class Archive>
int totalMembers(Archive& archive, TotalStats& totals)
{
    saveGameMember(archive, "mTotalPoints", totals.mTotalPoints);
    saveGameMember(archive, "mRankID", totals.mRankID);
    saveGameMember(archive, "mTotalGameTime", totals.mTotalGameTime);
    saveGameMember(archive, "mQuestProgress", totals.mQuestProgress);
    saveGameMember(archive, "mPuzzleProgress", totals.mPuzzleProgress);
    saveGameMember(archive, "mTotalChips", totals.mTotalChips);
    saveGameMember(archive, "mTotalBonuses", totals.mTotalBonuses);
    saveGameMember(archive, "mTotalCombos", totals.mTotalCombos);
    return 0;
}

template <class Archive>
int statsMembers(Archive& archive, ProfileStats::Data& data)
{
    // The mode progress, totals and achievements are handed over as whole objects under a single
    // name; mAvailableFire is a bool too but has its own line, since it is not in kFlags.
    saveGameMember(archive, "mData.mGameModesInfoManager", data.mGameModesInfoManager);
    saveGameMember(archive, "mData.mAvailableFire", data.mAvailableFire);
    saveGameMember(archive, "mData.mMaxBonusTypeAvailable", data.mMaxBonusTypeAvailable);
    saveGameMember(archive, "mData.mTotalStats", data.mTotalStats);
    saveGameMember(archive, "mData.mAchievements", data.mAchievements);
    for (const Flag& flag : kFlags)
        saveGameMember(archive, flag.name, data.*flag.member);
    return 0;
}

} // namespace

int TotalStats::save(SaveGameOutputSerializer& archive) { return totalMembers(archive, *this); }

int TotalStats::load(SaveGameInputSerializer& archive) { return totalMembers(archive, *this); }

ProfileStats::ProfileStats() = default;
// Defaulted here and not in the header, where GameAchievements is only declared: the unique_ptr
// needs the complete type to delete it.
ProfileStats::~ProfileStats() = default;

int ProfileStats::save(SaveGameOutputSerializer& archive) { return statsMembers(archive, mData); }

int ProfileStats::load(SaveGameInputSerializer& archive)
{
    // Without this, a profile loaded over another could keep the earlier one's values for members
    // its file lacks.
    reset();
    return statsMembers(archive, mData);
}

void ProfileStats::reset()
{
    mData.mGameModesInfoManager.resetProgress();
    mData.mAchievements.reset();
    mData.mTotalStats = TotalStats();
    for (const Flag& flag : kFlags)
        mData.*flag.member = false;
    // These two are outside kFlags, so the loop above does not reach them.
    mData.mAvailableFire = false;
    mData.mMaxBonusTypeAvailable = 0;
}

void ProfileStats::createAchievements()
{
    // The list is filled before the interface is built, because the new GameAchievements is
    // constructed and initialised on these records.
    mData.mAchievements.loadConfig();
    // The old interface goes first: deleting a singleton clears the registration.
    mGameAchievements.reset();
    mGameAchievements = std::make_unique<GameAchievements>(mData.mAchievements, *this);
    mGameAchievements->init();
}
