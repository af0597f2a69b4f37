#include "game/game_field/field_profile_link.h"

#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_field/game_field.h"
#include "game/profiles_system/game_properties.h"

#include <cstring>

namespace FieldProfileLink {
namespace {

ProfileStats::Data* profile()
{
    GameProperties* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getStats().mData : nullptr;
}

} // namespace

std::int32_t bonusLevel()
{
    const ProfileStats::Data* data = profile();
    return data ? data->mMaxBonusTypeAvailable : 0;
}

bool fireRushAvailable()
{
    const ProfileStats::Data* data = profile();
    return data && data->mAvailableFire;
}

void countDestroyedBonus()
{
    if (ProfileStats::Data* data = profile())
        data->mTotalStats.mTotalBonuses += 1;
}

void countDestroyedChip()
{
    if (ProfileStats::Data* data = profile())
        data->mTotalStats.mTotalChips += 1;
}

void chipGathered()
{
    if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
        achievements->onChipGathered();
}

void addAchievementProgress(const char* name, std::uint32_t amount)
{
    GameAchievements* achievements = GameAchievements::getSingletonPtr();
    if (!achievements)
        return;
    for (int id = 0; id < GameAchievements::kCount; ++id)
        if (std::strcmp(GameAchievements::kNames[id], name) == 0)
        {
            if (Achievement* record = achievements->get(GameAchievements::Id(id)))
                record->addProgress(amount);
            return;
        }
}

void resetLevelCounters()
{
    if (ProfileStats::Data* data = profile())
        data->mAchievements.resetLevelCounters();
}

void countComboChip()
{
    if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
        achievements->mRushChipCounter += 1;
}

void fireHelperSummoned()
{
    if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
        achievements->onFireHelperSummoned();
}

void levelWon(const GameField& field)
{
    if (field.mFireHelperUsed || !fireRushAvailable())
        return;
    if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
        achievements->onLevelWonWithoutFireHelper();
}

void resetComboChips()
{
    if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
        achievements->mRushChipCounter = 0;
}

void rushModeStarted()
{
    if (ProfileStats::Data* data = profile())
        data->mTotalStats.mTotalCombos += 1;
    GameAchievements* achievements = GameAchievements::getSingletonPtr();
    if (!achievements)
        return;
    achievements->mRushChipCounter = 0;
    if (Achievement* record = achievements->get(GameAchievements::kSuperModeActivated))
        if (record->addProgress(1))
            achievements->checkAllGoldAwards();
}

} // namespace FieldProfileLink
