// Water channels on the harness field: steps closed at the start, opened by chips destroyed beside
// them (never diagonally), closed again one per move when a move opens nothing (channels taking
// turns, the furthest open step first), the decision put off by bonus chips, completion, walls,
// and a save in the middle of the level.
#include "older_save.h"
#include "game/game_elements/field_objects/path_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

using element_test::LooseChips;
using Cells = std::vector<VX::Vector2<int>>;

// A step's wall-on-water: "appearance" closes it, "disappearance" opens it.
const std::string kStepScene = R"(<Scene><Object type="Node" name="wall">
  <Parameters X="0" Y="0" Z="-0.5" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <frames loop="0">
    <frame StartFrame="0"><Attributes X="0" Y="0" Z="-0.5" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame>
    <frame StartFrame="10"><Attributes X="0" Y="0" Z="-0.5" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="20"><Attributes X="0" Y="0" Z="-0.5" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame>
  </frames>
  <markers>
    <marker><name>appearance</name><playList><item name="wall" from="0" to="10"/></playList></marker>
    <marker><name>disappearance</name><playList><item name="wall" from="10" to="20"/></playList></marker>
  </markers>
</Object></Scene>)";

// Channel 0 runs along row 2 from (0, 2) to (4, 2); channel 1 down column 6 from (6, 4) to (6, 7).
const std::string kChannels = R"(<Targets>
  <target><begin x="0" y="2"/><path><step x="1" y="2"/><step x="2" y="2"/><step x="3" y="2"/></path>
    <end x="4" y="2"/><color r="0.2" g="0.5" b="1"/></target>
  <target><begin x="6" y="4"/><path><step x="6" y="5"/><step x="6" y="6"/></path><end x="6" y="7"/></target>
</Targets>)";

// Two save texts alike, the numbers with a decimal point equal to their print's precision: a float
// read back prints to its shortest form, which may end otherwise than the first print.
::testing::AssertionResult sameSaveText(const std::string& got, const std::string& want)
{
    // The pattern takes only numbers with a decimal point, so whole numbers such as a hit count or
    // a cell index stay in the text and must match exactly.
    static const std::regex kFloat("-?[0-9]+\\.[0-9]+(e[-+]?[0-9]+)?");
    // Moves the floats of a text into `numbers` in order and returns the text with "#" in their
    // places, so "a 0.25 b 3" becomes "a # b 3" and the two saves can be compared apart from their
    // floats.
    const auto split = [](const std::string& text, std::vector<double>& numbers) {
        for (std::sregex_iterator it(text.begin(), text.end(), kFloat), end; it != end; ++it)
            numbers.push_back(std::stod(it->str()));
        return std::regex_replace(text, kFloat, "#");
    };
    std::vector<double> gotNumbers, wantNumbers;
    const std::string gotText = split(got, gotNumbers);
    const std::string wantText = split(want, wantNumbers);
    // The counts are compared as well as the texts because the loop below indexes both lists with
    // one counter.
    if (gotText != wantText || gotNumbers.size() != wantNumbers.size())
        return ::testing::AssertionFailure() << "the texts differ:\n" << got << "\nwanted:\n" << want;
    // The tolerance is absolute up to 1 and relative above it: a wanted 0.5 may be off by 1e-6, a
    // wanted 200.0 by 2e-4.
    for (std::size_t i = 0; i < gotNumbers.size(); ++i)
        if (std::abs(gotNumbers[i] - wantNumbers[i]) > 1e-6 * std::max(1.0, std::abs(wantNumbers[i])))
            return ::testing::AssertionFailure() << "float " << i << ": " << gotNumbers[i] << " against " << wantNumbers[i];
    return ::testing::AssertionSuccess();
}

// The tests play moves against a real element and read its fields directly: mHitCells lists a
// channel's open steps in the order they opened, and mCurrentPath is the index of the channel
// whose turn it is to close one.
class WaterPath : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        // Both documents have to be registered before water() builds an element, since the element
        // finds them by name.
        data.add("stenka_na_vodu_xml", kStepScene);
        data.add("channels_xml", kChannels);
    }
    // The config name is a parameter so that a test can ask for a document that was never
    // registered and get an element without channels.
    PathGameElement* water(const std::string& config = "channels_xml")
    {
        auto* element = build<PathGameElement>("PathGameElement", parameter("configName", config) +
                                                                      parameter("LayersCount", "2") +
                                                                      parameter("Textures", "water_image;foam_image"));
        switchOn(*element);
        return element;
    }
    // One move of the player whose first batch is `chips`.
    void move(const std::vector<Chip*>& chips)
    {
        // The swap has to come first, as it is what starts a new move. A batch sent through
        // LooseChips::destroyed alone counts as a cascade of the move before, and the tests rely
        // on that difference.
        swapped(nullptr, nullptr);
        LooseChips::destroyed(elements(), chips);
    }
    Chip* at(int column, int row, const std::vector<std::string>& lost = {})
    {
        // The half puts the chip at the middle of its cell: column 3, row 1 gives (3.5, 1.5).
        // Names in `lost` are the marks the chip lost, and "BonusMark" makes it a bonus chip.
        return loose.at(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f, 1, lost);
    }
    static AE::Marker::State marker(const PathGameElement::PathStep& step, const char* name)
    {
        // The markers belong to the "wall" node, which is the first child of the step's scene and
        // not its root. The result is used without a check, so `name` must be a marker that
        // kStepScene defines.
        return step.scene->getChildren().front()->findMarker(name)->getState();
    }

    LooseChips loose;
};

TEST_F(WaterPath, StepsStartClosedWithTheirWallsAndChipsGone)
{
    PathGameElement* element = water();
    ASSERT_EQ(element->mTargetsList.size(), 2u);
    const PathGameElement::TargetZone& row = element->mTargetsList[0];
    EXPECT_EQ(row.mBegin, (VX::Vector2<int>{0, 2}));
    EXPECT_EQ(row.mEnd, (VX::Vector2<int>{4, 2}));
    ASSERT_EQ(row.mSteps.size(), 3u);
    for (const auto& target : element->mTargetsList)
        for (const auto& step : target.mSteps)
        {
            const Cell* cell = field->getCell(step.column, step.row);
            EXPECT_TRUE(cell->empty) << step.column << "," << step.row;
            EXPECT_EQ(cell->chip, nullptr) << "a chip standing in a closed step is destroyed";
            EXPECT_EQ(marker(step, "appearance"), AE::Marker::kPlaying);
        }
    struct Case
    {
        int target, step;
        bool top, right, bottom, left;
    };
    // Begin and end cells count as the channel's: no wall toward them.
    const Case walls[] = {
        {0, 0, true, false, true, false}, {0, 2, true, false, true, false},
        {1, 0, false, true, false, true}, {1, 1, false, true, false, true},
    };
    for (const Case& c : walls)
    {
        const CellWalls& w = element->mTargetsList[c.target].mSteps[c.step].walls;
        EXPECT_EQ(std::vector<bool>({w.top, w.right, w.bottom, w.left}), std::vector<bool>({c.top, c.right, c.bottom, c.left}))
            << c.target << "/" << c.step;
    }
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
}

TEST_F(WaterPath, ADestroyedChipOpensTheClosedStepsBesideItOnce)
{
    struct Case
    {
        const char* what;
        Cells chips;
        Cells opened; // channel 0, in order
    };
    // Only the four side neighbours of a destroyed chip count. The chip at (0, 1) touches (1, 2)
    // by a corner and opens nothing, while (1, 1) and (1, 3) both touch (1, 2), which must still
    // be listed once.
    const Case cases[] = {
        {"above a step", {{1, 1}}, {{1, 2}}},
        {"below a step", {{2, 3}}, {{2, 2}}},
        {"on the end cell, beside the last step", {{4, 2}}, {{3, 2}}},
        {"diagonal to a step", {{0, 1}}, {}},
        {"two cells off", {{1, 0}}, {}},
        {"two chips beside one step", {{1, 1}, {1, 3}}, {{1, 2}}},
        {"between two steps' neighbours", {{2, 1}, {3, 3}}, {{2, 2}, {3, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new element for each case starts with an empty mHitCells, so the whole list can be
        // compared with what this one move opened.
        PathGameElement* element = water();
        std::vector<Chip*> chips;
        for (const auto& cell : c.chips)
            chips.push_back(at(cell.x, cell.y));
        move(chips);
        EXPECT_EQ(element->mTargetsList[0].mHitCells, c.opened);
        for (const auto& cell : c.opened)
            EXPECT_FALSE(field->getCell(cell.x, cell.y)->empty) << "an open step takes chips again";
    }
}

TEST_F(WaterPath, AMoveThatOpensNothingClosesOneStepOfTheChannelWhoseTurnItIs)
{
    PathGameElement* element = water();
    // These are references into the element's own lists, so they show each change without being
    // fetched again. They hold only while the element and its mTargetsList stay in place.
    auto& row = element->mTargetsList[0].mHitCells;
    auto& column = element->mTargetsList[1].mHitCells;
    // Opening (3, 2) before (1, 2) makes "furthest along" and "opened last" different steps, so
    // the closing below tells the two rules apart.
    move({at(3, 1), at(1, 1)}); // opens the last step first, then the first
    ASSERT_EQ(row, (Cells{{3, 2}, {1, 2}}));
    // The chip at (8, 9) has no step of either channel beside it, so it serves throughout as the
    // batch that opens nothing. Sent without a swap, it belongs to the move that has just opened
    // two steps.
    LooseChips::destroyed(elements(), {at(8, 9)});
    EXPECT_EQ(row.size(), 2u) << "a cascade of a move that opened a step closes nothing";
    EXPECT_EQ(element->mCurrentPath, 1) << "the turn passes on all the same";

    // Channel 1 has nothing open: the turn passes to channel 0 and stays there.
    move({at(8, 9)});
    EXPECT_EQ(row, (Cells{{1, 2}})) << "the step furthest along closes, not the one opened last";
    EXPECT_TRUE(field->getCell(3, 2)->empty);
    EXPECT_EQ(element->mCurrentPath, 0);
    LooseChips::destroyed(elements(), {at(8, 9)});
    EXPECT_EQ(row, (Cells{{1, 2}})) << "one closing per move";

    // Channel 1 has nothing open: the turn passes on to channel 0, which closes its step.
    element->mCurrentPath = 1;
    move({at(8, 9)});
    EXPECT_TRUE(row.empty());
    EXPECT_EQ(element->mCurrentPath, 0) << "the turn stays on the channel that closed";

    // The chip at (7, 5) is beside (6, 5), so now channel 1 alone has an open step and the turn
    // has to pass the other way, from 0 to 1.
    move({at(7, 5)});
    ASSERT_EQ(column, (Cells{{6, 5}}));
    move({at(8, 9)});
    EXPECT_EQ(element->mCurrentPath, 1) << "channel 0 had nothing: the turn passed to channel 1";
    EXPECT_TRUE(column.empty());
}

TEST_F(WaterPath, BonusChipsPutTheDecisionOffByHalfASecond)
{
    struct Case
    {
        const char* what;
        Cells bonusAt;
        Cells openAfter;
    };
    // Both cases start with (1, 2) and (2, 2) open. In the first, (2, 2) closes because it is
    // further along; in the second, the chip at (3, 1) opens (3, 2), which counts as an opening
    // when the wait ends.
    const Case cases[] = {
        {"a bonus chip that opens nothing: one step closes later", {{8, 9}}, {{1, 2}}},
        {"a bonus chip beside a step: it opens and nothing closes", {{3, 1}}, {{1, 2}, {2, 2}, {3, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PathGameElement* element = water();
        move({at(1, 1), at(2, 1)});
        ASSERT_EQ(element->mTargetsList[0].mHitCells.size(), 2u);
        std::vector<Chip*> chips;
        for (const auto& cell : c.bonusAt)
            chips.push_back(at(cell.x, cell.y, {"BonusMark"}));
        move(chips);
        EXPECT_TRUE(element->mBonusPending);
        // At least two, not exactly two, because the chip beside (3, 2) may open it before the
        // wait is over.
        EXPECT_GE(element->mTargetsList[0].mHitCells.size(), 2u) << "nothing closes at once";
        // Two updates of 0.3 s stand on either side of the half second: at 0.3 s the decision is
        // still pending, at 0.6 s it has been taken.
        element->update(0.3f);
        EXPECT_TRUE(element->mBonusPending);
        element->update(0.3f);
        EXPECT_FALSE(element->mBonusPending);
        EXPECT_EQ(element->mTargetsList[0].mHitCells, c.openAfter);
        for (const auto& cell : c.openAfter)
            EXPECT_FALSE(field->getCell(cell.x, cell.y)->empty);
    }
}

TEST_F(WaterPath, EveryChannelFullyOpenIsTheGoalAndNoChannelsIsNoGoal)
{
    PathGameElement* element = water();
    // One chip above each of the three steps opens the whole of channel 0 in one move.
    move({at(1, 1), at(2, 1), at(3, 1)});
    // An update of zero length gives the element a frame to judge completion without moving any
    // time on.
    element->update(0.0f);
    EXPECT_TRUE(element->mTargetsList[0].mCompleted) << "complete in the same frame";
    // Progress is all or nothing: one complete channel out of two gives 0, not 0.5.
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
    move({at(5, 5), at(5, 6)});
    element->update(0.0f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    move({at(8, 9)});
    element->update(0.0f);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f) << "a closing step takes the goal back";

    // Clearing the elements ends the life of `element`, which must not be used from here on.
    elements().clear();
    PathGameElement* none = water("missing_channels_xml");
    none->update(0.0f);
    EXPECT_TRUE(none->mTargetsList.empty());
    // Without channels there is nothing to open, so the element reports itself done rather than
    // holding the level up; the warning in the log is the only sign of the unread document.
    EXPECT_FLOAT_EQ(none->getProgress(), 1.0f);
    EXPECT_TRUE(log.contains("file \"missing_channels_xml\" cannot be read", "WARNING:"));
}

// Walls sinking or rising at the save go on from where they stood; an older save without the
// walls' play state shows the open step's wall sunk and the closed one's rising from the start.
// A loaded channel saves again as it was, floats to their print's precision.
TEST_F(WaterPath, ASavedChannelComesBackOpenAsItWasAndStillHearsItsChips)
{
    PathGameElement* element = water();
    // Opens (1, 2) and (2, 2) in channel 0 and (6, 6) in channel 1. With steps open in both
    // channels, the next closing shows whose turn it is.
    move({at(1, 1), at(2, 1), at(5, 6)});
    move({at(8, 9)}); // channel 0 closes (2, 2); the turn goes to channel 1
    element->update(0.2f); // the wall of (1, 2) is half sunk, that of (2, 2) half risen
    ASSERT_EQ(element->mTargetsList[0].mHitCells, (Cells{{1, 2}}));
    ASSERT_EQ(element->mTargetsList[1].mHitCells, (Cells{{6, 6}}));
    // The wall scene has 10 frames for each marker, and at 24 frames a second 0.2 s plays 4.8 of
    // them. Both walls are therefore caught midway, where going on and starting again give clearly
    // different times.
    const float sinking = element->mTargetsList[0].mSteps[0].scene->getMaxCurrentTime();
    const float rising = element->mTargetsList[0].mSteps[1].scene->getMaxCurrentTime();
    const std::string saved = saveElements();
    const std::string older = withoutMember(saved, "mStepScenes");
    // If the member's name ever changed, nothing would be cut out and the older case would only
    // repeat the saved one; this stops the test instead.
    ASSERT_NE(older, saved);

    const struct
    {
        const char* what;
        const std::string* save;
        bool goesOn;
        AE::Marker::State sunk;
    } kLoads[] = {{"saved", &saved, true, AE::Marker::kPlaying}, {"older", &older, false, AE::Marker::kFinished}};
    for (const auto& c : kLoads)
    {
        SCOPED_TRACE(c.what);
        PathGameElement* loaded = nullptr;
        // The field was not cleared before the save, so the harness's goal is put back ahead of
        // the channel. The element is built but not switched on, which means the mActive checked
        // below has to come from the save.
        ASSERT_NO_FATAL_FAILURE(reloadElements(*c.save, [&] {
            goal = new element_test::HeldGoal();
            elements().addElement(goal);
            loaded = build<PathGameElement>("PathGameElement", parameter("configName", "channels_xml") + parameter("LayersCount", "2"));
        }));
        EXPECT_TRUE(loaded->mActive);
        EXPECT_EQ(loaded->mTargetsList[0].mHitCells, (Cells{{1, 2}}));
        EXPECT_EQ(loaded->mTargetsList[1].mHitCells, (Cells{{6, 6}}));
        EXPECT_EQ(loaded->mCurrentPath, 1);
        EXPECT_EQ(marker(loaded->mTargetsList[0].mSteps[0], "disappearance"), c.sunk);
        EXPECT_EQ(marker(loaded->mTargetsList[0].mSteps[1], "appearance"), AE::Marker::kPlaying);
        // Read before anything else happens to the loaded element, as the later move would change
        // its steps.
        const float shown = loaded->mTargetsList[0].mSteps[1].scene->getMaxCurrentTime();
        if (c.goesOn)
        {
            EXPECT_NEAR(loaded->mTargetsList[0].mSteps[0].scene->getMaxCurrentTime(), sinking, 1e-4f);
            EXPECT_NEAR(shown, rising, 1e-4f);
            // Only the full save can be compared this way: the older one lacks the walls' times,
            // so its walls stand elsewhere and would save differently.
            EXPECT_TRUE(sameSaveText(saveElements(), saved));
        }
        else
            EXPECT_LT(shown, rising - 0.1f);

        ASSERT_TRUE(loaded->mChipDestroyTrigger->mActive) << "the loaded channels still hear their chips";
        // The chip at (3, 1) opens (3, 2), which joins the restored (1, 2) at the end of the list,
        // so the loaded list is in use and not just shown.
        move({at(3, 1)});
        EXPECT_EQ(loaded->mTargetsList[0].mHitCells, (Cells{{1, 2}, {3, 2}}));
    }
}

TEST_F(WaterPath, WallsAndCornersFollowTheirFlags)
{
    // Each sprite gets a size of its own, 10 + k wide and 20 + k high, so an offset taken from the
    // wrong sprite shows up in the position.
    WallSprites::Sizes sizes{};
    for (int k = 0; k < WallSprites::kCount; ++k)
        sizes[k] = {static_cast<float>(10 + k), static_cast<float>(20 + k)};
    // The cell covers x from 100 to 190 and y from 200 to 290, with y growing downward. A top wall
    // (sprite 0, 20 high) ends on the cell's edge at 200 - 20 = 180, and a left wall (sprite 3, 13
    // wide) starts at 100 - 13 = 87.
    const VX::Vector2<float> corner{100, 200}, cell{90, 90};
    using Pieces = std::vector<std::pair<int, VX::Vector2<float>>>;
    // Turns the pieces into pairs that can be compared and printed. Order counts in the
    // comparison, so the cases list the pieces in the order they are returned.
    auto list = [](const std::vector<WallSprites::Piece>& pieces) {
        Pieces out;
        for (const auto& p : pieces)
            out.push_back({p.sprite, p.position});
        return out;
    };
    struct Case
    {
        const char* what;
        CellWalls flags;
        Pieces walls, corners;
    };
    // Sprites 4 to 7 fill a corner where two walls meet, and 8 to 11 the corner between two open
    // sides. A bend has one of each, a dead end two of the first kind, a straight run none. For
    // left and top, sprite 4 is 14 by 24 and goes at (101 - 14, 201 - 24) = (87, 177), reaching
    // one unit into the cell, while sprite 8 sits at the far corner (190, 290).
    const Case cases[] = {
        {"a straight run across", {true, false, true, false}, {{0, {100, 180}}, {2, {100, 290}}}, {}},
        {"a bend: top and right", {true, true, false, false},
         {{0, {100, 180}}, {1, {190, 200}}},
         {{11, {100 - 31, 290}}, {5, {190, 201 - 20}}}},
        {"a dead end: all but the left", {true, true, true, false},
         {{0, {100, 180}}, {1, {190, 200}}, {2, {100, 290}}},
         {{5, {190, 201 - 20}}, {6, {190, 290}}}},
        {"a bend: bottom and left", {false, false, true, true},
         {{2, {100, 290}}, {3, {100 - 13, 200}}},
         {{9, {190, 200 - 29}}, {7, {101 - 17, 290}}}},
        {"a bend: left and top", {true, false, false, true},
         {{0, {100, 180}}, {3, {100 - 13, 200}}},
         {{8, {190, 290}}, {4, {101 - 14, 201 - 24}}}},
        {"a bend: right and bottom", {false, true, true, false},
         {{1, {190, 200}}, {2, {100, 290}}},
         {{10, {100 - 20, 200 - 30}}, {6, {190, 290}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list(WallSprites::walls(c.flags, corner, cell, sizes)), c.walls);
        EXPECT_EQ(list(WallSprites::corners(c.flags, corner, cell, sizes)), c.corners);
    }
}

} // namespace
