// Ding and dong on the harness field: which destroyed chips light which part of a column and of a
// row line, a lit part is not lit twice, nine lit parts make a step, steps end the line at its end
// position with the disappearance between steps blocking the count, a chip on the crossing counts
// for both, the progress waits for both lines, a line without a scene still counts and steps, a
// steps-groups count of 0, a line cut at the field's edge or refused off it, and a save in the
// middle that shows and keeps the lines and hears.
#include "game/game_elements/field_objects/ding_dong_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "animationeditor/marker.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <string>
#include <vector>

namespace {

using element_test::LooseChips;

// Builds one scene node whose X runs from 0 to frames * 10 between its first and last keyframe, so
// its place tells how far it has played: "line" with 60 frames ends at 600. Children are nested
// inside and move with it.
std::string node(const std::string& name, int frames, const std::string& children = "")
{
    return "<Object type=\"Node\" name=\"" + name +
           R"("><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
      <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame=")" +
           std::to_string(frames) + R"("><Attributes X=")" + std::to_string(frames * 10) +
           R"(" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames>)" +
           (children.empty() ? "" : "<Childs>" + children + "</Childs>") + "</Object>";
}
std::string marker(const std::string& name, const std::string& item, int from, int to)
{
    return "<marker><name>" + name + "</name><playList><item name=\"" + item + "\" from=\"" + std::to_string(from) +
           "\" to=\"" + std::to_string(to) + "\"/></playList></marker>";
}
// A line of three steps: "line" moves 200 units a step; nine bells light in 6 frames and fade in 24.
std::string lineScene()
{
    std::string bells, markers;
    for (int part = 1; part <= 9; ++part)
    {
        bells += node("lit_" + std::to_string(part), 30);
        markers += marker("part_" + std::to_string(part), "lit_" + std::to_string(part), 0, 6);
    }
    // The steps share their border frames, 0..20, 20..40 and 40..60, so each one starts where the
    // one before left the line.
    for (int step = 1; step <= 3; ++step)
        markers += marker("moving_step_" + std::to_string(step), "line", 20 * (step - 1), 20 * step);
    // The disappearance picks up at frame 6, where the part markers stop. It is one marker for the
    // whole line, and in this scene only "lit_1" plays in it.
    markers += marker("disappearance", "lit_1", 6, 30);
    return "<Scene><Object type=\"Node\" name=\"bells\"><Parameters X=\"0\" Y=\"0\" Z=\"0\" angle=\"0\" scaleX=\"1\" scaleY=\"1\" "
           "R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/><Childs>" +
           node("line", 60, bells) + "</Childs><markers>" + markers + "</markers></Object></Scene>";
}

// The tests fill this by position, and five of the six fields are ints, so a change of their order
// would still compile and quietly give the calls other values.
struct LineKeys
{
    // An empty string leaves the scene parameter out of the block; null is not allowed, since
    // keys() reads the first character.
    const char* scene = "line_xml";
    int steps = 3;
    // In these tests an offset in x makes the line a column that walks sideways, and an offset in
    // y makes it a row that walks up or down.
    int offsetX = 0;
    int offsetY = 0;
    int initial = 0;
    int groups = 2;
};

class DingDong : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("line_xml", lineScene());
    }
    // The prefix picks the line inside the element's block: "Left" fills mDing and "Right" fills
    // mDong.
    static std::string keys(const std::string& prefix, const LineKeys& line)
    {
        return (*line.scene ? parameter(prefix + "LineScene", line.scene) : std::string()) +
               parameter(prefix + "StepsCount", std::to_string(line.steps)) +
               parameter(prefix + "StepOffsX", std::to_string(line.offsetX)) +
               parameter(prefix + "StepOffsY", std::to_string(line.offsetY)) +
               parameter(prefix + "InitialPos", std::to_string(line.initial)) +
               parameter(prefix + "StepsGroupsCount", std::to_string(line.groups));
    }
    // The ding line a column from column 2, the dong line a row from grid row 3, unless given.
    DingDongGameElement* bells(const LineKeys& ding = {"line_xml", 3, 1, 0, 2, 2}, const LineKeys& dong = {"line_xml", 3, 0, 1, 3, 2})
    {
        auto* element = build<DingDongGameElement>("DingDongGameElement", keys("Left", ding) + keys("Right", dong));
        switchOn(*element);
        return element;
    }
    void destroyAt(const std::vector<VX::Vector2<float>>& places)
    {
        std::vector<Chip*> chips;
        for (const auto& place : places)
            chips.push_back(loose.at(place.x, place.y));
        LooseChips::destroyed(elements(), chips);
    }
    // The nine cells of a column (grid rows 1..9) or of a grid row (columns 0..8).
    static std::vector<VX::Vector2<float>> column(int x)
    {
        std::vector<VX::Vector2<float>> cells;
        for (int row = 1; row <= 9; ++row)
            cells.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(row) + 0.5f});
        return cells;
    }
    static std::vector<VX::Vector2<float>> row(int y)
    {
        std::vector<VX::Vector2<float>> cells;
        for (int x = 0; x < 9; ++x)
            cells.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
        return cells;
    }
    static int lit(const DingDongGameElement::Line& line)
    {
        int count = 0;
        for (bool filled : line.mFilledClusters)
            count += filled ? 1 : 0;
        return count;
    }
    static bool playing(const AE::Marker* marker) { return marker && marker->getState() == AE::Marker::kPlaying; }

    LooseChips loose;
};

TEST_F(DingDong, DestroyedChipsLightThePartOfTheirCellOnEachLine)
{
    struct Case
    {
        const char* what;
        VX::Vector2<float> at;
        int dingIndex; // the ding column's cell lit, or -1
        int dongIndex; // the dong row's cell lit, or -1
    };
    // A column's index is the grid row less 1, a row's index is the column itself. The two falling
    // cases stand 0.25 and 0.35 from the centre at 2.5, on either side of the 0.3 limit.
    const Case cases[] = {
        {"column 2, grid row 1: the first cell, part 9", {2.5f, 1.5f}, 0, -1},
        {"column 2, grid row 9: the last cell, part 1", {2.5f, 9.5f}, 8, -1},
        {"column 3 is off the column", {3.5f, 1.5f}, -1, -1},
        {"row 0 above the field is no cell of the column", {2.5f, 0.5f}, -1, -1},
        {"falling, within 0.3 of the column", {2.75f, 5.5f}, 4, -1},
        {"falling, 0.35 off the column", {2.85f, 5.5f}, -1, -1},
        {"grid row 3, column 0: the row's first cell", {0.5f, 3.5f}, -1, 0},
        {"grid row 3, column 8: the row's last cell", {8.5f, 3.5f}, -1, 8},
        {"the crossing counts for both", {2.5f, 3.5f}, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        DingDongGameElement* element = bells();
        destroyAt({c.at});
        for (auto [line, index] : {std::pair{element->mDing.get(), c.dingIndex}, std::pair{element->mDong.get(), c.dongIndex}})
            for (int j = 0; j < 9; ++j)
            {
                // With -1 no index matches, so all nine cells are expected dark; checking each
                // cell also catches a second one lit by mistake.
                EXPECT_EQ(line->mFilledClusters[static_cast<std::size_t>(j)], j == index) << j;
                EXPECT_EQ(playing(line->mPartMarkers[static_cast<std::size_t>(j)]), j == index) << j;
            }
    }
    // Index j plays "part_<9 - j>".
    elements().clear();
    DingDongGameElement* element = bells();
    EXPECT_EQ(element->mDing->mPartMarkers[0]->getName(), "part_9");
    EXPECT_EQ(element->mDing->mPartMarkers[8]->getName(), "part_1");
}

TEST_F(DingDong, ALitPartIsNotLitAgain)
{
    DingDongGameElement* element = bells();
    destroyAt({{2.5f, 4.5f}});
    // Grid row 4 of the column is index 3. The short update gives its marker some elapsed time,
    // because a restart could not be told from a marker still standing at 0.
    AE::Marker* part = element->mDing->mPartMarkers[3];
    element->update(0.1f);
    const float elapsed = part->getElapsed();
    ASSERT_GT(elapsed, 0.0f);
    destroyAt({{2.5f, 4.5f}});
    EXPECT_FLOAT_EQ(part->getElapsed(), elapsed) << "not restarted";
    EXPECT_EQ(lit(*element->mDing), 1);
}

TEST_F(DingDong, NineLitPartsStepTheLineUntilItsEndAndTheDisappearanceBlocksCounting)
{
    // "Left" with offset x 1 from column 2 and three steps: columns 2, 3, 4, done at 5.
    DingDongGameElement* element = bells();
    DingDongGameElement::Line& ding = *element->mDing;
    EXPECT_EQ(ding.mEndPosition, 5);
    for (int step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        const int at = 1 + step;
        std::vector<VX::Vector2<float>> cells = column(at);
        const VX::Vector2<float> last = cells.back();
        cells.pop_back();
        // Round 1 sends rows 1 to 8 of column 2 and holds back row 9. Each round also lights one
        // bell of the dong row where the column crosses grid row 3, at columns 2, 3 and 4, which
        // is too few to step that line.
        destroyAt(cells);
        EXPECT_EQ(lit(ding), 8);
        EXPECT_EQ(ding.mPosition, static_cast<std::uint32_t>(at)) << "eight are not enough";
        destroyAt({last});
        // The ninth bell does it all within the same call: the step is counted, the position moves
        // on by one column and the flags are cleared, while the markers have only begun to play.
        EXPECT_EQ(ding.mCurrentStep, static_cast<std::uint32_t>(step));
        EXPECT_EQ(ding.mPosition, static_cast<std::uint32_t>(at + 1));
        EXPECT_EQ(lit(ding), 0);
        EXPECT_TRUE(playing(ding.mStepMarkers[static_cast<std::size_t>(step - 1)]));
        EXPECT_EQ(playing(ding.mDisappearanceMarker), step < 3) << "no disappearance after the last step";
        if (step < 3)
        {
            destroyAt({{static_cast<float>(at + 1) + 0.5f, 2.5f}});
            EXPECT_EQ(lit(ding), 0) << "nothing counts while the line disappears, also on its new place";
            // The next round needs this wait: its chips would light nothing while the
            // disappearance still plays.
            element->update(1.5f);
            ASSERT_FALSE(playing(ding.mDisappearanceMarker));
        }
    }
    EXPECT_TRUE(ding.done());
    EXPECT_FALSE(ding.mTrigger->mActive) << "a done line stops listening";
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f) << "one line done";
    // Moving the position to the end is enough, because whether a line is done is read from its
    // position.
    element->mDong->mPosition = static_cast<std::uint32_t>(element->mDong->mEndPosition);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "both lines done";
}

TEST_F(DingDong, ALineWithoutASceneStillCountsAndSteps)
{
    // The capture has to exist before the element is built, since the warnings come while its
    // block is read.
    VX::test::ScopedLogCapture log;
    DingDongGameElement* element = bells({"", 1, 1, 0, 2, 2}, {"", 1, 0, 1, 3, 0});
    EXPECT_TRUE(log.contains("LineScene\" names no scene", "WARNING"));
    EXPECT_TRUE(log.contains("\"RightStepsGroupsCount\" = 0 is below 1", "WARNING"));
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f) << "not done before a step";
    EXPECT_EQ(element->mDing->mEndPosition, 3);
    destroyAt(column(2));
    // The crossing chip at column 2, row 3 already lit the dong line's index 2 together with the
    // column; the row's other eight cells complete the nine, and the repeated one changes nothing.
    destroyAt(row(3));
    EXPECT_TRUE(element->mDing->done());
    EXPECT_TRUE(element->mDong->done());
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
}

TEST_F(DingDong, ALineWalkingOffTheFieldEndsAtItsEdgeAndALineStartingOffItIsRefused)
{
    VX::test::ScopedLogCapture log;
    // Nine columns and rows 1..9: from column 7 one step reaches column 8; from row 3 upward, two reach row 1.
    DingDongGameElement* element = bells({"line_xml", 3, 1, 0, 7, 2}, {"line_xml", 3, 0, -1, 3, 2});
    // Three steps from column 7 would end at 10, past the last column 8. The cut count also sets
    // the number of step markers and the end position, 7 + 1 = 8, so the three agree.
    EXPECT_EQ(element->mDing->mStepsCount, 1);
    EXPECT_EQ(element->mDing->mStepMarkers.size(), 1u);
    EXPECT_EQ(element->mDing->mEndPosition, 8);
    EXPECT_EQ(element->mDong->mStepsCount, 2);
    EXPECT_EQ(element->mDong->mEndPosition, 1);
    EXPECT_TRUE(log.contains("DingDongGameElement \"LeftStepsCount\" = 3 walks the line off the field's columns 0..8; 1 is used",
                             "WARNING"));
    EXPECT_TRUE(log.contains("\"RightStepsCount\" = 3 walks the line off the field's rows 1..9; 2 is used", "WARNING"));
    EXPECT_FALSE(log.hasError());

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(("<GameElement type=\"DingDongGameElement\">" + keys("Left", {"line_xml", 3, 1, 0, 12, 2}) +
                                      keys("Right", {"line_xml", 3, 0, 1, 3, 2}) + "</GameElement>")
                                         .c_str()));
    // This element is built by hand because build() ignores what initFromXml returns and would add
    // the refused element to the level.
    DingDongGameElement outside(&elements(), extension.get());
    EXPECT_FALSE(outside.initFromXml(document.child("GameElement")));
    EXPECT_TRUE(log.contains("\"LeftInitialPos\" = 12 lies outside the field's columns 0..8; the level cannot be played", "ERROR"));
}

TEST_F(DingDong, ASaveInTheMiddleShowsAndKeepsTheLinesAndTheyStillHear)
{
    elements().clear(); // the level's elements are the lines alone, as the reload builds them
    DingDongGameElement* element = bells();
    destroyAt(column(2)); // the ding line steps to column 3
    element->update(1.5f);
    // Two bells on the ding line's new column 3, rows 1 and 2, and one on the dong row at column
    // 0. The dong line already has index 2 from the first batch, which crossed it at column 2.
    destroyAt({{3.5f, 1.5f}, {3.5f, 2.5f}, {0.5f, 3.5f}});
    ASSERT_EQ(lit(*element->mDing), 2);
    const std::string saved = saveElements();
    ASSERT_NE(saved.find("mFilledClusters"), std::string::npos);

    // Reloading clears the level's elements, so the old pointer must not be used again; the lambda
    // points `element` at the new one. It does not switch it on: mActive has to come from the
    // save.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        element = build<DingDongGameElement>("DingDongGameElement",
                                             keys("Left", {"line_xml", 3, 1, 0, 2, 2}) + keys("Right", {"line_xml", 3, 0, 1, 3, 2}));
    }));
    ASSERT_TRUE(element->mActive);
    DingDongGameElement::Line& ding = *element->mDing;
    EXPECT_EQ(ding.mPosition, 3u);
    EXPECT_EQ(ding.mCurrentStep, 1u);
    EXPECT_TRUE(ding.mFilledClusters[0] && ding.mFilledClusters[1]);
    EXPECT_EQ(lit(ding), 2);
    EXPECT_EQ(lit(*element->mDong), 2) << "(2, 3) on the ding column's way and (0, 3)";
    // A load shows the state as already reached: the markers stand at their end and do not play
    // the walk and the lighting once more.
    EXPECT_EQ(ding.mStepMarkers[0]->getState(), AE::Marker::kFinished) << "the line stands where its first step took it";
    EXPECT_EQ(ding.mPartMarkers[0]->getState(), AE::Marker::kFinished) << "its lit bells show lit";
    ASSERT_TRUE(ding.mTrigger->mActive && element->mDong->mTrigger->mActive);
    // Grid row 3 of column 3 is index 2, still dark, so a line that hears goes from two lit bells
    // to three.
    destroyAt({{3.5f, 3.5f}});
    EXPECT_EQ(lit(ding), 3) << "the loaded line hears";
}

} // namespace
