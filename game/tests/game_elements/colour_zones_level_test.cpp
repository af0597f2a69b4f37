// The colour zone picture on its level of ours, played headless with scripted moves: each flag is
// coloured by a move that matches its colour inside it, a save in the middle keeps the level
// playable (the flags start again from the file), the level is won with every flag right and lost
// when the moves run out first; and the picture drawn off screen with two flags right.
#include "game/game_elements/arcade/color_puzzle_game_element.h"

#include "animationeditor/scene_node.h"
#include "puzzle_level_support.h"
#include "puzzle_steps.h"

#include <cmath>

namespace {

using puzzle_test::PlannedSwap;

constexpr const char* kLevel = "level_arcade_colour_zones_xml";

using puzzle_test::inZone;

int rightFlags(const ColorPuzzleGameElement& zones)
{
    int right = 0;
    for (const auto& zone : zones.mZones)
        right += zone.group != 0 && zone.group == zone.cgroup;
    return right;
}

int shownFrame(const ColorPuzzleGameElement::Zone& zone)
{
    const auto& animation = zone.node->getChildren().front()->getAnimation();
    return static_cast<int>(std::lround(animation.mTime / animation.mFrameTime));
}

class ColourZonesLevel : public puzzle_test::PuzzleLevel
{
};

TEST_F(ColourZonesLevel, EveryFlagColouredWinsTheLevelAlsoAcrossASave)
{
    ColorPuzzleGameElement* puzzle = playing<ColorPuzzleGameElement>(kLevel, "ColorPuzzleGameElement");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->mZones.size(), 9u);
    for (const auto& zone : puzzle->mZones)
        ASSERT_NE(zone.node, nullptr);
    EXPECT_EQ(rightFlags(*puzzle), 0);
    EXPECT_EQ(shownFrame(puzzle->mZones[1]), 10) << "orange";

    // Two flags right, then a save: the loaded level shows the flags as the player coloured them and
    // still hears the moves.
    for (int i = 0; i < 20 && rightFlags(*puzzle) < 2; ++i)
        ASSERT_TRUE(puzzle_test::step(*this, *puzzle)) << "no move on the board";
    const int right = rightFlags(*puzzle);
    ASSERT_GE(right, 2);
    puzzle = playing<ColorPuzzleGameElement>(kLevel, "ColorPuzzleGameElement", true);
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(rightFlags(*puzzle), right);

    int moves = 0;
    for (; moves < 50 && puzzle->getProgress() < 1.0f && !mode->mLevelFailed; ++moves)
        ASSERT_TRUE(puzzle_test::step(*this, *puzzle)) << "no move on the board";
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f) << "after " << moves << " moves";
    for (const auto& zone : puzzle->mZones)
        EXPECT_EQ(shownFrame(zone), ColorPuzzleGameElement::frameOfGroup(zone.cgroup)) << zone.node->getName();
    run(1.0f);
    EXPECT_TRUE(mode->isLevelGoalReached());
    EXPECT_FALSE(mode->mLevelFailed);
}

TEST_F(ColourZonesLevel, TheMovesRunOutWithTheFlagsUncoloured)
{
    ColorPuzzleGameElement* puzzle = playing<ColorPuzzleGameElement>(kLevel, "ColorPuzzleGameElement");
    ASSERT_NE(puzzle, nullptr);
    // Only moves that land on the grey stones.
    auto onStones = [&](const PlannedSwap& s) {
        for (const auto& zone : puzzle->mZones)
            if (zone.group != 0 && inZone(s, zone))
                return false;
        return true;
    };
    int moves = 0;
    for (; moves < 50 && !mode->mLevelFailed; ++moves) {
        if (!moveWhere(onStones, false, 1.0f)) {
            ASSERT_TRUE(moveWhere([](const PlannedSwap&) { return true; }, true, 1.0f));
        }
    }
    run(3.0f);
    EXPECT_LT(puzzle->getProgress(), 1.0f);
    EXPECT_TRUE(mode->mLevelFailed) << "after " << moves << " moves";
}

class ColourZonesPixels : public puzzle_test::PuzzlePixels
{
};

// Two flags in their colours with their sparks fading, two still orange, the stones grey.
TEST_F(ColourZonesPixels, ThePictureWithTwoFlagsColoured)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    auto* puzzle = element<ColorPuzzleGameElement>("ColorPuzzleGameElement");
    ASSERT_NE(puzzle, nullptr);
    for (int i = 0; i < 20 && rightFlags(*puzzle) < 2; ++i)
        ASSERT_TRUE(puzzle_test::step(*this, *puzzle));
    ASSERT_EQ(rightFlags(*puzzle), 2);
    run(0.5f);
    EXPECT_TRUE(VX::test::matchesReference("colour_zones", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
