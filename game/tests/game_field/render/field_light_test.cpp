// Field lights: the levels each kind adds at a point, how far each reaches, the sum of several
// lights, the sweep of the flashing band and what the list owns.
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"

#include "game_field/field_fixture.h"

namespace {

using fieldtest::FieldTest;

// Checks the colours that single lights return, which points they claim to reach, and how a
// FieldLightList gathers, sums and deletes them. The fixture builds its own list on a played 6 by
// 6 field, and the tests take the built-in cursor light and band from slots 0 and 1 or add lights
// of their own. A light answers two separate questions: touches, a coarse test that takes in a
// margin, and colorAt, the exact level. Lights passed to add belong to the list, so the tests
// create them with new and never delete them.
class FieldLightTest : public FieldTest
{
protected:
    void SetUp() override
    {
        // Each row is the one above shifted by one, so no digit repeats in a row or a column and
        // no equal neighbours stand side by side.
        play({"123456", "234561", "345612", "456123", "561234", "612345"});
        lights = std::make_unique<FieldLightList>(field);
    }

    // Not the renderer's list: these lights stand still unless a test moves them.
    std::unique_ptr<FieldLightList> lights;
};

// A light of one colour level everywhere, to test the sum.
struct FlatLight : FieldLight
{
    explicit FlatLight(VX::Color c) : color(c) {}
    bool touches(const VX::Vector2<float>&) const override { return true; }
    VX::Color colorAt(const VX::Vector2<float>&) const override { return color; }
    VX::Color color;
};

TEST_F(FieldLightTest, TheListStartsWithTheCursorLightAndTheFlashingBand)
{
    ASSERT_EQ(lights->getLights().size(), 2u);
    EXPECT_NE(dynamic_cast<FieldCursorLight*>(lights->getLights()[0]), nullptr);
    EXPECT_NE(dynamic_cast<FieldFlashingLight*>(lights->getLights()[1]), nullptr);
    // The back pointer is how a light gets from itself to its list.
    EXPECT_EQ(lights->getLights()[0]->mList, lights.get());
}

TEST_F(FieldLightTest, LevelsFallOffOverTheRadiusAndVanishAtIt)
{
    auto* cursor = new FieldCursorLight;
    cursor->mPosition = VX::Vector2<float>(500.0f, 400.0f);
    // Alpha, red and green full, blue none.
    auto* point = new FieldPointColorLight(100.0f, VX::Color::fromBytes(255, 255, 0, 255), {500.0f, 400.0f});
    lights->add(cursor);
    lights->add(point);

    const struct
    {
        // Cursor at 50: (1 - 50/190) * 255 = 187.9, cut to 187. For the point light t is the
        // squared distance over the squared radius: at 50 of 100 it is 0.25, 1 - 0.25^0.8 = 0.67,
        // level 170, and (170 * 255) >> 8 = 169. The same shift turns a full 255 into 254.
        float distance;
        std::uint8_t cursor; // every channel: linear over the radius 190
        std::uint8_t point;  // each full channel: (level * 255) >> 8, level from 1 - t^0.8
    } cases[] = {
        {0.0f, 255, 254}, {50.0f, 187, 169}, {100.0f, 120, 0}, {150.0f, 53, 0}, {190.0f, 0, 0}, {240.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const VX::Vector2<float> at(500.0f + c.distance, 400.0f);
        EXPECT_EQ(cursor->colorAt(at), VX::Color::fromBytes(c.cursor, c.cursor, c.cursor, c.cursor));
        EXPECT_EQ(point->colorAt(at), VX::Color::fromBytes(c.point, c.point, 0, c.point));
    }
}

TEST_F(FieldLightTest, ALightReachesSixTenthsOfACellBeyondItsRadius)
{
    // The margin depends on the cell width: 0.6 * 90 = 54, so a radius of 100 reaches to 154. The
    // limit itself already counts as outside.
    ASSERT_EQ(field->mCellWidth, 90.0f);
    FieldPointColorLight* point = new FieldPointColorLight(100.0f, VX::Color(0xFFFFFFFFu), {0.0f, 0.0f});
    lights->add(point);
    EXPECT_TRUE(point->touches({153.9f, 0.0f}));
    EXPECT_FALSE(point->touches({154.0f, 0.0f}));
    EXPECT_EQ(point->colorAt({120.0f, 0.0f}), VX::Color()) << "touching is not lighting";
}

TEST_F(FieldLightTest, OverlappingLightsSaturateEachChannelApart)
{
    FlatLight strong(VX::Color::fromBytes(200, 200, 10, 200));
    FlatLight weak(VX::Color::fromBytes(200, 40, 20, 0));
    // Red is 200 + 200, held at 255 instead of carrying into a neighbouring channel; green is 240,
    // blue 30, alpha 200. These lights live on the stack, since summing takes no ownership.
    EXPECT_EQ(FieldLightList::sumColors({&strong, &weak}, {}), VX::Color::fromBytes(255, 240, 30, 200));
    EXPECT_EQ(FieldLightList::sumColors({}, {}), VX::Color());
}

TEST_F(FieldLightTest, CollectingAppendsTheTouchingLightsInListOrder)
{
    auto* near = new FieldPointColorLight(50.0f, VX::Color(0xFFFFFFFFu), {0.0f, 0.0f});
    auto* far = new FieldPointColorLight(50.0f, VX::Color(0xFFFFFFFFu), {1000.0f, 0.0f});
    lights->add(near);
    lights->add(far);
    FieldFlashingLight& band = *static_cast<FieldFlashingLight*>(lights->getLights()[1]);
    // During a sweep the band could touch the probe point as well and join the result; the cursor
    // light is moved far off for the same reason.
    band.mTimer = 1.0f; // between sweeps
    FieldCursorLight& cursor = *static_cast<FieldCursorLight*>(lights->getLights()[0]);
    cursor.mPosition = VX::Vector2<float>(5000.0f, 5000.0f);

    FieldLight* kept = far;
    // The vector starts with a light that does not reach the probe, so finding it still in front
    // proves that collecting neither clears nor filters what was there.
    std::vector<FieldLight*> found{kept};
    EXPECT_TRUE(lights->collectTouching(found, {10.0f, 0.0f}));
    EXPECT_EQ(found, (std::vector<FieldLight*>{far, near}));
    found.clear();
    EXPECT_FALSE(lights->collectTouching(found, {500.0f, 500.0f}));
    EXPECT_TRUE(found.empty());
}

TEST_F(FieldLightTest, TheBandSweepsTheFieldInHalfASecondEveryFifteenSeconds)
{
    FieldFlashingLight& band = *static_cast<FieldFlashingLight*>(lights->getLights()[1]);
    const GameFieldProperties& grid = *field->workingGrid();
    // Row 0 lies above the playing rows, so the sweep starts one cell below the grid offset.
    const VX::Vector2<float> start(float(grid.mGridOffsetX), float(grid.mGridOffsetY) + 90.0f);
    const VX::Vector2<float> end = start + VX::Vector2<float>(6 * 90.0f, 6 * 90.0f);

    // An update places the band for the timer it finds and only then advances the timer, so the
    // position lags one call behind. The steps of 0.25 are exact in binary, which allows comparing
    // the timer for equality.
    band.update(0.25f); // placed for timer 0
    EXPECT_EQ(band.mPosition, start);
    band.update(0.25f); // timer 0.25
    EXPECT_FLOAT_EQ(band.mPosition.x, (start.x + end.x) / 2);
    EXPECT_FLOAT_EQ(band.mPosition.y, (start.y + end.y) / 2);
    EXPECT_TRUE(band.touches(band.mPosition));
    float time = 0.5f;
    while (time < 15.0f) {
        band.update(0.25f);
        time += 0.25f;
    }
    EXPECT_EQ(band.mPosition, end);
    EXPECT_FALSE(band.touches(end)) << "between sweeps the band touches nothing";
    // The colour depends on the position alone; it is touches that keeps a resting band out of the
    // lighting.
    EXPECT_EQ(band.colorAt(end), VX::Color(0xFFFFFFFFu)) << "though it would light its own line";

    band.update(0.25f); // timer 15.0: not past the period yet
    band.update(0.25f); // timer 15.25: placed at the end, then back to 0
    EXPECT_EQ(band.mTimer, 0.25f);
    EXPECT_TRUE(band.touches(end));
    band.update(0.25f);
    EXPECT_FLOAT_EQ(band.mPosition.x, (start.x + end.x) / 2);
}

TEST_F(FieldLightTest, TheBandLightsAlongItsLineAndTouchesEverythingBehindIt)
{
    auto* band = new FieldFlashingLight;
    lights->add(band);
    band->mPosition = VX::Vector2<float>(400.0f, 400.0f);
    const float s = 1.0f / std::sqrt(2.0f);
    // Points on the diagonal of the sweep: a positive d lies back toward its start, a negative one
    // ahead toward its end.
    const auto along = [&](float d) { return VX::Vector2<float>(400.0f - d * s, 400.0f - d * s); };
    EXPECT_EQ(band->colorAt(along(0.0f)).r(), 255);
    EXPECT_EQ(band->colorAt(along(25.0f)).r(), 127);
    EXPECT_EQ(band->colorAt(along(-25.0f)).r(), 127);
    EXPECT_EQ(band->colorAt(along(100.0f)).r(), 0);
    EXPECT_TRUE(band->touches(along(-1000.0f))) << "the far side always passes";
    // The reach is again 154 here; the probes stay 0.1 off it because the diagonal coordinates are
    // rounded.
    EXPECT_TRUE(band->touches(along(153.9f)));
    EXPECT_FALSE(band->touches(along(154.1f)));
}

TEST_F(FieldLightTest, RemovingALightNotInTheListStillDeletesIt)
{
    // Static because a local class cannot use the automatic variables of its function; it is set
    // back to 0 below so that a repeated run counts afresh.
    static int deleted = 0;
    struct Counted : FieldLight
    {
        ~Counted() override { ++deleted; }
    };
    deleted = 0;
    auto* listed = new Counted;
    lights->add(listed);
    // The list takes the pointer over whether it knows it or not, so a caller must not use or
    // delete a light after remove. The listed light stays: two built in plus one.
    lights->remove(new Counted);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(lights->getLights().size(), 3u);
    lights->remove(listed);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(lights->getLights().size(), 2u);
}

} // namespace
