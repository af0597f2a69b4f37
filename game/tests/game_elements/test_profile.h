#pragma once
// A profile of a test's own, as the field asks it (field_shell.h): only the bonus level and the
// fire rush are kept; nothing is counted, nothing blurred. Free of the test framework: the level
// checker's player plays over one too.
#include "game/game_field/field_shell.h"

#include <cstdint>

namespace element_test {

class TestProfile final : public FieldShell
{
public:
    std::int32_t bonusLevel() const override { return mBonusLevel; }
    bool fireRushAvailable() const override { return mFire; }
    void setBonusLevel(std::int32_t level) override { mBonusLevel = level; }
    void setFireRushAvailable(bool available) override { mFire = available; }
    void countDestroyedBonus() override {}
    void countDestroyedChip() override {}
    void chipGathered() override {}
    void addAchievementProgress(const char*, std::uint32_t) override {}
    std::uint32_t achievementCounter(const char*) const override { return 0; }
    void setAchievementCounter(const char*, std::uint32_t) override {}
    void resetLevelCounters() override {}
    void countComboChip() override {}
    void fireHelperSummoned() override {}
    void levelWonWithoutFireHelper() override {}
    void resetComboChips() override {}
    void rushModeStarted() override {}
    bool screenBlurred() const override { return false; }
    bool queueRenderTargetRelease(VX::RenderTarget*) override { return false; }

    std::int32_t mBonusLevel = 0;
    bool mFire = false;
};

} // namespace element_test
