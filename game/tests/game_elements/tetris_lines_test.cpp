// The rising lines of both line elements on a 9 x 9 field built in code: lines rise move by move,
// are hit by chips of their colour group, die with the lines of their group they touch, are removed
// a second later while the lines above fall, and fail the level at the top; stage lengths; the
// unlimited element's save and the ordinary one's trigger after a load; the two line sounds.
#include "game/game_elements/arcade/tetris_game_element.h"
#include "game/game_elements/arcade/unlimited_tetris.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "game/profiles_system/game_properties.h"
#include "render/animation.h"
#include "sound_system/sound_resource.h"

#include "core/random.h"

#include "element_harness.h"
#include "older_save.h"

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

namespace {

using Cells = std::vector<VX::Vector2<int>>;

// Lines come about in two ways here: the element raises them itself on its first update and on
// moves, or place() puts them where a case needs them. destroyAt() then reports a broken chip, and
// the tests read the element's list, whose order is oldest first. Both element types share the
// base TetrisLines, so the helpers that inspect lines take that.
class TetrisLinesTest : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        // The stages the unlimited element reads when built. A test that wants others replaces
        // this entry before building.
        data.add("tetris_config_xml", R"(<root><stage actions="5" minlength="3" maxlength="3"/></root>)");
        data.add("achievements_lua", R"(Achievements = {
            { id = 20, name = "AC_LINE_COMPLETE", achievementType = 0, title = "L", levelThresholds = { 1, 5, 20 } },
        })");
        // Has to follow the table above, from which the achievements are made; linesAchievement()
        // dereferences the entry without a check.
        profile.getStats().createAchievements();
        // A fixed seed makes the random draws repeat from run to run.
        VX::seedRand15(7);
    }

    // The element is built and switched on but not updated, so it has no line yet.
    UnlimitedTetris* unlimited(const std::string& body = "")
    {
        auto* element = build<UnlimitedTetris>("UnlimitedTetris", body);
        switchOn(*element);
        return element;
    }
    // The endless lines of a three-move stage after two moves: lines stand on the field.
    UnlimitedTetris* unlimitedWithLines()
    {
        // Replaces the stages from SetUp, and therefore comes before the element is built.
        data.add("tetris_config_xml", R"(<root><stage actions="3" minlength="2" maxlength="5"/></root>)");
        UnlimitedTetris* lines = unlimited();
        lines->update(0.0f);
        // Lines get groups 1 to 5, so a chip of group 6 hits none. Both moves therefore raise a
        // line, which makes three with the one from the first update.
        destroyAt(8, 1, 6);
        destroyAt(7, 1, 6);
        // Long enough for the rises to end, so the lines are at rest when the caller gets them.
        lines->update(1.0f);
        return lines;
    }
    // Unlike the unlimited element, this one is told the name of its stage table and takes a hit
    // target, which its progress is measured against.
    TetrisGameElement* ordinary(const std::string& config, int hits = 4)
    {
        data.add("test_stages_xml", config);
        auto* element = build<TetrisGameElement>(
            "TetrisGameElement", parameter("configName", "test_stages_xml") + parameter("hitsCount", std::to_string(hits)));
        switchOn(*element);
        return element;
    }
    // A resting line of the group over the cells, appended as the newest.
    static TetrisLines::ZoneLine& place(TetrisLines& element, int group, const Cells& cells)
    {
        // The element's list owns the line through a unique_ptr. The returned reference therefore
        // stays valid while more lines are appended, and ends when the line is removed or the
        // element goes.
        std::unique_ptr<TetrisLines::ZoneLine> line = element.makeLine();
        line->mGroup = group;
        line->mCellsList = cells;
        line->mLenght = static_cast<int>(cells.size());
        // A line's position is the point of its first cell, so the cells must not be empty. With
        // the position matching the cell and no animation started, the line counts as resting and
        // can be hit.
        line->mPosition = element.cellPoint(cells.front());
        element.lines.push_back(std::move(line));
        return *element.lines.back();
    }
    // Both ends are included: row(0, 2, 9) gives columns 0, 1 and 2 of row 9. A last column below
    // the first gives no cells.
    static Cells row(int first, int last, int y)
    {
        Cells cells;
        for (int x = first; x <= last; ++x)
            cells.emplace_back(x, y);
        return cells;
    }
    // Returned by reference so that a test can set the field's count as well as read it.
    std::uint32_t& moveCount() { return field->mFieldController->mMoveCounter; }
    // A chip of the group destroyed at the cell, after a move of the player or within the last one.
    void destroyAt(int column, int row, std::uint8_t group, bool newMove = true)
    {
        Chip* target = &chip(column, row, group);
        // The swap is what makes the report a new move, so it must come before the chip is
        // destroyed. Without it the element takes the report for a cascade of the last move.
        if (newMove)
            swapped(target, nullptr);
        destroy({target});
    }
    static std::vector<int> groups(const TetrisLines& element)
    {
        std::vector<int> all;
        for (const auto& line : element.lines)
            all.push_back(line->mGroup);
        return all;
    }
    static std::vector<bool> dead(const TetrisLines& element)
    {
        std::vector<bool> all;
        for (const auto& line : element.lines)
            all.push_back(line->mDead);
        return all;
    }
    // Reads the counter in the profile, not in the element, so it also shows what a load puts back
    // there.
    std::uint32_t linesAchievement() { return profile.getStats().mData.mAchievements.find("AC_LINE_COMPLETE")->mCounter; }
};

TEST_F(TetrisLinesTest, TheFirstUpdateRaisesALineAndEveryMoveWithoutAHitRaisesAnotherUnderTheNewest)
{
    UnlimitedTetris* lines = unlimited();
    ASSERT_TRUE(lines->lines.empty()) << "no line before the first update";
    lines->update(0.0f);
    ASSERT_EQ(lines->lines.size(), 1u);
    const TetrisLines::ZoneLine& first = *lines->lines[0];
    // The playing rows are 1 to 9 from top to bottom; row 10 below serves only as the starting
    // point of the rise.
    EXPECT_EQ(first.mCellsList.front().y, 9) << "made below the field and lifted into its bottom row";
    EXPECT_GE(first.mGroup, 1);
    EXPECT_LE(first.mGroup, 5);
    EXPECT_TRUE(first.mRise->isPlaying());
    // The rise takes about half a second: after 0.25 s the line is between the two rows, and after
    // 0.55 s it stands exactly on its cell.
    lines->update(0.25f);
    EXPECT_LT(first.mPosition.y, lines->cellPoint({0, 10}).y);
    EXPECT_GT(first.mPosition.y, lines->cellPoint({0, 9}).y) << "half way up";
    lines->update(0.3f);
    EXPECT_EQ(first.mPosition, lines->cellPoint(first.mCellsList.front()));

    // A move that hits nothing: every line one row up, a new one under the newest.
    const int group = first.mGroup == 1 ? 2 : 1;
    // The chip breaks in the top row, far from the line, and is of another group as well, so the
    // move surely misses.
    destroyAt(8, 1, static_cast<std::uint8_t>(group));
    ASSERT_EQ(lines->lines.size(), 2u);
    EXPECT_EQ(lines->lines[0]->mCellsList.front().y, 8);
    const TetrisLines::ZoneLine& second = *lines->lines[1];
    EXPECT_EQ(second.mCellsList.front().y, 9);
    // Any shared column will do: the lengths and places of the two lines are drawn, so no
    // particular column can be expected.
    bool anchored = false;
    for (const auto& cell : second.mCellsList)
        for (const auto& above : lines->lines[0]->mCellsList)
            anchored = anchored || (cell.x == above.x);
    EXPECT_TRUE(anchored) << "the new line shares a column with the line above it";

    // Later reports of the same move (a cascade) add nothing.
    destroyAt(8, 2, static_cast<std::uint8_t>(group), false);
    EXPECT_EQ(lines->lines.size(), 2u);

    // A move that hits a line adds none and lifts nothing.
    lines->update(0.6f);
    // The update before this lets both rises end, since a moving line cannot be hit.
    const VX::Vector2<int> hit = second.mCellsList.front();
    destroyAt(hit.x, hit.y, static_cast<std::uint8_t>(second.mGroup));
    // The count stays at two because the hit line is only marked dead; it leaves the list later,
    // when the clearing time is over.
    EXPECT_EQ(lines->lines.size(), 2u);
    EXPECT_TRUE(second.mDead);
    EXPECT_TRUE(lines->mClearing);
    EXPECT_EQ(lines->lines[0]->mCellsList.front().y, 8);
}

TEST_F(TetrisLinesTest, AHitKillsTheLinesOfItsGroupItTouchesAndNothingElse)
{
    // A (group 1) on row 9 touches B (group 1) above it, which touches D (group 1) beside it;
    // C (group 2) touches A; E (group 1) stands apart.
    struct Case
    {
        const char* what;
        VX::Vector2<int> cell;
        std::uint8_t group;
        bool animating;
        std::vector<bool> dead; // A, B, C, D, E
    };
    // A covers columns 0 to 2 of row 9, B 1 to 3 of row 8, D 4 to 5 of row 8. A hit on A passes up
    // to B through columns 1 and 2, then sideways from column 3 to D. C lies against all three but
    // is of group 2, so it neither dies nor carries the hit on.
    const Case cases[] = {
        {"a chip of another group", {0, 9}, 2, false, {false, false, false, false, false}},
        {"the chain of its group", {1, 9}, 1, false, {true, true, false, true, false}},
        {"the chain from its far end", {5, 8}, 1, false, {true, true, false, true, false}},
        {"a line of another group alone", {4, 9}, 2, false, {false, false, true, false, false}},
        {"a line still moving", {2, 9}, 1, true, {false, false, false, false, false}},
        {"off every line", {8, 3}, 1, false, {false, false, false, false, false}},
    };
    // Each case breaks a chip of its own: a broken one leaves its cell empty.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        // The element is not updated in this test, so it raises no first line and the list begins
        // with the five placed below.
        TetrisGameElement* lines = ordinary(R"(<root><stage actions="99" minlength="2" maxlength="2"/></root>)");
        TetrisLines::ZoneLine& a = place(*lines, 1, row(0, 2, 9));
        place(*lines, 1, row(1, 3, 8));
        place(*lines, 2, row(3, 5, 9));
        place(*lines, 1, row(4, 5, 8));
        place(*lines, 1, row(6, 8, 6));
        if (c.animating)
        {
            // Puts the line in mid-rise by hand. The hit is then ignored altogether: B and D,
            // which it would have reached through A, live on too.
            a.mRise->mPlaying = true;
            a.mRise->mTime = 0.1f;
        }
        destroyAt(c.cell.x, c.cell.y, c.group);
        std::vector<bool> shown = dead(*lines);
        // A move without a hit also appends a new line, so the list can be longer than the five
        // placed; only those are compared.
        shown.resize(5);
        EXPECT_EQ(shown, c.dead);
    }
}

TEST_F(TetrisLinesTest, DeadLinesGoASecondAfterTheHitForTenPointsACellAndTheLinesAboveFallAndBounce)
{
    // With no update before the hit, the three placed lines are the only ones, and the broken
    // chip's group 3 matches just the lowest.
    UnlimitedTetris* lines = unlimited();
    // Oldest highest, as lines rise.
    TetrisLines::ZoneLine& top = place(*lines, 4, row(2, 2, 7));
    TetrisLines::ZoneLine& above = place(*lines, 4, row(2, 4, 8));
    place(*lines, 3, row(0, 3, 9));
    destroyAt(0, 9, 3);
    EXPECT_EQ(dead(*lines), (std::vector<bool>{false, false, true}));
    const std::uint32_t points = field->mGamePoints; // the broken chip's own points counted

    // The frames are binary fractions, so 0.5 + 0.375 + 0.125 adds up to exactly one second with
    // no rounding: 0.875 s is still short of it, and the last frame reaches it.
    lines->update(0.5f);
    lines->update(0.375f);
    EXPECT_EQ(lines->lines.size(), 3u) << "still there before the second is over";
    lines->update(0.125f);
    ASSERT_EQ(lines->lines.size(), 2u);
    // Four cells at ten points each. The score was noted after the chip broke, so its points are
    // left out.
    EXPECT_EQ(field->mGamePoints - points, 40u);
    EXPECT_EQ(lines->mCurrentHitsCount, 1);
    EXPECT_EQ(linesAchievement(), 1u) << "one cleared line counted";

    // The lines above fall into the gap, each for 0.4 s, bounce 10 px up in 0.1 s and settle.
    EXPECT_EQ(above.mCellsList, row(2, 4, 9));
    EXPECT_EQ(top.mCellsList, row(2, 2, 8));
    const VX::Vector2<float> target = lines->cellPoint({2, 9});
    ASSERT_TRUE(above.mDrop->isPlaying());
    lines->update(0.3f); // 0.425 s into the fall (its removal frame ran the first 0.125 s)
    // At 0.425 s the fall of 0.4 s is over and a quarter of the 0.1 s bounce has passed, so the
    // line is a quarter of 10 px, 2.5 px, above its place.
    EXPECT_NEAR(above.mPosition.y, target.y - 2.5f, 0.5f);
    lines->update(0.075f);
    EXPECT_NEAR(above.mPosition.y, target.y - 10.0f, 0.5f) << "the top of the bounce";
    // Brings the time since removal to 0.6 s, when the bounce has come down again and the line
    // rests exactly on its cell.
    lines->update(0.1f);
    EXPECT_EQ(above.mPosition, target);
}

TEST_F(TetrisLinesTest, StageLengthsFollowTheMoveCountAndALineNeverHasNoCells)
{
    struct Case
    {
        const char* what;
        bool unlimitedTwin;
        const char* config;
        std::uint32_t moves;
        int shortest, longest;
    };
    // The move count a stage names still belongs to it: 5 moves with actions 5 give three cells,
    // and 6 moves give the fallback of one. In the two-stage table, 3 moves are past the first
    // stage's 2, hence four cells.
    const Case cases[] = {
        {"no stage: one cell", true, "<root/>", 0, 1, 1},
        {"within the stage", true, R"(<root><stage actions="5" minlength="3" maxlength="3"/></root>)", 5, 3, 3},
        {"past the last stage: one cell", true, R"(<root><stage actions="5" minlength="3" maxlength="3"/></root>)", 6, 1, 1},
        {"the second stage", false,
         R"(<root><stage actions="2" minlength="1" maxlength="1"/><stage actions="9" minlength="4" maxlength="4"/></root>)", 3, 4, 4},
        {"lengths above nine count as nine", false, R"(<root><stage actions="9" minlength="12" maxlength="12"/></root>)", 0, 9, 9},
        {"a minimum of 0 still gives a cell", false, R"(<root><stage actions="9" minlength="0" maxlength="0"/></root>)", 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        data.add("tetris_config_xml", c.config);
        // The cast gives both branches of the conditional the common base type. The ordinary
        // element gets the table under its own name, so the entry added above matters to the
        // unlimited one only.
        TetrisLines* lines = c.unlimitedTwin ? static_cast<TetrisLines*>(unlimited()) : ordinary(c.config);
        // Set between building and the first update, because that update picks the stage and draws
        // the line's length.
        moveCount() = c.moves;
        lines->update(0.0f);
        ASSERT_EQ(lines->lines.size(), 1u);
        const auto size = static_cast<int>(lines->lines[0]->mCellsList.size());
        EXPECT_GE(size, c.shortest);
        EXPECT_LE(size, c.longest);
    }
}

TEST_F(TetrisLinesTest, OnlyTheUnlimitedTwinWidensAZeroMaximumAndSwapsInvertedLengths)
{
    // The first stage has no maximum and the second has its lengths the wrong way round, so one
    // table shows both repairs: 4 to 0 becomes 4 to 9, and 6 to 3 becomes 3 to 6.
    const char* config = R"(<root><stage actions="1" minlength="4" maxlength="0"/><stage actions="2" minlength="6" maxlength="3"/></root>)";
    data.add("tetris_config_xml", config);
    UnlimitedTetris* open = unlimited();
    ASSERT_EQ(open->mStagesList.size(), 2u);
    EXPECT_EQ(open->mStagesList[0].mMinLength, 4);
    EXPECT_EQ(open->mStagesList[0].mMaxLength, 9);
    EXPECT_EQ(open->mStagesList[1].mMinLength, 3);
    EXPECT_EQ(open->mStagesList[1].mMaxLength, 6);
    // The ordinary element keeps the numbers as written, so code that uses its stages must cope
    // with a maximum below the minimum.
    TetrisGameElement* plain = ordinary(config);
    ASSERT_EQ(plain->mStagesList.size(), 2u);
    EXPECT_EQ(plain->mStagesList[0].mMaxLength, 0);
    EXPECT_EQ(plain->mStagesList[1].mMinLength, 6);
    EXPECT_EQ(plain->mStagesList[1].mMaxLength, 3);
}

TEST_F(TetrisLinesTest, ALineInTheRowAboveTheFieldFailsTheLevelOnceAndProgressIsTheClearedShare)
{
    UnlimitedTetris* endless = unlimited();
    endless->update(0.0f);
    EXPECT_FLOAT_EQ(endless->getProgress(), 0.0f) << "no hitsCount: no progress, only the failure ends it";
    EXPECT_FALSE(extension->mLevelFailed);
    // Row 0 is just above the first playing row, so a line here has left the field at the top.
    place(*endless, 2, row(3, 4, 0));
    // The 2 is only a mark that differs from the 0 the failure writes. The first call must
    // overwrite it; after the mark is set again, the second must leave it.
    extension->mLevelFailReason = 2;
    // Called for its side effect: it is the progress query that notices the line and fails the
    // level, so no update is needed.
    endless->getProgress();
    EXPECT_TRUE(extension->mLevelFailed);
    EXPECT_EQ(extension->mLevelFailReason, 0);
    extension->mLevelFailReason = 2;
    endless->getProgress();
    EXPECT_EQ(extension->mLevelFailReason, 2) << "set once";

    TetrisGameElement* counted = ordinary("<root/>", 4);
    counted->mCurrentHitsCount = 5;
    // 5 hits of 4 give 1.25: the progress is not capped at 1.
    EXPECT_FLOAT_EQ(counted->getProgress(), 1.25f);
}

TEST_F(TetrisLinesTest, TheUnlimitedLinesAreSavedMidGameAndTheLoadIsNoMove)
{
    UnlimitedTetris* lines = unlimitedWithLines();
    TetrisLines::ZoneLine& hit = *lines->lines.back();
    // The newest line is marked dead by hand, so the save holds living and dying lines together.
    hit.mDead = true;
    lines->mCurrentHitsCount = 2;
    // A third kind of state to carry over: a stage absent from the configuration, with a minimum
    // of 2 and no maximum.
    lines->mStagesList.push_back({7, 2, 0});
    profile.getStats().mData.mAchievements.find("AC_LINE_COMPLETE")->mCounter = 3;
    // Copies, because the load replaces the lines they are compared with.
    const std::vector<int> shownGroups = groups(*lines);
    std::vector<Cells> shownCells;
    std::vector<VX::Vector2<float>> shownPositions;
    for (const auto& line : lines->lines)
        shownCells.push_back(line->mCellsList), shownPositions.push_back(line->mPosition);

    const std::string saved = saveElements();
    // Both counters are changed after the save, so that finding the old values later proves they
    // came from it and were not simply left standing.
    moveCount() = 40;
    profile.getStats().mData.mAchievements.find("AC_LINE_COMPLETE")->mCounter = 0;
    // The callback builds the elements afresh and points `lines` at the new one; the old pointer
    // must not be used after the load.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        elements().addElement(new element_test::HeldGoal());
        lines = build<UnlimitedTetris>("UnlimitedTetris", "");
    }));
    // Saving again straight after the load must give the same text, which also covers saved
    // members that are not checked one by one below.
    EXPECT_EQ(saveElements(), saved);
    ASSERT_EQ(lines->lines.size(), 3u);
    EXPECT_EQ(groups(*lines), shownGroups);
    EXPECT_EQ(dead(*lines), (std::vector<bool>{false, false, true}));
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lines->lines[i]->mCellsList, shownCells[i]);
        EXPECT_EQ(lines->lines[i]->mPosition, shownPositions[i]);
    }
    ASSERT_EQ(lines->mStagesList.size(), 2u);
    EXPECT_EQ(lines->mStagesList[0].mMaxLength, 5) << "the configured maximum";
    EXPECT_EQ(lines->mStagesList[1].mMaxLength, 9) << "a stage only the save knows is open to nine";
    EXPECT_EQ(lines->mCurrentHitsCount, 2);
    EXPECT_EQ(linesAchievement(), 3u);
    // The two moves made by unlimitedWithLines(), not the 40 set after the save.
    EXPECT_EQ(moveCount(), 2u) << "the field's move count is the saved one";

    // The reload is no move: a report now adds no line; the next move does, and it still hears.
    destroyAt(6, 1, 6, false);
    EXPECT_EQ(lines->lines.size(), 3u);
    destroyAt(5, 1, 6);
    EXPECT_EQ(lines->lines.size(), 4u);
    // The line that was dying when the game was saved goes a second later.
    lines->update(1.0f);
    // Four lines less the dead one leave three, all alive.
    EXPECT_EQ(dead(*lines), (std::vector<bool>{false, false, false}));
}

// A line saved while it rises or falls flies on from where it was after the load, as in the game
// never saved; a save from before flights were kept shows it at rest.
TEST_F(TetrisLinesTest, ALineSavedInFlightFliesOnAfterTheLoad)
{
    struct Case
    {
        const char* what;
        std::function<UnlimitedTetris*()> underWay;
    };
    const Case cases[] = {
        {"rising: a move that hit nothing lifted the lines",
         [&] {
             UnlimitedTetris* lines = unlimitedWithLines();
             destroyAt(6, 1, 6);
             lines->update(0.2f);
             return lines;
         }},
        {"falling: the line under it was cleared",
         [&] {
             UnlimitedTetris* lines = unlimited();
             place(*lines, 1, row(0, 2, 9));
             place(*lines, 2, row(1, 3, 8));
             // Hits the lower line directly instead of through a chip, so the clearing flag that
             // goes with a hit is set by hand on the next line.
             lines->hitLine(lines->lines[0].get(), 1);
             lines->mClearing = true;
             // 0.99 s stays just short of the clearing second and the short frame after it passes
             // the limit. A further 0.2 s leaves the upper line about half way through its 0.4 s
             // fall.
             lines->update(0.99f);
             lines->update(0.02f); // cleared: the line above starts to fall
             lines->update(0.2f);
             return lines;
         }},
    };
    // Declared outside the cases because the lambdas below hold it by reference: after a load,
    // rebuild() points it at the new element and shown() reads that one.
    UnlimitedTetris* lines = nullptr;
    const auto shown = [&] {
        std::vector<VX::Vector2<float>> at;
        for (const auto& line : lines->lines)
            at.push_back(line->mPosition);
        return at;
    };
    const auto expectNear = [](const std::vector<VX::Vector2<float>>& loaded, const std::vector<VX::Vector2<float>>& kept) {
        // Stops the lambda before it indexes past the shorter list; it leaves only the lambda, so
        // the test itself goes on.
        ASSERT_EQ(loaded.size(), kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i)
        {
            EXPECT_NEAR(loaded[i].x, kept[i].x, 0.01f) << i; // saved "%g"
            EXPECT_NEAR(loaded[i].y, kept[i].y, 0.01f) << i;
        }
    };
    const auto rebuild = [&] {
        elements().addElement(new element_test::HeldGoal());
        lines = build<UnlimitedTetris>("UnlimitedTetris", "");
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the element of the case before, so that its lines neither get saved nor hear
        // this case's chips.
        elements().clear();
        elements().addElement(new element_test::HeldGoal());
        lines = c.underWay();
        const auto flying = [&] {
            return std::any_of(lines->lines.begin(), lines->lines.end(),
                               [](const auto& line) { return line->mDrop->isPlaying() || line->mRise->isPlaying(); });
        };
        // Makes sure the case does catch a line in flight; with all at rest the comparisons below
        // would pass without testing anything.
        ASSERT_TRUE(flying());
        const std::vector<VX::Vector2<float>> atTheSave = shown();
        const std::string saved = saveElements();
        // The element runs on for 0.1 s without a load to give the reference. The loaded one must
        // match the saved places first, and these after the same 0.1 s.
        lines->update(0.1f);
        const std::vector<VX::Vector2<float>> unsaved = shown();

        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, rebuild));
        expectNear(shown(), atTheSave);
        lines->update(0.1f);
        expectNear(shown(), unsaved);

        // Takes the three flight members out of the save, leaving the cells. With nothing to
        // resume, the lines stand on the points of those cells.
        ASSERT_NO_FATAL_FAILURE(reloadElements(
            withoutMember(withoutMember(withoutMember(saved, "mDropTime"), "mRiseTime"), "mFlightFrom"), rebuild));
        EXPECT_FALSE(flying()) << "an older save";
        for (const auto& line : lines->lines)
            EXPECT_EQ(line->mPosition, lines->cellPoint(line->mCellsList.front()));
    }
}

// The candle eases to the highest line: a load shows it as the save left it, part way up; a save
// from before it was kept shows it at the loaded lines' height at once.
TEST_F(TetrisLinesTest, TheUnlimitedCandleComesBackAsItWasShown)
{
    UnlimitedTetris* lines = unlimitedWithLines();
    ASSERT_NE(lines->mGauge, nullptr);
    // The candle's full height for the highest line: row 7, for example, gives 1 - 7/10 = 0.3. The
    // lower the row number, the higher the candle.
    const float height = 1.0f - static_cast<float>(lines->mTopRow) / 10.0f;
    ASSERT_GT(height, 0.0f) << "a line stands on the field";
    // Half the height is a value that could not be worked out from the lines, so finding it after
    // the load shows that it was saved.
    lines->mGauge->mValue = height / 2.0f;
    const std::string saved = saveElements();
    const auto rebuild = [&] {
        elements().addElement(new element_test::HeldGoal());
        lines = build<UnlimitedTetris>("UnlimitedTetris", "");
    };
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, rebuild));
    EXPECT_FLOAT_EQ(lines->mGauge->mValue, height / 2.0f);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(saved.c_str()));
    const pugi::xpath_node_set candles = document.select_nodes("//mGauge");
    // One match means that removing it takes the candle out of the save completely.
    ASSERT_EQ(candles.size(), 1u);
    candles.first().parent().remove_child(candles.first().node());
    std::ostringstream older;
    // Written raw and without a declaration, so the text gains no indentation or header that the
    // save did not have.
    document.save(older, "", pugi::format_raw | pugi::format_no_declaration);
    ASSERT_NO_FATAL_FAILURE(reloadElements(older.str(), rebuild));
    // With no saved value the candle takes the height of the lines at once; no update runs between
    // the load and this check.
    EXPECT_FLOAT_EQ(lines->mGauge->mValue, height);
}

TEST_F(TetrisLinesTest, TheOrdinaryTwinStillHearsItsChipsAfterALoad)
{
    TetrisGameElement* lines = ordinary("<root/>");
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        elements().addElement(new element_test::HeldGoal());
        // The same parameters as before the save; the stage table is still among the data from the
        // first build.
        lines = build<TetrisGameElement>("TetrisGameElement",
                                         parameter("configName", "test_stages_xml") + parameter("hitsCount", "4"));
    }));
    ASSERT_TRUE(lines->mActive);
    // Placed only after the load, so the hit depends on the rebuilt element's trigger and not on
    // any line from the save.
    place(*lines, 5, row(0, 2, 9));
    destroyAt(1, 9, 5);
    EXPECT_EQ(dead(*lines), std::vector<bool>{true});
}

TEST_F(TetrisLinesTest, TheLineSoundsKeepTheirTableSettingsAfterTheElementsGo)
{
    VX::SoundDesc desc;
    desc.volume = 0.25f;
    desc.fileName = "create_line_sound";
    // Loading both sounds before the element exists gives the test a use of its own on them. That
    // use keeps the resources alive after the elements are cleared.
    const std::int32_t create = sounds->loadSound(desc);
    // Only the file name changes, so the second sound is loaded with the same volume of 0.25.
    desc.fileName = "delete_line_sound";
    const std::int32_t remove = sounds->loadSound(desc);
    UnlimitedTetris* lines = unlimited();
    // One use is the test's and the other the element's, taken when it was built.
    EXPECT_EQ(sounds->getResource(create)->getUsers(), 2);
    lines->update(0.0f);
    place(*lines, 1, row(0, 0, 5));
    // One line has been raised and one is hit, so the element has been through both of its events
    // before it is removed.
    destroyAt(0, 5, 1);
    elements().clear();
    ASSERT_NE(sounds->getResource(create), nullptr);
    ASSERT_NE(sounds->getResource(remove), nullptr);
    // Clearing the elements gives back just their own use, 2 down to 1, and the volume must still
    // be the one loaded with the sound.
    EXPECT_EQ(sounds->getResource(create)->getUsers(), 1);
    EXPECT_EQ(sounds->getResource(remove)->getUsers(), 1);
    EXPECT_FLOAT_EQ(sounds->getResource(remove)->getVolume(), 0.25f);
}

} // namespace
