// The fire combo's levels: two warm-up swaps, a level per quick swap with its time and speed, the
// rush mode at level 9 for its configured time (swaps ignored, counted in the profile and its
// achievement), the combo running out, and the chips counted while a combo is on.
#include "core/engine_allocators.h"
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_field/effects/combo_system.h"
#include "game/profiles_system/game_properties.h"

#include "core_capture.h"
#include "support/game_data_root.h"
#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Drives a ComboSystem without a field through swaps, destroyed chips and passing time, and checks
// its level, timers, speed coefficient and counters. Two swaps warm a combo up, each further one
// raises the level, and the ninth level starts the rush mode; time running out or a reset brings
// everything back to the start. The configuration uses short, round times so that the expected
// timers can be added up by hand, and it leaves some stages out to show their defaults.
const char* kConfig = R"(<root>
    <RushModeDelay v="2"/>
    <BeforeComboChipsDelay v="0.75"/>
    <ComboStageDelay1 v="1"/><ComboStageDelay2 v="2"/><ComboStageDelay3 v="3"/>
    <ComboStageCoef1 v="1.5"/><ComboStageCoef8 v="1.8"/><ComboStageCoef9 v="3"/>
</root>)";

// The name has to match the key superModes() looks up.
const char* kAchievements = R"(Achievements = {
    { id = 1, name = "AC_SUPER_MODE_ACTIVATED", achievementType = 1, title = "S", levelThresholds = { 1, 2, 3 } },
})";

class ComboSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: both files are added before the data starts, the achievements are
        // created from the started data, and the combo system is built last.
        mAllocators.init();
        mData.add("combo_system_xml", kConfig);
        mData.add("achievements_lua", kAchievements);
        mData.start();
        mProfiles.getStats().createAchievements();
        mCombo = std::make_unique<ComboSystem>(nullptr);
    }
    // Matches a whole line anywhere in the log since the fixture was made, so a line once written
    // stays found for the rest of the test.
    bool logged(const std::string& line) const
    {
        const auto lines = mLog.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Dereferences the lookup directly, so it relies on SetUp() having created the achievements.
    std::uint32_t superModes() { return mProfiles.getStats().mData.mAchievements.find("AC_SUPER_MODE_ACTIVATED")->mCounter; }
    // Returns a reference so that a test can also set the counter, which lives in the achievements
    // singleton and not in the combo system.
    std::int32_t& comboChips() { return GameAchievements::getSingletonPtr()->mRushChipCounter; }

    // Members are destroyed in reverse order, so the combo system goes first and the log capture
    // last.
    VX::test::ScopedLogCapture mLog;
    VX::EngineAllocators mAllocators;
    game_test::ScopedUserFolder mFolder;
    game_test::GameDataRoot mData;
    GameProperties mProfiles;
    std::unique_ptr<ComboSystem> mCombo;
};

TEST_F(ComboSystemTest, QuickSwapsClimbTheLevelsAndTheNinthStartsTheRushModeForItsTime)
{
    ComboSystem& combo = *mCombo;
    // Two warm-up swaps: time only.
    for (int i = 1; i <= 2; ++i)
    {
        combo.raiseComboLevel(nullptr, nullptr);
        EXPECT_EQ(combo.mComboLevel, 0);
        EXPECT_EQ(combo.mBeforeComboCounter, std::uint32_t(i));
        EXPECT_FLOAT_EQ(combo.mComboTimer, 0.75f * float(i));
        EXPECT_EQ(combo.mComboCoefficient, 1.0f);
    }
    // No time passes between the swaps, so the timer only grows: 1.5 s from the warm-up, then 1, 2
    // and 3 s for levels 1 to 3, and 0.5 s for each level without a configured delay. The
    // coefficient is replaced at each level, not accumulated, and is 1 where none is configured.
    const struct
    {
        int level;
        float timer;
        float coefficient;
    } steps[] = {{1, 2.5f, 1.5f}, {2, 4.5f, 1.0f}, {3, 7.5f, 1.0f}, {4, 8.0f, 1.0f}, {5, 8.5f, 1.0f},
                 {6, 9.0f, 1.0f}, {7, 9.5f, 1.0f}, {8, 10.0f, 1.8f}};
    for (const auto& step : steps)
    {
        combo.raiseComboLevel(nullptr, nullptr);
        EXPECT_EQ(combo.mComboLevel, step.level);
        EXPECT_FLOAT_EQ(combo.mComboTimer, step.timer) << step.level;
        EXPECT_EQ(combo.mComboCoefficient, step.coefficient) << step.level;
        EXPECT_TRUE(logged("NEW COMBO LEVEL " + std::to_string(step.level)));
        EXPECT_FALSE(combo.isRushMode());
    }

    combo.raiseComboLevel(nullptr, nullptr);
    EXPECT_TRUE(combo.isRushMode());
    EXPECT_EQ(combo.mRushTimer, 2.0f);
    EXPECT_EQ(combo.mComboCoefficient, 3.0f) << "the rush runs at level 9's speed";
    EXPECT_TRUE(logged("START RUSH MODE"));
    // The ninth level announces itself by the rush line alone.
    EXPECT_FALSE(logged("NEW COMBO LEVEL 9"));
    EXPECT_EQ(superModes(), 1u);
    EXPECT_EQ(mProfiles.getStats().mData.mTotalStats.mTotalCombos, 1u);

    // Swaps in the rush change nothing; its own timer ends it, whatever the combo timer holds.
    combo.raiseComboLevel(nullptr, nullptr);
    EXPECT_EQ(combo.mComboLevel, 9);
    EXPECT_EQ(combo.mRushTimer, 2.0f);
    combo.update(1.5f);
    EXPECT_TRUE(combo.isRushMode());
    // The 10 s of level 8 plus 0.5 s for level 9; neither the swap in the rush nor the 1.5 s just
    // passed has changed it.
    EXPECT_FLOAT_EQ(combo.mComboTimer, 10.5f) << "the combo timer waits during the rush";
    // Brings the rush timer to exactly 0, which already ends the rush.
    combo.update(0.5f);
    EXPECT_FALSE(combo.isRushMode());
    EXPECT_TRUE(logged("END RUSH MODE"));
    // The end of the rush also discards the 10.5 s still on the combo timer, so no combo carries
    // on after it.
    EXPECT_EQ(combo.mComboLevel, 0);
    EXPECT_EQ(combo.mComboTimer, 0.0f);
    EXPECT_EQ(combo.mBeforeComboCounter, 0u);
    EXPECT_EQ(combo.mComboCoefficient, 1.0f);
}

TEST_F(ComboSystemTest, ACombosTimeRunsOutAndChipsCountOnlyWhileItIsOn)
{
    ComboSystem& combo = *mCombo;
    comboChips() = 0;
    combo.onChipDestroyed(nullptr);
    EXPECT_EQ(comboChips(), 0) << "no combo yet";
    // Two warm-up swaps and one for level 1, which leaves 0.75 + 0.75 + 1 = 2.5 s on the timer.
    for (int i = 0; i < 3; ++i)
        combo.raiseComboLevel(nullptr, nullptr);
    ASSERT_EQ(combo.mComboLevel, 1);
    combo.onChipDestroyed(nullptr);
    combo.onChipDestroyed(nullptr);
    EXPECT_EQ(comboChips(), 2);

    combo.update(2.4f);
    EXPECT_EQ(combo.mComboLevel, 1) << "0.1 s left";
    combo.update(0.2f);
    EXPECT_EQ(combo.mComboLevel, 0);
    EXPECT_EQ(combo.mComboCoefficient, 1.0f);
    EXPECT_EQ(combo.mBeforeComboCounter, 0u) << "the next combo warms up again";
    // The count belongs to one combo and is cleared when that combo runs out.
    EXPECT_EQ(comboChips(), 0);
    combo.onChipDestroyed(nullptr);
    EXPECT_EQ(comboChips(), 0);

    // A level start drops whatever combo runs.
    for (int i = 0; i < 4; ++i)
        combo.raiseComboLevel(nullptr, nullptr);
    // Four swaps reached level 2 with time left, so it is the reset and not the timer that ends
    // this combo.
    combo.reset(true);
    EXPECT_EQ(combo.mComboLevel, 0);
    EXPECT_EQ(combo.mComboTimer, 0.0f);
    EXPECT_EQ(combo.mComboCoefficient, 1.0f);
    EXPECT_EQ(superModes(), 0u);
}

} // namespace
