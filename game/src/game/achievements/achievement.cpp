/*
 * Turns counter changes into levels, notices and texts. Both ways of changing the counter run
 * through changeCounter, which takes the level before and after the change and reports a rise to
 * the pop-up and the all-gold check. The text methods read the stored mLevel without working it
 * out again, so they show the level getLevel last settled.
 */
#include "game/achievements/achievement.h"

#include "game/achievements/game_achievements.h"
#include "game/achievements/popup_achievements.h"
#include "game/save_game/save_game_members.h"
#include "text/text_manager.h"

#include <algorithm>

namespace {

// The saved members in their order, for both directions.
template <class Archive>
int achievementMembers(Archive& archive, Achievement& achievement)
{
    saveGameMember(archive, "mCounter", achievement.mCounter);
    saveGameMember(archive, "mLevel", achievement.mLevel);
    saveGameMember(archive, "mLastCounter", achievement.mLastCounter);
    return 0;
}

} // namespace

int Achievement::save(SaveGameOutputSerializer& archive) { return achievementMembers(archive, *this); }
int Achievement::load(SaveGameInputSerializer& archive) { return achievementMembers(archive, *this); }

std::uint32_t Achievement::getLevel()
{
    std::uint32_t reached = 0;
    // Searched from the top, so the first match is the highest level. With thresholds 10, 50, 0
    // and a counter of 60, level 3 is skipped for its 0 and the result is 2.
    for (std::uint32_t level = 3; level >= 1; --level) {
        const std::uint32_t needed = mThresholds[level - 1];
        if (needed >= 1 && mCounter >= needed) {
            reached = level;
            break;
        }
    }
    // A counter put back to 0 reaches no level, yet an earned 2 stays 2.
    mLevel = std::max(mLevel, reached);
    return mLevel;
}

template <class Change>
bool Achievement::changeCounter(Change&& change)
{
    const std::uint32_t before = getLevel();
    change();
    const std::uint32_t after = getLevel();
    if (mCounter > mLastCounter)
        mLastCounter = mCounter;
    // The level can't fall, so a difference is a rise; a jump from 0 to 2 is announced once.
    if (after == before)
        return false;
    if (auto* popup = PopupAchievements::getSingletonPtr())
        popup->addAchievement(*this);
    if (auto* events = GameAchievements::getSingletonPtr())
        events->checkAllGoldAwards();
    return true;
}

bool Achievement::addProgress(std::uint32_t amount)
{
    return changeCounter([&] { mCounter += amount; });
}

bool Achievement::setCounter(std::uint32_t value)
{
    return changeCounter([&] { mCounter = value; });
}

std::uint32_t Achievement::threshold(std::uint32_t level) const
{
    return level >= 1 && level <= 3 ? mThresholds[level - 1] : 0;
}

VX::WString Achievement::withFraction(std::uint32_t done, std::uint32_t next) const
{
    char doneText[16];
    char nextText[16];
    VX::formatNumber(doneText, static_cast<std::int32_t>(done));
    VX::formatNumber(nextText, static_cast<std::int32_t>(next));
    return mDescription + VX::toWide(VX::formatString("\n%s/%s", doneText, nextText));
}

VX::WString Achievement::getProgressText() const
{
    if (mLevel == 3)
        return mDescription;
    // With thresholds 10, 50, 100, level 1 and a highest count of 30, the last line is "30/50".
    return withFraction(mLastCounter, threshold(mLevel + 1));
}

VX::WString Achievement::getLevelUpText() const
{
    if (mLevel == 3)
        return mDescription;
    return withFraction(threshold(mLevel), threshold(mLevel + 1));
}
