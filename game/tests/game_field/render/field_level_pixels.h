#pragma once
// A plain level drawn for real, off screen, as the field's pixel tests see it: the shipped game on
// a 640 x 480 off-screen window, the field's fixed seed, the base extension with the level loaded and
// active. A derived SetUp calls FieldLevelPixels::SetUp() and returns when IsSkipped(); anything the
// level must find at load (a profile) is made in its own SetUp before startLevel().
#include "game/services/task_manager.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "scene_pixels.h"
#include "support/shipped_game.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace game_test {

class FieldLevelPixels : public ShippedGameTest
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr float kFrame = 1.0f / 60.0f;

    void startLevel()
    {
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
        FieldRandom::useFixedSeed(20261214u);
        mMode = std::make_unique<BasicGameFieldExtension>();
        mMode->loadResources(&mTasks);
        ASSERT_TRUE(mMode->loadLevel("level_plain_xml"));
        mMode->activate();
        mField = mMode->mGameField;
    }
    void TearDown() override
    {
        mMode.reset();
        FieldRandom::useFixedSeed(std::nullopt);
        ShippedGameTest::TearDown();
    }
    // Frames of the mode with the field fading in as a mode shows it.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            mMode->mGamefieldAlpha = std::min(1.0f, mMode->mGamefieldAlpha + 2.0f * kFrame);
            mMode->update(kFrame);
            mTasks.update(kFrame);
        }
    }
    // The field's passes as a mode draws them, then `over` (drawn twice so the picture settles).
    template <typename Over>
    std::vector<std::uint32_t> frame(Over over)
    {
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 2; ++i)
            px = VX::test::drawFrame(*mRender, [&] {
                mField->draw();
                mField->drawMiddle();
                mField->drawTop();
                over();
            });
        VX::test::readScene(*mRender, &mSceneWidth, &mSceneHeight);
        return px;
    }
    std::vector<std::uint32_t> frame() { return frame([] {}); }

    TaskManager mTasks;
    std::unique_ptr<BasicGameFieldExtension> mMode;
    GameField* mField = nullptr;
    std::uint32_t mSceneWidth = 0;
    std::uint32_t mSceneHeight = 0;
};

} // namespace game_test
