// The achievements window drawn off screen on the shipped content: its second page of slots, each
// in the border of its level, cut off at the page's view by the scroll area's mask (compared with
// a reference image).
#include "game/main_menu/achiev_rating_stats_wnd.h"

#include "game/main_menu/achievements_wnd.h"
#include "game/profiles_system/game_properties.h"
#include "game/rank_system/rank_system.h"
#include "game/top_system/top_system.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "scene_pixels.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_game.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_widget.h"
#include "../../../engine/tests/render/reference_image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kFrame = 0.05f;

// Holds the profile, the ranks and the tops that the window reads, without a menu around them: the
// test creates the window itself.
class AchievementsWindowPixels : public game_test::ShippedGameTest
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        // A skip in the base's set-up does not end this method, so it has to return by itself
        // before it touches the content.
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
        // The output of loading is captured and dropped to keep it out of the test's log.
        testing::internal::CaptureStdout();
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mProperties->createAchievements();
        testing::internal::GetCapturedStdout();
        mRanks = std::make_unique<RankSystem>();
        mTops = std::make_unique<TopSystem>();
    }
    void TearDown() override
    {
        // The window goes first because it shows data of the three systems below it, and the base,
        // with the renderer, goes last.
        mWindow.reset();
        mTops.reset();
        mRanks.reset();
        mProperties.reset();
        ShippedGameTest::TearDown();
    }

    game_test::ScopedUserFolder mFolder;
    std::unique_ptr<GameProperties> mProperties;
    std::unique_ptr<RankSystem> mRanks;
    std::unique_ptr<TopSystem> mTops;
    std::unique_ptr<AchievRatingStatsWnd> mWindow;
};

// A counter equal to mThresholds[n - 1] gives level n, so slot 5 takes threshold 0 for level 1 and
// slot 7 takes threshold 2 for level 3. Slot 4 is left alone and stays at level 0.
TEST_F(AchievementsWindowPixels, TheSecondPageOfSlotsShowsWithinTheView)
{
    // Slots 4..7, the second page, at levels 0, 1, 2 and 3.
    for (auto& [name, record] : mProperties->getStats().mData.mAchievements.mAchievementList)
        if (record->mSlotIndex >= 5 && record->mSlotIndex <= 7)
            record->setCounter(record->mThresholds[record->mSlotIndex - 5]);
    mWindow = std::make_unique<AchievRatingStatsWnd>(nullptr);
    mWindow->show();
    mWindow->btnAchievRightPressed();
    // The scroll area eases to the new page; 40 frames of 0.05 s give it two seconds to come to
    // rest before the picture is taken.
    for (int i = 0; i < 40; ++i)
        mWindow->getWidget()->update(kFrame);
    ASSERT_EQ(mWindow->getAchievementsPage()->getScrollArea()->getCurrentItem(), 1);
    // As the menu does every frame.
    mWindow->getAchievementsPage()->updatePageMarks();

    std::vector<std::uint32_t> px;
    // The scene is drawn twice and the second picture replaces the first, so the comparison sees a
    // frame that had another one before it.
    for (int i = 0; i < 2; ++i)
        px = VX::test::drawFrame(*mRender, [&] {
            mWindow->getWidget()->clearRenderedTree();
            mWindow->getWidget()->render(true);
        });
    std::uint32_t w = 0, h = 0;
    VX::test::readScene(*mRender, &w, &h);
    EXPECT_TRUE(VX::test::matchesReference("achievements_window_second_page", px, w, h, 4));
}

} // namespace
