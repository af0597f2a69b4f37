/*
 * Passes the game field's questions and counts on to the profile statistics, the achievements, the
 * blur and the state host. Each override looks its singleton up again on the call, and where that
 * is absent a query answers zero or false and an update does nothing. Achievement records are
 * reached by name through one shared lookup, while the rush counters are fields of the
 * achievements object itself. The link holds no state of its own.
 */
#include "game/profiles_system/field_shell_link.h"

#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_field/field_shell.h"
#include "game/profiles_system/game_properties.h"
#include "game/states/state_host.h"
#include "game/states/window_blur.h"

#include <cstring>

namespace {

// Null while no GameProperties exists. The pointer leads into that object's own statistics, so
// callers fetch it for each use and don't keep it.
ProfileStats::Data* profile()
{
    GameProperties* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getStats().mData : nullptr;
}

class ShellLink final : public FieldShell
{
public:
    std::int32_t bonusLevel() const override
    {
        const ProfileStats::Data* data = profile();
        return data ? data->mMaxBonusTypeAvailable : 0;
    }

    bool fireRushAvailable() const override
    {
        const ProfileStats::Data* data = profile();
        return data && data->mAvailableFire;
    }

    void setBonusLevel(std::int32_t level) override
    {
        if (ProfileStats::Data* data = profile())
            data->mMaxBonusTypeAvailable = level;
    }

    void setFireRushAvailable(bool available) override
    {
        if (ProfileStats::Data* data = profile())
            data->mAvailableFire = available;
    }

    void countDestroyedBonus() override
    {
        if (ProfileStats::Data* data = profile())
            data->mTotalStats.mTotalBonuses += 1;
    }

    void countDestroyedChip() override
    {
        if (ProfileStats::Data* data = profile())
            data->mTotalStats.mTotalChips += 1;
    }

    void chipGathered() override
    {
        if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
            achievements->onChipGathered();
    }

    void addAchievementProgress(const char* name, std::uint32_t amount) override
    {
        if (Achievement* record = find(name))
            record->addProgress(amount);
    }

    std::uint32_t achievementCounter(const char* name) const override
    {
        const Achievement* record = find(name);
        return record ? record->mCounter : 0;
    }

    void setAchievementCounter(const char* name, std::uint32_t value) override
    {
        if (Achievement* record = find(name))
            record->setCounter(value);
    }

    // Null both when the achievements don't exist and when no name matches, so an unknown name
    // reads as counter 0 and updates to it are dropped.
    static Achievement* find(const char* name)
    {
        GameAchievements* achievements = GameAchievements::getSingletonPtr();
        if (!achievements)
            return nullptr;
        // The position in kNames is taken as the id: a match at index 3 returns get(Id(3)). The
        // table must therefore stay in the order of the Id values.
        for (int id = 0; id < GameAchievements::kCount; ++id)
            if (std::strcmp(GameAchievements::kNames[id], name) == 0)
                return achievements->get(GameAchievements::Id(id));
        return nullptr;
    }

    void resetLevelCounters() override
    {
        if (ProfileStats::Data* data = profile())
            data->mAchievements.resetLevelCounters();
    }

    // This count lives in the achievements object, not in the profile statistics; resetComboChips
    // and rushModeStarted both set it back to zero.
    void countComboChip() override
    {
        if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
            achievements->mRushChipCounter += 1;
    }

    void fireHelperSummoned() override
    {
        if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
            achievements->onFireHelperSummoned();
    }

    void levelWonWithoutFireHelper() override
    {
        if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
            achievements->onLevelWonWithoutFireHelper();
    }

    void resetComboChips() override
    {
        if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
            achievements->mRushChipCounter = 0;
    }

    void rushModeStarted() override
    {
        if (ProfileStats::Data* data = profile())
            data->mTotalStats.mTotalCombos += 1;
        // The profile's combo total is already counted here, so returning without achievements
        // skips only the achievement part.
        GameAchievements* achievements = GameAchievements::getSingletonPtr();
        if (!achievements)
            return;
        // Chips counted from here on belong to the rush that is starting.
        achievements->mRushChipCounter = 0;
        // The check over all awards runs only when addProgress answers true for this step.
        if (Achievement* record = achievements->get(GameAchievements::kSuperModeActivated))
            if (record->addProgress(1))
                achievements->checkAllGoldAwards();
    }

    bool screenBlurred() const override
    {
        const auto* blur = WindowBlur::getSingletonPtr();
        // A strength of zero, or one below this tiny threshold, counts as not blurred; 0.5 answers
        // true.
        return blur && blur->getStrength() >= 1.1920929e-7f;
    }

    bool queueRenderTargetRelease(VX::RenderTarget* target) override
    {
        StateHost* states = StateHost::getSingletonPtr();
        // False tells the caller that the target was not queued.
        if (!states)
            return false;
        states->queueRenderTargetRelease(target);
        return true;
    }
};

} // namespace

void installFieldShell()
{
    // Built on the first call and kept until the program ends, so the pointer handed over stays
    // valid; repeated installs pass the same object.
    static ShellLink link;
    setFieldShell(&link);
}
