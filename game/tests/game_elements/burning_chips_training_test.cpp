// The burning chips tutorial on the harness field, over a profile of the test's own: on a fresh
// profile the board locks to each guided swap and the level's other elements wait; a chip on a swap
// cell moves the hint on, one 0.3 cells off does not; a profile that has seen it skips it; the
// fire-launch variant holds the level at 0.4 until the fire is launched; a save in a step comes back
// to the same step; and swap zones short of two cells skip their step instead of locking the board.
#include "game/game_elements/arcade/burning_chips_training.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/cell.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/field_shell.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"

#include "clickable_cells.h"
#include "element_harness.h"
#include "test_profile.h"

#include <set>
#include <utility>

namespace {

using element_test::HeldGoal;
using element_test::Cells;
using element_test::everyCell;
using element_test::TestProfile;

std::string frames()
{
    return R"(<Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/><frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="10"><Attributes X="10" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>)";
}

// A hint scene whose four markers each run a child of their own for ten frames.
std::string hintScene()
{
    const char* names[] = {"ShowTrainingHint1", "ShowTrainingHint2", "ShowTrainingHint3", "HideAll"};
    std::string children;
    std::string markers;
    for (int i = 0; i < 4; ++i)
    {
        const std::string node = "part_" + std::to_string(i);
        children += R"(<Object type="Node" name=")" + node + "\">" + frames() + "</Object>";
        markers += std::string("<marker><name>") + names[i] + R"(</name><playList><item name=")" + node +
                   R"(" from="0" to="10"/></playList></marker>)";
    }
    return R"(<Scene><Object type="Node" name="hint"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/><Childs>)" +
           children + "</Childs><markers>" + markers + "</markers></Object></Scene>";
}

std::string zone(const char* name, const std::vector<std::pair<int, int>>& cells)
{
    std::string text = std::string("<Zone name=\"") + name + "\">";
    // A level file's cell row is one less than the field row.
    for (const auto& [x, row] : cells)
        text += "<Cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(row - 1) + "\"/>";
    return text + "</Zone>";
}

const std::vector<std::pair<int, int>> kFirst = {{2, 8}, {2, 9}};
const std::vector<std::pair<int, int>> kSecond = {{1, 8}, {1, 9}};

class BurningChipsTraining : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        mOldShell = getFieldShell();
        setFieldShell(&profile);
        ElementHarness::SetUp();
        data.add("test_training_xml", hintScene());
        extension->mResourcesLoaded = true;
        if (!combo().mProgress)
            combo().mProgress = std::make_unique<ProgressiveScene>();
    }
    void TearDown() override
    {
        ElementHarness::TearDown();
        setFieldShell(mOldShell);
    }

    ComboSystem& combo() const { return *field->mFieldController->mComboSystem; }
    ProgressiveScene& indicator() const { return *combo().mProgress; }

    BurningChipsTrainingGameElement* make(int bonusType, const std::vector<std::pair<int, int>>& first = kFirst,
                                          const std::vector<std::pair<int, int>>& second = kSecond,
                                          const std::string& scene = "test_training_xml")
    {
        return build<BurningChipsTrainingGameElement>(
            "BurningChipsTrainingGameElement", zone("FirstSwap", first) + zone("SecondSwap", second) +
                                                   parameter("HintDialogScene", scene) +
                                                   parameter("Bonus type", std::to_string(bonusType)));
    }
    Cells clickable() const { return element_test::clickableCells(*field); }
    static Cells cellsOf(const std::vector<std::pair<int, int>>& swap) { return Cells(swap.begin(), swap.end()); }
    static AE::Marker::State marker(const BurningChipsTrainingGameElement& tutorial, const char* name)
    {
        const AE::Marker* found = tutorial.mHintScene->getChildren().front()->findMarker(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? found->getState() : AE::Marker::kStopped;
    }
    // The level's elements gone but a held goal, switched on, and every cell clickable again, as at
    // a level's start.
    void freshLevel()
    {
        elements().clear();
        goal = new HeldGoal();
        elements().addElement(goal);
        switchOn(*goal);
        for (int x = 0; x < 9; ++x)
            for (int row = 1; row <= 9; ++row)
                field->getCell(x, row)->mClickable = true;
    }
    int logged(const std::string& fragment) const
    {
        int count = 0;
        for (const std::string& line : log.lines())
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    // The chip of the cell destroyed where it stands, moved by (dx, dy) cells first.
    void destroyOn(std::pair<int, int> cell, float dx = 0.0f, float dy = 0.0f)
    {
        Chip& standing = chip(cell.first, cell.second, 1);
        standing.mPosition.x += dx;
        standing.mPosition.y += dy;
        destroy({&standing});
    }

    TestProfile profile;
    FieldShell* mOldShell = nullptr;
};

TEST_F(BurningChipsTraining, OnAFreshProfileEachSwapLocksTheBoardToItsCellsAndItsChipMovesTheHintOn)
{
    BurningChipsTrainingGameElement* tutorial = make(1);
    ASSERT_NE(tutorial->mHintScene, nullptr);
    EXPECT_TRUE(tutorial->mOwnsHintScene);
    EXPECT_FLOAT_EQ(tutorial->getProgress(), 1.0f) << "nothing runs before the level starts";
    switchOn(*tutorial);

    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFirstSwap);
    EXPECT_EQ(profile.mBonusLevel, 1) << "the profile has seen bonus type 1 now";
    EXPECT_FALSE(goal->mActive) << "the level's other elements wait";
    EXPECT_EQ(clickable(), cellsOf(kFirst));
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint1"), AE::Marker::kPlaying);
    EXPECT_FLOAT_EQ(tutorial->getProgress(), 0.0f);

    // A chip elsewhere, or 0.3 cells or more from a swap cell's centre, is not the swap's.
    struct Miss
    {
        std::pair<int, int> cell;
        float dx, dy;
    };
    for (const Miss& miss : {Miss{{5, 5}, 0.0f, 0.0f}, Miss{{2, 7}, 0.0f, 0.0f}, Miss{{2, 8}, 0.31f, 0.0f},
                             Miss{{2, 9}, 0.0f, -0.3f}, Miss{{2, 8}, 0.22f, -0.22f}})
    {
        SCOPED_TRACE(std::to_string(miss.cell.first) + "," + std::to_string(miss.cell.second));
        destroyOn(miss.cell, miss.dx, miss.dy);
        EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFirstSwap);
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // Just inside the radius: the first swap is made.
    destroyOn({2, 9}, 0.2f, 0.2f);
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kSecondSwap);
    EXPECT_EQ(clickable(), cellsOf(kSecond));
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint1"), AE::Marker::kFinished);
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint2"), AE::Marker::kPlaying);
    EXPECT_FALSE(goal->mActive);
    ASSERT_NO_FATAL_FAILURE(settle());

    destroyOn({2, 9});
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kSecondSwap) << "the first swap's cells are done";
    ASSERT_NO_FATAL_FAILURE(settle());
    destroyOn({1, 8});
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFinished);
    EXPECT_EQ(clickable(), everyCell());
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint2"), AE::Marker::kFinished);
    EXPECT_EQ(marker(*tutorial, "HideAll"), AE::Marker::kPlaying);
    EXPECT_TRUE(goal->mActive) << "the other elements play again";
    EXPECT_FALSE(extension->mPaused) << "only the fire-launch tutorial holds the level";
    EXPECT_FLOAT_EQ(tutorial->getProgress(), 1.0f);
    EXPECT_FALSE(log.contains("Can't find marker", "ERROR"));
}

// A tutorial shows only while its bonus type is above the profile's unlocked level.
TEST_F(BurningChipsTraining, TheElementsListedAfterItWaitAsThoseBeforeItDo)
{
    // The level switches its elements on in file order: one before the tutorial, one after it.
    freshLevel();
    elements().setActive(false);
    BurningChipsTrainingGameElement* tutorial = make(1);
    auto* later = new HeldGoal();
    elements().addElement(later);
    elements().setActive(true);
    elements().update(1.0f / 60.0f);
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFirstSwap);
    EXPECT_FALSE(goal->mActive) << "listed before the tutorial";
    EXPECT_FALSE(later->mActive) << "listed after the tutorial";
}

TEST_F(BurningChipsTraining, AProfileThatHasSeenTheBonusTypeSkipsItsTutorial)
{
    struct Case
    {
        int bonusType, profileLevel;
        bool shown;
        int levelAfter;
    };
    const Case cases[] = {{1, 0, true, 1}, {1, 1, false, 1}, {1, 3, false, 3}, {2, 1, true, 2}, {0, 0, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("bonus type " + std::to_string(c.bonusType) + ", profile " + std::to_string(c.profileLevel));
        freshLevel();
        profile.mBonusLevel = c.profileLevel;
        BurningChipsTrainingGameElement* tutorial = make(c.bonusType);
        switchOn(*tutorial);
        EXPECT_EQ(tutorial->mStage == BurningChipsTrainingGameElement::kFirstSwap, c.shown);
        EXPECT_EQ(goal->mActive, !c.shown);
        EXPECT_EQ(clickable(), c.shown ? cellsOf(kFirst) : everyCell());
        EXPECT_FLOAT_EQ(tutorial->getProgress(), c.shown ? 0.0f : 1.0f);
        EXPECT_EQ(profile.mBonusLevel, c.levelAfter);
    }
}

TEST_F(BurningChipsTraining, TheFireLaunchTutorialHoldsTheLevelAtPointFourUntilTheFireIsLaunched)
{
    BurningChipsTrainingGameElement* tutorial = make(BurningChipsTrainingGameElement::kFireLaunchBonus);
    EXPECT_TRUE(profile.mFire) << "the level that teaches the fire grants it";
    switchOn(*tutorial);
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kSecondSwap);
    EXPECT_FLOAT_EQ(indicator().mValue, 0.32f);
    EXPECT_FLOAT_EQ(indicator().mTargetValue, 0.32f);
    EXPECT_TRUE(goal->mActive) << "the other elements keep running";
    EXPECT_EQ(clickable(), cellsOf(kSecond));
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint1"), AE::Marker::kStopped);
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint2"), AE::Marker::kPlaying);

    destroyOn({1, 9});
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFireLaunch);
    EXPECT_FLOAT_EQ(indicator().mTargetValue, 0.4f);
    EXPECT_TRUE(extension->mPaused);
    EXPECT_FALSE(extension->mPlaying);
    EXPECT_EQ(clickable(), everyCell());
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint3"), AE::Marker::kPlaying);
    EXPECT_FLOAT_EQ(tutorial->getProgress(), 0.0f);

    // The level stays held until the indicator's target falls below 0.2.
    for (const float target : {0.4f, 0.25f, 0.2f})
    {
        indicator().mTargetValue = target;
        tutorial->update(0.1f);
        EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFireLaunch) << target;
    }
    indicator().mTargetValue = 0.19f;
    tutorial->update(0.1f);
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFinished);
    EXPECT_FALSE(extension->mPaused);
    EXPECT_TRUE(extension->mPlaying);
    EXPECT_EQ(marker(*tutorial, "ShowTrainingHint3"), AE::Marker::kFinished);
    EXPECT_EQ(marker(*tutorial, "HideAll"), AE::Marker::kPlaying);
    EXPECT_FLOAT_EQ(tutorial->getProgress(), 1.0f);

    // The same level again: the profile has the fire, the tutorial is skipped.
    BurningChipsTrainingGameElement* again = make(BurningChipsTrainingGameElement::kFireLaunchBonus);
    EXPECT_EQ(again->mBonusType, BurningChipsTrainingGameElement::kSkipped);
    indicator().mTargetValue = 0.0f;
    switchOn(*again);
    EXPECT_EQ(again->mStage, BurningChipsTrainingGameElement::kFinished);
    EXPECT_FLOAT_EQ(indicator().mTargetValue, 0.0f) << "a skipped tutorial leaves the indicator alone";
    EXPECT_FLOAT_EQ(again->getProgress(), 1.0f);
}

// Saved in a step and loaded into a new instance: the same step, the same clickable cells, the
// hint where it was, and the chips of that step still heard.
TEST_F(BurningChipsTraining, ASaveInAStepComesBackToTheSameStepAndStillHearsItsChips)
{
    struct Case
    {
        int bonusType;
        int madeSwaps;
        int stage;
        std::vector<std::pair<int, int>> cells;
        const char* playing;
    };
    const Case cases[] = {
        {1, 0, BurningChipsTrainingGameElement::kFirstSwap, kFirst, "ShowTrainingHint1"},
        {1, 1, BurningChipsTrainingGameElement::kSecondSwap, kSecond, "ShowTrainingHint2"},
        {-1, 0, BurningChipsTrainingGameElement::kSecondSwap, kSecond, "ShowTrainingHint2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("bonus type " + std::to_string(c.bonusType) + " after " + std::to_string(c.madeSwaps) + " swaps");
        profile = TestProfile();
        freshLevel();
        BurningChipsTrainingGameElement* tutorial = make(c.bonusType);
        switchOn(*tutorial);
        if (c.madeSwaps == 1)
            destroyOn(kFirst[0]);
        ASSERT_EQ(tutorial->mStage, c.stage);

        const std::string saved = saveElements();
        for (int x = 0; x < 9; ++x)
            for (int row = 1; row <= 9; ++row)
                field->getCell(x, row)->mClickable = true; // as a new level starts
        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
            goal = new HeldGoal();
            elements().addElement(goal);
            tutorial = make(c.bonusType);
        }));
        EXPECT_EQ(tutorial->mStage, c.stage);
        EXPECT_EQ(clickable(), cellsOf(c.cells));
        EXPECT_EQ(goal->mActive, c.bonusType < 0) << "the waiting elements stay switched off";
        EXPECT_EQ(marker(*tutorial, c.playing), AE::Marker::kPlaying);
        EXPECT_EQ(tutorial->mBonusType, c.bonusType) << "a fire tutorial loaded on a profile that has the fire goes on";

        ASSERT_NO_FATAL_FAILURE(settle());
        destroyOn(c.cells[1]);
        EXPECT_NE(tutorial->mStage, c.stage) << "the loaded step hears its chips";
    }
}

// A swap zone with fewer than two cells has no swap to guide: its step is skipped, and the board
// is never locked on cells the zone does not name.
TEST_F(BurningChipsTraining, ASwapZoneShortOfTwoCellsSkipsItsStep)
{
    struct Case
    {
        std::vector<std::pair<int, int>> first, second;
        int stage;
        Cells cells;
        bool othersWait;
    };
    const Case cases[] = {
        {{{2, 8}}, kSecond, BurningChipsTrainingGameElement::kSecondSwap, cellsOf(kSecond), true},
        {{}, kSecond, BurningChipsTrainingGameElement::kSecondSwap, cellsOf(kSecond), true},
        {kFirst, {{1, 8}}, BurningChipsTrainingGameElement::kFirstSwap, cellsOf(kFirst), true},
        {{}, {}, BurningChipsTrainingGameElement::kFinished, everyCell(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first.size()) + " and " + std::to_string(c.second.size()) + " cells");
        profile = TestProfile();
        freshLevel();
        const int warnings = logged("a swap needs two");
        BurningChipsTrainingGameElement* tutorial = make(1, c.first, c.second);
        EXPECT_EQ(logged("a swap needs two"), warnings + int(c.first.size() < 2) + int(c.second.size() < 2));
        switchOn(*tutorial);
        EXPECT_EQ(tutorial->mStage, c.stage);
        EXPECT_EQ(clickable(), c.cells);
        EXPECT_EQ(goal->mActive, !c.othersWait);
        // The first swap made where there is one: a missing second swap ends the tutorial.
        if (c.stage == BurningChipsTrainingGameElement::kFirstSwap)
        {
            destroyOn(kFirst[1]);
            EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFinished);
            EXPECT_EQ(clickable(), everyCell());
            EXPECT_TRUE(goal->mActive);
        }
        ASSERT_NO_FATAL_FAILURE(settle());
    }
}

TEST_F(BurningChipsTraining, WithoutItsHintSceneTheStepsRunAndTheMissingSceneIsLogged)
{
    BurningChipsTrainingGameElement* tutorial = make(1, kFirst, kSecond, "no_such_scene_xml");
    EXPECT_TRUE(log.contains("\"no_such_scene_xml\" names no scene", "WARNING"));
    EXPECT_EQ(tutorial->mHintScene, nullptr);
    switchOn(*tutorial);
    destroyOn(kFirst[0]);
    ASSERT_NO_FATAL_FAILURE(settle());
    destroyOn(kSecond[0]);
    EXPECT_EQ(tutorial->mStage, BurningChipsTrainingGameElement::kFinished);
    tutorial->update(0.1f);
    tutorial->drawBottomLayers();
    EXPECT_FALSE(log.contains("Can't find marker", "ERROR"));
}

} // namespace
