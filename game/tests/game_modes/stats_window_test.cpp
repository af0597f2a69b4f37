// The level-end statistics window on the shipped content, without a window: the stars leave the
// scores panel for the window, the rank bar runs through every rank the level's points pass, the
// profile's total grows when the bar starts, the best result changes only when beaten, and OK
// sets the final display and closes at the first press.
#include "game/game_modes/basic_gamefield_extension/stats_window.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/function.h"
#include "core/matrix3.h"
#include "core/string_utils.h"
#include "core_capture.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/profiles_system/game_properties.h"
#include "game/rank_system/rank_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "game/window_scene.h"
#include "shipped_profile_test.h"
#include "text/text_manager.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// The tests play the statistics window frame by frame against a profile whose totals they set and
// read back. A result goes in through open(), which hands it over before showing the window;
// frame() then moves the widget's scene and the window by the same time step. Progress is followed
// through getStep(), which goes from kStarsFlying through kAfterStars and kRankBar to kFinished.
// The scores panel, the profile totals and the window are shared by the rounds of a test, so a
// round sets the state it depends on and hides the window by force before the next one opens it.
constexpr float kFrame = 1.0f / 60.0f;

// Receiver for the window's close callback. It counts calls rather than setting a flag, so a
// second close shows up as 2.
struct Counter
{
    int calls = 0;
    void count() { ++calls; }
};

class StatsWindowTest : public game_test::ShippedProfileTest
{
protected:
    // The window gets a plain pointer to the panel before it loads, and the fixture keeps
    // ownership. The panel therefore has to outlive each use the window makes of it.
    void SetUp() override
    {
        ShippedProfileTest::SetUp();
        // A skip in the base SetUp() returns from that function alone, so it has to be checked
        // again here. TearDown() still runs after a skip, and resetting the empty pointers does
        // nothing.
        if (IsSkipped())
            return;
        mRanks = std::make_unique<RankSystem>();
        mRanks->loadConfig();
        mPanel = std::make_unique<GamefieldScoresPanel>(nullptr, nullptr);
        mPanel->show();
        mWindow = std::make_unique<StatsWindow>();
        mWindow->mScoresPanel = mPanel.get();
        mWindow->load("stats_wnd_puzzle_ui", "PuzzleStatsWindow");
    }
    void TearDown() override
    {
        // The window goes before the panel it points to, and the profile goes last, in the base
        // class.
        mWindow.reset();
        mPanel.reset();
        mRanks.reset();
        ShippedProfileTest::TearDown();
    }

    // A reference into the loaded profile: tests write the starting total and rank through it and
    // read back what the window has added.
    TotalStats& totals() { return stats().mTotalStats; }
    // The result to beat comes as prevBest and prevPlayer, the best after this level as best and
    // bestPlayer. A prevBest of 0 stands for no earlier result. The best is passed in as it is,
    // not worked out from points, so a test can combine 100 points with a best of 4000.
    void open(std::int32_t stars, std::int32_t points, std::int32_t prevBest = 0, const VX::WString& prevPlayer = {},
              std::int32_t best = 0, const VX::WString& bestPlayer = {})
    {
        LevelStats result;
        result.mStarsCount = stars;
        result.mPointsCount = points;
        result.mBestPointsCount = best;
        result.mBestPlayerName = bestPlayer;
        mWindow->setLevelStats(result, prevBest, prevPlayer);
        mWindow->show();
    }
    // One frame: the widget plays its scene, then the window goes on.
    void frame(float dt = kFrame)
    {
        mWindow->getWidget()->update(dt);
        mWindow->update(dt);
    }
    void runFor(float seconds)
    {
        // The time is summed in floats, so the frame count can be one more than the exact
        // quotient: 0.4 s is 24 frames, or 25 if rounding leaves the sum just short. Checks around
        // a moment in time need at least a frame of slack.
        for (float t = 0.0f; t < seconds; t += kFrame)
            frame();
    }
    // Frames until the step changes to `step`; false after a minute of frames.
    bool runUntilStep(int step)
    {
        // 3600 frames of 1/60 s make the minute. The step is looked at before each frame, so a
        // window already there is not advanced, and a step entered and left within one frame would
        // be missed.
        for (int i = 0; i < 3600; ++i) {
            if (mWindow->getStep() == step)
                return true;
            frame();
        }
        return mWindow->getStep() == step;
    }
    AE::ISceneNode* node(const char* path) const { return mWindow->getScene()->findByPath(path); }
    std::string text(const char* path) const
    {
        auto* node = dynamic_cast<AE::TextSceneNode*>(this->node(path));
        // A missing node, or one that holds no text, reads as "<missing>" and not as an empty
        // string, so a check that expects no text cannot pass because the node is absent.
        return node ? VX::toNarrow(node->getText()) : "<missing>";
    }
    // The bar's fill runs its scale from 0.05 (empty) to 6.25 (full).
    float barFraction() const { return (node("/stats_wnd/rank_progress/progress/fill")->getScaleX() - 0.05f) / 6.2f; }
    // How far the points lie between the rank's threshold and the next one: with thresholds of
    // 1000 and 3000, 1500 points give 500 / 2000 = 0.25. The values become doubles before the
    // subtraction, so points below the threshold give a negative fraction instead of wrapping
    // around as unsigned numbers.
    static float fractionIn(std::uint64_t points, std::uint64_t rank)
    {
        const double low = double(RankSystem::getRankThreshold(rank));
        const double high = double(RankSystem::getRankThreshold(rank + 1));
        return float((double(points) - low) / (high - low));
    }

    std::unique_ptr<RankSystem> mRanks;
    std::unique_ptr<GamefieldScoresPanel> mPanel;
    std::unique_ptr<StatsWindow> mWindow;
};

TEST_F(StatsWindowTest, TheEarnedStarsLeaveThePanelAndTheOthersStayDark)
{
    for (const int stars : {0, 2, 3}) {
        // A round leaves the panel hidden and its earned stars disabled, so the next one needs a
        // new panel. The assignment destroys the old panel while the window still points to it;
        // the window must not be used until mScoresPanel is set again below.
        mPanel = std::make_unique<GamefieldScoresPanel>(nullptr, nullptr);
        mPanel->show();
        mWindow->mScoresPanel = mPanel.get();
        open(stars, 100);
        for (int i = 1; i <= 3; ++i) {
            AE::ISceneNode* star = node(("/stats_wnd/stars/star" + std::to_string(i)).c_str());
            ASSERT_NE(star, nullptr);
            // Each star is enabled in exactly one of the two places: with 2 earned, stars 1 and 2
            // are on in the window and star 3 stays on in the panel.
            EXPECT_EQ(star->isEnabled(), i <= stars) << stars << " stars, star " << i;
            EXPECT_EQ(mPanel->getStarNode(i)->isEnabled(), i > stars) << "the panel keeps the stars not earned";
            if (i > stars)
                continue;
            // It starts with the panel star's place, turn and size on the screen.
            star->update(0.0f);
            const VX::Matrix3& from = star->getWorldMatrix();
            const VX::Matrix3& panel = mPanel->getStarNode(i)->getWorldMatrix();
            // m20 and m21 hold the position, the other four entries the turn and size, so all six
            // have to agree for the star to take over from the panel's without a jump.
            for (const auto& [a, b] : {std::pair{from.m00, panel.m00}, {from.m01, panel.m01}, {from.m10, panel.m10},
                                       {from.m11, panel.m11}, {from.m20, panel.m20}, {from.m21, panel.m21}})
                EXPECT_NEAR(a, b, 0.5f) << "star " << i;
        }
        frame();
        if (stars == 0) {
            EXPECT_EQ(mWindow->getStep(), StatsWindow::kAfterStars) << "nothing to fly: on at the first frame";
        } else {
            EXPECT_EQ(mWindow->getStep(), StatsWindow::kStarsFlying);
            ASSERT_TRUE(runUntilStep(StatsWindow::kAfterStars));
            // Each star ends on its own place in the window.
            const AE::ISceneNode* star = node("/stats_wnd/stars/star1");
            EXPECT_NEAR(star->getPosition().x, 176.0f, 0.5f);
            EXPECT_NEAR(star->getPosition().y, 70.0f, 0.5f);
            EXPECT_NEAR(star->getScaleX(), 1.0f, 0.01f);
        }
        EXPECT_FALSE(mPanel->isShown()) << "the panel goes once the stars have arrived";
        // Every star has a slot under its landing place, earned or not, so one of three reads as such.
        for (int i = 1; i <= 3; ++i) {
            AE::ISceneNode* slot = node(("/stats_wnd/window/star_slot" + std::to_string(i)).c_str());
            ASSERT_NE(slot, nullptr) << "slot " << i;
            EXPECT_TRUE(slot->isEnabled()) << stars << " stars, slot " << i;
            // Only with three stars has each slot had a star land on it; in the other rounds at
            // least one star never flew, and its place says nothing about the slot.
            if (stars != 3)
                continue;
            const AE::ISceneNode* star = node(("/stats_wnd/stars/star" + std::to_string(i)).c_str());
            slot->update(0.0f);
            EXPECT_NEAR(slot->getWorldMatrix().m20, star->getWorldMatrix().m20, 0.5f) << "slot " << i;
            EXPECT_NEAR(slot->getWorldMatrix().m21, star->getWorldMatrix().m21, 0.5f) << "slot " << i;
        }
        // The round stops at kAfterStars, before the window has finished, so it is put away by
        // force to let the next open() start afresh.
        mWindow->hideForcibly();
    }
}

TEST_F(StatsWindowTest, TheRankBarRunsThroughEveryRankTheLevelPasses)
{
    // Thresholds are read from the rank system, so the cases keep their meaning when the
    // configured numbers change.
    const std::uint64_t t1 = RankSystem::getRankThreshold(1);
    const std::uint64_t t3 = RankSystem::getRankThreshold(3);
    // The rank is the one expected after the level. In the fourth case the sum is (t1 - 100) + (t3
    // - t1 + 300) = t3 + 200: the bar starts just below the first threshold, passes three of them
    // and ends 200 points into rank 3.
    const struct
    {
        std::uint64_t oldTotal;
        std::uint64_t points;
        std::int32_t rank;
        const char* note;
    } cases[] = {
        {0, 1000, 0, "within the first rank"},
        {0, t1 + 5, 0, "at most 5 past the threshold: no rank-up"},
        {0, t1 + 200, 1, "past the threshold: rank 1 and a second segment"},
        {t1 - 100, t3 - t1 + 300, 3, "three ranks in one level"},
        {t3 + 100, 500, 3, "the next level within the rank: no announcement"},
    };
    for (const auto& c : cases) {
        totals().mTotalPoints = c.oldTotal;
        // The profile stores total and rank separately. Both are set so that they agree, since the
        // starting bar is checked against the stored rank.
        totals().mRankID = RankSystem::getRankIndex(c.oldTotal);
        open(0, std::int32_t(c.points));
        // The bar already stands at the old total before the first frame.
        EXPECT_NEAR(barFraction(), fractionIn(c.oldTotal, std::uint64_t(totals().mRankID)), 0.01f) << c.note;
        frame();
        ASSERT_EQ(mWindow->getStep(), StatsWindow::kAfterStars) << c.note;
        runFor(0.4f);
        EXPECT_EQ(totals().mTotalPoints, c.oldTotal) << "not yet: " << c.note;
        ASSERT_TRUE(runUntilStep(StatsWindow::kRankBar)) << c.note;
        // The whole sum is credited at once when the bar starts, not bit by bit as it fills.
        EXPECT_EQ(totals().mTotalPoints, c.oldTotal + c.points) << "the total grows as the bar starts: " << c.note;
        ASSERT_TRUE(runUntilStep(StatsWindow::kFinished)) << c.note;
        EXPECT_EQ(totals().mRankID, c.rank) << c.note;
        // For t1 + 5 points the rank stays 0, so the expected fraction lies slightly above 1. The
        // 0.01 tolerance covers a bar that stops at full.
        EXPECT_NEAR(barFraction(), fractionIn(c.oldTotal + c.points, std::uint64_t(c.rank)), 0.01f) << c.note;
        runFor(1.0f);
        EXPECT_NEAR(barFraction(), fractionIn(c.oldTotal + c.points, std::uint64_t(c.rank)), 0.01f)
            << "the bar stays where it ended: " << c.note;
        // The rank with its title, as the quest's result shows it.
        const std::string rankText = VX::toNarrow(VX::localizedText("RANG_ID")) + " " + std::to_string(c.rank) + " " +
                                     VX::toNarrow(mRanks->getRankName(c.rank));
        EXPECT_EQ(text("/stats_wnd/window/rang"), rankText) << c.note;
        auto* badge = dynamic_cast<AE::SpriteSceneNode*>(node("/stats_wnd/rank_progress/c_rank_img/rank_img"));
        ASSERT_TRUE(badge && badge->getSprite()) << c.note;
        VX::Sprite* wanted = mRanks->createRankSprite(c.rank);
        ASSERT_NE(wanted, nullptr) << c.note;
        // Two sprites are compared by the rectangle they cut from their texture, as the badge and
        // the wanted sprite are separate objects.
        EXPECT_TRUE(badge->getSprite()->getSrcRect() == wanted->getSrcRect())
            << "the badge beside the text is its rank's: " << c.note;
        // The sprite was made for the comparison alone, and the test has to give it back to the
        // manager.
        VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(wanted);
        // A rank-up is announced over the bar, and only a rank-up; the title stays on the rank line
        // alone.
        EXPECT_EQ(text("/stats_wnd/rank_progress/new_rank_name"),
                  c.rank > RankSystem::getRankIndex(c.oldTotal) ? VX::toNarrow(VX::localizedText("STATS_NEW_RANK")) : "")
            << c.note;
        mWindow->hideForcibly();
    }
}

TEST_F(StatsWindowTest, ThePointsCountUpInASecondFromTheOpeningWithDigitGroups)
{
    open(3, 123456);
    EXPECT_EQ(text("/stats_wnd/window/points_node"), "0");
    runFor(0.5f);
    ASSERT_EQ(mWindow->getStep(), StatsWindow::kStarsFlying) << "the count runs while the stars fly";
    // t^2 of the points after t seconds: a quarter after half a second.
    const std::string quarter = text("/stats_wnd/window/points_node");
    // A quarter of 123456 is 30864, so the running count must already show its digit group, as
    // "30,864" would.
    EXPECT_NE(quarter.find(','), std::string::npos) << quarter;
    std::string digits;
    for (char ch : quarter)
        if (ch != ',')
            digits.push_back(ch);
    // The margin is 3% of the full points, about 3700. A frame more or less at half a second moves
    // the count by roughly 2000, so rounding in runFor() does not matter.
    EXPECT_NEAR(std::stod(digits), 123456 * 0.25, 123456 * 0.03) << quarter;
    // This brings the time to about 1.05 s, just past the end of the one-second count.
    runFor(0.55f);
    EXPECT_EQ(text("/stats_wnd/window/points_node"), "123,456");
}

TEST_F(StatsWindowTest, TheBestResultChangesOnlyWhenBeaten)
{
    // In the first row Bob's 5000 only equals Ann's, so her name stays and no animation plays. In
    // the last two rows there is no earlier result, and any score counts as a new best.
    const struct
    {
        std::int32_t prevBest;
        const char16_t* prevPlayer;
        std::int32_t best;
        const char16_t* bestPlayer;
        const char* shownBefore[2];
        const char* shownAfter[2];
        bool animation;
    } cases[] = {
        {5000, u"Ann", 5000, u"Bob", {"5,000", "Ann"}, {"5,000", "Ann"}, false},
        {3000, u"Ann", 4000, u"Bob", {"3,000", "Ann"}, {"4,000", "Bob"}, true},
        {0, u"", 900, u"Bob", {"", ""}, {"900", "Bob"}, true},
        {0, u"", 1090, u"Bob", {"", ""}, {"1,090", "Bob"}, true},
    };
    // The heading stands only over a result.
    auto heading = [&] { return node("/stats_wnd/window/best_caption")->isEnabled(); };
    for (const auto& c : cases) {
        open(0, 100, c.prevBest, c.prevPlayer, c.best, c.bestPlayer);
        AE::Marker* newBest = findSceneMarker(mWindow->getScene(), "new_bestplayer_appear");
        ASSERT_NE(newBest, nullptr);
        EXPECT_EQ(text("/stats_wnd/window/best_scores_node"), c.shownBefore[0]);
        EXPECT_EQ(text("/stats_wnd/window/best_player"), c.shownBefore[1]);
        EXPECT_EQ(heading(), c.prevBest != 0);
        ASSERT_TRUE(runUntilStep(StatsWindow::kRankBar));
        // The change is due 0.5 s into the bar. The checks at 0.4 s and, after another 0.2 s, at
        // 0.6 s enclose that moment with several frames to spare on both sides.
        runFor(0.4f);
        EXPECT_EQ(text("/stats_wnd/window/best_scores_node"), c.shownBefore[0]) << "not before 0.5 s of the bar";
        EXPECT_EQ(heading(), c.prevBest != 0);
        runFor(0.2f);
        EXPECT_EQ(text("/stats_wnd/window/best_scores_node"), c.shownAfter[0]);
        EXPECT_EQ(text("/stats_wnd/window/best_player"), c.shownAfter[1]);
        EXPECT_TRUE(heading());
        // The animation may be running or already over 0.1 s after its start, depending on its
        // length; both count as played.
        const bool played = newBest->getState() == AE::Marker::kPlaying || newBest->getState() == AE::Marker::kFinished;
        EXPECT_EQ(played, c.animation)
            << "the new-best-player animation, best " << c.best;
        mWindow->hideForcibly();
    }
}

// A player's OK means "go on": the first press sets the final result and closes, once.
TEST_F(StatsWindowTest, OkSetsTheFinalResultAndClosesOnTheFirstPress)
{
    const std::uint64_t points = RankSystem::getRankThreshold(2) + 1234;
    // The longest 32-bit number with its commas, "-2,147,483,648", takes 14 characters and a
    // terminator, so 16 are enough.
    char grouped[16];
    VX::formatNumber(grouped, std::int32_t(points));
    for (const bool counting : {true, false}) {
        SCOPED_TRACE(counting ? "pressed while the stars fly" : "pressed once everything is shown");
        // The round before has credited its points to the profile, so total and rank go back to
        // zero.
        totals().mTotalPoints = 0;
        totals().mRankID = 0;
        Counter closes;
        // The callback points to this round's counter, which ends with the loop body. Each round
        // therefore sets its own callback before the window can close again.
        mWindow->setCloseCallback(new VX::Function<Counter>(&closes, &Counter::count));
        open(3, std::int32_t(points), 10, u"Ann", std::int32_t(points), u"Me");
        frame();
        ASSERT_EQ(mWindow->getStep(), StatsWindow::kStarsFlying);
        if (!counting) {
            ASSERT_TRUE(runUntilStep(StatsWindow::kFinished));
        }

        // Pressed while the stars fly, the button has to do at once what kAfterStars and kRankBar
        // would have done: credit the points, set the rank and show the new best. Pressed at
        // kFinished, it finds that done and must not credit the points again; the same
        // expectations below cover both.
        mWindow->okBtnPressed();
        EXPECT_EQ(closes.calls, 1);
        // The window is only starting to hide here, but its step is already the last one.
        EXPECT_EQ(mWindow->getWidget()->getStateName(), "onHide");
        EXPECT_EQ(mWindow->getStep(), StatsWindow::kFinished);
        EXPECT_EQ(totals().mTotalPoints, points);
        EXPECT_EQ(totals().mRankID, 2) << "the final rank";
        EXPECT_EQ(text("/stats_wnd/window/points_node"), grouped) << "the one number format";
        EXPECT_EQ(text("/stats_wnd/window/best_player"), "Me");
        EXPECT_NEAR(barFraction(), fractionIn(points, 2), 0.01f);
        EXPECT_FALSE(mPanel->isShown());
        for (const char* star : {"/stats_wnd/stars/star1", "/stats_wnd/stars/star3"}) {
            const AE::ISceneNode* n = node(star);
            EXPECT_FALSE(n->isPlaying()) << star << " is at its end";
        }

        // A second press as the window goes is not a second "go on".
        mWindow->okBtnPressed();
        // Frames go on through the hiding, which would let a count or bar still running change the
        // text or the rank.
        runFor(0.5f);
        EXPECT_EQ(closes.calls, 1);
        EXPECT_EQ(totals().mRankID, 2) << "nothing runs on after the press";
        EXPECT_EQ(text("/stats_wnd/window/points_node"), grouped) << "the count does not start again";
        mWindow->hideForcibly();
    }
}

// A widget whose scene has none of the window's nodes: each is logged once and skipped.
TEST_F(StatsWindowTest, AWindowWithoutItsNodesLogsThemAndStillFinishes)
{
    // The capture has to exist before load(), which is where the missing nodes are reported.
    VX::test::ScopedLogCapture log;
    // A separate window, given no scores panel and no close callback, unlike the fixture's own.
    StatsWindow bare;
    // The scene is a real one that belongs to another window, so loading succeeds and only the
    // lookups of the nodes fail.
    bare.load("options_wnd_ui", "OptionsWindow");
    for (const char* line : {"WARNING: Can't find node /stats_wnd/rank_progress/progress in widget OptionsWindow",
                             "WARNING: Can't find node /stats_wnd/window/rang in widget OptionsWindow",
                             "WARNING: Can't find node /stats_wnd/window/points_node OptionsWindow"})
        EXPECT_TRUE(log.contains(line)) << line;
    LevelStats result;
    result.mStarsCount = 3;
    result.mPointsCount = 500;
    bare.setLevelStats(result, 0, u"");
    bare.show();
    // Only the window is advanced, not its widget, and 600 frames allow it ten seconds. Three
    // stars are earned but there are no star nodes to fly, so the steps must move on without them.
    for (int i = 0; i < 600 && bare.getStep() != StatsWindow::kFinished; ++i)
        bare.update(kFrame);
    EXPECT_EQ(bare.getStep(), StatsWindow::kFinished);
    // The points reach the profile even though there is no bar to show them.
    EXPECT_EQ(totals().mTotalPoints, 500u);
    // The press must also get by without nodes and without a callback to call.
    bare.okBtnPressed();
}

} // namespace
