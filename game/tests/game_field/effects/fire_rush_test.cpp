// The fire helper's flight: a configured path flown segment by segment from the fixed start to the
// fixed end, an explosion at every path point that takes the plus shape of cells around it (not
// special chips, nothing outside the grid), its light, a reset mid-run, fixed 0.01 s steps, and
// the configurations that give nothing to fly.
#include "../field_fixture.h"

#include "core/random.h"
#include "game/game_field/effects/fire_rush.h"
#include "game/game_field/render/field_light_list.h"
#include "render/animation.h"

#include "support/shipped_media.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

using fieldtest::FieldTest;
using Point = VX::Vector2<float>;

// Grid offset (100, 190): cell (c, r) has its top-left corner at (100 + 90c, 100 + 90r).
Point cellCentre(int column, int row) { return {145.0f + 90.0f * column, 145.0f + 90.0f * row}; }

std::string pointXml(const std::string& name, Point p)
{
    return "<" + name + " v0=\"" + std::to_string(p.x) + "\" v1=\"" + std::to_string(p.y) + "\"/>";
}

// A document with one stage holding the given paths.
std::string oneStageConfig(const std::vector<std::vector<Point>>& paths)
{
    std::string xml = R"(<root><pathVariations size="1"><pathVariations_0 size=")" + std::to_string(paths.size()) + "\">";
    for (std::size_t j = 0; j < paths.size(); ++j)
    {
        const std::string name = "pathVariations_0_" + std::to_string(j);
        xml += "<" + name + " size=\"" + std::to_string(paths[j].size()) + "\">";
        for (std::size_t k = 0; k < paths[j].size(); ++k)
            xml += pointXml(name + "_" + std::to_string(k), paths[j][k]);
        xml += "</" + name + ">";
    }
    return xml + "</pathVariations_0></pathVariations></root>";
}

class FireRushTest : public FieldTest
{
protected:
    void SetUp() override { play({"123456", "234561", "345612", "456123", "561234", "612345"}); }
    std::size_t lights() const { return field->mGameFieldRenderer->getLightList()->getLights().size(); }
    Point segmentTarget(const FireRush& rush) const { return rush.mAnimation->getKeyValue<Point>("p", 3); }
    // Runs a started rush to its end; the targets of its segments in flying order.
    std::vector<Point> flyOut(FireRush& rush)
    {
        std::vector<Point> targets{segmentTarget(rush)};
        for (int frame = 0; frame < 1000 && !rush.isFinished(); ++frame)
        {
            rush.update(0.0101f);
            if (!(segmentTarget(rush) == targets.back()))
                targets.push_back(segmentTarget(rush));
        }
        EXPECT_TRUE(rush.isFinished());
        return targets;
    }
};

TEST_F(FireRushTest, APathIsFlownPointByPointWithAnExplosionAtEachAndEndsAtTheEndPointWithoutOne)
{
    const std::vector<Point> path = {cellCentre(1, 2), cellCentre(4, 2), cellCentre(2, 5)};
    data.add("fire_rush_config_xml", oneStageConfig({path}));
    const std::size_t lightsBefore = lights();
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
    {
        VX::seedRand15(seed);
        FireRush rush(field);
        ASSERT_EQ(rush.mPathVariations.size(), 1u);
        ASSERT_TRUE(rush.isFinished()) << "a new fire rush is not flying";
        rush.start(0);
        EXPECT_FALSE(rush.isFinished());
        EXPECT_EQ(lights(), lightsBefore + 1) << "a white light follows the balls";
        EXPECT_EQ(rush.mP, Point(539.0f, 458.0f));

        const std::vector<Point> targets = flyOut(rush);
        ASSERT_EQ(targets.size(), path.size() + 1) << "n points, n + 1 segments; seed " << seed;
        for (std::size_t i = 0; i < path.size(); ++i)
            EXPECT_EQ(targets[i], path[i]);
        // Home in the combo indicator's medallion (320..416 x 487..583 on the 1280 x 960 screen).
        EXPECT_EQ(targets.back(), Point(370.0f, 530.0f));
        EXPECT_NEAR(rush.mP.x, 370.0f, 0.01f);
        EXPECT_NEAR(rush.mP.y, 530.0f, 0.01f);
        EXPECT_EQ(lights(), lightsBefore) << "the light goes once the last point is reached";
        // The balls gather before the last blast has gone off; the combo system keeps updating.
        rush.update(0.15f);

        ASSERT_EQ(rush.mExplosionCount, int(path.size())) << "seed " << seed;
        for (std::size_t i = 0; i < path.size(); ++i)
        {
            const FireRushExplosion& blast = *rush.mExplosions[i];
            EXPECT_TRUE(blast.mDone);
            // Snapped to a cell's corner near the point's cell: blasts go off where the balls are,
            // and they trail their flying point.
            const float column = (blast.mPosition.x - 100.0f) / 90.0f, row = (blast.mPosition.y - 100.0f) / 90.0f;
            EXPECT_EQ(column, std::trunc(column));
            EXPECT_EQ(row, std::trunc(row));
            EXPECT_LE(std::abs(column - std::trunc((path[i].x - 100.0f) / 90.0f)), 2.0f) << "seed " << seed;
            EXPECT_LE(std::abs(row - std::trunc((path[i].y - 100.0f) / 90.0f)), 2.0f) << "seed " << seed;
            EXPECT_EQ(chipAt(int(column), int(row)), nullptr) << "the blast took its cell";
        }
        // Fill the board again for the next seed.
        for (int column = 0; column < 6; ++column)
            for (int row = 1; row <= 6; ++row)
                if (!chipAt(column, row))
                    field->createChipInCell({column + 0.5f, row + 0.5f}, "Simple_1");
    }
}

TEST_F(FireRushTest, ABlastTakesThePlusOfCellsOnTheGridOnceLeavingSpecialChips)
{
    FireRushExplosion blast;
    const auto goOff = [&](Point at) {
        blast.start(field, at);
        blast.update(field, 0.1f, 1.0f);
        EXPECT_FALSE(blast.mDone) << "not before 0.1 s";
        blast.update(field, 0.01f, 1.0f);
        EXPECT_TRUE(blast.mDone);
    };

    // At the left edge, row 1: row 0 above the field counts, the column left of the grid does not.
    Chip* above = field->createChipInCell({0.5f, 0.5f}, "Simple_2");
    ASSERT_EQ(chipAt(0, 0), above);
    const Chip* keep = chipAt(1, 2);
    goOff({100.0f + 30.0f, 190.0f + 80.0f});
    EXPECT_EQ(blast.mPosition, Point(100.0f, 190.0f)) << "snapped to its cell's corner";
    EXPECT_EQ(board(), (std::vector<std::string>{"..3456", ".34561", "345612", "456123", "561234", "612345"}));
    EXPECT_EQ(chipAt(0, 0), nullptr);
    EXPECT_EQ(chipAt(1, 2), keep);

    // In the middle with a stone in the shape: the stone stays.
    Chip* stone = field->createChipInCell({3.5f, 4.5f}, "Stone");
    goOff(cellCentre(3, 4));
    EXPECT_EQ(chipAt(3, 4), stone);
    const std::string s(1, char('0' + stone->mGroup));
    EXPECT_EQ(board(), (std::vector<std::string>{"..3456", ".34561", "345.12", "45." + s + ".3", "561.34", "612345"}));

    // Gone off once: chips put back into the shape stay.
    Chip* back = field->createChipInCell({2.5f, 4.5f}, "Simple_1");
    blast.update(field, 0.5f, 1.0f);
    EXPECT_EQ(chipAt(2, 4), back);

    // Off the grid's right edge: the cells inside are taken, nothing else happens.
    goOff(cellCentre(6, 6));
    EXPECT_EQ(chipAt(5, 6), nullptr);
    EXPECT_NE(chipAt(5, 5), nullptr);
}

TEST_F(FireRushTest, ResetEndsARunAtOnceAndDoesNothingWhenFinished)
{
    data.add("fire_rush_config_xml", oneStageConfig({{cellCentre(1, 2), cellCentre(4, 2), cellCentre(2, 5)}}));
    FireRush rush(field);
    const std::size_t lightsBefore = lights();
    rush.reset();
    EXPECT_TRUE(rush.isFinished());
    EXPECT_EQ(lights(), lightsBefore);

    rush.start(0);
    for (int frame = 0; frame < 200 && rush.mExplosionCount < 2; ++frame)
        rush.update(0.0101f);
    ASSERT_EQ(rush.mExplosionCount, 2);
    rush.reset();
    EXPECT_TRUE(rush.isFinished());
    EXPECT_TRUE(rush.mEnding);
    EXPECT_EQ(lights(), lightsBefore);
    EXPECT_EQ(rush.mExplosionCount, 0);
    for (const auto& ball : rush.mBalls)
    {
        EXPECT_TRUE(ball->mArrived);
        EXPECT_EQ(ball->mPosition, Point(-100.0f, -100.0f));
    }
    const std::vector<std::string> after = board();
    rush.update(1.0f);
    EXPECT_EQ(board(), after) << "no further blast";

    // A start while a run flies ends that run first: one light at a time.
    rush.start(0);
    rush.update(0.05f);
    rush.start(0);
    EXPECT_EQ(lights(), lightsBefore + 1);
    rush.reset();
}

TEST_F(FireRushTest, ALongFrameRunsEveryFixedStepInIt)
{
    data.add("fire_rush_config_xml", oneStageConfig({{cellCentre(1, 2)}}));
    FireRush oneFrame(field), threeFrames(field), twoSteps(field);
    for (FireRush* rush : {&oneFrame, &threeFrames, &twoSteps})
        rush->start(0);
    oneFrame.update(0.035f);
    for (int i = 0; i < 3; ++i)
        threeFrames.update(0.011f);
    twoSteps.update(0.025f);
    EXPECT_GT(oneFrame.mAnimation->mTime, 0.0f);
    EXPECT_FLOAT_EQ(oneFrame.mAnimation->mTime, threeFrames.mAnimation->mTime);
    EXPECT_LT(twoSteps.mAnimation->mTime, oneFrame.mAnimation->mTime);
    EXPECT_NEAR(oneFrame.mAccumulator, 0.005f, 1e-5f);
}

TEST_F(FireRushTest, ConfigurationsWithNothingToFlyLeaveTheRushFinished)
{
    const std::size_t lightsBefore = lights();
    {
        // No document: three empty stages.
        FireRush rush(field);
        EXPECT_EQ(rush.mPathVariations.size(), 3u);
        for (int stage : {0, 1, 2, 3, -1})
        {
            rush.start(stage);
            EXPECT_TRUE(rush.isFinished()) << stage;
            rush.update(0.1f);
        }
        EXPECT_EQ(lights(), lightsBefore);
    }

    // Sizes the document does not hold and missing elements: what is missing stays empty or zero.
    data.add("fire_rush_config_xml", R"(<root><pathVariations size="3">
        <pathVariations_0 size="2">
          <pathVariations_0_0 size="9000"><pathVariations_0_0_0 v0="12.5" v1="-3"/><pathVariations_0_0_1 v0="7"/></pathVariations_0_0>
        </pathVariations_0>
        <pathVariations_2 size="1"><pathVariations_2_0 size="1"><pathVariations_2_0_0 v0="1" v1="2"/></pathVariations_2_0></pathVariations_2>
        </pathVariations></root>)");
    FireRush rush(field);
    ASSERT_EQ(rush.mPathVariations.size(), 2u) << "the list holds two elements";
    ASSERT_EQ(rush.mPathVariations[0].size(), 1u);
    EXPECT_EQ(rush.mPathVariations[0][0], (FireRush::Path{{12.5f, -3.0f}, {7.0f, 0.0f}}));
    EXPECT_TRUE(rush.mPathVariations[1].empty()) << "its element is missing: the reading of the stages stops";
    rush.start(1);
    EXPECT_TRUE(rush.isFinished());

    // A path longer than the explosion pool flies to its end with the pool's explosions.
    std::vector<Point> longPath;
    for (int i = 0; i < 60; ++i)
        longPath.push_back(cellCentre(i % 2 ? 1 : 4, 1 + i % 6));
    data.add("fire_rush_config_xml", oneStageConfig({longPath}));
    FireRush longRush(field);
    longRush.start(0);
    EXPECT_EQ(flyOut(longRush).size(), longPath.size() + 1);
    EXPECT_EQ(longRush.mExplosionCount, FireRush::kExplosions);
}

// The shipped paths: every fire stage has flights, more blasts the higher the stage, each blast
// on a cell of the shipped field (9 x 9 cells of 90 from (430, 75)), within the explosion pool.
class ShippedFireRush : public game_test::ShippedMediaTest
{
};

TEST_F(ShippedFireRush, EveryStageHasPathsOverTheFieldAndHigherStagesBlastMore)
{
    FireRush rush(nullptr);
    ASSERT_EQ(rush.mPathVariations.size(), 3u);
    std::size_t shortestBefore = 0;
    for (std::size_t stage = 0; stage < 3; ++stage)
    {
        const auto& paths = rush.mPathVariations[stage];
        ASSERT_FALSE(paths.empty()) << stage;
        std::size_t shortest = 1000;
        for (const FireRush::Path& path : paths)
        {
            shortest = std::min(shortest, path.size());
            EXPECT_LT(path.size(), std::size_t(FireRush::kExplosions));
            for (const Point& p : path)
            {
                EXPECT_GE(p.x, 430.0f);
                EXPECT_LT(p.x, 430.0f + 9 * 90.0f);
                EXPECT_GE(p.y, 75.0f);
                EXPECT_LT(p.y, 75.0f + 9 * 90.0f);
            }
        }
        EXPECT_GT(shortest, shortestBefore) << "stage " << stage + 1;
        shortestBefore = shortest;
    }
}

} // namespace
