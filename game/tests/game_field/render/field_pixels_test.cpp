// Our first level drawn for real, off screen, against reference images: the field once it has
// filled (lit chips, the frame, the marks), and a frame during a destruction with its sparks,
// the blast ring and the floating score.
#include "application/task_manager.h"
#include "core/random.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include "offscreen_gl.h"
#include "platform/sdl_window_handle.h"
#include "render/render_system.h"
#include "render/texture.h"
#include "scene_pixels.h"
#include "test_game.h"
#include "../../../../engine/tests/render/reference_image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kFrame = 1.0f / 60.0f;

class FieldPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct stat st{};
        if (stat(VX_BINARY_DIR "/bin/media/config.lua", &st) != 0)
            GTEST_SKIP() << "the content is not built";
        SDL_Window* window = VX::test::OffscreenWindow::create(kWidth, kHeight);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        mGame = std::make_unique<test::TestGame>(VX_BINARY_DIR "/bin/media/");
        mGame->getWindowInfo().window = VX::toPlatformWindow(window);
        mGame->getWindowInfo().width = kWidth;
        mGame->getWindowInfo().height = kHeight;
        mGame->createDevice();
        mRender = mGame->getRenderSystem();
        FieldRandom::useFixedSeed(20261214u);
        mMode = std::make_unique<BasicGameFieldExtension>();
        mMode->loadResources(&mTasks);
        ASSERT_TRUE(mMode->loadLevel("level_puzzle_1_1_xml"));
        mMode->activate();
        mField = mMode->mGameField;
    }
    void TearDown() override
    {
        mMode.reset();
        FieldRandom::useFixedSeed(std::nullopt);
        mGame.reset();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            mMode->mGamefieldAlpha = std::min(1.0f, mMode->mGamefieldAlpha + 2.0f * kFrame);
            mMode->update(kFrame);
            mTasks.update(kFrame);
        }
    }
    // The field's passes as a mode draws them.
    std::vector<std::uint32_t> frame()
    {
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 2; ++i)
            px = VX::test::drawFrame(*mRender, [&] {
                mField->draw();
                mField->drawMiddle();
                mField->drawTop();
            });
        VX::test::readScene(*mRender, &mSceneWidth, &mSceneHeight);
        return px;
    }

    std::unique_ptr<test::TestGame> mGame;
    VX::RenderSystem* mRender = nullptr;
    TaskManager mTasks;
    std::unique_ptr<BasicGameFieldExtension> mMode;
    GameField* mField = nullptr;
    std::uint32_t mSceneWidth = 0;
    std::uint32_t mSceneHeight = 0;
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
