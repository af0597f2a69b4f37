// The chip pair line on a level of ours over the goals' back scene: two icons show colours, the
// first fitting chip of a move sends comets to an icon, both icons lit take the line a step, a chip
// that fits no open icon while one is lit is a wrong move, and a save keeps the line.
#include "game/game_elements/goals/chip_pair_progress_game_element.h"

#include "animationeditor/marker.h"
#include "game/game_field/chip.h"
#include "game/game_field/tails/random_path_ribbon.h"

#include "goal_level_support.h"

#include <array>
#include <string>
#include <vector>

namespace {

using goal_test::kFrame;
using Line = ChipPairProgressGameElement;

// The tests drive the line by hand. `destroyed` builds a report of chips and passes it to the
// element, `lineFrame` moves the element and the back scene on together, and `states` reads both
// icons at once. Side 0 is the left icon and side 1 the right one. Where a test needs known
// colours it calls `showIcon` after the level's start, and some tests also write the states, the
// position or the pool of free comets directly. The back scene has to be chosen in `SetUp`, before
// a level starts, because the line works on a node of that scene.
class ChipPair : public goal_test::GoalLevel
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so a failed base set-up still
        // returns here. The check after it keeps the back scene from being put on a fixture that
        // is not ready.
        GoalLevel::SetUp();
        if (!HasFatalFailure())
            useBackScene("goal_back_xml");
    }
    Line* line() const { return element<Line>("ChipPairProgressGameElement"); }
    // A report of destroyed chips after a new swap (`newSwap`) or within the same one.
    void destroyed(std::vector<int> groups, bool newSwap = true)
    {
        // The line tells one swap from the next by this counter. Raised by one, the report counts
        // as a new move; left alone, it reads as a later report of the swap already seen.
        if (newSwap)
            field->mFieldController->mMoveCounter += 1;
        // Sized in full before an address is taken, so the pointers collected in `report` stay
        // valid. The chips end with this call.
        std::vector<Chip> chips(groups.size());
        std::vector<Chip*> report;
        for (std::size_t i = 0; i < groups.size(); ++i)
        {
            chips[i].mGroup = static_cast<std::uint8_t>(groups[i]);
            // The chips stand side by side in one row: the third of {5, 2, 3} is at (2, 5).
            chips[i].mPosition = {static_cast<float>(i), 5.0f};
            report.push_back(&chips[i]);
        }
        line()->onChipsDestroyed(&report);
    }
    // The colour children an icon shows.
    static std::vector<int> shown(AE::ISceneNode* icon)
    {
        std::vector<int> out;
        // A child that is missing is passed over just like a disabled one, so the result holds, in
        // rising order, the colours that are both present and enabled.
        for (int i = 1; i <= 7; ++i)
            if (const AE::ISceneNode* colour = icon->findByPath(("/color_" + std::to_string(i)).c_str());
                colour && colour->isEnabled())
                out.push_back(i);
        return out;
    }
    // A frame of the line and of the back scene showing it (the level itself is not played).
    void lineFrame()
    {
        // The line does not own its node here, so updating the element alone would leave the
        // icons' animations to stand still; the back scene has to be updated as well.
        line()->update(kFrame);
        backScene->update(kFrame);
    }
    // Frames until no comet flies.
    void landComets()
    {
        // The limit of 600 frames is ten seconds at the rate `runLine` counts with. A comet that
        // never finished would fail the assertion below instead of hanging the test.
        for (int i = 0; i < 600 && !line()->mRibbonGroups.empty(); ++i)
            lineFrame();
        ASSERT_TRUE(line()->mRibbonGroups.empty());
    }
    void runLine(float seconds)
    {
        // The added half rounds to the nearest frame: 1.0 s gives 60.5, cut to 60 frames, and a
        // product just under a whole number does not lose one.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            lineFrame();
    }
    std::array<std::int32_t, 2> states() const { return line()->mChipState; }
};

// Looks at the line in three stages: as built, after one update, and after three reports whose
// move counter decides whether they are examined at all.
TEST_F(ChipPair, TheFirstUpdateShowsTwoColoursAndOnlyTheFirstReportOfASwapIsExamined)
{
    start("level_goal_pair_xml", false);
    Line& element = *line();
    ASSERT_NE(element.mSceneNode, nullptr);
    EXPECT_EQ(element.mSceneNode, backScene->findByPath("/pair_line")) << "a node of the back scene, not a copy";
    EXPECT_FALSE(element.mOwnScene);
    for (int side = 0; side < 2; ++side)
    {
        ASSERT_NE(element.mIconNodes[side], nullptr);
        EXPECT_NE(element.mAppearMarkers[side], nullptr);
        EXPECT_NE(element.mDisappearMarkers[side], nullptr);
        EXPECT_NE(element.mFlashingMarkers[side], nullptr);
        EXPECT_NE(element.mStopFlashingMarkers[side], nullptr);
        EXPECT_NE(element.mSplashMarkers[side], nullptr);
    }
    // Nothing is shown until the element is updated for the first time; that update takes both
    // icons from Gone to Waiting.
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Gone, Line::Gone}));
    // Twelve comets are enough for four launches of three at the same time.
    EXPECT_EQ(element.mFreeRibbons.size(), 12u);
    EXPECT_EQ(element.mFinalPos, 3u);
    EXPECT_EQ(element.getProgress(), 0.0f);

    element.update(kFrame);
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Waiting, Line::Waiting}));
    for (int side = 0; side < 2; ++side)
    {
        const int group = element.mChipIconGroup[side];
        // The test does not choose these colours, so it can only check their range and that the
        // icon shows the one the element holds.
        EXPECT_GE(group, 1);
        EXPECT_LE(group, 6);
        EXPECT_EQ(shown(element.mIconNodes[side]), std::vector<int>{group}) << "only its colour";
        EXPECT_EQ(element.mAppearMarkers[side]->getState(), AE::Marker::kPlaying);
    }

    // Known colours replace the ones just shown, so that the reports below can be made to fit: 2
    // on the left, 3 on the right.
    element.showIcon(0, 2);
    element.showIcon(1, 3);
    // Colour 2 would fit the left icon. The unchanged counter is the only thing that keeps the
    // comets back.
    destroyed({2}, false);
    EXPECT_TRUE(element.mRibbonGroups.empty()) << "a cascade of the swap the line has seen";
    destroyed({2});
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Flying, Line::Waiting}));
    // Again a chip that would fit, as the right icon still waits for 3, but the swap has had its
    // one examined report, so the single group launched before stays the only one.
    destroyed({3}, false);
    EXPECT_EQ(element.mRibbonGroups.size(), 1u) << "the same swap's next report";
}

// Each row starts a level of its own, puts the icons into the row's states, sends one report as a
// new swap and compares the states after it. With {C, W} and chips {5, 3}, chip 5 is judged first
// and fits no open icon, so both icons end as Waiting although 3 would have fitted.
TEST_F(ChipPair, WhichIconAMovesChipsGoTo)
{
    struct Case
    {
        const char* what;
        std::array<std::int32_t, 2> before;
        std::vector<int> chips;
        std::array<std::int32_t, 2> after;
        int launchedTo; // -1: none
    };
    constexpr auto W = Line::Waiting, F = Line::Flying, C = Line::Collected;
    // The left icon shows colour 2, the right one colour 3 (both 4 where the case says so).
    const Case cases[] = {
        {"both open: the first fitting chip, whatever comes before it", {W, W}, {5, 2, 3}, {F, W}, 0},
        {"both open, nothing fits: nothing", {W, W}, {5, 6}, {W, W}, -1},
        {"one lit: a chip of the open icon", {C, W}, {3}, {C, F}, 1},
        {"one lit: the lit icon's colour is wrong", {C, W}, {2}, {W, W}, -1},
        {"one lit: only the first chip counts", {C, W}, {5, 3}, {W, W}, -1},
        {"one flying: the other icon's colour", {W, F}, {2}, {F, F}, 0},
        {"same colour on both: the right icon first", {W, W}, {4}, {W, F}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        start("level_goal_pair_xml", false);
        Line& element = *line();
        // The row's text picks the colours: a row saying "same colour" shows 4 on both icons, any
        // other 2 and 3. Rewording that row changes what it tests.
        const bool same = std::string(c.what).find("same colour") != std::string::npos;
        element.showIcon(0, same ? 4 : 2);
        element.showIcon(1, same ? 4 : 3);
        // Written after both `showIcon` calls, so the row's states hold whatever those calls leave
        // behind.
        element.mChipState = c.before;
        destroyed(c.chips);
        EXPECT_EQ(states(), c.after);
        // Rows without a launch stop here, because the checks further down read the first comet
        // group and there is none.
        if (c.launchedTo < 0)
        {
            EXPECT_TRUE(element.mRibbonGroups.empty());
            continue;
        }
        ASSERT_EQ(element.mRibbonGroups.size(), 1u);
        EXPECT_EQ(element.mRibbonGroups[0].side, c.launchedTo);
        EXPECT_EQ(element.mRibbonGroups[0].ribbons.size(), 3u);
        EXPECT_EQ(element.mFreeRibbons.size(), 9u);
    }
}

// The left icon is lit by a real launch and landing rather than by writing its state, so its
// flashing has actually begun when the wrong chip arrives. Chip 6 then fits neither the lit 2 nor
// the open 3.
TEST_F(ChipPair, AWrongMoveCalmsTheLitIconAndReopensBoth)
{
    start("level_goal_pair_xml", false);
    Line& element = *line();
    element.showIcon(0, 2);
    element.showIcon(1, 3);
    destroyed({2});
    landComets();
    ASSERT_EQ(states(), (std::array<std::int32_t, 2>{Line::Collected, Line::Waiting}));
    EXPECT_GT(element.mFlashingMarkers[0]->getElapsed(), 0.0f) << "the lit icon flashes";
    EXPECT_TRUE(element.mIconNodes[0]->isPlaying());
    EXPECT_EQ(element.mFreeRibbons.size(), 12u) << "finished comets come back";
    destroyed({6});
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Waiting, Line::Waiting}));
    EXPECT_EQ(element.mFlashingMarkers[0]->getState(), AE::Marker::kPaused) << "stopped";
    EXPECT_EQ(element.mStopFlashingMarkers[0]->getState(), AE::Marker::kPlaying);
    EXPECT_NE(element.mStopFlashingMarkers[1]->getState(), AE::Marker::kPlaying) << "the open icon had nothing to calm";
    // A wrong move costs the lit icon but does not move the line.
    EXPECT_EQ(element.mPosition, 0u);
}

// One round is an update for new colours, two swaps, frames until the step is taken, and then time
// for the comets and the icons to finish. Without that last wait the next round's single update
// would not find both icons ready for new colours.
TEST_F(ChipPair, BothIconsLitTakeTheLineAStepUntilItsEnd)
{
    start("level_goal_pair_xml", false);
    Line& element = *line();
    for (std::uint32_t step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        element.update(kFrame); // new colours once the last ones have gone
        ASSERT_EQ(states(), (std::array<std::int32_t, 2>{Line::Waiting, Line::Waiting}));
        // The colours are read from the element because they are not fixed. Should both icons show
        // the same one, the first report goes to the right icon and the second to the left, so
        // both are still lit. Two separate swaps are needed, since a swap's second report is not
        // examined.
        destroyed({element.mChipIconGroup[0]});
        destroyed({element.mChipIconGroup[1]});
        // Stops in the very frame the step is taken, while the disappearing and step markers
        // checked below are still playing.
        for (int i = 0; i < 600 && element.mPosition < step; ++i)
            lineFrame();
        EXPECT_EQ(element.mPosition, step);
        EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Gone, Line::Gone}));
        EXPECT_EQ(element.mDisappearMarkers[0]->getState(), AE::Marker::kPlaying);
        // Step markers count from zero: the first step plays "p0" and the third "p2".
        EXPECT_EQ(element.mSceneNode->findMarker("p" + std::to_string(step - 1))->getState(), AE::Marker::kPlaying);
        EXPECT_FLOAT_EQ(element.getProgress(), static_cast<float>(step) / 3.0f);
        landComets();
        runLine(1.0f); // the icons have gone
    }
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Gone, Line::Gone})) << "no colours after the last step";
    EXPECT_EQ(element.getProgress(), 1.0f);

    // Moves after the end (the level's other goals still open) with the last icons' colours light
    // nothing: the line stays at its end, with no step it has no marker for.
    for (int i = 0; i < 2; ++i)
        destroyed({element.mChipIconGroup[0], element.mChipIconGroup[1]});
    // Two seconds, or 120 frames, give a comet or a step started by mistake the time to show.
    runLine(2.0f);
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Gone, Line::Gone}));
    EXPECT_EQ(element.mPosition, 3u);
    EXPECT_EQ(element.getProgress(), 1.0f);
}

// Three launches of three take nine of the twelve comets. With one of the last three set aside,
// the next launch finds two and the one after it none.
TEST_F(ChipPair, ALaunchTakesTheCometsLeftAndWithoutAnyTheIconIsLitAtOnce)
{
    start("level_goal_pair_xml", false);
    Line& element = *line();
    for (int i = 0; i < 3; ++i)
        element.launchRibbons(1, {500.0f, 500.0f}, 1);
    ASSERT_EQ(element.mFreeRibbons.size(), 3u);
    // Held by the test only to shorten the pool; it goes back at the end so that the pool has it
    // again.
    RandomPathRibbon* aside = element.mFreeRibbons.back();
    element.mFreeRibbons.pop_back();
    element.launchRibbons(1, {500.0f, 500.0f}, 2);
    EXPECT_EQ(element.mRibbonGroups.back().ribbons.size(), 2u) << "the two left";
    // A launch without comets still makes a group, only an empty one, and sets its icon flying.
    // The next update finds nothing in the group to wait for and lights the icon, while the right
    // icon goes on waiting for its own comets.
    element.launchRibbons(0, {500.0f, 500.0f}, 2);
    EXPECT_TRUE(element.mRibbonGroups.back().ribbons.empty());
    EXPECT_EQ(element.mChipState[0], Line::Flying);
    element.update(kFrame);
    EXPECT_EQ(element.mChipState[0], Line::Collected) << "no comet to wait for";
    EXPECT_EQ(element.mChipState[1], Line::Flying);
    element.mFreeRibbons.push_back(aside);
}

// Saves a line with one icon lit and one open, then a finished one. The line is looked up again
// after each reload instead of being kept in a reference across it.
TEST_F(ChipPair, ASaveKeepsTheLineAndShowsTheIconsAgainTheCollectedOneCollected)
{
    start("level_goal_pair_xml", false);
    line()->showIcon(0, 2);
    line()->showIcon(1, 5);
    line()->mPosition = 1;
    destroyed({2});
    landComets();
    // The last seen move counter has to survive the load, or the line could not tell a later
    // report of an old swap from a new move.
    const std::uint32_t swaps = line()->mPlayerActionsCount.mLastSeen;
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_pair_xml"));
    Line& element = *line();
    EXPECT_EQ(element.mPosition, 1u);
    EXPECT_EQ(element.mChipIconGroup, (std::array<std::int32_t, 2>{2, 5}));
    EXPECT_EQ(shown(element.mIconNodes[0]), std::vector<int>{2});
    EXPECT_EQ(shown(element.mIconNodes[1]), std::vector<int>{5});
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Collected, Line::Waiting}))
        << "shown again, the collected one collected";
    EXPECT_EQ(element.mPlayerActionsCount.mLastSeen, swaps);

    // This save is written and thrown away; only its effect on the running element matters here.
    element.mChipState = {Line::Collected, Line::Waiting};
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("line", element);
    EXPECT_EQ(element.mChipState[0], Line::Collected) << "saving changes nothing of the game";

    // The finished state is set by hand: position at the end and both icons gone. A load that
    // showed the icons again would ask for colours no step is left for.
    element.mPosition = element.mFinalPos;
    element.mChipState = {Line::Gone, Line::Gone};
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_pair_xml"));
    EXPECT_EQ(states(), (std::array<std::int32_t, 2>{Line::Gone, Line::Gone})) << "a finished line shows no icons";
    EXPECT_EQ(line()->getProgress(), 1.0f);
}

// Plays real swaps instead of made-up reports. Before each move the field's hint names the two
// chips to be swapped, and the waiting icons take their colours.
TEST_F(ChipPair, PlayedTheLineAdvancesWithTheMovesColours)
{
    start("level_goal_pair_xml");
    Line& element = *line();
    SwapFieldController& controller = *field->mFieldController;
    int moves = 0;
    // A swap launches to one icon at most and a step needs both, so three steps take at least six
    // moves; 40 leaves room and still ends the loop if the line stalls.
    for (; moves < 40 && element.mPosition < element.mFinalPos; ++moves)
    {
        // Open icons take the colours of the pair the next move swaps: one of them makes its line.
        controller.findHint();
        ASSERT_NE(controller.mHintFirst, nullptr);
        // Only waiting icons are given a new colour. Showing a lit or flying icon again would
        // disturb what earlier moves have won.
        for (int side = 0; side < 2; ++side)
            if (element.mChipState[side] == Line::Waiting)
                element.showIcon(side, side == 0 ? controller.mHintFirst->mGroup : controller.mHintSecond->mGroup);
        ASSERT_NO_FATAL_FAILURE(move());
        EXPECT_EQ(element.mPlayerActionsCount.mLastSeen, controller.mMoveCounter);
    }
    EXPECT_EQ(element.mPosition, element.mFinalPos) << moves << " moves";
    EXPECT_EQ(element.getProgress(), 1.0f);
}

// Builds elements straight from parameters to reach cases the level does not have: a scene that
// cannot be found, then icons without marker names and a line that moves vertically.
TEST_F(ChipPair, AMissingSceneOrIconIsReportedAndALineWithoutStepsIsDone)
{
    start("level_goal_pair_xml", false);
    Line* lost = buildElement<Line>("ChipPairProgressGameElement",
                                    R"(<Parameter name="ProgressScene"><Value v="@back/nowhere"/></Parameter>)"
                                    R"(<Parameter name="ChipIconLeft"><Value v="/icon_left"/></Parameter>)");
    EXPECT_TRUE(log.contains("ChipPairProgressGameElement \"@back/nowhere\" names no scene", "WARNING:"));
    EXPECT_EQ(lost->getProgress(), 1.0f) << "no steps: nothing to do, no division";
    lost->update(kFrame);
    EXPECT_EQ(lost->mChipState, (std::array<std::int32_t, 2>{Line::Gone, Line::Gone})) << "no colours for a finished line";
    // These calls must cope with an icon node that was never found; the launch still makes its
    // group.
    lost->showIcon(0, 3);
    lost->launchRibbons(0, {0.0f, 0.0f}, 3);
    EXPECT_EQ(lost->mRibbonGroups.size(), 1u) << "comets fly without an icon";

    Line* noMarkers = buildElement<Line>("ChipPairProgressGameElement",
                                         R"(<Parameter name="ProgressScene"><Value v="@back/pair_line"/></Parameter>)"
                                         R"(<Parameter name="StepsCount"><Value v="2"/></Parameter>)"
                                         R"(<Parameter name="StepOffsY"><Value v="5"/></Parameter>)"
                                         R"(<Parameter name="ChipIconLeft"><Value v="/icon_left"/></Parameter>)"
                                         R"(<Parameter name="ChipIconRight"><Value v="/icon_right"/></Parameter>)");
    EXPECT_EQ(noMarkers->mAppearMarkers[0], nullptr) << "no marker named: none, and nothing to tell";
    EXPECT_FALSE(log.contains("names no marker"));
    // Two steps of 5 each give an end position of 10.
    EXPECT_EQ(noMarkers->mFinalPos, 10u) << "the vertical offset when there is no horizontal one";
    // One step adds the offset, not 1: the position goes from 0 to 5, and 5 of 10 is half the
    // progress.
    noMarkers->advanceLine();
    EXPECT_EQ(noMarkers->mPosition, 5u);
    EXPECT_FLOAT_EQ(noMarkers->getProgress(), 0.5f);
    acceptLog();
}

} // namespace
