// A scripted player through the first episode of the shipped quest, without a window: the new
// quest's wait, movie and opening, the first three levels' fields and action parts (a click, the
// item carried to its door with the timed trigger it switches on), the quest's last level's
// scripted flight into its light, the level scripts' hooks at their moments, the two files, and a
// lost level's end.
#include "quest_mode_fixture.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using quest_test::QuestMode;
using QS = QuestGameModeState;

// The lantern and the door of the first background, where the triggers' zones lie.
constexpr float kLanternX = 1000.0f, kLanternY = 250.0f;
constexpr float kDoorX = 1100.0f, kDoorY = 620.0f;

// The marker was played (it may have ended since).
bool started(AE::ISceneNode* scene, const char* marker)
{
    AE::Marker* found = scene->findMarker(marker);
    return found && found->getState() != AE::Marker::kStopped;
}

class QuestPlay : public QuestMode
{
protected:
    // The field is won; the action part begins when the finish delay has passed.
    void toActionPart()
    {
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        ASSERT_NO_FATAL_FAILURE(winField());
        ASSERT_NO_FATAL_FAILURE(continueFromStats());
    }
    // The next level has loaded and started.
    void nextLevel(int level)
    {
        ASSERT_TRUE(runUntil([&] { return state() == QS::kGamefield && mState->mCurrentLevel == level; }, 10.0f));
    }
    // The key's centre, where a press takes it.
    VX::Vector2<float> keyCentre() const
    {
        const VX::Vector2<float> at = action().mItemNode->getWorldPosition();
        return at + VX::Vector2<float>(40.0f, 40.0f);
    }
};

TEST_F(QuestPlay, ANewQuestWaitsPlaysItsMovieWhileLevelOneLoadsThenOpensTheEpisode)
{
    mState->load();
    EXPECT_EQ(state(), QS::kWaitMovie);
    run(1.0f);
    EXPECT_EQ(state(), QS::kWaitMovie) << "1.1 s";
    run(0.2f);
    EXPECT_EQ(state(), QS::kMovie);
    EXPECT_TRUE(quest().getEpisodes()[0]->mMoviePlayed);
    // The level loads behind the movie; the opening begins when the movie has ended.
    settle();
    EXPECT_EQ(state(), QS::kMovie);
    ASSERT_NO_FATAL_FAILURE(movieEnds());
    frame();
    ASSERT_EQ(state(), QS::kBeginningEpisode);
    EXPECT_TRUE(mState->isQuestBeginningEpisode());
    EXPECT_TRUE(started(mState->getBackScene(), "lantern_lit")) << "the start hook's opening branch";
    EXPECT_TRUE(node("/spark")->isEnabled()) << "and not its level branch";
    run(2.9f);
    EXPECT_EQ(state(), QS::kBeginningEpisode);
    run(0.2f);
    EXPECT_EQ(state(), QS::kGamefield) << "3 s of opening";
    EXPECT_FALSE(node("/spark")->isEnabled()) << "and the start hook ran again for the level";
    EXPECT_FALSE(mState->isQuestBeginningEpisode());
}

TEST_F(QuestPlay, AClickEndsTheOpeningInTheNextFrame)
{
    mState->load();
    run(1.2f);
    settle();
    ASSERT_NO_FATAL_FAILURE(movieEnds());
    frame();
    ASSERT_EQ(state(), QS::kBeginningEpisode);
    frame();
    EXPECT_EQ(state(), QS::kBeginningEpisode);
    frame(press(600.0f, 400.0f));
    EXPECT_EQ(state(), QS::kGamefield) << "the update after the press ends the opening";
}

TEST_F(QuestPlay, TheFirstLevelsPlayThroughTheirFieldsAndActionParts)
{
    Achievement* campaign = GameAchievements::getSingleton()->get(GameAchievements::kCampaignComplete);
    const auto campaignBefore = campaign->mCounter;
    Achievement* noHelper = GameAchievements::getSingleton()->get(GameAchievements::kGameWithoutFireHelper);
    ASSERT_NE(noHelper, nullptr);
    const auto noHelperBefore = noHelper->mCounter;
    ASSERT_FALSE(mProperties->getStats().mData.mAvailableFire) << "a new player has no fire helper yet";
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0));
    ASSERT_EQ(state(), QS::kGamefield);

    // Level 1: the field, then a click on the lantern.
    ASSERT_NO_FATAL_FAILURE(toActionPart());
    EXPECT_TRUE(started(mState->getBackScene(), "lantern_glow")) << "the complete hook ran at the goal";
    EXPECT_GT(quest().getLevel(0, 0)->mStats.mBestPointsCount, 0) << "the result is the level's";
    EXPECT_EQ(quest().getLevel(0, 0)->mStats.mBestPlayerName, mProperties->getCurrentProfileName());
    EXPECT_FALSE(action().isFinished());
    click(kLanternX, kLanternY);
    EXPECT_TRUE(started(mState->getBackScene(), "lantern_lit")) << "the trigger's before hook";
    run(0.9f);
    EXPECT_FALSE(mState->isLevelFinishRequested()) << "its delay is 1 s";
    ASSERT_NO_FATAL_FAILURE(nextLevel(1));
    EXPECT_TRUE(quest().getLevel(0, 0)->mCompleted);
    EXPECT_TRUE(quest().getLevel(0, 1)->mEnabled);
    EXPECT_TRUE(mFolder.exists(QS::kLevelsStatsFile));
    EXPECT_EQ(noHelper->mCounter, noHelperBefore) << "no helper to do without yet";

    // Level 2: its start script holds the key's slot; the moves left fly into points before the
    // result shows, 7 s after the goal (longer than the 3 s finish delay the script asks for).
    ASSERT_NE(action().mItemNode, nullptr);
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    ASSERT_NO_FATAL_FAILURE(winField());
    run(6.9f);
    EXPECT_FALSE(mState->isStatsShown());
    run(0.2f);
    EXPECT_TRUE(mState->isStatsShown()) << "7 s after the goal";
    ASSERT_NO_FATAL_FAILURE(continueFromStats());
    const VX::Vector2<float> home = action().mItemNode->getWorldPosition();

    // Dropped far from any zone, the key flies home; meanwhile it cannot be taken.
    VX::Vector2<float> at = keyCentre();
    frame(press(at.x, at.y));
    ASSERT_TRUE(action().isHolding());
    drag(at, VX::Vector2<float>(600.0f, 300.0f));
    EXPECT_TRUE(action().isItemFlying());
    frame(press(at.x, at.y));
    EXPECT_FALSE(action().isHolding()) << "not while it flies";
    frame(release(at.x, at.y));
    run(1.5f);
    EXPECT_FALSE(action().isItemFlying());
    EXPECT_NEAR(action().mItemNode->getWorldPosition().x, home.x, 0.01f);
    EXPECT_NEAR(action().mItemNode->getWorldPosition().y, home.y, 0.01f);

    // Carried to the door: used up, the door opens and, once it is done, night comes by itself.
    AE::ISceneNode* key = action().mItemNode;
    drag(keyCentre(), VX::Vector2<float>(kDoorX, kDoorY));
    EXPECT_FALSE(key->isEnabled()) << "the key is used";
    EXPECT_EQ(action().mItemNode, nullptr);
    EXPECT_TRUE(started(mState->getBackScene(), "door_open"));
    run(1.6f);
    EXPECT_FALSE(mState->findTrigger(2)->isActive());
    EXPECT_TRUE(mState->findTrigger(3)->isActive()) << "the related timed trigger";
    EXPECT_GT(node("/night")->getMaxCurrentTime(), 0.0f) << "its before hook at once: night falls";
    EXPECT_FALSE(mState->isLevelFinishRequested());
    ASSERT_NO_FATAL_FAILURE(nextLevel(2));

    // Level 3: the lantern again, and on to the fourth level.
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    EXPECT_FALSE(node("/spark")->isEnabled()) << "its start hook";
    ASSERT_NO_FATAL_FAILURE(winField());
    frame();
    EXPECT_TRUE(node("/spark")->isEnabled()) << "its complete hook, at the goal";
    ASSERT_NO_FATAL_FAILURE(continueFromStats());
    EXPECT_EQ(noHelper->mCounter, noHelperBefore + 1) << "its start hook gave the helper, the player won without it";
    click(kLanternX, kLanternY);
    EXPECT_TRUE(started(mState->getBackScene(), "lantern_lit"));
    ASSERT_NO_FATAL_FAILURE(nextLevel(3));
    EXPECT_TRUE(quest().getLevel(0, 2)->mCompleted);
    EXPECT_FALSE(quest().getEpisodes()[0]->mCompleted);
    EXPECT_EQ(campaign->mCounter, campaignBefore);

    // The best results are on disk for every profile and read back in the quest's order.
    const std::int32_t best = quest().getLevel(0, 1)->mStats.mBestPointsCount;
    EXPECT_GT(best, 0);
    quest().getLevel(0, 1)->mStats.mBestPointsCount = 0;
    mState->loadLevelsStats();
    EXPECT_EQ(quest().getLevel(0, 1)->mStats.mBestPointsCount, best);
}

TEST_F(QuestPlay, AWonLevelsResultBestResultAndStarsTakeTheScoreWithTheMovesLeftAsPoints)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 4));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    ASSERT_NO_FATAL_FAILURE(winField());
    run(0.5f);
    const std::int32_t atTheGoal = extension().mLevelStats.mPointsCount;
    ASSERT_GT(extension().mLevelStats.mStepsCount, 0) << "won with moves left";
    ASSERT_TRUE(runUntil([&] { return mState->isStatsShown(); }, 10.0f));
    const std::int32_t final = std::int32_t(field().mGamePoints);
    EXPECT_GT(final, atTheGoal) << "the moves left flew into points";
    const LevelStats& record = quest().getLevel(0, 4)->mStats;
    EXPECT_EQ(record.mPointsCount, final);
    EXPECT_EQ(record.mBestPointsCount, final);
    const GamefieldScoresPanel& panel = *extension().mScoresPanel;
    int stars = 0;
    for (std::uint32_t target : panel.mStarsTargetScores)
        stars += std::uint32_t(final) >= target ? 1 : 0;
    EXPECT_EQ(record.mStarsCount, stars) << "the level file's targets against the final score";
    EXPECT_EQ(record.mBestStarsCount, stars);
    EXPECT_GT(stars, panel.starsReached(atTheGoal)) << "the moves left earn a star the goal alone did not";
}

// A lost level is lost, whatever ended it: its reason's banner, then "Level failed", never the won
// level's end or result; nothing recorded, the quest not moved on, no saved game to resume it; the
// book comes back at the level to play it again.
TEST_F(QuestPlay, ALostLevelSaysWhyThenLevelFailedAndTheBookOffersItAgainWithNothingRecorded)
{
    const struct
    {
        const char* what;
        int reason;
    } cases[] = {{"out of moves", 1}, {"out of time", 2}, {"lost by an element", 0}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first)
            mState->unload();
        first = false;
        ASSERT_NO_FATAL_FAILURE(enterAt(0, 2));
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        ASSERT_NO_FATAL_FAILURE(hintSwap());
        run(2.0f);
        ASSERT_EQ(mState->saveProgress(), 0);
        const LevelStats before = quest().getLevel(0, 2)->mStats;
        extension().mLevelFailed = true;
        extension().mLevelFailReason = c.reason;
        const LostEnd seen = watchLostEnd(c.reason, 0, 2);
        if (c.reason != 0) {
            EXPECT_GE(seen.why, 0.9f) << "the reason's banner";
        }
        EXPECT_GE(seen.failed, 0.9f) << "\"Level failed\"";
        EXPECT_FALSE(mState->hasSavedProgress(0, 2)) << "a saved game resumes the lost level";
        ASSERT_TRUE(runUntil([&] { return state() == QS::kBook; }, 10.0f)) << "the book offers the level again";
        EXPECT_EQ(quest().mCurrentLevel, 2) << "the quest moved on";
        EXPECT_FALSE(quest().getLevel(0, 2)->mCompleted);
        EXPECT_FALSE(quest().getLevel(0, 3)->mEnabled) << "the next level opened";
        const LevelStats& after = quest().getLevel(0, 2)->mStats;
        EXPECT_EQ(after.mPointsCount, before.mPointsCount);
        EXPECT_EQ(after.mStarsCount, before.mStarsCount);
        EXPECT_EQ(after.mBestStarsCount, before.mBestStarsCount);
        EXPECT_EQ(after.mBestPointsCount, before.mBestPointsCount);
    }
}

TEST_F(QuestPlay, TheLastEpisodesLastLevelFliesIntoItsLightAndEndsTheQuestAtTheMainMenu)
{
    Achievement* campaign = GameAchievements::getSingleton()->get(GameAchievements::kCampaignComplete);
    const auto campaignBefore = campaign->mCounter;
    ASSERT_GE(quest().getEpisodes().size(), 2u);
    const int episode = quest().getEpisodes().back()->mIndex;
    int last = 0;
    while (quest().getLevel(episode, last + 1))
        ++last;
    ASSERT_NO_FATAL_FAILURE(enterAt(episode, last));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    EXPECT_FALSE(node("/spark")->isEnabled()) << "its start hook";
    ASSERT_NO_FATAL_FAILURE(winField());
    ASSERT_NO_FATAL_FAILURE(continueFromStats());
    mState->saveProgress();
    EXPECT_TRUE(mFolder.exists(QS::progressFileName()));
    // The action part's ring shows where the level's last act is.
    ASSERT_TRUE(runUntil([&] { return action().mTriggerHintShown; }, 16.0f));
    const AE::ISceneNode* ring = action().mHintOnTriggerScene->findByPath("/root/ring");
    ASSERT_NE(ring, nullptr);
    const VX::Vector2<float> ringSize = ring->getSize();
    const VX::Vector2<float> centre = ring->getWorldPosition() +
        VX::Vector2<float>(ringSize.x * ring->getScaleX(), ringSize.y * ring->getScaleY()) * 0.5f;
    click(centre.x, centre.y);
    ASSERT_TRUE(runUntil([&] { return mState->isCampaignCompleted(); }, 5.0f));
    EXPECT_TRUE(quest().getLevel(episode, last)->mCompleted);
    EXPECT_TRUE(quest().getEpisodes().back()->mCompleted);
    EXPECT_EQ(campaign->mCounter, campaignBefore + 1);
    EXPECT_FALSE(mFolder.exists(QS::progressFileName())) << "completing a level deletes its saved game";
    EXPECT_EQ(mStates->getRequestedState(), mStates->getState("MainMenu"));
    run(1.0f);
    EXPECT_EQ(mState->mCurrentLevel, last) << "the last level is not loaded again";
}

TEST_F(QuestPlay, TheItemPanelStandsClearOfTheFieldsPanelsAndButtons)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 1));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    struct Box
    {
        VX::Vector2<float> min, max;
        bool meets(const Box& other) const
        {
            return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
        }
    };
    const auto sceneBox = [](const AE::ISceneNode* scene) {
        Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        scene->extendBounds(box.min, box.max);
        return box;
    };
    // A widget covers its own box and its parts'.
    const std::function<void(const VX::UIWidget*, Box&)> extend = [&](const VX::UIWidget* widget, Box& box) {
        const VX::Vector2<float> at = widget->getAbsolutePosition();
        const VX::Vector2<float> end = at + widget->getSize();
        box.min = {std::min(box.min.x, at.x), std::min(box.min.y, at.y)};
        box.max = {std::max(box.max.x, end.x), std::max(box.max.y, end.y)};
        for (const VX::UIWidget* part : widget->getChildren())
            extend(part, box);
    };
    const auto widgetBox = [&](const VX::UIWidget* widget) {
        Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        extend(widget, box);
        return box;
    };
    ASSERT_NE(node("/item_panel"), nullptr);
    const Box panel = sceneBox(node("/item_panel"));
    ASSERT_GT(panel.max.x, panel.min.x);
    SCOPED_TRACE(testing::Message() << "item panel " << panel.min.x << "," << panel.min.y << " to " << panel.max.x
                                    << "," << panel.max.y);
    std::vector<std::pair<const char*, Box>> others = {
        {"field", Box{field().toScreen({0.0f, 0.0f}), field().toScreen({9.0f, 9.0f})}},
    };
    if (extension().mMenuButtonWidget)
        others.push_back({"menu button", widgetBox(extension().mMenuButtonWidget)});
    if (extension().mHintButtonWidget)
        others.push_back({"hint button", widgetBox(extension().mHintButtonWidget)});
    if (extension().mScoresPanel && extension().mScoresPanel->getScene())
        others.push_back({"scores panel", sceneBox(extension().mScoresPanel->getScene())});
    EXPECT_GE(others.size(), 3u) << "the buttons are there to stand clear of";
    for (const auto& [name, box] : others)
        EXPECT_FALSE(panel.meets(box)) << name << " " << box.min.x << "," << box.min.y << " to " << box.max.x << ","
                                       << box.max.y;
}

TEST_F(QuestPlay, AWonLevelCountsAsWonWithoutTheFireHelperOnlyWhenTheHelperWasThereAndUnused)
{
    Achievement* noHelper = GameAchievements::getSingleton()->get(GameAchievements::kGameWithoutFireHelper);
    ASSERT_NE(noHelper, nullptr);
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0));
    struct Case
    {
        bool available;
        bool used;
        int counted;
    };
    for (const Case& c : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "available " << c.available << ", used " << c.used);
        mProperties->getStats().mData.mAvailableFire = c.available;
        const auto before = noHelper->mCounter;
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        field().mFireHelperUsed = c.used;
        ASSERT_NO_FATAL_FAILURE(winField());
        ASSERT_NO_FATAL_FAILURE(continueFromStats());
        EXPECT_EQ(noHelper->mCounter, before + c.counted);
        // The same level again from its field.
        mState->restartLevel();
        ASSERT_EQ(state(), QS::kGamefield);
    }
}

} // namespace
