// The third field objects played headless on their levels of ours: aimed moves where each kind
// wants them (beside a channel's ice, at a path's front, on blue chips, along the moving chip's
// road) until the level is won, a save in the middle reloaded, and a level lost when its moves
// run out; spiders spared by aimed moves; the parking and the cloud under the hint's moves; the puzzle's levels 4_7 and
// 4_8 build and play their kinds.
#include "game/game_elements/field_objects/cars_game_element.h"
#include "game/game_elements/field_objects/darkness_game_element.h"
#include "game/game_elements/field_objects/moving_chip_game_element.h"
#include "game/game_elements/field_objects/path_game_element.h"
#include "game/game_elements/field_objects/path_two_game_element.h"
#include "game/game_elements/field_objects/spider_game_element.h"
#include "game/game_elements/field_objects/vata_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/scene_progress_with_ribbons.h"
#include "game/game_field/cell.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include "animationeditor/marker.h"

#include "field_object_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using field_object_test::Cell2;

class FieldObjects3Level : public field_object_test::FieldObjectLevel
{
protected:
    PathGameElement* water() const { return element<PathGameElement>("PathGameElement"); }
    PathTwoGameElement* path() const { return element<PathTwoGameElement>("PathTwoGameElement"); }
    DarknessGameElement* darkness() const { return element<DarknessGameElement>("DarknessGameElement"); }
    MovingChipGameElement* fish() const { return element<MovingChipGameElement>("MovingChipGameElement"); }
    bool besideIce(const Cell2& cell) const { return field_object_test::besideIce(*water(), cell); }
    bool atTheFront(const Cell2& cell) const { return field_object_test::atPathFront(*path(), cell); }
    bool ofColour(const Cell2& cell, int group) const { return field_object_test::ofColour(*field, cell, group); }
    int fishColour() const { return field_object_test::movingChipColour(*fish()); }
    // Beside the active front and nearer its path's end than any of the front's cells: the path
    // carried toward its end rather than round about (the begin cell before it starts).
    bool nearerTheEnd(const Cell2& cell) const
    {
        const PathTwoGameElement* element = path();
        if (!element->activePath)
            return atTheFront(cell);
        const Cell2 end = element->activePath->mEnd;
        auto distance = [&](const Cell2& c) { return std::abs(c.x - end.x) + std::abs(c.y - end.y); };
        int nearest = 1 << 20;
        for (const Cell2& front : element->activePath->mLastCells)
            nearest = std::min(nearest, distance(front));
        return atTheFront(cell) && distance(cell) < nearest;
    }
    bool spared(const Cell2& c) const
    {
        return field_object_test::clearOfSpiders(*element<SpiderGameElement>("SpiderGameElement"), c);
    }
    // What the aiming player of a kind's level of ours wants; nothing (the hint's move) for the
    // kinds that ask nothing of the player.
    field_object_test::Wanted wantedBy(const std::string& kind) const
    {
        if (kind == "PathGameElement")
            return [this](const Cell2& c) { return besideIce(c); };
        if (kind == "PathTwoGameElement")
            return [this](const Cell2& c) { return nearerTheEnd(c); };
        if (kind == "DarknessGameElement")
            return [this](const Cell2& c) { return ofColour(c, 5); };
        if (kind == "MovingChipGameElement")
            return [this](const Cell2& c) { return ofColour(c, fishColour()); };
        if (kind == "SpiderGameElement")
            return [this](const Cell2& c) { return spared(c); };
        return [](const Cell2&) { return false; };
    }
    // What a kind keeps across a save, in words; and whether its trigger hears the chips.
    std::string stateOf(const std::string& kind) const
    {
        auto cells = [](const std::vector<Cell2>& list) {
            std::string text;
            for (const Cell2& c : list)
                text += std::to_string(c.x) + "," + std::to_string(c.y) + " ";
            return text;
        };
        if (kind == "PathGameElement")
            return cells(water()->mTargetsList[0].mHitCells);
        if (kind == "PathTwoGameElement")
            return path()->activePath ? cells(path()->activePath->mLastCells) : "not started";
        if (kind == "DarknessGameElement")
            // The save writes the radius to a few decimals.
            return std::to_string(std::lround(darkness()->mLightningRadius * 100.0f)) + ", " +
                   std::to_string(darkness()->mHiddenObjects.size()) + " hidden";
        if (kind == "MovingChipGameElement")
        {
            const Cell* at = field->getCell(fish()->mChipCell.x, fish()->mChipCell.y);
            int chips = 0;
            for (int row = 1; row <= field->gridHeight; ++row)
                for (int column = 0; column < field->gridWidth; ++column)
                {
                    const Cell* cell = field->getCell(column, row);
                    chips += cell && cell->chip && cell->chip->mPrototypeName == "DontFall_1" ? 1 : 0;
                }
            return cells({fish()->mChipCell}) + (at && at->chip ? at->chip->mPrototypeName : "no chip") + ", " +
                   std::to_string(chips) + " on the board";
        }
        if (kind == "SpiderGameElement")
        {
            std::vector<Cell2> living;
            for (const auto& spider : element<SpiderGameElement>("SpiderGameElement")->mSpiders)
                if (!spider.dead && spider.cell)
                    living.push_back({static_cast<int>(spider.x), static_cast<int>(spider.y)});
            return cells(living) + std::to_string(element<SpiderGameElement>("SpiderGameElement")->mSpiderCount);
        }
        return ""; // the parking and the cloud start over from the file after a load
    }
    bool hears(const std::string& kind) const
    {
        if (kind == "PathGameElement")
            return water()->mChipDestroyTrigger->mActive;
        if (kind == "PathTwoGameElement")
            return path()->mTrigger->mActive;
        if (kind == "DarknessGameElement")
            return darkness()->mTrigger->mActive;
        if (kind == "MovingChipGameElement")
            return fish()->mTrigger->mActive;
        if (kind == "SpiderGameElement")
            return element<SpiderGameElement>("SpiderGameElement")->mTrigger->mActive;
        if (kind == "CarsGameElement")
            return element<CarsGameElement>("CarsGameElement")->mTrigger->mActive;
        return element<VataGameElement>("VataGameElement")->mTrigger->mActive;
    }
    // The field as a save game holds it (its board and its elements), loaded into the level
    // started again; the board is shown once the caller has looked at what was loaded.
    void loadSavedField(const std::string& level)
    {
        SaveGameOutputSerializer out;
        out.appendRoot();
        out.saveObject("field", *field);
        const std::string saved = out.printText();
        ASSERT_NO_FATAL_FAILURE(start(level, false));
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved), "field.dat"), 0);
        ASSERT_EQ(in.loadObject("field", *field), 0);
    }
    void showLoadedField()
    {
        for (int i = 0; i < 600 && field->mAppearancePhase != 3; ++i)
        {
            mode->mGamefieldAlpha = std::min(1.0f, mode->mGamefieldAlpha + 2.0f * goal_test::kFrame);
            frame();
        }
        run(1.0f);
    }
    template <class Wanted> int playAimed(int most, Wanted&& wanted)
    {
        int moves = 0;
        for (; moves < most && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        {
            const std::uint32_t before = field->mFieldController->mMoveCounter;
            aimedMove(wanted);
            // The aimed pair may hold a cell no click takes (under a spider or the moving chip):
            // the hint's move then, as a player would make one.
            if (!HasFatalFailure() && field->mFieldController->mMoveCounter == before && !field->isLevelCompleted())
                move();
            if (HasFatalFailure())
                break;
        }
        return moves;
    }
};

TEST_F(FieldObjects3Level, TheWaterChannelIsOpenedStepByStepUntilTheLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_water_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(water(), nullptr);
    ASSERT_EQ(water()->mTargetsList.size(), 1u);
    for (const auto& step : water()->mTargetsList[0].mSteps)
    {
        EXPECT_TRUE(field->getCell(step.column, step.row)->empty);
        EXPECT_EQ(field->getCell(step.column, step.row)->chip, nullptr) << "no chip stands in the ice";
    }
    const int moves = playAimed(40, [&](const Cell2& c) { return besideIce(c); });
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, " << water()->mTargetsList[0].mHitCells.size() << " open";
    EXPECT_FLOAT_EQ(water()->getProgress(), 1.0f);
    EXPECT_FALSE(log.hasError());
}

TEST_F(FieldObjects3Level, ASavedChannelComesBackOpenWhereItWasAndPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(start("level_water_xml"));
    for (int i = 0; i < 12 && water()->mTargetsList[0].mHitCells.size() < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& c) { return besideIce(c); }));
    const auto open = water()->mTargetsList[0].mHitCells;
    ASSERT_GE(open.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_water_xml"));
    EXPECT_EQ(water()->mTargetsList[0].mHitCells, open);
    EXPECT_TRUE(water()->mChipDestroyTrigger->mActive) << "the loaded channel still hears its chips";
}

TEST_F(FieldObjects3Level, TheWalkedPathIsCarriedAcrossTheField)
{
    ASSERT_NO_FATAL_FAILURE(start("level_walked_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(path(), nullptr);
    const int moves = playAimed(40, [&](const Cell2& c) { return atTheFront(c); });
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves";
    EXPECT_TRUE(path()->mPathList[0].mCompleted);
}

TEST_F(FieldObjects3Level, ASavedPathGoesOnFromItsFront)
{
    ASSERT_NO_FATAL_FAILURE(start("level_walked_xml"));
    for (int i = 0; i < 10 && (!path()->activePath || path()->activePath->mLastCells.size() < 2); ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& c) { return atTheFront(c); }));
    ASSERT_NE(path()->activePath, nullptr);
    const auto front = path()->activePath->mLastCells;
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_walked_xml"));
    ASSERT_NE(path()->activePath, nullptr);
    EXPECT_EQ(path()->activePath->mLastCells, front);
    EXPECT_TRUE(path()->mTrigger->mActive);
}

TEST_F(FieldObjects3Level, BlueChipsLightTheDarknessUntilEveryObjectIsFound)
{
    ASSERT_NO_FATAL_FAILURE(useBackScene("darkness_back_xml"));
    ASSERT_NO_FATAL_FAILURE(start("level_darkness_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(darkness(), nullptr);
    ASSERT_NE(darkness()->mProgress, nullptr);
    EXPECT_EQ(darkness()->mHiddenObjects.size(), 3u);
    const int moves = playAimed(40, [&](const Cell2& c) { return ofColour(c, 5); });
    run(3.0f);
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, radius " << darkness()->mLightningRadius;
    EXPECT_TRUE(darkness()->mHiddenObjects.empty());
    const AE::Marker* shown = backScene->getChildren().front()->findMarker("HiddenObject3Appear");
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->getState(), AE::Marker::kStopped);
    EXPECT_FALSE(log.hasError());

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_darkness_xml"));
    EXPECT_TRUE(darkness()->mHiddenObjects.empty()) << "a load above every radius shows nothing again";
}

TEST_F(FieldObjects3Level, TheMovingChipIsSteeredAlongItsRoadToTheFinish)
{
    ASSERT_NO_FATAL_FAILURE(start("level_moving_chip_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(fish(), nullptr);
    EXPECT_EQ(fish()->mChipCell, (Cell2{1, 6}));
    EXPECT_EQ(field->getCell(1, 6)->chip->mPrototypeName, "DontFall_1");
    const int moves = playAimed(40, [&](const Cell2& c) { return ofColour(c, fishColour()); });
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, at " << fish()->mChipCell.x << "," << fish()->mChipCell.y;
    EXPECT_EQ(fish()->mChipCell, (Cell2{5, 4}));
    const Cell* finish = field->getCell(5, 4);
    ASSERT_NE(finish->chip, nullptr);
    EXPECT_EQ(finish->chip->mPrototypeName, "DontFall_1") << "the chip stands where the element says";
    EXPECT_FALSE(log.hasError());
}

// Each level of ours starts without a point or a destroyed chip to the player, also when the level's
// hint holds the elements back while the board settles (cells a kind takes at its start take no
// falling chip meanwhile); the moving chip stands on its start.
TEST_F(FieldObjects3Level, EachLevelStartsWithoutScoringAlsoBehindTheHint)
{
    for (const char* level : {"level_water_xml", "level_walked_xml", "level_darkness_xml", "level_moving_chip_xml",
                              "level_spiders_xml", "level_parking_xml", "level_drifting_xml"})
        for (const bool heldByTheHint : {false, true})
        {
            SCOPED_TRACE(std::string(level) + (heldByTheHint ? ", held by the hint" : ", at once"));
            mode.reset();
            backScene.reset();
            if (std::string(level) == "level_darkness_xml")
            {
                ASSERT_NO_FATAL_FAILURE(useBackScene("darkness_back_xml"));
            }
            ASSERT_NO_FATAL_FAILURE(start(level, false));
            field->workingGrid()->mElementsDisabled = heldByTheHint; // as the hint window holds them
            for (int i = 0; i < 300; ++i)
            {
                mode->mGamefieldAlpha = std::min(1.0f, mode->mGamefieldAlpha + 2.0f * goal_test::kFrame);
                frame();
            }
            EXPECT_EQ(elements()->mActivated, !heldByTheHint);
            field->workingGrid()->mElementsDisabled = false;
            run(4.0f);
            ASSERT_TRUE(elements()->mActivated);
            EXPECT_EQ(field->mGamePoints, 0u);
            EXPECT_EQ(std::accumulate(std::begin(field->mDestroyedChips), std::end(field->mDestroyedChips), 0u), 0u);
            if (fish())
            {
                const Cell* at = field->getCell(1, 6);
                ASSERT_TRUE(at->chip);
                EXPECT_EQ(at->chip->mPrototypeName, "DontFall_1");
            }
        }
}

TEST_F(FieldObjects3Level, SpidersSparedByThePlayerClimbUntilOneReachesTheTop)
{
    ASSERT_NO_FATAL_FAILURE(start("level_spiders_xml"));
    goal->progress = 1.0f;
    auto* spiders = element<SpiderGameElement>("SpiderGameElement");
    ASSERT_NE(spiders, nullptr);
    ASSERT_FALSE(spiders->mSpiders.empty());
    // Lines away from the spiders' columns below them, as a player would spare them.
    const int moves = playAimed(40, [&](const Cell2& c) { return spared(c); });
    std::string rows;
    for (const auto& spider : spiders->mSpiders)
        rows += spider.dead ? "x " : std::to_string(static_cast<int>(spider.y)) + " ";
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, spiders at rows " << rows;
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_spiders_xml"));
    spiders = element<SpiderGameElement>("SpiderGameElement");
    EXPECT_FALSE(spiders->mSpiders.empty()) << "spiders after the load";
}

TEST_F(FieldObjects3Level, TheParkingAndTheCloudFollowTheMovesWhileTheChipsDecide)
{
    ASSERT_NO_FATAL_FAILURE(start("level_parking_xml"));
    auto* cars = element<CarsGameElement>("CarsGameElement");
    ASSERT_NE(cars, nullptr);
    ASSERT_EQ(cars->mCars.size(), 4u);
    ASSERT_NE(cars->mParkingScene, nullptr);
    std::vector<Cell2> before;
    for (const auto& car : cars->mCars)
        before.push_back({car.x, car.y});
    bool moved = false;
    for (int i = 0; i < 40 && !field->isLevelCompleted(); ++i)
    {
        ASSERT_NO_FATAL_FAILURE(move());
        for (std::size_t k = 0; k < before.size(); ++k)
            moved = moved || before[k] != Cell2{cars->mCars[k].x, cars->mCars[k].y};
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(field->isLevelCompleted()) << "the chip counter decides; the parking never holds the level back";

    ASSERT_NO_FATAL_FAILURE(start("level_drifting_xml"));
    auto* cloud = element<VataGameElement>("VataGameElement");
    ASSERT_NE(cloud, nullptr);
    ASSERT_NE(cloud->mNode, nullptr);
    for (int i = 0; i < 40 && !field->isLevelCompleted(); ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_NE(cloud->mBalance, 0.0f);
    EXPECT_LE(std::abs(cloud->mNode->getWorldPosition().x - cloud->mStartPosition.x), VataGameElement::kReach);
    EXPECT_TRUE(field->isLevelCompleted());
    EXPECT_FALSE(log.hasError());
}

// Each kind's level of ours saved in the middle as a save game holds it (board and elements),
// loaded into the level started again: the kind is where it was, still hears the chips and goes on
// with the next moves.
TEST_F(FieldObjects3Level, EachLevelSavedInTheMiddleLoadsWhereItWasAndPlaysOn)
{
    struct Case
    {
        const char* level;
        const char* kind;
        const char* backScene; // or null
        int movesBeforeTheSave;
    };
    const Case cases[] = {
        {"level_water_xml", "PathGameElement", nullptr, 3},
        {"level_walked_xml", "PathTwoGameElement", nullptr, 3},
        {"level_darkness_xml", "DarknessGameElement", "darkness_back_xml", 3},
        {"level_moving_chip_xml", "MovingChipGameElement", nullptr, 5},
        {"level_spiders_xml", "SpiderGameElement", nullptr, 4},
        {"level_parking_xml", "CarsGameElement", nullptr, 1},
        {"level_drifting_xml", "VataGameElement", nullptr, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        mode.reset();
        backScene.reset();
        if (c.backScene)
        {
            ASSERT_NO_FATAL_FAILURE(useBackScene(c.backScene));
        }
        ASSERT_NO_FATAL_FAILURE(start(c.level));
        goal->progress = 1.0f;
        ASSERT_NE(element<IGameElement>(c.kind), nullptr);
        const field_object_test::Wanted wanted = wantedBy(c.kind);
        // At least the case's moves, and on until the kind has moved from where it started.
        const std::string started = stateOf(c.kind);
        for (int moves = 0; moves < 10 && !field->isLevelCompleted() &&
                            (moves < c.movesBeforeTheSave || (!started.empty() && stateOf(c.kind) == started));
             ++moves)
            ASSERT_EQ(playAimed(1, wanted), 1);
        ASSERT_FALSE(field->isLevelCompleted()) << "still in the middle";
        const std::string state = stateOf(c.kind);
        if (!started.empty())
        {
            ASSERT_NE(state, started) << "the kind has moved before the save";
        }
        const int left = element<ActionsCounterGameElement>("ActionsCounterGameElement")->mActionsCount;

        ASSERT_NO_FATAL_FAILURE(loadSavedField(c.level));
        EXPECT_EQ(stateOf(c.kind), state);
        EXPECT_EQ(element<ActionsCounterGameElement>("ActionsCounterGameElement")->mActionsCount, left);
        ASSERT_NO_FATAL_FAILURE(showLoadedField());
        EXPECT_TRUE(hears(c.kind)) << "the loaded kind still hears the chips";
        goal->progress = 1.0f;
        // Played on: the kind acts on the moves after the load (the parking and the cloud, which
        // keep nothing, leave the chip goal to decide the level).
        for (int moves = 0; moves < left && !field->isLevelCompleted() && !mode->mLevelFailed && stateOf(c.kind) == state;
             ++moves)
            ASSERT_EQ(playAimed(1, wanted), 1);
        if (!state.empty())
            EXPECT_NE(stateOf(c.kind), state) << "the loaded kind goes on";
        else
        {
            playAimed(left, wanted);
            run(3.0f);
            EXPECT_TRUE(field->isLevelCompleted() && !mode->mLevelFailed);
        }
        EXPECT_FALSE(log.hasError());
    }
}

TEST_F(FieldObjects3Level, RunningOutOfMovesLosesTheWaterLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_water_xml", 2));
    EXPECT_LT(water()->getProgress(), 1.0f);
}

// The puzzle's levels 4_7 and 4_8: built, not skipped, and won within their time (a move every
// four seconds) by a player who aims at what each kind wants.
TEST_F(FieldObjects3Level, ThePuzzleLevelsOfStageFourAreWonByAimedMoves)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_4_7_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    ASSERT_NE(water(), nullptr);
    EXPECT_EQ(water()->mTargetsList[0].mSteps.size(), 4u);
    EXPECT_NE(water()->mGatesScene, nullptr);
    // Ice first, then whatever the hint shows (the chip goal).
    int moves = playAimed(45, [&](const Cell2& c) { return water()->getProgress() < 1.0f && besideIce(c); });
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, water " << water()->getProgress() << ", failed "
                                           << mode->mLevelFailed;
    EXPECT_FALSE(mode->mLevelFailed);

    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_4_8_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(path(), nullptr);
    ASSERT_NE(darkness(), nullptr);
    ASSERT_NE(element<VataGameElement>("VataGameElement"), nullptr);
    EXPECT_NE(darkness()->mProgress, nullptr);
    moves = playAimed(75, [&](const Cell2& c) {
        if (path()->getProgress() < 1.0f)
            return atTheFront(c);
        return darkness()->getProgress() < 1.0f && ofColour(c, 5);
    });
    run(3.0f);
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, path " << path()->getProgress() << ", light "
                                           << darkness()->getProgress();
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_FALSE(log.hasError());
}

} // namespace
