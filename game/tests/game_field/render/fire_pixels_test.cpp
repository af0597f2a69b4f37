// The fire drawn for real, off screen, against reference images on our first level: a comet on its
// way to the combo indicator, the fire helper's balls over the field at its first blast, and a
// colour bomb's fire lines before and after a device reset.
#include "game/services/task_manager.h"
#include "core/random.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/effects/fire_bonus_ribbon.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_field/effects/fire_rush.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/profiles_system/game_properties.h"

#include "render/animation.h"
#include "render/render_system.h"
#include "render/texture.h"
#include "field_level_pixels.h"
#include "scene_pixels.h"
#include "support/fire_batch.h"
#include "../../../../engine/tests/render/reference_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class FirePixels : public game_test::FieldLevelPixels
{
protected:
    void SetUp() override
    {
        FieldLevelPixels::SetUp();
        if (IsSkipped())
            return;
        mProfile = std::make_unique<GameProperties>();
        mProfile->getStats().mData.mAvailableFire = true;
        ASSERT_NO_FATAL_FAILURE(startLevel());
        mCombo = mField->mFieldController->mComboSystem.get();
        ASSERT_TRUE(mCombo->mLoaded);
        // The field fills and stands.
        frames(900);
        ASSERT_EQ(mField->mAppearancePhase, 3);
    }
    void TearDown() override
    {
        mMode.reset();
        mProfile.reset();
        FieldLevelPixels::TearDown();
    }
    // The field's passes, then the combo system as the mode's interface draws it.
    std::vector<std::uint32_t> frame()
    {
        return FieldLevelPixels::frame([&] { mCombo->draw(); });
    }

    std::unique_ptr<GameProperties> mProfile;
    ComboSystem* mCombo = nullptr;
};

TEST_F(FirePixels, ACometOnItsWayToTheIndicatorAndTheFireHelpersFirstBlast)
{
    const std::vector<std::uint32_t> still = frame();
    EXPECT_TRUE(VX::test::matchesReference("fire_indicator_idle", still, mSceneWidth, mSceneHeight, 8));
    // The fire helper, not flown yet, shows nothing anywhere.
    EXPECT_EQ(VX::test::litPixels(VX::test::drawFrame(*mRender, [&] { mCombo->mFireRush->draw(); })), 0u);

    // A comet from the cell (7, 3), a quarter of a second into its flight.
    VX::seedRand15(11u);
    mCombo->launchComet(mField->toScreen({7.0f, 3.0f}), 0.1f);
    frames(15);
    ASSERT_EQ(mCombo->mActiveComets.size(), 1u);
    ASSERT_FALSE(mCombo->mActiveComets.front()->mAnimation->isFinished()) << "still flying";
    const std::vector<std::uint32_t> comet = frame();
    EXPECT_TRUE(VX::test::matchesReference("fire_comet", comet, mSceneWidth, mSceneHeight, 8));

    // The fire helper of stage 1 a few frames after its first blast.
    frames(60);
    VX::seedRand15(5u);
    mCombo->mFireRush->start(0);
    for (int wait = 0; wait < 300 && mCombo->mFireRush->mExplosionCount == 0; ++wait)
        frames(1);
    ASSERT_EQ(mCombo->mFireRush->mExplosionCount, 1);
    frames(6);
    const std::vector<std::uint32_t> blast = frame();
    EXPECT_TRUE(VX::test::matchesReference("fire_rush_blast", blast, mSceneWidth, mSceneHeight, 8));
    EXPECT_GT(VX::test::differingPixels(still, blast), 1000u) << "the balls and the blast show";
}

TEST_F(FirePixels, FireLinesBurnFromTheirFlameAndKeepItAfterADeviceReset)
{
    // A colour bomb's batch from the cell (1, 8) to three chips, shown at once.
    FireLineEffect& lines = *mField->mFireLineEffect;
    VX::seedRand15(3u);
    game_test::launchColourBombLines(lines, *mField);
    ASSERT_EQ(lines.mActiveGroups.size(), 1u);
    ASSERT_EQ(lines.mActiveGroups.front()->mLines.size(), 3u);
    frames(20);
    const std::vector<std::uint32_t> burning = frame();
    EXPECT_TRUE(lines.mInitialized);
    EXPECT_TRUE(VX::test::matchesReference("fire_lines", burning, mSceneWidth, mSceneHeight, 8));

    // The device is reset: the next draw renders the flame again, so the lines look the same.
    mRender->reset();
    const std::vector<std::uint32_t> afterReset = frame();
    EXPECT_TRUE(VX::test::matchesReference("fire_lines", afterReset, mSceneWidth, mSceneHeight, 8));
}

} // namespace
