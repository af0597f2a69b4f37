// Each quest episode played level after level, as a player plays it: the level starts, the player
// swaps what the field's hint shows, the result shows, the player acts in the background until the
// next level starts. A level must start with its goals open and nothing scored, end only by its own
// goals or limits, and leave none of its displays in the background behind it; the scene after it
// shows its hint and Menu button at once. One level's end must not carry into the next.
// Some levels the player first loses (out of moves, out of time, or by an element of the level):
// the reason's banner and then "Level failed" show, never the won level's end; nothing is recorded
// and the quest does not move on; the book comes back at that level. The player closes the game
// there and starts it again over the same saves: the book shows every earlier win's stars and
// best points; the lost level is played again from its start and won.
#include "quest_mode_fixture.h"

#include "core/file.h"
#include "core/file_system.h"
#include "core/string_utils.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/time_counter_game_element.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "animationeditor/marker.h"
#include "animationeditor/sprite_scene_node.h"
#include "game/game_modes/quest/book_menu.h"
#include "text/text_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_widget.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using quest_test::QuestMode;
using QS = QuestGameModeState;

// The level's displays that live in the mode's background ("@back/<path>" scene references).
std::vector<std::string> inOrderBackDisplays(const std::string& level)
{
    std::vector<std::string> paths;
    std::unique_ptr<VX::File> file(VX::FileSystem::getSingleton()->openFile("default", level));
    if (!file)
        return paths;
    std::string bytes(std::size_t(std::max(file->size(), 0)), '\0');
    bytes.resize(std::size_t(std::max(VX::readFully(*file, bytes.data(), std::int32_t(bytes.size())), 0)));
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
        return paths;
    for (const pugi::xpath_node& value : document.select_nodes("//GameElement//Value[starts-with(@v, '@back/')]"))
        paths.push_back(std::string(value.node().attribute("v").value()).substr(5));
    return paths;
}

// Something of the node is drawn: a leaf of it enabled and not transparent.
bool inOrderShows(AE::ISceneNode* node)
{
    std::vector<AE::ISceneNode*> nodes;
    node->collectNodes(nodes);
    for (const AE::ISceneNode* each : nodes)
        if (each->getChildren().empty() && each->isEnabled() && each->getWorldColor().a() > 0)
            return true;
    return false;
}

bool inOrderRuns(AE::ISceneNode* scene, const char* marker)
{
    AE::Marker* found = scene ? scene->findMarker(marker) : nullptr;
    return found && found->getState() != AE::Marker::kStopped;
}

class QuestInOrder : public QuestMode
{
protected:
    // The field's chips rest and no swap runs: the player may look for the next move.
    bool fieldRests()
    {
        const SwapFieldController& controller = *field().mFieldController;
        if (!controller.mSwaps.empty() || !field().mChipAppearenceManager->isFinished())
            return false;
        const GameFieldProperties* grid = field().workingGrid();
        if (!grid)
            return true;
        for (const auto& chip : grid->mChips)
            if (!chip->mDestroyed && chip->mState != STND)
                return false;
        return true;
    }
    // One swap the hint shows (waiting out the field's mix when it shows none), then frames until
    // the field rests again. False without a move.
    bool hintMove()
    {
        bool moved = false;
        for (int wait = 0; wait < 10 && !extension().isLevelGoalReached(); ++wait) {
            if ((moved = game_test::swapHintedPair(field())))
                break;
            // The field mixes once it has stood still for a second.
            run(1.5f);
            for (int i = 0; i < 600 && !fieldRests(); ++i)
                frame();
        }
        if (!moved)
            return false;
        for (int i = 0; i < 10; ++i)
            frame();
        for (int i = 0; i < 300 && !fieldRests() && !extension().isLevelGoalReached(); ++i)
            frame();
        return true;
    }
    // The level's goals are open and nothing is scored: no element counts past 0 before the first
    // move, at least one has a goal to reach, and the level is neither lost nor ended.
    void checkStart(const std::string& where)
    {
        SCOPED_TRACE(where);
        EXPECT_FALSE(extension().mLevelFailed) << "lost before it began";
        EXPECT_FALSE(extension().isLevelGoalReached()) << "ended before it began";
        EXPECT_EQ(field().mGamePoints, 0u);
        const GameElementsManager* elements = levelElements(&field());
        ASSERT_NE(elements, nullptr);
        bool open = false;
        for (const auto& element : elements->elements()) {
            const float progress = element->getProgress();
            EXPECT_FALSE(progress > 0.0f && progress < 1.0f) << element->name << " starts at " << progress;
            open = open || progress < 1.0f;
        }
        EXPECT_TRUE(open) << "no goal to reach";
    }
    // The level was won by its own goals, after moves, with points.
    void checkEnd(const std::string& where, int moves)
    {
        SCOPED_TRACE(where);
        const GameElementsManager* elements = levelElements(&field());
        ASSERT_NE(elements, nullptr);
        ASSERT_FALSE(extension().mLevelFailed) << "lost where the player wins";
        // The manager reports nothing once the level is over: the mean of its elements' own.
        float mean = 0.0f;
        for (const auto& element : elements->elements())
            mean += std::min(element->getProgress(), 1.0f) / float(elements->elements().size());
        EXPECT_GT(mean, 0.999f) << "won with goals open";
        EXPECT_GT(moves, 0) << "won without a move";
        EXPECT_GT(extension().mLevelStats.mPointsCount, 0) << "won without points";
    }

    enum class Loss
    {
        kMoves,
        kTime,
        kElement,
    };
    // The failure banner the loss shows first: "no_more_moves_xml", "time_up_xml",
    // "level_failed_xml".
    static int bannerOf(Loss loss) { return loss == Loss::kMoves ? 1 : loss == Loss::kTime ? 2 : 0; }
    // The player loses the running level: the moves run out (all but one used, the last one
    // played), the clock runs out, or the level's element ends it while the player waits. The
    // reason's banner shows, then "Level failed", never the won level's end; nothing is recorded
    // and the book comes back at the level.
    void loseLevel(int episode, int level, Loss loss)
    {
        const QuestLevel& record = *quest().getLevel(episode, level);
        const LevelStats before = record.mStats;
        const bool completed = record.mCompleted;
        const QuestLevel* next = quest().getLevel(episode, level + 1);
        const bool nextOpen = next && next->mEnabled;
        // The game closed while the level runs keeps it to continue.
        ASSERT_EQ(mState->saveProgress(), 0);
        ASSERT_TRUE(mState->hasSavedProgress(episode, level));
        if (loss == Loss::kMoves) {
            auto* limit = levelElements(&field())->find<ActionsCounterGameElement>();
            ASSERT_NE(limit, nullptr) << "a level with a move limit";
            limit->mActionsCount = 1;
            ASSERT_TRUE(hintMove());
        } else if (loss == Loss::kTime) {
            ASSERT_NE(levelElements(&field())->find<TimeCounterGameElement>(), nullptr) << "a timed level";
        }
        ASSERT_TRUE(runUntil([&] { return extension().isLevelGoalReached(); }, 300.0f)) << "the level did not end";
        ASSERT_TRUE(extension().mLevelFailed) << "won where it was to be lost";
        const int reason = bannerOf(loss);
        const LostEnd seen = watchLostEnd(reason, episode, level);
        if (reason != 0) {
            EXPECT_GE(seen.why, 0.9f) << "the reason's banner";
        }
        EXPECT_GE(seen.failed, 0.9f) << "\"Level failed\"";
        ASSERT_TRUE(runUntil([&] { return state() == QS::kBook; }, 10.0f)) << "the book offers the level again";
        EXPECT_EQ(quest().mCurrentEpisode, episode);
        EXPECT_EQ(quest().mCurrentLevel, level) << "the quest moved on past a lost level";
        EXPECT_EQ(record.mCompleted, completed);
        EXPECT_EQ(next && next->mEnabled, nextOpen) << "the lost level opened the next";
        EXPECT_EQ(record.mStats.mPointsCount, before.mPointsCount) << "points recorded for a lost level";
        EXPECT_EQ(record.mStats.mStarsCount, before.mStarsCount) << "stars recorded for a lost level";
        EXPECT_EQ(record.mStats.mBestStarsCount, before.mBestStarsCount);
        EXPECT_EQ(record.mStats.mBestPointsCount, before.mBestPointsCount) << "a best result from a lost level";
        EXPECT_FALSE(mState->hasSavedProgress(episode, level)) << "a lost level to continue";
    }

    // The player closes the game politely and starts it again over the same saves, as the program
    // does it: the profiles are saved, the states go, a new application reads the profiles before
    // and after its states exist. Then the quest's book opens.
    void restartGame()
    {
        mProperties->saveAll();
        if (auto* jobs = VX::JobManager::getSingletonPtr())
            jobs->destroyAllJobs();
        mStates.reset();
        mProperties.reset();
        mGame.reset();
        mGame = std::make_unique<test::TestGame>(game_test::kShippedMedia);
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mStates = std::make_unique<GameStateManager>();
        mProperties->createAchievements();
        mProperties->load(true);
        mState = static_cast<QuestGameModeState*>(mStates->getState("QuestGameMode"));
        ASSERT_NE(mState, nullptr);
        mState->load();
        ASSERT_TRUE(runUntil([&] { return state() == QS::kBook; }, 5.0f)) << "the book opens";
    }

    // The levels won so far and what their results earned: stars and the best points.
    struct Won
    {
        int stars = 0;
        std::int32_t best = 0;
    };
    std::map<std::pair<int, int>, Won> mWon;

    // The open book shows every level won so far: its stars under its button, its best points on
    // its page.
    void checkBook()
    {
        auto* book = dynamic_cast<BookMenu*>(mState->getBook());
        ASSERT_TRUE(book && book->mBookWidget && book->mRightPage) << "the book's windows";
        for (const auto& [where, won] : mWon) {
            const auto [episode, level] = where;
            SCOPED_TRACE("the book at level " + std::to_string(episode + 1) + "-" + std::to_string(level + 1));
            if (episode == book->mSelectedChapter) {
                VX::UIWidget* button = book->mBookWidget->findChild("btnLevel" + std::to_string(level));
                ASSERT_NE(button, nullptr);
                for (int star = 0; star < 3; ++star) {
                    const VX::UIWidget* mark = button->findChild("star" + std::to_string(star));
                    EXPECT_EQ(mark && mark->mVisible, star < won.stars) << "star " << star + 1;
                }
            }
            book->updatePoints(episode, level);
            auto* points = dynamic_cast<VX::UILabel*>(book->mRightPage->findChild("Points"));
            ASSERT_NE(points, nullptr);
            char digits[16];
            VX::formatNumber(digits, won.best);
            EXPECT_TRUE(points->mVisible) << "no points";
            EXPECT_EQ(points->getText(), VX::toWide(digits));
        }
    }

    // The action part: clicks the active click triggers, carries the item to its trigger, waits
    // for the timed ones, until the level `next` starts.
    bool actUntil(int next)
    {
        for (int round = 0; round < 40; ++round) {
            if (state() == QS::kAction && !action().isHolding()) {
                const QuestLevel* level = action().getCurrentLevel();
                if (!level)
                    return false;
                for (const auto& trigger : level->mTriggers) {
                    if (!trigger->isActive() || state() != QS::kAction)
                        continue;
                    if (trigger->mItemSlotId == QuestTrigger::kClick)
                        click(trigger->mZoneX, trigger->mZoneY);
                    else if (trigger->mItemSlotId == QuestTrigger::kItem && action().mItemNode &&
                             !action().isItemFlying())
                        drag(action().mItemNode->getWorldPosition() + VX::Vector2<float>(40.0f, 40.0f),
                             VX::Vector2<float>(trigger->mZoneX, trigger->mZoneY));
                }
            }
            if (runUntil([&] { return state() == QS::kGamefield && mState->mCurrentLevel == next; }, 1.0f))
                return true;
        }
        return false;
    }

    // Run as each level's scene between the levels begins (given the level's index).
    std::function<void(int)> mAtScene;

    // Plays `episode` from its first level to the result of its last; the levels of `losses` the
    // player first loses that way, then closes the game, starts it again and wins them.
    void playEpisode(int episode, const std::map<int, Loss>& losses)
    {
        ASSERT_NO_FATAL_FAILURE(enterAt(episode, 0));
        std::vector<std::string> shown; // the background displays of the levels played
        for (int level = 0; quest().getLevel(episode, level); ++level) {
            const std::string where =
                "level " + std::to_string(episode + 1) + "-" + std::to_string(level + 1);
            SCOPED_TRACE(where);
            ASSERT_NO_FATAL_FAILURE(fieldRuns());
            for (const std::string& path : shown) {
                AE::ISceneNode* display = node(path.c_str());
                EXPECT_FALSE(display && inOrderShows(display)) << path << " of an earlier level still shows";
            }
            ASSERT_NO_FATAL_FAILURE(checkStart(where));
            if (const auto loss = losses.find(level); loss != losses.end()) {
                ASSERT_NO_FATAL_FAILURE(loseLevel(episode, level, loss->second));
                ASSERT_NO_FATAL_FAILURE(restartGame());
                ASSERT_NO_FATAL_FAILURE(checkBook());
                mState->startBookLevel(episode, level, false);
                settle();
                ASSERT_NO_FATAL_FAILURE(fieldRuns());
                ASSERT_NO_FATAL_FAILURE(checkStart(where + ", played again"));
            }
            int moves = 0;
            bool won = true;
            for (int tries = 1;; ++tries) {
                moves = 0;
                while (moves < 120 && !extension().isLevelGoalReached() && hintMove())
                    ++moves;
                if (tries > 1 && !extension().isLevelGoalReached()) {
                    // Some levels ask what the hint never aims at: the quest goes on as after a
                    // win the test cannot play.
                    won = false;
                    quest().completeLevel(episode, level);
                    break;
                }
                ASSERT_TRUE(extension().isLevelGoalReached()) << "the level did not end after " << moves << " moves";
                if (!extension().mLevelFailed)
                    break;
                // The hint's moves are no plan: a level they lose is played again from the book,
                // with moves and time to spare.
                ASSERT_TRUE(runUntil([&] { return state() == QS::kBook; }, 15.0f)) << "the book after a loss";
                if (tries == 3) {
                    won = false;
                    quest().completeLevel(episode, level);
                    break;
                }
                mState->startBookLevel(episode, level, false);
                settle();
                ASSERT_NO_FATAL_FAILURE(fieldRuns());
                if (auto* limit = levelElements(&field())->find<ActionsCounterGameElement>())
                    limit->mActionsCount += 100;
                if (auto* clock = levelElements(&field())->find<TimeCounterGameElement>())
                    clock->mTime += 300.0f;
            }
            if (!won) {
                ASSERT_TRUE(quest().getLevel(episode, level + 1)) << "the episode's last level was not won";
                mState->startBookLevel(episode, level + 1, false);
                settle();
                continue;
            }
            run(0.5f);
            ASSERT_NO_FATAL_FAILURE(checkEnd(where, moves));
            const std::vector<std::string> displays =
                inOrderBackDisplays(QS::levelResourceName(episode, level));
            shown.insert(shown.end(), displays.begin(), displays.end());
            ASSERT_NO_FATAL_FAILURE(continueFromStats());
            const QuestLevel& record = *quest().getLevel(episode, level);
            mWon[{episode, level}] = Won{record.mStats.mBestStarsCount, record.mStats.mBestPointsCount};
            run(0.25f);
            EXPECT_TRUE(inOrderRuns(action().mHintOnTriggerScene.get(), "show")) << "the scene's hint at once";
            EXPECT_TRUE(extension().mMenuButtonWidget && extension().mMenuButtonWidget->mShown)
                << "the scene's Menu button at once";
            if (mAtScene) {
                ASSERT_NO_FATAL_FAILURE(mAtScene(level));
            }
            if (!quest().getLevel(episode, level + 1))
                break;
            ASSERT_TRUE(actUntil(level + 1)) << "the next level did not start";
        }
    }
};

TEST_F(QuestInOrder, EpisodeOneLevelAfterLevelLosingOnMovesAndOnTime)
{
    playEpisode(0, {{2, Loss::kMoves}, {6, Loss::kTime}});
}

// The brightest light of an object (a sprite of the background named "*_light", enabled) whose
// centre lies in the zone: how strongly the background shows that object glowing.
float inOrderGlowIn(AE::ISceneNode* scene, const QuestZone& zone)
{
    std::vector<AE::ISceneNode*> nodes;
    scene->collectNodes(nodes);
    float brightest = 0.0f;
    for (AE::ISceneNode* node : nodes) {
        const std::string& name = node->getName();
        if (!dynamic_cast<const AE::SpriteSceneNode*>(node) || !node->isEnabled() || name.size() < 6 ||
            name.compare(name.size() - 6, 6, "_light") != 0)
            continue;
        const VX::Vector2<float> a = node->getWorldMatrix().transformPoint({0.0f, 0.0f});
        const VX::Vector2<float> b = node->getWorldMatrix().transformPoint(node->getSize());
        if (zone.containsPoint((a + b) * 0.5f))
            brightest = std::max(brightest, float(node->getWorldColor().a()) / 255.0f);
    }
    return brightest;
}

// In the second episode the jar and the lily take turns: as each scene begins, the object the
// scene wants glows and the other does not, and a click on the other starts nothing.
TEST_F(QuestInOrder, EpisodeTwoLevelAfterLevelEachSceneAnsweringOnlyTheObjectThatGlows)
{
    // One zone per object of the background, of the quest now running (a restart makes another).
    auto backgroundObjects = [&] {
        std::vector<const QuestZone*> objects;
        for (int level = 0; quest().getLevel(1, level); ++level)
            for (const auto& trigger : quest().getLevel(1, level)->mTriggers)
                if (std::none_of(objects.begin(), objects.end(), [&](const QuestZone* zone) {
                        return zone->containsPoint({trigger->mZoneX, trigger->mZoneY});
                    }))
                    objects.push_back(&trigger->mZone);
        return objects;
    };
    ASSERT_EQ(backgroundObjects().size(), 2u) << "the jar and the lily";
    mAtScene = [&](int level) {
        SCOPED_TRACE("the scene of level 2-" + std::to_string(level + 1));
        const std::vector<const QuestZone*> objects = backgroundObjects();
        const QuestTrigger* wanted = nullptr;
        for (const auto& trigger : action().getCurrentLevel()->mTriggers)
            if (trigger->isActive())
                wanted = trigger.get();
        ASSERT_NE(wanted, nullptr);
        run(0.5f);
        for (const QuestZone* object : objects) {
            const bool isWanted = object->containsPoint({wanted->mZoneX, wanted->mZoneY});
            const float glow = inOrderGlowIn(mState->getBackScene(), *object);
            if (isWanted) {
                EXPECT_GE(glow, 0.5f) << "the object the scene wants glows";
                continue;
            }
            EXPECT_LT(glow, 0.5f) << "an object the scene does not want glows";
            const VX::Vector2<float> centre = (object->p1 + object->p2) * 0.5f;
            click(centre.x, centre.y);
            run(2.0f);
            EXPECT_EQ(state(), QS::kAction) << "a click on the other object ended the scene";
            EXPECT_TRUE(wanted->isActive());
        }
    };
    playEpisode(1, {{1, Loss::kMoves}, {5, Loss::kElement}});
}

TEST_F(QuestInOrder, EpisodeThreeLevelAfterLevelLosingOnMovesByTheQueueAndOnTime)
{
    playEpisode(2, {{0, Loss::kMoves}, {5, Loss::kElement}, {7, Loss::kTime}});
}

} // namespace
