#include "game/profiles_system/profile_stats.h"

#include "game/achievements/game_achievements.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

namespace {

// The sixteen flags in their saved order.
struct Flag {
    const char* name;
    bool ProfileStats::Data::*member;
};
using D = ProfileStats::Data;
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

} // namespace

int TotalStats::save(SaveGameOutputSerializer& archive)
{
    archive.saveInt64("mTotalPoints", mTotalPoints);
    archive.saveInt("mRankID", mRankID);
    archive.saveFloat("mTotalGameTime", mTotalGameTime);
    archive.saveFloat("mQuestProgress", mQuestProgress);
    archive.saveFloat("mPuzzleProgress", mPuzzleProgress);
    archive.saveInt64("mTotalChips", mTotalChips);
    archive.saveInt64("mTotalBonuses", mTotalBonuses);
    archive.saveInt64("mTotalCombos", mTotalCombos);
    return 0;
}

int TotalStats::load(SaveGameInputSerializer& archive)
{
    archive.loadInt64("mTotalPoints", mTotalPoints);
    archive.loadInt("mRankID", mRankID);
    archive.loadFloat("mTotalGameTime", mTotalGameTime);
    archive.loadFloat("mQuestProgress", mQuestProgress);
    archive.loadFloat("mPuzzleProgress", mPuzzleProgress);
    archive.loadInt64("mTotalChips", mTotalChips);
    archive.loadInt64("mTotalBonuses", mTotalBonuses);
    archive.loadInt64("mTotalCombos", mTotalCombos);
    return 0;
}

ProfileStats::ProfileStats() = default;
ProfileStats::~ProfileStats() = default;

int ProfileStats::save(SaveGameOutputSerializer& archive)
{
    archive.saveObject("mData.mGameModesInfoManager", mData.mGameModesInfoManager);
    archive.saveBool("mData.mAvailableFire", mData.mAvailableFire);
    archive.saveInt("mData.mMaxBonusTypeAvailable", mData.mMaxBonusTypeAvailable);
    archive.saveObject("mData.mTotalStats", mData.mTotalStats);
    archive.saveObject("mData.mAchievements", mData.mAchievements);
    for (const Flag& flag : kFlags)
        archive.saveBool(flag.name, mData.*flag.member);
    return 0;
}

int ProfileStats::load(SaveGameInputSerializer& archive)
{
    reset();
    archive.loadObject("mData.mGameModesInfoManager", mData.mGameModesInfoManager);
    archive.loadBool("mData.mAvailableFire", mData.mAvailableFire);
    archive.loadInt("mData.mMaxBonusTypeAvailable", mData.mMaxBonusTypeAvailable);
    archive.loadObject("mData.mTotalStats", mData.mTotalStats);
    archive.loadObject("mData.mAchievements", mData.mAchievements);
    for (const Flag& flag : kFlags)
        archive.loadBool(flag.name, mData.*flag.member);
    return 0;
}

void ProfileStats::reset()
{
    mData.mGameModesInfoManager.resetProgress();
    mData.mAchievements.reset();
    mData.mTotalStats = TotalStats();
    for (const Flag& flag : kFlags)
        mData.*flag.member = false;
    mData.mAvailableFire = false;
    mData.mMaxBonusTypeAvailable = 0;
}

void ProfileStats::createAchievements()
{
    mData.mAchievements.loadConfig();
    // The old interface goes first: deleting a singleton clears the registration.
    mGameAchievements.reset();
    mGameAchievements = std::make_unique<GameAchievements>(mData.mAchievements, *this);
    mGameAchievements->init();
}
