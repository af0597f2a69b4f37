// The quest drawn for real, off screen: our first episode's first level in play against a reference
// image, its background's far layer greyed behind the field from the picture the field took of it,
// and that picture and the fire lines' flame drawn again after a device reset.
#include "quest_mode_fixture.h"

#include "../../../engine/tests/render/reference_image.h"
#include "animationeditor/scene_drawing.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "core/random.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_field/game_field.h"
#include "render/render_data.h"
#include "scene_pixels.h"
#include "support/pixel_colours.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using QS = QuestGameModeState;

using game_test::distance;
using game_test::saturation;

class QuestPixels : public quest_test::QuestMode
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // A point of the far layer left of the field, clear of its lights.
    static constexpr int kFarX = 40, kFarY = 240;

    void openDevice() override
    {
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
        mPost = new GamePostProcessingRenderer();
        mPost->loadShaders();
        VX::seedRand15(7u);
        // The field's caption plays once per run: taken as played, whichever test ran first.
        mCaptionShown = BasicGameFieldExtension::sHintCaptionShown;
        BasicGameFieldExtension::sHintCaptionShown = true;
    }
    void releaseDevice() override
    {
        BasicGameFieldExtension::sHintCaptionShown = mCaptionShown;
        if (mPost) {
            mPost->releaseShaders();
            delete mPost;
            mPost = nullptr;
        }
    }
    // Frames as the game runs them: the update, then the drawing (which tells the field's extension
    // how far the field has come into view).
    void play(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) {
            frame();
            VX::test::drawFrame(*mRender, [&] { mState->render(); });
        }
    }
    // The mode's picture (drawn twice: the first loads the sheets' textures).
    std::vector<std::uint32_t> picture()
    {
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 2; ++i)
            px = VX::test::drawFrame(*mRender, [&] { mState->render(); });
        VX::test::readScene(*mRender, &mSceneWidth, &mSceneHeight);
        return px;
    }
    // Only the background's far layer, live.
    std::vector<std::uint32_t> farLayer()
    {
        return VX::test::drawFrame(*mRender, [&] {
            AE::drawSceneRange(mState->getBackScene(), 1.0f, std::numeric_limits<float>::max());
        });
    }
    std::uint32_t at(const std::vector<std::uint32_t>& px, int x, int y) const
    {
        return VX::test::colourAt(px, int(mSceneWidth), x, y);
    }

    GamePostProcessingRenderer* mPost = nullptr;
    bool mCaptionShown = false;
    std::uint32_t mSceneWidth = 0;
    std::uint32_t mSceneHeight = 0;
};

TEST_F(QuestPixels, TheFirstLevelInPlayOverItsGreyedBackgroundAndAfterADeviceReset)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    // The field in view a second after it filled (its first matches falling), the picture of the
    // background taken as it settled.
    ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3 && extension().mGamefieldAlpha >= 1.0f; }, 10.0f));
    play(1.0f);
    ASSERT_FALSE(extension().isLevelGoalReached());

    const std::vector<std::uint32_t> inPlay = picture();
    EXPECT_TRUE(VX::test::matchesReference("quest_level_in_play", inPlay, mSceneWidth, mSceneHeight, 8));

    // Left of the field, the far layer shows four tenths of its colour.
    const std::uint32_t live = at(farLayer(), kFarX, kFarY);
    ASSERT_GT(saturation(live), 30) << std::hex << live << ": the background has colour";
    const std::uint32_t greyed = at(inPlay, kFarX, kFarY);
    EXPECT_NEAR(saturation(greyed), saturation(live) * 0.4f, 10) << std::hex << greyed;

    // The far layer changes: the field shows the picture it took, until a device reset, after
    // which the picture is taken again.
    AE::ISceneNode* backdrop = node("/backdrop");
    ASSERT_NE(backdrop, nullptr);
    backdrop->setColor(VX::Color(1.0f, 1.0f, 1.0f, 1.0f));
    mState->getBackScene()->update(0.0f);
    const std::uint32_t changed = at(farLayer(), kFarX, kFarY);
    ASSERT_GT(distance(changed, live), 30) << std::hex << changed;
    EXPECT_LE(distance(at(picture(), kFarX, kFarY), greyed), 4) << "the picture holds";

    // A colour bomb's fire lines burn on the flame drawn into their target.
    FireLineEffect& lines = *field().mFireLineEffect;
    const VX::Vector2<float> from = field().toScreen({1.5f, 8.5f});
    for (const VX::Vector2<float> to : {VX::Vector2<float>(7.5f, 2.5f), {4.5f, 1.5f}, {8.5f, 8.5f}})
        lines.startLine(from, field().toScreen(to));
    lines.launchPrepared();
    ASSERT_EQ(lines.mActiveGroups.size(), 1u);
    play(0.3f);
    // The lines alone, as they stand on the flame last drawn: behind a blurred window nothing else
    // draws it again.
    const auto linesOnly = [&] {
        return VX::test::drawFrame(*mRender, [&] {
            for (FireLine* line : lines.mActiveGroups.front()->mLines)
                mRender->drawRenderData(line->mGeometry.get());
        });
    };
    const std::vector<std::uint32_t> burning = linesOnly();
    ASSERT_GT(std::count_if(burning.begin(), burning.end(), [](std::uint32_t px) { return (px & 0xFFFFFFu) != 0; }),
              1000) << "the lines show their flame";

    // The frame after a reset begins with the state hearing of it (what it draws then may be
    // blurred behind a window: the lines would not draw their flame themselves).
    mRender->reset();
    VX::test::drawFrame(*mRender, [&] { mState->onDeviceReset(); });
    const std::vector<std::uint32_t> stillBurning = linesOnly();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < burning.size(); ++i)
        differing += burning[i] != stillBurning[i];
    EXPECT_LT(differing, burning.size() / 200) << "the flame is back in the lines' target";
    const std::uint32_t redrawn = at(picture(), kFarX, kFarY);
    EXPECT_GT(distance(redrawn, greyed), 10) << std::hex << redrawn;
    EXPECT_NEAR(saturation(redrawn), saturation(changed) * 0.4f, 10) << std::hex << redrawn;
}

} // namespace
