// Each quest episode played in one process, level after level, as a player plays it: the level
// starts, the player swaps what the field's hint shows (or, on a timed level, leaves the clock to
// run out), the result shows, the player acts in the background until the next level starts. A
// level must start with its goals open and nothing scored, end only by its own goals or limits,
// and leave none of its displays in the background behind it. One level's end must not carry
// into the next (a lost level made every later level end as it began).
#include "quest_mode_fixture.h"

#include "core/file.h"
#include "core/file_system.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/time_counter_game_element.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/quest/quest_trigger.h"

#include <pugixml.hpp>

#include <algorithm>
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
    // The level ended by its own goals (won after moves, with points) or its own limit (lost).
    void checkEnd(const std::string& where, int moves)
    {
        SCOPED_TRACE(where);
        const GameElementsManager* elements = levelElements(&field());
        ASSERT_NE(elements, nullptr);
        // The manager reports nothing once the level is over: the mean of its elements' own.
        float mean = 0.0f;
        for (const auto& element : elements->elements())
            mean += std::min(element->getProgress(), 1.0f) / float(elements->elements().size());
        if (!extension().mLevelFailed) {
            EXPECT_GT(mean, 0.999f) << "won with goals open";
            EXPECT_GT(moves, 0) << "won without a move";
            EXPECT_GT(extension().mLevelStats.mPointsCount, 0) << "won without points";
            return;
        }
        const auto* limit = elements->find<ActionsCounterGameElement>();
        const auto* clock = elements->find<TimeCounterGameElement>();
        EXPECT_TRUE((limit && limit->mActionsCount == 0) || (clock && clock->mTime <= 0.0f))
            << "lost with its limits left";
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

    // Plays `episode` from its first level to the result of its last; the player leaves the clock
    // of level `idle` (a timed one) to run out.
    void playEpisode(int episode, int idle)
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
            int moves = 0;
            if (level == idle) {
                ASSERT_NE(levelElements(&field())->find<TimeCounterGameElement>(), nullptr) << "a timed level";
                runUntil([&] { return extension().isLevelGoalReached(); }, 300.0f);
            } else {
                while (moves < 120 && !extension().isLevelGoalReached() && hintMove())
                    ++moves;
            }
            ASSERT_TRUE(extension().isLevelGoalReached()) << "the level did not end after " << moves << " moves";
            run(0.5f);
            ASSERT_NO_FATAL_FAILURE(checkEnd(where, moves));
            const std::vector<std::string> displays =
                inOrderBackDisplays(QS::levelResourceName(episode, level));
            shown.insert(shown.end(), displays.begin(), displays.end());
            ASSERT_NO_FATAL_FAILURE(continueFromStats());
            if (!quest().getLevel(episode, level + 1))
                break;
            ASSERT_TRUE(actUntil(level + 1)) << "the next level did not start";
        }
    }
};

TEST_F(QuestInOrder, EpisodeOneLevelAfterLevelWithItsTimedLevelLost)
{
    playEpisode(0, 6);
}

TEST_F(QuestInOrder, EpisodeTwoLevelAfterLevel)
{
    playEpisode(1, -1);
}

TEST_F(QuestInOrder, EpisodeThreeLevelAfterLevelWithItsTimedLevelLost)
{
    playEpisode(2, 7);
}

} // namespace
