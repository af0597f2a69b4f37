// Our first level drawn for real, off screen, against reference images: the field once it has
// filled (lit chips, the frame, the marks), and a frame during a destruction with its sparks,
// the blast ring and the floating score.
#include "game/services/task_manager.h"
#include "core/random.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include "render/render_system.h"
#include "render/texture.h"
#include "field_level_pixels.h"
#include "scene_pixels.h"
#include "../../../../engine/tests/render/reference_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class FieldPixels : public game_test::FieldLevelPixels
{
protected:
    void SetUp() override
    {
        FieldLevelPixels::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(startLevel());
    }
};

TEST_F(FieldPixels, TheFirstLevelFilledAndDuringADestruction)
{
    // Appearance, then the fill from above until every chip stands.
    frames(900);
    ASSERT_EQ(mField->mAppearancePhase, 3);
    for (int row = 1; row <= 9; ++row)
        for (int column = 0; column < 9; ++column)
        {
            const Chip* chip = mField->getCell(column, row)->chip;
            ASSERT_NE(chip, nullptr) << column << ", " << row;
            ASSERT_EQ(chip->mState, STND) << column << ", " << row;
        }
    const std::vector<std::uint32_t> filled = frame();
    ASSERT_EQ(filled.size(), std::size_t(mSceneWidth) * mSceneHeight);
    EXPECT_TRUE(VX::test::matchesReference("field_filled", filled, mSceneWidth, mSceneHeight, 8));

    // A chip goes: its sparks and score a few frames later (the sparks draw from the seeded
    // engine generator).
    VX::seedRand15(7u);
    mField->destroyChip(mField->getCell(4, 5)->chip, true, false);
    frames(8);
    ASSERT_FALSE(mField->mFieldEffects.empty()) << "the destroy effects play";
    const std::vector<std::uint32_t> bursting = frame();
    EXPECT_TRUE(VX::test::matchesReference("field_destruction", bursting, mSceneWidth, mSceneHeight, 8));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < filled.size(); ++i)
        changed += filled[i] != bursting[i];
    EXPECT_GT(changed, 400u) << "the destruction shows";
}

} // namespace
