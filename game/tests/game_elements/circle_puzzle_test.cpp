// The circle puzzle in the harness, with circles that have no comet target (they turn at once):
// the circle file and its refusals, a step per colour group and move, the wrap, the right-step
// effect, the level's failure when the moves are used up, and the save with what a load brings back.
#include "older_save.h"
#include "game/game_elements/arcade/circle_puzzle_game_element.h"
#include "game/game_elements/goals/actions_counter_game_element.h"

#include "animationeditor/marker.h"
#include "core/random.h"

#include "puzzle_harness.h"

#include <regex>

namespace {

using element_test::HeldGoal;

std::string params()
{
    return R"(<Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
}
std::string plain(const std::string& name, const std::string& children = "")
{
    return R"(<Object type="Node" name=")" + name + "\">" + params() +
           (children.empty() ? "" : "<Childs>" + children + "</Childs>") + "</Object>";
}

// Circles "c1".."c3", each with an image; the scene's markers "correct1".."correct3" light "g1".."g3".
const std::string kScene = R"(<Scene><Object type="Node" name="circles">)" + params() + "<Childs>" +
                           plain("c1", plain("c1_img")) + plain("c2", plain("c2_img")) + plain("c3", plain("c3_img")) +
                           plain("g1") + plain("g2") + plain("g3") + "</Childs></Object><markers>" +
                           R"(<marker><name>correct1</name><playList><item name="g1" from="0" to="10"/></playList></marker>)"
                           R"(<marker><name>correct2</name><playList><item name="g2" from="0" to="10"/></playList></marker>)"
                           R"(<marker><name>correct3</name><playList><item name="g3" from="0" to="10"/></playList></marker>)"
                           "</markers></Scene>";

struct CircleLine
{
    int start;
    int group;
    int correct;
    int maxFrames;
    const char* node;
};

std::string circleFile(const std::vector<CircleLine>& circles, const std::string& scene = "test_circles_xml")
{
    std::string text = "<root><scene filename=\"" + scene + "\"/><circles>";
    for (const CircleLine& c : circles)
        text += "<circle startframe=\"" + std::to_string(c.start) + "\" framestep=\"10\" group=\"" +
                std::to_string(c.group) + "\" correctframe=\"" + std::to_string(c.correct) + "\" maxFrames=\"" +
                std::to_string(c.maxFrames) + "\" scene=\"" + c.node + "\"/>";
    return text + "</circles></root>";
}

class CirclePuzzle : public element_test::PuzzleHarness
{
protected:
    void SetUp() override
    {
        PuzzleHarness::SetUp();
        data.add("test_circles_xml", kScene);
        VX::seedRand15(9);
    }
    CirclePuzzleGameElement* make(const std::vector<CircleLine>& circles)
    {
        data.add("test_circle_file_xml", circleFile(circles));
        auto* puzzle = build<CirclePuzzleGameElement>("CirclePuzzle", parameter("configName", "test_circle_file_xml"));
        switchOn(*puzzle);
        puzzle->update(0.0f); // the first frame shows each circle's step
        return puzzle;
    }
    ActionsCounterGameElement* moveLimit(int moves)
    {
        auto* limit = build<ActionsCounterGameElement>("ActionsCounterGameElement",
                                                       parameter("startActions", std::to_string(moves)));
        switchOn(*limit);
        return limit;
    }
    // A move breaking chips of the colours, one per entry, on row 1 from column 0.
    void breaking(const std::vector<std::uint8_t>& groups)
    {
        std::vector<VX::Vector2<int>> cells;
        for (std::size_t i = 0; i < groups.size(); ++i)
            cells.push_back({static_cast<int>(i), 1});
        moveBreaking(cells, groups);
    }
    static std::vector<int> steps(const CirclePuzzleGameElement& puzzle)
    {
        std::vector<int> result;
        for (const auto& circle : puzzle.mCirclesList)
            result.push_back(circle->mCurrentFrame);
        return result;
    }
    static void settle(CirclePuzzleGameElement& puzzle)
    {
        for (const auto& circle : puzzle.mCirclesList)
            circle->mNode->stop(true);
    }
};

// The file: circles in order, their nodes found, a missing node dropped without using a marker
// number, "maxFrames" below 1 refused; a random start never the right step, and with a turn of one
// step and nothing else to start from, no endless draw.
TEST_F(CirclePuzzle, TheCircleFileBuildsItsCirclesAndRefusesWhatCannotTurn)
{
    CirclePuzzleGameElement* puzzle = make({{2, 1, 0, 6, "c1"}, {1, 2, 0, 6, "nowhere"}, {-1, 3, 1, 0, "c2"},
                                            {-1, 4, 3, 6, "c3"}});
    ASSERT_EQ(puzzle->mCirclesList.size(), 2u);
    EXPECT_EQ(puzzle->mCirclesList[0]->mNode->getName(), "c1");
    EXPECT_EQ(puzzle->mCirclesList[1]->mNode->getName(), "c3");
    ASSERT_NE(puzzle->mCirclesList[1]->mCorrectMarker, nullptr);
    EXPECT_EQ(puzzle->mCirclesList[1]->mCorrectMarker, puzzle->mScene->findMarker("correct2"));
    EXPECT_TRUE(log.contains("\"configName\" lists the circle \"c2\" with maxFrames 0", "WARNING:"));
    EXPECT_NE(puzzle->mCirclesList[1]->mCurrentFrame, 3);
    EXPECT_FLOAT_EQ(puzzle->mCirclesList[0]->mNode->getAnimation().mTime,
                    20.0f * puzzle->mCirclesList[0]->mNode->getAnimation().mFrameTime) << "the first frame shows step 2";
    elements().clear();

    for (std::uint32_t seed = 1; seed <= 30; ++seed)
    {
        VX::seedRand15(seed);
        puzzle = make({{-1, 1, 0, 2, "c1"}, {-1, 2, 4, 5, "c2"}, {-1, 3, 0, 1, "c3"}});
        EXPECT_EQ(steps(*puzzle)[0], 1);
        EXPECT_NE(steps(*puzzle)[1], 4);
        EXPECT_EQ(steps(*puzzle)[2], 0) << "one step only: it can only start there";
        elements().clear();
    }
    data.remove("test_circle_file_xml");
    puzzle = build<CirclePuzzleGameElement>("CirclePuzzle", parameter("configName", "test_circle_file_xml"));
    EXPECT_TRUE(log.contains("file \"test_circle_file_xml\" cannot be read", "WARNING:"));
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
}

// Each colour group of a move turns the first circle of its group one step, several chips of one
// group once, a chain reaction of the same move nothing; the last step wraps to 0.
TEST_F(CirclePuzzle, AMoveTurnsTheCircleOfEachColourItBreaksOneStep)
{
    CirclePuzzleGameElement* puzzle = make({{1, 1, 0, 6, "c1"}, {5, 2, 0, 6, "c2"}, {2, 3, 0, 6, "c3"}});
    breaking({1, 2, 1, 5, 1});
    EXPECT_EQ(steps(*puzzle), (std::vector<int>{2, 0, 2}));
    const AE::ISceneNode* wrapped = puzzle->mCirclesList[1]->mNode;
    EXPECT_TRUE(wrapped->isPlaying());
    EXPECT_EQ(wrapped->getRangeLower(), 50);
    EXPECT_EQ(wrapped->getRangeUpper(), 60);
    EXPECT_TRUE(wrapped->getChildren().front()->isPlaying()) << "the image turns with it";
    destroy({&chip(7, 2, 3)});
    EXPECT_EQ(steps(*puzzle), (std::vector<int>{2, 0, 2})) << "a chain reaction of the same move";
    breaking({3});
    EXPECT_EQ(steps(*puzzle), (std::vector<int>{2, 0, 3}));
}

// Right only at rest on the right step; the glow plays once each time a circle comes to rest there.
TEST_F(CirclePuzzle, ACircleCountsRightOnlyAtRestAndLightsOnce)
{
    CirclePuzzleGameElement* puzzle = make({{5, 1, 0, 6, "c1"}, {0, 2, 0, 6, "c2"}});
    AE::Marker* glow = puzzle->mCirclesList[0]->mCorrectMarker;
    breaking({1});
    EXPECT_EQ(steps(*puzzle), (std::vector<int>{0, 0}));
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f) << "still turning";
    settle(*puzzle);
    glow->stop(true);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
    EXPECT_TRUE(puzzle->mCirclesList[0]->mCorrectShown);
    EXPECT_TRUE(puzzle->mCirclesList[1]->mCorrectShown);
}

// With the moves used up the level fails only while a circle's step is wrong; a right circle still
// turning and comets still on their way hold the failure back.
TEST_F(CirclePuzzle, UsedUpMovesFailTheLevelOnlyWhileACircleIsWrong)
{
    struct Case
    {
        int moves;
        int step;      // the first circle's step (right: 0)
        bool turning;  // it has just turned
        bool fails;
    };
    const Case cases[] = {
        {0, 2, false, true},
        {1, 2, false, false},
        {0, 0, false, false},
        {0, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.moves << " moves, step " << c.step << (c.turning ? " turning" : ""));
        extension->mLevelFailed = false;
        ActionsCounterGameElement* limit = moveLimit(5);
        CirclePuzzleGameElement* puzzle = make({{c.turning ? 5 : c.step, 1, 0, 6, "c1"}, {0, 2, 0, 6, "c2"}});
        EXPECT_FALSE(limit->mCanSetFailedStatus) << "the circles take the failing over";
        if (c.turning)
            breaking({1});
        limit->mActionsCount = c.moves;
        puzzle->getProgress();
        EXPECT_EQ(extension->mLevelFailed, c.fails);
        EXPECT_EQ(extension->mLevelFailReason, 0);
        elements().clear();
    }
    extension->mLevelFailed = false;
}

// The save holds the circles' steps and the move seen; after a load a circle turning at the save
// turns on from where it stood (an older save shows it at its step), the next move counts even
// when the restarted count reaches the saved one, and the move limit is taken over again.
TEST_F(CirclePuzzle, ALoadShowsTheStepsCountsTheNextMovesAndTakesTheMoveLimitOver)
{
    ActionsCounterGameElement* limit = moveLimit(9);
    CirclePuzzleGameElement* puzzle = make({{1, 1, 0, 6, "c1"}, {4, 2, 0, 6, "c2"}});
    breaking({1});
    breaking({1});
    puzzle->update(1.0f); // the first circle rests at its step
    breaking({2}); // the second starts its turn from step 4 to step 5
    EXPECT_EQ(steps(*puzzle), (std::vector<int>{3, 5}));
    std::vector<float> shown;
    for (const auto& circle : puzzle->mCirclesList)
        shown.push_back(circle->mNode->getAnimation().mTime);
    const float frame = puzzle->mCirclesList[1]->mNode->getAnimation().mFrameTime;
    ASSERT_NEAR(shown[1], 40.0f * frame, 1e-5f);
    ASSERT_TRUE(puzzle->mCirclesList[1]->mNode->isPlaying());
    const std::int32_t seen = puzzle->mPlayerActionsCount;
    const std::string saved = saveElements();
    EXPECT_NE(saved.find("mCirclesList_1"), std::string::npos);
    const std::string older = withoutMember(saved, "mCircleScenes");
    ASSERT_NE(older, saved);

    const struct
    {
        const char* what;
        const std::string* save;
        bool turnsOn; // else each circle shows its step at rest
    } kLoads[] = {{"saved", &saved, true}, {"older", &older, false}};
    for (const auto& c : kLoads)
    {
        SCOPED_TRACE(c.what);
        field->mFieldController->mMoveCounter = 0; // the swap controller is not saved
        ASSERT_NO_FATAL_FAILURE(reloadElements(*c.save, [&] {
            goal = new HeldGoal();
            elements().addElement(goal);
            limit = build<ActionsCounterGameElement>("ActionsCounterGameElement", parameter("startActions", "9"));
            puzzle = build<CirclePuzzleGameElement>("CirclePuzzle", parameter("configName", "test_circle_file_xml"));
        }));
        puzzle->update(0.0f); // the first frame after the load
        EXPECT_EQ(steps(*puzzle), (std::vector<int>{3, 5}));
        for (std::size_t i = 0; i < puzzle->mCirclesList.size(); ++i)
        {
            const CirclePuzzleGameElement::Circle& circle = *puzzle->mCirclesList[i];
            const float atStep = float(10 * circle.mCurrentFrame) * circle.mNode->getAnimation().mFrameTime;
            EXPECT_NEAR(circle.mNode->getAnimation().mTime, c.turnsOn ? shown[i] : atStep, 1e-4f) << i;
        }
        EXPECT_EQ(puzzle->mCirclesList[1]->mNode->isPlaying(), c.turnsOn);
        EXPECT_FALSE(limit->mCanSetFailedStatus);
        field->mFieldController->mMoveCounter = static_cast<std::uint32_t>(seen) - 1;
        breaking({1});
        EXPECT_EQ(steps(*puzzle), (std::vector<int>{4, 5})) << "the move that reaches the saved count again";
        limit->mActionsCount = 0;
        puzzle->getProgress();
        EXPECT_TRUE(extension->mLevelFailed);
        extension->mLevelFailed = false;
    }
}

// A circle lit at its right step at the save glows on after the load from where its glow stood, and
// is not lit again; an older save lights it no more either.
TEST_F(CirclePuzzle, ACircleLitAtTheSaveGlowsOnAfterTheLoad)
{
    CirclePuzzleGameElement* puzzle = make({{5, 1, 0, 6, "c1"}, {2, 2, 0, 6, "c2"}});
    breaking({1});
    settle(*puzzle);
    puzzle->getProgress(); // the first circle comes to rest right: its glow lights
    puzzle->update(0.05f);
    const float lit = puzzle->mCirclesList[0]->mCorrectMarker->getElapsed();
    ASSERT_GT(lit, 0.0f);
    ASSERT_EQ(puzzle->mCirclesList[0]->mCorrectMarker->getState(), AE::Marker::kPlaying);
    const std::string saved = saveElements();
    const struct
    {
        const char* what;
        std::string save;
        bool glowing; // the glow plays on from where it stood
    } kLoads[] = {{"saved", saved, true}, {"older", withoutMember(withoutMember(saved, "mGlowShown"), "mGlowScene"), false}};
    for (const auto& load : kLoads)
    {
        SCOPED_TRACE(load.what);
        ASSERT_NO_FATAL_FAILURE(reloadElements(load.save, [&] {
            goal = new HeldGoal();
            elements().addElement(goal);
            puzzle = build<CirclePuzzleGameElement>("CirclePuzzle", parameter("configName", "test_circle_file_xml"));
            puzzle->getProgress(); // the level started again judged its circles, dealt wrong
        }));
        ASSERT_EQ(puzzle->mCirclesList.size(), 2u);
        puzzle->update(0.0f); // the first frame after the load
        puzzle->getProgress();
        EXPECT_TRUE(puzzle->mCirclesList[0]->mCorrectShown) << "lit already";
        EXPECT_EQ(puzzle->mCirclesList[0]->mCorrectMarker->getState() == AE::Marker::kPlaying, load.glowing);
        if (load.glowing) {
            EXPECT_NEAR(puzzle->mCirclesList[0]->mCorrectMarker->getElapsed(), lit, 1e-4f);
        }
        EXPECT_FALSE(puzzle->mCirclesList[1]->mCorrectShown) << "the wrong circle is not lit";
    }
}

} // namespace
