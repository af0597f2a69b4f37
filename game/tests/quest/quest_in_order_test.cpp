// Each quest episode played in one process, level after level, as a player plays it: the level
// starts, the player swaps what the field's hint shows (or, on a timed level, leaves the clock to
// run out), the result shows, the player acts in the background until the next level starts. A
// level must start with its goals open and nothing scored, end only by its own goals or limits,
// and leave none of its displays in the background behind it; the scene after it shows its hint
// and Menu button at once. One level's end must not carry into the next (a lost level made every
// later level end as it began).
#include "quest_mode_fixture.h"

#include "core/file.h"
#include "core/file_system.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/time_counter_game_element.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "animationeditor/marker.h"
#include "animationeditor/sprite_scene_node.h"
#include "ui/ui_widget.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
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

    // Run as each level's scene between the levels begins (given the level's index).
    std::function<void(int)> mAtScene;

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

TEST_F(QuestInOrder, EpisodeOneLevelAfterLevelWithItsTimedLevelLost)
{
    playEpisode(0, 6);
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
    std::vector<const QuestZone*> objects; // one zone per object of the background
    for (int level = 0; quest().getLevel(1, level); ++level)
        for (const auto& trigger : quest().getLevel(1, level)->mTriggers)
            if (std::none_of(objects.begin(), objects.end(), [&](const QuestZone* zone) {
                    return zone->containsPoint({trigger->mZoneX, trigger->mZoneY});
                }))
                objects.push_back(&trigger->mZone);
    ASSERT_EQ(objects.size(), 2u) << "the jar and the lily";
    mAtScene = [&](int level) {
        SCOPED_TRACE("the scene of level 2-" + std::to_string(level + 1));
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
    playEpisode(1, -1);
}

TEST_F(QuestInOrder, EpisodeThreeLevelAfterLevelWithItsTimedLevelLost)
{
    playEpisode(2, 7);
}

} // namespace
