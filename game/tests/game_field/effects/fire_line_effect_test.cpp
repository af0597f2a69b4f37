// Fire lines: the shortest accepted line, segment counts by length, the texture band of a group,
// the strip laid along the wriggle, batches shown when the next begins, four groups and sixty
// lines at most, groups burning out, and a flame scene that is missing.
#include "../field_fixture.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "render/render_data.h"
#include "render/sprite_vertices.h"

#include <cmath>

namespace {

using fieldtest::FieldTest;
using Point = VX::Vector2<float>;

// A flame whose first child burns for 12 frames (half a second).
std::string flameScene()
{
    // The scene does not loop, so the child stops playing after its last frame. The burn-out tests
    // depend on that end, since a flame that kept playing would never give its group back.
    return R"(<Scene><Object type="Node" name="flame">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <frames loop="0">
    <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="12"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame>
  </frames></Object></Scene>)";
}

// Drives the effect directly and reads its pools. No level is loaded and makeField is not called,
// so the inherited field pointer stays null in these tests.
class FireLineTest : public FieldTest
{
protected:
    void SetUp() override
    {
        // The scenes are registered before the effect is built at the end of SetUp. A test that
        // changes the flame afterwards has to build a new effect.
        data.add("test_flame_xml", flameScene());
        data.add("bonus_3_destroying_xml", fieldtest::plainScene("burst"));
        data.start();
        effect = std::make_unique<FireLineEffect>();
    }
    // Zero stands for both an empty group and no group at all, so tests that care about the
    // difference check mPrepared itself.
    std::size_t preparedLines() const { return effect->mPrepared ? effect->mPrepared->mLines.size() : 0; }
    // Counts the lines of shown groups only; those of the group still gathering are left to
    // preparedLines.
    std::size_t activeLines() const
    {
        std::size_t n = 0;
        for (const FireLineGroup* group : effect->mActiveGroups)
            n += group->mLines.size();
        return n;
    }

    std::unique_ptr<FireLineEffect> effect;
};

TEST_F(FireLineTest, LinesFromTwoHundredUnitsTakeASegmentPerTwentyFiveUnitsUpToSixtyFour)
{
    effect->startLine({100.0f, 100.0f}, {100.0f + 199.9f, 100.0f});
    EXPECT_EQ(preparedLines(), 0u) << "too short";
    const struct
    {
        // One segment per 25 units: 200 / 25 = 8 and 1600 / 25 = 64. A length of 2400 would give
        // 96 but is held at 64.
        float length;
        unsigned segments;
    } cases[] = {{200.0f, 8u}, {300.0f, 12u}, {1000.0f, 40u}, {1600.0f, 64u}, {2400.0f, 64u}};
    for (const auto& c : cases)
    {
        // The factors 0.6 and 0.8 form a 3-4-5 triangle, so a length of 200 runs (120, 160). The
        // count must follow the slanted length, not the extent on one axis.
        effect->startLine({0.0f, 500.0f}, {c.length * 0.6f, 500.0f + c.length * 0.8f});
        ASSERT_FALSE(effect->mPrepared->mLines.empty()) << c.length;
        const FireLine& line = *effect->mPrepared->mLines.back();
        EXPECT_EQ(line.mSegments, c.segments) << c.length;
        EXPECT_EQ(line.mTailSegments, 1u) << c.length;
    }
    EXPECT_EQ(preparedLines(), 5u);
    // The five accepted lines came out of the free list; the one that was too short must not have
    // used one up.
    EXPECT_EQ(effect->mFreeLines.size(), std::size_t(FireLineEffect::kLines - 5));
}

TEST_F(FireLineTest, AStripLiesAlongItsWriggleTexturedFromItsGroupsBand)
{
    const Point from(100.0f, 400.0f), to(700.0f, 400.0f);
    effect->startLine(from, to);
    FireLine& line = *effect->mPrepared->mLines.front();
    // 600 units / 25 = 24 segments, numbered 0 to 23, with four vertices each. The vertex indices
    // below rely on this count.
    ASSERT_EQ(line.mSegments, 24u);
    // The first group's band is (0, 0)-(512, 100) of the target's 1024 x 512 drawing space.
    const float* tail = VX::vertexUV(*line.mGeometry, 0);
    EXPECT_FLOAT_EQ(tail[0], 0.0f);
    EXPECT_FLOAT_EQ(tail[1], 30.0f / 512.0f);
    // Third vertex of the last segment, at the far corner of the band.
    const float* bodyEnd = VX::vertexUV(*line.mGeometry, 4 * 23 + 2);
    EXPECT_FLOAT_EQ(bodyEnd[0], 512.0f / 1024.0f);
    EXPECT_FLOAT_EQ(bodyEnd[1], 100.0f / 512.0f);
    // First vertex past the last used segment, which keeps zero coordinates.
    const float* unused = VX::vertexUV(*line.mGeometry, 4 * 24);
    EXPECT_EQ(unused[0], 0.0f);

    // The ends stay put while the middle wriggles; the tail is narrow, the head wide.
    effect->prepareNextLine();
    for (int frame = 0; frame < 5; ++frame)
        effect->update(1.0f / 60.0f);
    EXPECT_EQ(line.mPoints[0], from);
    // 24 segments have 25 points, so index 24 is the end of the line: 700 + 45 = 745.
    EXPECT_NEAR(line.mPoints[24].x, to.x + 45.0f, 1e-3f) << "drawn 45 units past the chip";
    const float* p0 = VX::vertexPosition(*line.mGeometry, 0);
    // The distance from an edge vertex to the line's own point is half the strip's width there.
    const float tailHalf = std::hypot(p0[0] - from.x, p0[1] - from.y);
    EXPECT_GE(tailHalf, 20.0f);
    EXPECT_LE(tailHalf, 24.0f + 1e-3f);
    const float* pEnd = VX::vertexPosition(*line.mGeometry, 4 * 23 + 1);
    const float headHalf = std::hypot(pEnd[0] - line.mPoints[24].x, pEnd[1] - line.mPoints[24].y);
    EXPECT_GE(headHalf, 50.0f);
    EXPECT_LE(headHalf, 60.0f + 1e-3f);
}

TEST_F(FireLineTest, ABatchShowsWhenTheNextBeginsAndGoesBackWhenItsFlameHasBurntOut)
{
    // Nothing is gathering yet, so this call only takes a group and shows none.
    effect->prepareNextLine();
    effect->startLine({0.0f, 0.0f}, {300.0f, 0.0f});
    effect->startLine({0.0f, 0.0f}, {0.0f, 300.0f});
    // Kept because mPrepared moves on to another group when the next batch begins.
    FireLineGroup* first = effect->mPrepared;
    EXPECT_TRUE(effect->mActiveGroups.empty()) << "gathering";
    EXPECT_FALSE(first->mFlame->getChildren().front()->isPlaying());

    effect->prepareNextLine();
    effect->startLine({0.0f, 0.0f}, {400.0f, 0.0f});
    ASSERT_EQ(effect->mActiveGroups.size(), 1u);
    EXPECT_EQ(effect->mActiveGroups.front(), first);
    EXPECT_TRUE(first->mFlame->getChildren().front()->isPlaying()) << "burning";
    EXPECT_EQ(activeLines(), 2u);
    EXPECT_EQ(preparedLines(), 1u) << "the second batch waits for a third";
    // Bands are 100 units high, so the second one starts at y = 100.
    EXPECT_EQ(effect->mPrepared->mFlame->getPosition().y, 100.0f) << "the second group's band";

    // Half a second of flame, then its lines are free again.
    for (int frame = 0; frame < 40; ++frame)
        effect->update(1.0f / 60.0f);
    // 40 frames of 1/60 s make about 0.67 s, past the flame's half second.
    EXPECT_TRUE(effect->mActiveGroups.empty());
    // The one line still out belongs to the second batch, which is gathering and does not burn.
    EXPECT_EQ(effect->mFreeLines.size(), std::size_t(FireLineEffect::kLines - 1));
    EXPECT_EQ(effect->mTemplates.back(), first);
}

TEST_F(FireLineTest, FourGroupsAndSixtyLinesAtMost)
{
    // Each pass launches the batch before it, so four passes leave three groups shown and the
    // fourth gathering, with ten lines each.
    for (int batch = 0; batch < 4; ++batch)
    {
        effect->prepareNextLine();
        for (int i = 0; i < 10; ++i)
            effect->startLine({0.0f, 0.0f}, {300.0f, float(i)});
    }
    ASSERT_EQ(effect->mActiveGroups.size(), 3u);
    EXPECT_TRUE(effect->mTemplates.empty());
    // A fifth batch finds no group: its lines go to the one still gathering, up to the sixtieth.
    FireLineGroup* gathering = effect->mPrepared;
    effect->prepareNextLine();
    EXPECT_EQ(effect->mPrepared, gathering);
    EXPECT_EQ(effect->mActiveGroups.size(), 3u);
    // 40 of the 60 lines are in use. The gathering group takes the remaining 20 and reaches 30;
    // the last five starts are dropped.
    for (int i = 0; i < 25; ++i)
        effect->startLine({0.0f, 0.0f}, {300.0f, float(i)});
    EXPECT_EQ(preparedLines(), 30u);
    EXPECT_EQ(activeLines(), 30u);
    EXPECT_TRUE(effect->mFreeLines.empty());

    // Once the shown batches have burnt out their lines serve again.
    for (int frame = 0; frame < 40; ++frame)
        effect->update(1.0f / 60.0f);
    // Three burnt groups return ten lines each, while the gathering group keeps its 30.
    EXPECT_EQ(effect->mFreeLines.size(), 30u);
    effect->startLine({0.0f, 0.0f}, {300.0f, 0.0f});
    EXPECT_EQ(preparedLines(), 31u);
}

TEST_F(FireLineTest, ABatchLaunchedAtOnceShowsWithoutWaitingForTheNext)
{
    effect->startLine({0.0f, 0.0f}, {300.0f, 0.0f});
    FireLineGroup* batch = effect->mPrepared;
    ASSERT_NE(batch, nullptr) << "a start prepares a group";
    // Unlike prepareNextLine, this takes no new group, so mPrepared is null until the next start.
    effect->launchPrepared();
    EXPECT_EQ(effect->mPrepared, nullptr);
    ASSERT_EQ(effect->mActiveGroups.size(), 1u);
    EXPECT_TRUE(batch->mFlame->getChildren().front()->isPlaying());
    effect->startLine({0.0f, 0.0f}, {300.0f, 0.0f});
    EXPECT_NE(effect->mPrepared, batch) << "the next line begins another batch";
    EXPECT_EQ(effect->mActiveGroups.size(), 1u);
}

TEST_F(FireLineTest, AGroupWithoutFlameBurnsOutAtOnce)
{
    // Two ways to have no flame: the resource is not listed, or its scene holds no node.
    for (const std::string& flame : {std::string(), std::string("<Scene/>")})
    {
        if (flame.empty())
            data.remove("test_flame_xml");
        else
            data.add("test_flame_xml", flame);
        effect = std::make_unique<FireLineEffect>();
        effect->prepareNextLine();
        effect->startLine({0.0f, 0.0f}, {300.0f, 0.0f});
        effect->prepareNextLine();
        ASSERT_EQ(effect->mActiveGroups.size(), 1u);
        // A single short step is enough, as there is no animation to wait for.
        effect->update(0.01f);
        EXPECT_TRUE(effect->mActiveGroups.empty()) << flame;
        // The group now gathering holds no lines, so the whole pool is free.
        EXPECT_EQ(effect->mFreeLines.size(), std::size_t(FireLineEffect::kLines));
    }
}

} // namespace
