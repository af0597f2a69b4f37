// The circle images on their level of ours, played headless with scripted moves: each ring shows
// the strips its slots were dealt, a player who turns each ring to its place wins (also across a
// save, after which the rings are dealt again and still turn) with one picture whole in the window
// at the top, and one whose moves turn no ring runs out of moves; puzzle level 6_7, which brings
// the rings in, is won for real by a player who turns them and gathers its colours; and the rings
// drawn off screen after a step of the outer one.
#include "game/game_elements/arcade/circle_images.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "aimed_actions.h"
#include "puzzle_level_support.h"

#include <cmath>

namespace {

using puzzle_test::PlannedSwap;

constexpr const char* kLevel = "level_arcade_circle_images_xml";

using field_object_test::stepsLeft;
using field_object_test::turnsARing;

// One move toward the picture: the colour of a ring not yet in place, else one that turns none
// (among `colours` when given).
template <class Fixture>
bool turnNext(Fixture& test, const CircleImages& rings, const std::vector<int>& colours = {})
{
    for (int i = 0; i < CircleImages::kRows; ++i)
        if (stepsLeft(rings, i) > 0 &&
            test.moveWhere([&](const PlannedSwap& s) { return s.group == rings.mLines[i].group && s.lines == 1; }))
            return true;
    auto counted = [&](int group) {
        return colours.empty() || std::find(colours.begin(), colours.end(), group) != colours.end();
    };
    return test.moveWhere([&](const PlannedSwap& s) { return !turnsARing(rings, s.group) && counted(s.group); }, true) ||
           test.moveWhere([&](const PlannedSwap& s) { return !turnsARing(rings, s.group); }, true) ||
           test.moveWhere([](const PlannedSwap&) { return true; }, true);
}

// Where the centre of a slot's strip is drawn.
VX::Vector2<float> drawnCentre(const CircleImages::Slot& slot)
{
    const VX::Rect& strip = slot.image->rect;
    return slot.node->getWorldMatrix().transformPoint(
        VX::Vector2<float>((strip.right - strip.left) / 2.0f, (strip.bottom - strip.top) / 2.0f));
}

class CircleImagesLevel : public puzzle_test::PuzzleLevel
{
protected:
    void SetUp() override
    {
        puzzle_test::PuzzleLevel::SetUp();
        VX::seedRand15(5);
    }
    CircleImages* rings() const { return element<CircleImages>("CircleImages"); }
    // Every slot draws the part of the sheet of the strip it was dealt.
    static void expectSlotsDrawTheirStrips(const CircleImages& rings)
    {
        for (const auto& row : rings.mSlotRows)
            for (const CircleImages::Slot& slot : row)
            {
                ASSERT_NE(slot.image, nullptr);
                const auto* sprite = dynamic_cast<const AE::SpriteSceneNode*>(slot.node);
                ASSERT_NE(sprite, nullptr);
                const VX::Rect drawn = sprite->getSrcRect();
                EXPECT_EQ(drawn.left, slot.image->rect.left) << slot.node->getName();
                EXPECT_EQ(drawn.top, slot.image->rect.top) << slot.node->getName();
            }
    }
};

TEST_F(CircleImagesLevel, TurningEachRingToItsPlaceWinsWithThePictureInTheWindowAlsoAcrossASave)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    goal->progress = 1.0f; // the level's own elements decide
    CircleImages* images = rings();
    ASSERT_NE(images, nullptr);
    ASSERT_TRUE(images->mUsable);
    ASSERT_NO_FATAL_FAILURE(expectSlotsDrawTheirStrips(*images));
    // The strips the rings were dealt are not all alike: the sheet's parts differ between slots.
    EXPECT_NE(images->mSlotRows[0][0].image->rect.left, images->mSlotRows[0][1].image->rect.left);
    EXPECT_FLOAT_EQ(images->getProgress(), 0.0f) << "only one ring can stand at its place at the start";

    // Two steps, then a save: the loaded level shows the rings as they were turned and still turns them.
    int turned = 0;
    for (int i = 0; i < 10 && turned < 2; ++i)
    {
        const int before = images->mLines[0].frame + images->mLines[1].frame + images->mLines[2].frame;
        ASSERT_TRUE(turnNext(*this, *images)) << "no move on the board";
        turned += images->mLines[0].frame + images->mLines[1].frame + images->mLines[2].frame != before;
    }
    ASSERT_EQ(turned, 2);
    std::vector<int> steps;
    for (const CircleImages::Line& line : images->mLines)
        steps.push_back(line.frame);
    ASSERT_NO_FATAL_FAILURE(restartFromSave(kLevel));
    goal->progress = 1.0f;
    images = rings();
    ASSERT_NE(images, nullptr);
    EXPECT_TRUE(images->mTrigger->mActive);
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(images->mLines[i].frame, steps[i]) << i;
    ASSERT_NO_FATAL_FAILURE(expectSlotsDrawTheirStrips(*images));

    int moves = 0;
    for (; moves < 25 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_TRUE(turnNext(*this, *images)) << "no move on the board";
    run(1.0f);
    EXPECT_FLOAT_EQ(images->getProgress(), 1.0f) << "after " << moves << " moves";
    EXPECT_TRUE(mode->isLevelGoalReached());
    EXPECT_FALSE(mode->mLevelFailed);

    // The strips of one picture stand in the window, one above the other over the hub.
    // The rings turn about the hub, where each ring node stands.
    const VX::Vector2<float> hub = images->mLines[0].node->getWorldMatrix().transformPoint(VX::Vector2<float>(0.0f, 0.0f));
    const CircleImages::Image* key = nullptr;
    float above = 0.0f;
    for (int i = 0; i < CircleImages::kRows; ++i)
    {
        SCOPED_TRACE(i);
        const CircleImages::Slot& slot = images->mSlotRows[i][images->mPositionIds[i]];
        if (key)
        {
            EXPECT_EQ(slot.image->index, key->index) << "strips of one picture";
        }
        key = slot.image;
        const VX::Vector2<float> centre = drawnCentre(slot);
        EXPECT_NEAR(centre.x, hub.x, 1.0f);
        EXPECT_LT(centre.y, hub.y);
        if (i > 0)
        {
            EXPECT_GT(centre.y, above) << "the outer ring's strip on top";
        }
        above = centre.y;
    }
}

TEST_F(CircleImagesLevel, MovesThatTurnNoRingRunOutAndTheLevelIsLost)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    goal->progress = 1.0f;
    CircleImages* images = rings();
    ASSERT_NE(images, nullptr);
    int moves = 0;
    for (; moves < 30 && !mode->mLevelFailed; ++moves)
        if (!moveWhere([&](const PlannedSwap& s) { return !turnsARing(*images, s.group); }, false, 1.0f))
        {
            ASSERT_TRUE(moveWhere([](const PlannedSwap&) { return true; }, true, 1.0f));
        }
    run(3.0f);
    EXPECT_LT(images->getProgress(), 1.0f);
    EXPECT_TRUE(mode->mLevelFailed) << "after " << moves << " moves";
}

// The level that brings the rings in asks one picture and fifty-five chips of its third and sixth
// colours, which turn no ring, in fifty moves: a player who turns the rings and then gathers those
// colours wins it on both boards with the first star.
TEST_F(CircleImagesLevel, PuzzleLevelSixSevenIsWonByTurningTheRingsAndGatheringItsColours)
{
    for (const std::uint32_t seed : {20261215u, 11u})
    {
        SCOPED_TRACE(seed);
        FieldRandom::useFixedSeed(seed);
        ASSERT_NO_FATAL_FAILURE(start("level_puzzle_6_7_xml"));
        goal->progress = 1.0f;
        EXPECT_EQ(mode->mHintSceneName, "level_hint_circle_images_xml");
        CircleImages* images = rings();
        ASSERT_NE(images, nullptr);
        ASSERT_TRUE(images->mUsable);
        auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
        ASSERT_NE(chips, nullptr);
        int moves = 0;
        for (; moves < 50 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
            ASSERT_TRUE(turnNext(*this, *images, {3, 6})) << "no move on the board";
        run(8.0f); // the moves left fly into points
        EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, rings " << images->getProgress() << ", chips "
                                               << chips->getProgress();
        EXPECT_FALSE(mode->mLevelFailed);
        EXPECT_GE(field->mGamePoints, 1900u);
    }
}

class CircleImagesPixels : public puzzle_test::PuzzlePixels
{
};

// The three rings with their strips, the outer ring a step on.
TEST_F(CircleImagesPixels, TheRingsAfterAStepOfTheOuterOne)
{
    VX::seedRand15(5);
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    auto* images = element<CircleImages>("CircleImages");
    ASSERT_NE(images, nullptr);
    ASSERT_TRUE(moveWhere([](const PlannedSwap& s) { return s.group == 2 && s.lines == 1; }, false, 1.0f));
    ASSERT_EQ(images->mLines[0].frame, 1);
    EXPECT_TRUE(VX::test::matchesReference("circle_images", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
