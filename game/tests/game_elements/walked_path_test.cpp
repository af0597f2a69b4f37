// Walked paths on the harness field: a path starts on its begin cell, its front jumps once per
// move over the destroyed cells that chain to it, bonus chips move it 0.2 s later, it completes
// beside its end cell, one path at a time; the glow's dry sides; a save in the middle of a path.
#include "older_save.h"
#include "game/game_elements/field_objects/path_two_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <regex>
#include <string>
#include <vector>

namespace {

using element_test::LooseChips;
using Cells = PathTwoGameElement::Cells;

// Path 0 from (0, 5) to (8, 5); path 1 from (4, 1) to (4, 9); path 2 from (8, 9) to (0, 9).
const std::string kPaths = R"(<Targets>
  <target><begin x="0" y="5"/><end x="8" y="5"/></target>
  <target><begin x="4" y="1"/><end x="4" y="9"/></target>
  <target><begin x="8" y="9"/><end x="0" y="9"/></target>
</Targets>)";

class WalkedPath : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("paths_xml", kPaths);
    }
    PathTwoGameElement* paths(const std::string& config = "paths_xml")
    {
        auto* element = build<PathTwoGameElement>("PathTwoGameElement", parameter("configName", config) +
                                                                            parameter("LayersCount", "2"));
        switchOn(*element);
        return element;
    }
    std::vector<Chip*> at(const Cells& cells, const std::vector<std::string>& lost = {})
    {
        std::vector<Chip*> chips;
        for (const auto& cell : cells)
            chips.push_back(loose.at(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f, 1, lost));
        return chips;
    }
    // A batch handed to the element directly, as a new move's first (no update after it).
    std::vector<Chip*>& lastBatch(const Cells& cells)
    {
        swapped(nullptr, nullptr);
        mBatch = at(cells);
        return mBatch;
    }
    void move(const Cells& cells)
    {
        swapped(nullptr, nullptr);
        LooseChips::destroyed(elements(), at(cells));
    }

    LooseChips loose;
    std::vector<Chip*> mBatch;
};

TEST_F(WalkedPath, TheFrontJumpsOncePerMoveOverTheDestroyedCellsThatChainToIt)
{
    struct Case
    {
        const char* what;
        Cells second; // the move after the one on the begin cell (0, 5): (0, 5), (1, 5), (2, 5)
        Cells front;
    };
    const Case cases[] = {
        {"a line touching the front", {{3, 5}, {3, 4}, {3, 3}}, {{3, 5}, {3, 4}, {3, 3}}},
        {"a chain listed away from the front", {{3, 2}, {3, 3}, {3, 4}, {3, 5}}, {{3, 5}, {3, 4}, {3, 3}, {3, 2}}},
        {"cells that touch neither the front nor the chain", {{5, 5}, {6, 5}, {7, 5}}, {{1, 5}, {0, 5}, {2, 5}}},
        {"only the chained part of a move", {{3, 5}, {7, 7}}, {{3, 5}}},
        {"diagonal to the front", {{3, 6}, {4, 6}, {5, 6}}, {{1, 5}, {0, 5}, {2, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        PathTwoGameElement* element = paths();
        move({{0, 5}, {1, 5}, {2, 5}});
        ASSERT_EQ(element->activePath, &element->mPathList[0]);
        // Started on (0, 5), then walked in the same move: (1, 5) chains to the begin cell first.
        ASSERT_EQ(element->mPathList[0].mLastCells, (Cells{{1, 5}, {0, 5}, {2, 5}}));
        move(c.second);
        EXPECT_EQ(element->mPathList[0].mLastCells, c.front);
    }
}

TEST_F(WalkedPath, CascadesWaitForTheNextMoveAndBonusMarksMoveItLater)
{
    PathTwoGameElement* element = paths();
    move({{0, 5}});
    LooseChips::destroyed(elements(), at({{1, 5}}));
    EXPECT_EQ(element->mPathList[0].mLastCells, (Cells{{0, 5}})) << "a cascade of the same move";
    move({{1, 5}});
    EXPECT_EQ(element->mPathList[0].mLastCells, (Cells{{1, 5}}));
    EXPECT_EQ(element->mPathList[0].mPrevCells, (Cells{{0, 5}}));

    LooseChips::destroyed(elements(), at({{2, 5}}, {"BonusMark"}));
    EXPECT_TRUE(element->mCheckBonusChips);
    EXPECT_EQ(element->mPathList[0].mLastCells, (Cells{{1, 5}}));
    element->update(0.15f);
    EXPECT_EQ(element->mPathList[0].mLastCells, (Cells{{1, 5}}));
    element->update(0.1f);
    EXPECT_EQ(element->mPathList[0].mLastCells, (Cells{{2, 5}})) << "0.2 s after the bonus chip";
    EXPECT_FALSE(element->mCheckBonusChips);
}

TEST_F(WalkedPath, OnePathAtATimeCompletesBesideItsEndAndNeverStartsAgain)
{
    PathTwoGameElement* element = paths();
    move({{4, 1}}); // path 1 starts
    ASSERT_EQ(element->activePath, &element->mPathList[1]);
    move({{0, 5}, {1, 5}, {2, 5}});
    EXPECT_FALSE(element->mPathList[0].mStarted) << "another path's begin while one is active";
    move({{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}});
    element->update(0.0f);
    EXPECT_FALSE(element->mPathList[1].mCompleted) << "(4, 7) is not beside (4, 9)";
    element->onChipsDestroyed(&lastBatch({{4, 8}}));
    EXPECT_FALSE(element->mPathList[1].mCompleted) << "completes in the next update";
    element->update(0.0f);
    EXPECT_TRUE(element->mPathList[1].mCompleted);
    EXPECT_EQ(element->activePath, nullptr);
    EXPECT_NEAR(element->getProgress(), 1.0f / 3.0f, 1e-6f);
    move({{4, 1}});
    EXPECT_EQ(element->activePath, nullptr) << "a completed path never starts again";
    move({{0, 5}});
    EXPECT_EQ(element->activePath, &element->mPathList[0]);

    elements().clear();
    PathTwoGameElement* none = paths("missing_paths_xml");
    EXPECT_FLOAT_EQ(none->getProgress(), 1.0f) << "no paths: no goal";
}

TEST_F(WalkedPath, TheGlowFadesTowardNeighboursOutsideBothFronts)
{
    PathTwoGameElement* element = paths();
    move({{0, 5}});
    EXPECT_EQ(element->drySides({0, 5}), (Cells{{0, -1}, {1, 0}, {0, 1}, {-1, 0}})) << "a lone cell: dry all round";
    move({{1, 5}, {1, 4}, {2, 4}});
    // Front (1, 5), (1, 4), (2, 4); previous (0, 5).
    EXPECT_EQ(element->drySides({1, 5}), (Cells{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}))
        << "(1, 4) is in the front but not in the previous one";
    element->mPathList[0].mPrevCells.clear();
    EXPECT_EQ(element->drySides({1, 5}), (Cells{{1, 0}, {0, 1}, {-1, 0}})) << "no previous front: the front decides";
}

TEST_F(WalkedPath, ASavedPathGoesOnFromItsFrontAfterTheLoad)
{
    PathTwoGameElement* element = paths();
    move({{0, 5}, {1, 5}});
    move({{2, 5}, {3, 5}});
    element->update(1.5f);
    const std::string saved = saveElements();

    PathTwoGameElement* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<PathTwoGameElement>("PathTwoGameElement", parameter("configName", "paths_xml"));
    }));
    EXPECT_EQ(saveElements(), saved);
    ASSERT_EQ(loaded->activePath, &loaded->mPathList[0]);
    EXPECT_EQ(loaded->mPathList[0].mLastCells, (Cells{{2, 5}, {3, 5}}));
    EXPECT_TRUE(loaded->mPathList[0].mStarted);
    EXPECT_FLOAT_EQ(loaded->mTime, 1.5f);
    ASSERT_TRUE(loaded->mTrigger->mActive);

    // A save met by a move count that started again: the move that brings the count back to the
    // saved one still advances.
    field->mFieldController->mMoveCounter = 1;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<PathTwoGameElement>("PathTwoGameElement", parameter("configName", "paths_xml"));
    }));
    move({{4, 5}});
    EXPECT_EQ(loaded->mPathList[0].mLastCells, (Cells{{4, 5}}));
}

// A load glows as the player left it: the front left behind still glows and shapes the dry sides;
// an older save, without it, glows on the front alone.
TEST_F(WalkedPath, ALoadGlowsOnBothFrontsAsTheyStoodAndAnOlderSaveOnTheFrontAlone)
{
    PathTwoGameElement* element = paths();
    move({{0, 5}});
    move({{1, 5}, {1, 4}, {2, 4}});
    const Cells bothFronts = element->drySides({1, 5});
    const std::string saved = saveElements();
    const std::string older = withoutMember(saved, "mPrevCells");
    ASSERT_NE(older, saved);
    const struct
    {
        const char* what;
        const std::string* save;
        Cells previous;
        Cells dry;
    } kLoads[] = {{"saved", &saved, {{0, 5}}, bothFronts}, {"older", &older, {}, {{1, 0}, {0, 1}, {-1, 0}}}};
    for (const auto& c : kLoads) {
        SCOPED_TRACE(c.what);
        PathTwoGameElement* loaded = nullptr;
        ASSERT_NO_FATAL_FAILURE(reloadElements(*c.save, [&] {
            goal = new element_test::HeldGoal();
            elements().addElement(goal);
            loaded = build<PathTwoGameElement>("PathTwoGameElement", parameter("configName", "paths_xml"));
        }));
        ASSERT_EQ(loaded->activePath, &loaded->mPathList[0]);
        EXPECT_EQ(loaded->mPathList[0].mPrevCells, c.previous);
        EXPECT_EQ(loaded->drySides({1, 5}), c.dry);
    }
}

} // namespace
