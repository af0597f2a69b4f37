// The combo indicator's fire: destroyed bonus chips (and every chip in the rush mode) send comets
// worth their weight, the fire stages rise at the thirds of the progress, a launch sends the fire
// rush of the stage 1.6 s later and the fire drains once it has flown; the combo pop-ups; and an
// indicator that does not load leaves the combo system inert.
#include "../field_fixture.h"
#include "combo_scenes.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/behavior.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/effects/fire_bonus_ribbon.h"
#include "game/game_field/effects/fire_rush.h"
#include "game/game_field/scenes/progressive_scene.h"

#include <string>

namespace {

using fieldtest::FieldTest;

using combotest::comboScenes;
using combotest::indicatorScene;
using combotest::rushConfig;

class ComboIndicatorTest : public FieldTest
{
protected:
    void build(const std::string& indicator)
    {
        data.add("combo_mode_indicator_xml", indicator);
        data.add("combo_scenes_xml", comboScenes());
        data.add("fire_rush_config_xml", rushConfig());
        profileData().mAvailableFire = true;
        play({"123456", "234561", "345612", "456123", "561234", "612345"});
        combo = field->mFieldController->mComboSystem.get();
    }
    // A chip of the prototype in a cell, with further behaviour types on top.
    Chip* chipWith(const std::string& prototype, int column, int row, std::initializer_list<int> extra = {})
    {
        Chip* chip = field->createChipInCell({column + 0.5f, row + 0.5f}, prototype);
        for (int type : extra)
            chip->mBehaviors.add(Behavior::create(type, chip->mGroup));
        return chip;
    }
    float target() const { return combo->mProgress->mTargetValue; }

    ComboSystem* combo = nullptr;
};

TEST_F(ComboIndicatorTest, DestroyedBonusChipsSendCometsWorthTheirWeightThatFillTheProgress)
{
    build(indicatorScene());
    ASSERT_TRUE(combo->mLoaded);
    ASSERT_EQ(combo->mFreeComets.size(), 10u);

    const struct
    {
        const char* prototype;
        std::initializer_list<int> extra;
        bool rush;
        float worth; // of TargetChipsCount (10); 0: no comet
    } cases[] = {
        {"Simple_1", {}, false, 0.0f}, {"Bomb_1", {}, false, 1.0f},  {"Rocket_1", {}, false, 2.0f},
        {"Star_1", {}, false, 3.0f},   {"Bomb_1", {3}, false, 3.0f}, {"Simple_1", {}, true, 0.25f},
    };
    float sum = 0.0f;
    for (const auto& c : cases)
    {
        Chip* chip = chipWith(c.prototype, 2, 3, c.extra);
        const VX::Vector2<float> from = field->toScreen(chip->mPosition);
        const std::size_t before = combo->mActiveComets.size();
        combo->mRushTimer = c.rush ? 5.0f : 0.0f;
        field->destroyChip(chip, false, false);
        if (c.worth == 0.0f)
        {
            EXPECT_EQ(combo->mActiveComets.size(), before) << c.prototype;
            continue;
        }
        // The chip's own comet first (a bonus's blast may send the comets of what it takes after it).
        ASSERT_GT(combo->mActiveComets.size(), before) << c.prototype;
        EXPECT_FLOAT_EQ(combo->mActiveComets[before]->mFireAmount, c.worth / 10.0f) << c.prototype;
        EXPECT_EQ(combo->mActiveComets[before]->getHeadPosition(), from) << "from the chip's screen point";
        for (const FireBonusRibbon* comet : combo->mActiveComets)
            sum += comet->mFireAmount;
        combo->mRushTimer = 0.0f;
        EXPECT_LT(target(), sum) << "the fire counts when it arrives";
        for (int frame = 0; frame < 60; ++frame)
            combo->update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(target(), sum);
        EXPECT_EQ(combo->mFreeComets.size(), 10u) << "every comet came back";
    }

    // Without the fire in the player's profile nothing flies; with no comet free the fire is lost.
    profileData().mAvailableFire = false;
    field->destroyChip(chipWith("Star_1", 1, 1), false, false);
    EXPECT_TRUE(combo->mActiveComets.empty());
    profileData().mAvailableFire = true;
    for (int i = 0; i < 11; ++i)
        combo->launchComet({300.0f, 300.0f}, 0.01f);
    EXPECT_EQ(combo->mActiveComets.size(), 10u);
    EXPECT_TRUE(combo->mFreeComets.empty());
}

TEST_F(ComboIndicatorTest, StagesRiseAtTheThirdsAndALaunchFliesTheRushOfItsStageThenTheFireDrains)
{
    build(indicatorScene());
    ASSERT_TRUE(combo->mLoaded);
    ProgressiveScene& progress = *combo->mProgress;

    // A stage needs both the shown value and the target past its third.
    progress.mValue = 0.3f;
    progress.mTargetValue = 0.7f;
    combo->update(0.0f);
    EXPECT_EQ(combo->mFireStage, 0);
    // Two thirds passed in one update: both stages, the second last.
    progress.mValue = 0.7f;
    combo->update(0.0f);
    EXPECT_EQ(combo->mFireStage, 2);
    EXPECT_TRUE(combo->mStageReached[1]);
    EXPECT_TRUE(combo->mStageReached[2]);
    EXPECT_FALSE(combo->mStageReached[3]);
    EXPECT_EQ(combo->mStageMarkers[2]->getState(), AE::Marker::kPlaying);
    EXPECT_EQ(combo->mStageMarkers[1]->getState(), AE::Marker::kStopped);

    combo->launchFire();
    EXPECT_TRUE(combo->mLaunched) << "the level timer stands from now on";
    EXPECT_TRUE(field->mFireHelperUsed);
    EXPECT_EQ(progress.mTargetValue, 0.0f) << "the fire drains";
    EXPECT_EQ(combo->mJumpMarkers[2]->getState(), AE::Marker::kPlaying);
    combo->update(1.0f);
    combo->launchFire();
    EXPECT_GT(combo->mLaunchTime, 0.9f) << "a second click changes nothing";
    EXPECT_FALSE(combo->mRushRunning);
    EXPECT_TRUE(combo->mFireRush->isFinished());

    combo->update(0.7f);
    EXPECT_TRUE(combo->mRushRunning) << "1.6 s after the launch";
    EXPECT_FALSE(combo->mFireRush->isFinished());
    EXPECT_EQ(combo->mFireStage, 2) << "the stage stays until the fire has flown";

    // Fire gathered while the rush flies is dropped when it ends.
    combo->launchComet({300.0f, 300.0f}, 0.2f);
    for (int frame = 0; frame < 600 && combo->mLaunched; ++frame)
        combo->update(1.0f / 60.0f);
    EXPECT_FALSE(combo->mLaunched);
    EXPECT_FALSE(combo->mRushRunning);
    EXPECT_TRUE(combo->mFireRush->isFinished());
    EXPECT_EQ(combo->mFireStage, 0);
    EXPECT_EQ(progress.mTargetValue, 0.0f);
    EXPECT_FALSE(combo->mStageReached[1]);
    EXPECT_GT(combo->mFireRush->mExplosionCount, 0) << "the stage's path was flown";

    // A launch without a stage does nothing.
    combo->launchFire();
    EXPECT_FALSE(combo->mLaunched);
}

TEST_F(ComboIndicatorTest, ALevelShowsThePopUpOfTheNextNumberBetweenTheSwappedChips)
{
    build(indicatorScene());
    Chip* a = chipAt(1, 2);
    Chip* b = chipAt(2, 2);
    for (int swap = 0; swap < 2; ++swap)
        combo->raiseComboLevel(a, b);
    for (AE::ISceneNode* popup : combo->mComboNodes)
        EXPECT_FALSE(popup->isPlaying()) << "the warm-up shows nothing";
    combo->raiseComboLevel(a, b);
    ASSERT_EQ(combo->mComboLevel, 1);
    EXPECT_FALSE(combo->mComboNodes[0]->isPlaying());
    EXPECT_TRUE(combo->mComboNodes[1]->isPlaying()) << "level 1 shows combo_2";
    EXPECT_EQ(combo->mComboNodes[1]->getPosition(), (field->toScreen(a->mPosition) + field->toScreen(b->mPosition)) * 0.5f);
    EXPECT_EQ(field->toScreen(a->mPosition).y, field->toScreen(b->mPosition).y);
}

TEST_F(ComboIndicatorTest, AnIndicatorThatDoesNotLoadLeavesTheSystemInertWhileCombosWork)
{
    const struct
    {
        bool scene;
        const char* leaveOut;
        const char* error;
    } cases[] = {
        {false, "", "ERROR: Cant load scene 'combo_mode_indicator_xml' for combo indicator"},
        {true, "regular_progress", "ERROR: Can't find node '/regular_progress' as progress node for combo indicator"},
        {true, "fire", "ERROR: Can't find fire node '/root_group/fire'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.leaveOut);
        field = nullptr;
        extension.reset();
        if (c.scene)
            data.add("combo_mode_indicator_xml", indicatorScene(c.leaveOut));
        else
            data.remove("combo_mode_indicator_xml");
        profileData().mAvailableFire = true;
        VX::test::ScopedLogCapture watch;
        play({"123456", "234561", "345612", "456123", "561234", "612345"});
        combo = field->mFieldController->mComboSystem.get();
        EXPECT_TRUE(watch.contains(c.error));
        EXPECT_FALSE(combo->mLoaded);
        EXPECT_EQ(combo->mFireRush, nullptr) << "loading stopped there";

        field->destroyChip(chipWith("Star_1", 2, 3), false, false);
        EXPECT_TRUE(combo->mActiveComets.empty());
        combo->mFireStage = 1;
        combo->launchFire();
        combo->updateIndicatorHover({390.0f, 665.0f});
        EXPECT_FALSE(combo->mLaunched);
        EXPECT_FALSE(combo->hitsIndicator({390.0f, 665.0f}));
        for (int swap = 0; swap < 3; ++swap)
            combo->raiseComboLevel(nullptr, nullptr);
        EXPECT_EQ(combo->mComboLevel, 1) << "combos work";
        combo->update(0.1f);
        combo->reset(true);
    }
}

} // namespace
