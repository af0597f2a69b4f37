// The achievements, ratings and statistics window on the shipped content, opened from the main
// menu as a player opens it: its tabs, the achievement slots page by page with their images,
// texts and borders, the top tables and the profile's rank and totals.
#include "game/main_menu/achiev_rating_stats_wnd.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/lex_binded_function_manager.h"
#include "core/string_utils.h"
#include "core_capture.h"
#include "game/achievements/popup_achievements.h"
#include "game/main_menu/achievements_wnd.h"
#include "game/main_menu/ratings_wnd.h"
#include "game/main_menu/stats_wnd.h"
#include "game/rank_system/rank_system.h"
#include "game/top_system/top_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "text/text_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_scroll_area.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kFrame = 0.05f;

// Adds the ranks and the tops to the menu fixture and gives the tests short ways to open the
// window, let time pass and read texts out of the scenes.
class AchievementsWindowTest : public menu_test::MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        testing::internal::CaptureStdout();
        // Creating the achievements prints to the standard output, which is captured and dropped
        // here.
        mProperties->createAchievements();
        testing::internal::GetCapturedStdout();
        mRanks = std::make_unique<RankSystem>();
        mRanks->loadConfig();
        mTops = std::make_unique<TopSystem>();
    }
    // The base comes first, against the usual order of building, so that the tops and the ranks
    // are still alive while it takes the menu down.
    void TearDown() override
    {
        MenuFixture::TearDown();
        mTops.reset();
        mRanks.reset();
    }

    // The menu opened and the window shown from its button.
    AchievRatingStatsWnd* open()
    {
        openMenu();
        click(mMenu->getMainMenuWidget(), "menu_stats");
        return mMenu->getAchievementsWindow();
    }
    // This is the profile's live list, not a copy. The slots are built from it when the window
    // opens, so a test that removes records has to do so before it calls open.
    Achievements::List& achievements() { return mProperties->getStats().mData.mAchievements.mAchievementList; }
    // Frames of the window (its scroll area eases to the page asked for) and of the menu.
    void frames(AchievRatingStatsWnd* window, int count)
    {
        // Both updates are needed: the window's moves the scroll area, and the menu's brings the
        // page marks up to date.
        for (int i = 0; i < count; ++i) {
            window->getWidget()->update(kFrame);
            mMenu->update(kFrame);
        }
    }
    // Gives null for a null widget as well as for one without a scene, since the cast passes null
    // through.
    static AE::ISceneNode* sceneOf(VX::UIWidget* widget)
    {
        auto* holder = dynamic_cast<VX::UISceneNode*>(widget);
        return holder ? holder->getSceneNode() : nullptr;
    }
    static VX::WString text(AE::ISceneNode* node)
    {
        auto* label = dynamic_cast<AE::TextSceneNode*>(node);
        // A missing node yields a text no page shows, so the comparison fails with a readable
        // message instead of a crash on null.
        return label ? label->getText() : u"(no text node)";
    }
    static VX::WString textAt(VX::UIWidget* page, const std::string& name)
    {
        return text(AE::findNode(sceneOf(page), name.c_str()));
    }

    std::unique_ptr<RankSystem> mRanks;
    std::unique_ptr<TopSystem> mTops;
};

TEST_F(AchievementsWindowTest, TheTabsShowOnePageAtATimeOverADisabledTitlePage)
{
    AchievRatingStatsWnd* window = open();
    ASSERT_NE(window, nullptr);
    // The window is already open here, and still none of its handlers can be found by name among
    // the globally bound functions.
    for (const char* name : {"btnClosePressed", "btnAchievPressed", "btnRatingsPressed", "btnStatsPressed",
                             "btnAchievLeftPressed", "btnAchievRightPressed", "showTop"})
        EXPECT_EQ(VX::LexBindedFunctionManager::getSingleton()->findBinder(name), nullptr) << name;

    VX::UIWidget* widget = window->getWidget();
    VX::UIWidget* achievementsPage = window->getAchievementsPage()->getWidget();
    VX::UIWidget* ratingsPage = window->getRatingsPage()->getWidget();
    VX::UIWidget* statsPage = window->getStatsPage()->getWidget();
    // Builds one letter for each visible page, so a comparison with "A" also proves that the other
    // two are hidden.
    auto showing = [&] {
        return std::string(achievementsPage->mVisible ? "A" : "") + (ratingsPage->mVisible ? "R" : "") +
               (statsPage->mVisible ? "S" : "");
    };
    EXPECT_TRUE(shown(widget));
    EXPECT_EQ(showing(), "A");
    EXPECT_FALSE(mMenu->getMainMenuWidget()->mEnabled) << "the title page takes no input under the window";

    click(widget, "stats_tab_ratings");
    EXPECT_EQ(showing(), "R");
    click(widget, "stats_tab_statistics");
    EXPECT_EQ(showing(), "S");
    click(widget, "stats_tab_achievements");
    EXPECT_EQ(showing(), "A");

    click(widget, "stats_close");
    EXPECT_FALSE(shown(widget));
    EXPECT_EQ(showing(), "");
    EXPECT_TRUE(mMenu->getMainMenuWidget()->mEnabled);
    // The page last shown was the achievements, but closing hid all three, so this opening has to
    // show one again.
    click(mMenu->getMainMenuWidget(), "menu_stats");
    EXPECT_EQ(showing(), "A") << "every opening starts on the achievements";
}

// The loop keeps every mode unlock, whatever its slot, and erases the other records above slot 8.
// It steps on with the iterator that erase returns, as the erased one is no longer valid.
TEST_F(AchievementsWindowTest, SlotsFillPagesOfFourAndThePagingStopsAtBothEnds)
{
    // Nine listed achievements (slots 0..8) and the mode unlocks, which are never listed.
    for (auto it = achievements().begin(); it != achievements().end();)
        it = it->second->mType != Achievement::kModeUnlock && it->second->mSlotIndex > 8 ? achievements().erase(it)
                                                                                         : std::next(it);
    AchievRatingStatsWnd* window = open();
    AchievementsWnd* page = window->getAchievementsPage();
    // Nine slots at four to a page make 4 + 4 + 1, so the third page holds a single slot.
    EXPECT_EQ(page->getPageCount(), 3);
    AE::ISceneNode* slots = page->getSlotsNode();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->findByPath("/slot9"), nullptr);
    AE::ISceneNode* slot5 = slots->findByPath("/slot5");
    ASSERT_NE(slot5, nullptr);
    VX::UIScrollArea* area = page->getScrollArea();
    const float pageWidth = area->mItemStep;
    EXPECT_NEAR(pageWidth, 1100.0f, 0.01f) << "the scene's view";
    // Slot 5 is on page 5 / 4 = 1, at place 5 % 4 = 1 within it. Its x is one page of 1100, a
    // margin of 50 and one column of 550, together 1700; its y is still that of the first row.
    EXPECT_FLOAT_EQ(slot5->getPosition().x, pageWidth + 50.0f + 550.0f) << "second page, second column";
    EXPECT_FLOAT_EQ(slot5->getPosition().y, 20.0f);
    EXPECT_EQ(text(slot5->findByPath("/root_group/brief_text")),
              [&] {
                  // The list is keyed by achievement name, so the record that belongs to slot 5
                  // has to be searched for.
                  for (const auto& [name, record] : achievements())
                      if (record->mSlotIndex == 5)
                          return record->mTitle;
                  return VX::WString();
              }());

    AE::ISceneNode* scene = sceneOf(page->getWidget());
    // The scene has four marks while this list fills three pages, so the last digit stays 0. A
    // mark that cannot be found also reads as 0.
    auto litMarks = [&] {
        std::string lit;
        for (int i = 1; i <= 4; ++i) {
            AE::ISceneNode* mark = scene->findByPath(("/blue_points/pt" + std::to_string(i) + "/thumb").c_str());
            lit += mark && mark->isEnabled() ? "1" : "0";
        }
        return lit;
    };
    VX::UIWidget* widget = window->getWidget();
    frames(window, 2);
    EXPECT_EQ(litMarks(), "1000");
    // Two clicks reach the last page, index 2, and the third is one too many. The 40 frames after
    // each click let the scrolling finish before the next.
    for (int i = 0; i < 3; ++i) {
        pointerClick(widget->findChild("achiev_right"));
        frames(window, 40);
    }
    EXPECT_EQ(area->getCurrentItem(), 2) << "the right button stops on the last page";
    EXPECT_EQ(litMarks(), "0010");
    click(widget, "achiev_left");
    frames(window, 40);
    EXPECT_EQ(area->getCurrentItem(), 1);

    // Closing and opening again keeps the page in view.
    click(widget, "stats_close");
    click(mMenu->getMainMenuWidget(), "menu_stats");
    frames(window, 40);
    EXPECT_EQ(area->getCurrentItem(), 1);
    // Starting from page 1, the first click reaches page 0 and the other two must change nothing.
    for (int i = 0; i < 3; ++i) {
        pointerClick(widget->findChild("achiev_left"));
        frames(window, 40);
    }
    EXPECT_EQ(area->getCurrentItem(), 0) << "the left button stops on the first page";

    click(widget, "stats_tab_ratings");
    frames(window, 1);
    EXPECT_EQ(litMarks(), "0000") << "no mark while the page is away";
}

TEST_F(AchievementsWindowTest, EachSlotShowsItsRecordsImageTextAndBorder)
{
    // These are references to the live records, so the counters set below are what the window
    // reads when it opens.
    Achievement& oneStep = *achievements().at("AC_CAMPAIGN_COMPLETE");
    Achievement& oneStepReached = *achievements().at("AC_PUZZLE_COMPLETE");
    Achievement& levelledTop = *achievements().at("AC_GATHER_CHIPS");
    Achievement& levelledMid = *achievements().at("AC_RELAX_SCORES");
    ASSERT_EQ(oneStep.mType, Achievement::kOneStep);
    ASSERT_EQ(levelledTop.mType, Achievement::kLevelled);
    oneStepReached.setCounter(1);
    // Reaching a threshold exactly is enough: the third one, at index 2, gives level 3.
    levelledTop.setCounter(levelledTop.mThresholds[2]);
    levelledMid.setCounter(levelledMid.mThresholds[0]);
    ASSERT_EQ(oneStepReached.getLevel(), 1u);
    ASSERT_EQ(levelledTop.getLevel(), 3u);
    ASSERT_EQ(levelledMid.getLevel(), 1u);

    AchievRatingStatsWnd* window = open();
    AE::ISceneNode* slots = window->getAchievementsPage()->getSlotsNode();
    auto slot = [&](const Achievement& a) { return slots->findByPath(("/slot" + std::to_string(a.mSlotIndex)).c_str()); };
    // Writes the five borders as digits, so one string shows both which border is lit and that no
    // other is. For levelled records the position of the 1 is the level; a one-step record that is
    // reached lights border 4, although its level is 1.
    auto border = [&](const Achievement& a) {
        std::string lit;
        for (int i = 0; i <= 4; ++i) {
            AE::ISceneNode* node = slot(a)->findByPath(("/root_group/borders/border_" + std::to_string(i)).c_str());
            lit += node && node->isEnabled() ? "1" : "0";
        }
        return lit;
    };
    // An empty rectangle stands for a missing node or sprite, which then fails the comparison with
    // the real badge.
    auto imageRect = [&](const Achievement& a) {
        auto* image = dynamic_cast<AE::SpriteSceneNode*>(slot(a)->findByPath("/root_group/achiev_img"));
        return image && image->getSprite() ? image->getSprite()->getSrcRect() : VX::Rect();
    };
    struct Case
    {
        const Achievement& record;
        const char* border;
        const BadgeImage& image;
        VX::WString text;
    };
    // Each of the four takes a different way: not reached, reached in one step, at the top level,
    // and between levels. The last shows its progress as text where the others show the
    // description.
    const Case cases[] = {
        {oneStep, "10000", oneStep.mInactiveImage, oneStep.mDescription},
        {oneStepReached, "00001", oneStepReached.mActiveImage, oneStepReached.mDescription},
        {levelledTop, "00010", levelledTop.mActiveImage, levelledTop.mDescription},
        {levelledMid, "01000", levelledMid.mActiveImage, levelledMid.getProgressText()},
    };
    for (const Case& c : cases) {
        ASSERT_NE(slot(c.record), nullptr) << c.record.mSlotIndex;
        EXPECT_EQ(border(c.record), c.border) << c.record.mSlotIndex;
        EXPECT_EQ(text(slot(c.record)->findByPath("/root_group/desc_text")), c.text) << c.record.mSlotIndex;
        // A second sprite is made from the same badge just to learn its source rectangle. The
        // rectangle is copied out before the sprite goes back to the manager, which would
        // otherwise keep it.
        VX::Sprite* badge = c.image.createSprite();
        ASSERT_NE(badge, nullptr) << c.record.mSlotIndex;
        const VX::Rect want = badge->getSrcRect();
        VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(badge);
        const VX::Rect got = imageRect(c.record);
        EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right && got.bottom == want.bottom)
            << c.record.mSlotIndex;
    }
    EXPECT_NE(levelledMid.getProgressText(), levelledMid.mDescription) << "below the top level the counter shows";

    // A record whose slot was not built is reported at the next opening, and the rest still shows.
    levelledMid.mSlotIndex = 99;
    oneStep.setCounter(1);
    VX::test::ScopedLogCapture log;
    // Clicking the tab that is already open fills the slots again. The log capture has to exist
    // before this click to catch the warning.
    click(window->getWidget(), "stats_tab_achievements");
    EXPECT_TRUE(log.contains("Can't find slot 99 for achievement AC_RELAX_SCORES", "WARNING:"));
    EXPECT_EQ(border(oneStep), "00001");
}

// The badges' textures (the achievements' is the largest they hold, the ranks' beside it) live
// only while a page or a pop-up shows a badge, not from the achievements' and ranks' start on.
TEST_F(AchievementsWindowTest, TheBadgesTexturesAreHeldOnlyWhileTheWindowOrAPopUpShowsABadge)
{
    // Only looks the texture up by name, so asking does not itself load a badge texture and spoil
    // the result.
    auto held = [](const char* texture) {
        return VX::TextureManager::getSingleton()->findTexture(texture, "default") != nullptr;
    };
    auto badgesHeld = [&] { return held("achievement_badges_image"); };
    openMenu();
    EXPECT_FALSE(badgesHeld()) << "at the menu, before any badge is shown";
    EXPECT_FALSE(held("rank_badges_image")) << "at the menu, before any rank is shown";
    // This opens the menu anew before clicking the button, so the window starts from a menu that
    // holds no badges.
    AchievRatingStatsWnd* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(badgesHeld()) << "the achievements page shows the badges";
    click(window->getWidget(), "stats_tab_statistics");
    EXPECT_TRUE(held("rank_badges_image")) << "the statistics page shows the rank";
    openMenu(); // the menu's reload deletes the window
    EXPECT_FALSE(badgesHeld()) << "the window is gone";
    EXPECT_FALSE(held("rank_badges_image")) << "the window is gone";

    // The pop-up registers itself as the single instance, so there must be none before the local
    // one is made.
    ASSERT_EQ(PopupAchievements::getSingletonPtr(), nullptr);
    PopupAchievements popup;
    ASSERT_NE(popup.getScene(), nullptr);
    Achievement& first = *achievements().at("AC_PUZZLE_COMPLETE");
    Achievement& second = *achievements().at("AC_CAMPAIGN_COMPLETE");
    // Each of these reaches its achievement, and the pop-up, which has to exist by now, queues one
    // entry for each.
    first.setCounter(1);
    second.setCounter(1);
    ASSERT_EQ(popup.getQueue().size(), 2u);
    // An update of no time is enough to start the first entry and load its badge.
    popup.update(0.0f);
    EXPECT_TRUE(badgesHeld()) << "the pop-up shows a badge";
    // 41 steps of 0.1 s make 4.1 s, enough to play one entry to its end and start the next. The
    // queue is empty by then although the second entry is still showing.
    for (int i = 0; i < 41; ++i)
        popup.update(0.1f);
    EXPECT_TRUE(popup.getQueue().empty());
    EXPECT_TRUE(badgesHeld()) << "the second entry shows its badge";
    for (int i = 0; i < 41; ++i)
        popup.update(0.1f);
    EXPECT_FALSE(popup.getScene()->isPlaying());
    EXPECT_FALSE(badgesHeld()) << "the queue has played out";
}

TEST_F(AchievementsWindowTest, TheRatingsShowOneTableAndIgnoreAnIndexBeyondThem)
{
    // The result goes into table 1, the second one, before the window is opened, so the ratings
    // page finds it there.
    mTops->addResult(1, TopInfo(u"Ann", 1234567));
    AchievRatingStatsWnd* window = open();
    VX::UIWidget* widget = window->getWidget();
    VX::UIWidget* page = window->getRatingsPage()->getWidget();
    AE::ISceneNode* scene = sceneOf(page);
    // The ribbons are numbered from 1 and the tables from 0, so table 1 lights ribbon 2 and reads
    // "0100".
    auto ribbons = [&] {
        std::string lit;
        for (int i = 1; i <= 4; ++i) {
            AE::ISceneNode* node =
                scene->findByPath(("/s_reitingi_nagradi_podgotov_psd/top" + std::to_string(i) + "/lenta").c_str());
            lit += node && node->isEnabled() ? "1" : "0";
        }
        return lit;
    };

    click(widget, "stats_tab_ratings");
    EXPECT_EQ(textAt(page, "mode_caption"), mTops->mTopsList[0]->mName);
    EXPECT_EQ(ribbons(), "1000");

    // The tab's name counts from 0 like the tables, so this opens the second table.
    pointerClick(page->findChild("ratings_top1"));
    const Top& queue = *mTops->mTopsList[1];
    EXPECT_EQ(textAt(page, "mode_caption"), queue.mName);
    EXPECT_EQ(ribbons(), "0100");
    EXPECT_EQ(textAt(page, "player1"), u"1. Ann");
    char grouped[32] = {};
    VX::formatNumber(grouped, 1234567);
    EXPECT_EQ(textAt(page, "score1"), VX::toWide(grouped));
    // The lines are numbered from 1, so the fifth one shows record 4 of the list.
    EXPECT_EQ(textAt(page, "player5"), u"5. " + queue.mRecordsList[4].mProfileName);

    // The four tables have indexes 0 to 3, so 4 and -1 lie just outside at either end.
    window->showTop(4);
    window->showTop(-1);
    EXPECT_EQ(textAt(page, "mode_caption"), queue.mName) << "no such table: nothing changes";
    EXPECT_EQ(ribbons(), "0100");

    // The table a tab opens is titled as the tab reads.
    for (int i = 0; i < 4; ++i) {
        VX::UIWidget* tab = page->findChild("ratings_top" + std::to_string(i));
        ASSERT_NE(tab, nullptr) << i;
        auto* caption = dynamic_cast<VX::UILabel*>(tab->findChild("caption"));
        ASSERT_NE(caption, nullptr) << i;
        pointerClick(tab);
        EXPECT_EQ(VX::toNarrow(textAt(page, "mode_caption")), VX::toNarrow(caption->getText())) << "tab " << i;
    }
}

// Seconds are cut off, never rounded: 59.9 s is still 00:00, and 3725 s is one hour, two minutes
// and five dropped seconds. Hours do not wrap into days, so 360000 s shows 100, with three digits.
TEST(StatsPageTime, IsWholeHoursAndMinutesOfAtLeastTwoDigits)
{
    const struct
    {
        float seconds;
        const char16_t* shown;
    } cases[] = {{0.0f, u"00:00"}, {59.9f, u"00:00"}, {3725.0f, u"01:02"}, {360000.0f, u"100:00"}, {36059.0f, u"10:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(StatsWnd::formatGameTime(c.seconds), c.shown) << c.seconds;
}

TEST_F(AchievementsWindowTest, TheStatisticsShowTheRankItsProgressAndTheTotals)
{
    const auto count = std::int32_t(mRanks->getRankCount());
    // The test uses the thresholds of ranks 1 and 2 and also the last but one rank, so fewer than
    // three ranks would leave it without meaning.
    ASSERT_GE(count, 3);
    TotalStats& totals = mProperties->getStats().mData.mTotalStats;
    totals.mTotalChips = 12345;
    totals.mTotalBonuses = 678;
    totals.mTotalCombos = 1234567;
    totals.mTotalGameTime = 3725.5f;
    AchievRatingStatsWnd* window = open();
    VX::UIWidget* page = window->getStatsPage()->getWidget();
    auto grouped = [](std::int32_t value) {
        char buffer[32] = {};
        VX::formatNumber(buffer, value);
        return VX::toWide(buffer);
    };

    // Halfway between rank 1 and rank 2.
    const std::uint64_t lower = RankSystem::getRankThreshold(1);
    const std::uint64_t upper = RankSystem::getRankThreshold(2);
    totals.mRankID = 1;
    // Points count from zero, not from the rank's start, so halfway is the lower threshold plus
    // half the span up to the next.
    totals.mTotalPoints = lower + (upper - lower) / 2;
    click(window->getWidget(), "stats_tab_statistics");
    EXPECT_TRUE(page->mVisible);
    EXPECT_EQ(textAt(page, "rank_name"), mRanks->getRankName(1));
    AE::ISceneNode* bar = AE::findNode(sceneOf(page), "s_status_sh_nagradi_podgotov_psd");
    ASSERT_NE(bar, nullptr);
    // Time divided by the length of a frame is the number of the frame shown. The bar is an
    // animation set to the frame of its percentage and left standing, so half the span is frame
    // 50; the tolerance of one frame covers rounding.
    EXPECT_NEAR(bar->getAnimation().mTime / bar->getAnimation().mFrameTime, 50.0f, 1.0f);
    EXPECT_FALSE(bar->isPlaying());
    // This field holds what is still missing to the next rank, not what has been earned.
    EXPECT_EQ(textAt(page, "rank_points"), grouped(std::int32_t(upper - totals.mTotalPoints)));
    EXPECT_EQ(textAt(page, "total_points"), grouped(std::int32_t(totals.mTotalPoints)));
    EXPECT_EQ(textAt(page, "total_time"), u"01:02");
    EXPECT_EQ(textAt(page, "total_chips_count"), grouped(12345));
    EXPECT_EQ(textAt(page, "total_bonuses_count"), grouped(678));
    EXPECT_EQ(textAt(page, "total_combo_count"), u"1234567") << "without digit groups";
    auto* badge = dynamic_cast<AE::SpriteSceneNode*>(
        sceneOf(page)->findByPath("/s_ob_ststistika_nagradi_podgotov_psd/rank_img"));
    ASSERT_TRUE(badge && badge->getSprite());
    // As with the achievements, a sprite made for comparison gives the expected place in the
    // texture and is then destroyed.
    VX::Sprite* wanted = mRanks->createRankSprite(1);
    ASSERT_NE(wanted, nullptr);
    const VX::Rect want = wanted->getSrcRect();
    VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(wanted);
    EXPECT_EQ(badge->getSprite()->getSrcRect().left, want.left);
    EXPECT_EQ(badge->getSprite()->getSrcRect().top, want.top);

    // From the last rank on, the last rank's title counts how far past it the player is.
    const struct
    {
        std::int32_t rank;
        VX::WString name;
    } ranks[] = {
        {count - 2, mRanks->getRankName(count - 2)},
        {count - 1, mRanks->getRankName(count - 1) + u" 0"},
        {count + 2, mRanks->getRankName(count - 1) + u" 3"},
    };
    // The number after the title is the rank less the last index: rank count + 2 gives (count + 2)
    // - (count - 1) = 3, and the last rank itself gives 0. The points are set one above the rank's
    // threshold each time so that they match it, and thresholds exist past the last rank too.
    for (const auto& r : ranks) {
        totals.mRankID = r.rank;
        totals.mTotalPoints = RankSystem::getRankThreshold(std::uint64_t(r.rank)) + 1;
        click(window->getWidget(), "stats_tab_statistics");
        EXPECT_EQ(textAt(page, "rank_name"), r.name) << r.rank;
    }

    // Points beyond the rank's span (a rank not yet announced) fill the bar and miss nothing.
    totals.mRankID = 0;
    // With rank 0 the span ends at the threshold of rank 1, so these points lie far past it. The
    // share is held at 100 percent and the missing points at 0, where plain subtraction would go
    // below zero.
    totals.mTotalPoints = RankSystem::getRankThreshold(3);
    click(window->getWidget(), "stats_tab_statistics");
    EXPECT_NEAR(bar->getAnimation().mTime / bar->getAnimation().mFrameTime, 100.0f, 0.01f);
    EXPECT_EQ(textAt(page, "rank_points"), grouped(0));
}

} // namespace
