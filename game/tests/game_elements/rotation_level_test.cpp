// The rotation paths on their level of ours, played headless with scripted moves until every ring
// is sorted, saved and loaded on the way; and drawn off screen with a path shifting, against its
// reference image.
#include "game/game_elements/arcade/rotation_game_element.h"

#include "puzzle_level_support.h"

#include <deque>
#include <map>

namespace {

using puzzle_test::PlannedSwap;

// The shortest list of paths to turn to solve the rings from where their items stand (at most
// eight turns deep); empty when solved or out of reach.
std::vector<std::size_t> plan(const RotationGameElement& rotation)
{
    using State = std::vector<int>;
    std::map<const RotationGameElement::RotationPoint*, std::size_t> index;
    State start;
    for (const auto& place : rotation.mPoints)
    {
        index[place.get()] = start.size();
        start.push_back(place->item->group);
    }
    const auto solved = [&](const State& s) {
        for (const auto& path : rotation.mPaths)
            if (path)
                for (const auto* place : path->places)
                    if (s[index[place]] != -1 && s[index[place]] != path->group)
                        return false;
        return true;
    };
    std::map<State, std::vector<std::size_t>> seen{{start, {}}};
    std::deque<State> todo{start};
    while (!todo.empty())
    {
        const State s = todo.front();
        todo.pop_front();
        const std::vector<std::size_t> way = seen[s];
        if (solved(s))
            return way;
        if (way.size() >= 8)
            continue;
        for (std::size_t p = 0; p < rotation.mPaths.size(); ++p)
        {
            if (!rotation.mPaths[p])
                continue;
            const auto& places = rotation.mPaths[p]->places;
            State next = s;
            for (std::size_t k = 0; k < places.size(); ++k)
                next[index[places[(k + 1) % places.size()]]] = s[index[places[k]]];
            if (seen.count(next))
                continue;
            std::vector<std::size_t> longer = way;
            longer.push_back(p);
            seen[next] = longer;
            todo.push_back(next);
        }
    }
    return {};
}

// One turn of the planned path, or, when its colour is not on the board, a move of a colour no
// path has.
template <class Fixture> bool rotationStep(Fixture& test, RotationGameElement& rotation)
{
    const std::vector<std::size_t> way = plan(rotation);
    if (way.empty())
        return false;
    const int group = rotation.mPaths[way.front()]->group;
    if (test.moveWhere([&](const PlannedSwap& swap) { return swap.group == group; }))
        return true;
    return test.moveWhere(
        [&](const PlannedSwap& swap) {
            for (const auto& path : rotation.mPaths)
                if (path && path->group == swap.group)
                    return false;
            return true;
        },
        true);
}

using RotationLevel = puzzle_test::PuzzleLevel;

TEST_F(RotationLevel, TheRingsAreSortedByTheColoursOfTheMovesAndAfterALoad)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_rotation_xml"));
    auto* rotation = element<RotationGameElement>("RotationGameElement");
    ASSERT_NE(rotation, nullptr);
    ASSERT_EQ(rotation->mPoints.size(), 15u);
    EXPECT_FLOAT_EQ(rotation->getProgress(), 0.0f);
    EXPECT_EQ(plan(*rotation).size(), 6u) << "six turns solve the level as shipped";

    ASSERT_TRUE(rotationStep(*this, *rotation));
    ASSERT_NO_FATAL_FAILURE(restartFromSave("level_puzzle_rotation_xml"));
    rotation = element<RotationGameElement>("RotationGameElement");
    ASSERT_NE(rotation, nullptr);
    EXPECT_TRUE(rotation->mActive);
    for (int i = 0; i < 40 && rotation->getProgress() < 1.0f; ++i)
        ASSERT_TRUE(rotationStep(*this, *rotation));
    EXPECT_FLOAT_EQ(rotation->getProgress(), 1.0f);
    for (const auto& place : rotation->mPoints)
    {
        ASSERT_NE(place->item->piece.node, nullptr);
        EXPECT_EQ(place->item->piece.node->getStoredWorldPosition().x, place->position.x) << "at rest on its place";
    }
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

class RotationPixels : public puzzle_test::PuzzlePixels
{
};

// The rings with a path on its way.
TEST_F(RotationPixels, APathShiftingDrawsItsItemsOnTheWay)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_rotation_xml"));
    auto* rotation = element<RotationGameElement>("RotationGameElement");
    ASSERT_NE(rotation, nullptr);
    const RotationGameElement::RotationPath& path = *rotation->mPaths[plan(*rotation).front()];
    ASSERT_TRUE(moveWhere([&](const PlannedSwap& swap) { return swap.group == path.group; }, false, 0.0f));
    for (int i = 0; i < 600 && !path.places.front()->item->piece.sliding(); ++i)
        frame();
    run(0.25f);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_rotation_shifting", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
