// The field renderer: where chips and field effects are drawn and in which order, the radial
// fade, the floating score texts over their life, and what it keeps when its data is missing.
#include "game/game_field/render/game_field_renderer.h"

#include "game/game_field/behavior.h"
#include "game/game_field/chip_drawable.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"

#include "game_field/field_fixture.h"

#include <cmath>

namespace {

using fieldtest::FieldTest;

// Records its draws into a shared log: (layer, x, y, alpha, light list).
struct DrawRecord
{
    std::int32_t layer;
    float x, y, alpha;
    FieldLightList* lights;
};
struct RecordingDrawable : Drawable
{
    RecordingDrawable(std::int32_t layer, std::vector<DrawRecord>* log) : Drawable(layer), log(log) {}
    void draw(float x, float y) override { log->push_back({mLayer, x, y, mAlpha, mLightList}); }
    Drawable* clone() const override { return new RecordingDrawable(*this); }
    bool isPlaying() const override { return true; }
    void update(float) override {}
    std::vector<DrawRecord>* log;
};

class GameFieldRendererTest : public FieldTest
{
protected:
    void SetUp() override
    {
        play({"123456", "234561", "345612", "456123", "561234", "612345"});
        // Borrowed: the field owns the renderer.
        renderer = field->mGameFieldRenderer.get();
    }
    // Gives the chip of a cell one more idle drawable of that layer, recording into `draws`.
    void addRecorder(int column, int row, std::int32_t layer)
    {
        chipAt(column, row)->mBehaviors.at(0)->mOnIdleDrawables.add(new RecordingDrawable(layer, &draws));
    }
    // Copies the matching records in drawing order. Callers use at(0), so a layer that was never
    // drawn throws and fails the test instead of reading past the end.
    std::vector<DrawRecord> recordsOfLayer(std::int32_t layer) const
    {
        std::vector<DrawRecord> found;
        for (const DrawRecord& record : draws)
            if (record.layer == layer)
                found.push_back(record);
        return found;
    }

    GameFieldRenderer* renderer = nullptr;
    std::vector<DrawRecord> draws;
};

TEST_F(GameFieldRendererTest, ChipsAndFieldEffectsAreDrawnByLayerAtTheirCellCorners)
{
    GameFieldProperties& grid = *field->workingGrid();
    // The grid is changed after the field was built, and the draw below follows it, so the offset
    // must be read at draw time and not remembered.
    grid.mGridOffsetX = 367;
    grid.mGridOffsetY = 35;
    Chip* chip = chipAt(2, 3);
    // Chip positions count in cells and name the middle of the cell: 2.5, 3.5 is cell (2, 3).
    chip->mPosition = VX::Vector2<float>(2.5f, 3.5f);
    chip->mInterpolatedOffset = VX::Vector2<float>(0.0f, 0.0f);
    addRecorder(2, 3, 7);
    addRecorder(2, 3, -2);
    addRecorder(4, 1, 5);
    // Field effects carry their own screen point and layer. The grid offset is not added to them,
    // but they are sorted in with the chips' drawables.
    field->mFieldEffects.push_back({std::make_unique<RecordingDrawable>(6, &draws), 400.0f, 300.0f, 6});
    extension->mGamefieldAlpha = 0.5f;

    renderer->draw();

    std::vector<std::int32_t> layers;
    for (const DrawRecord& record : draws)
        layers.push_back(record.layer);
    // The recorders were added as 7, -2, 5 and 6, so this order can only come from sorting by
    // layer.
    EXPECT_EQ(layers, (std::vector<std::int32_t>{-2, 5, 6, 7})) << "lowest layer first";
    const DrawRecord top = recordsOfLayer(7).at(0);
    // 367 + 2 * 90 = 547 and 35 + 3 * 90 = 305: the upper left corner of the cell, though the
    // chip's position is its middle.
    EXPECT_EQ(top.x, 547.0f);
    EXPECT_EQ(top.y, 305.0f);
    EXPECT_EQ(top.alpha, 0.5f) << "the owner's alpha times the chip's fade factor";
    const DrawRecord effect = recordsOfLayer(6).at(0);
    EXPECT_EQ(effect.x, 400.0f);
    EXPECT_EQ(effect.alpha, 0.5f);
    for (const DrawRecord& record : draws)
        EXPECT_EQ(record.lights, renderer->getLightList()) << "every drawable reaches the field's lights";
    // Entries left over would be drawn again next time, even for chips destroyed in between.
    EXPECT_TRUE(renderer->mDrawList.empty()) << "the list is rebuilt every draw";

    // The shake offset moves the drawn point by whole pixels; destroyed chips are not drawn.
    draws.clear();
    // Offsets count in cells too: 0.1 * 90 moves x by 9 to 556, while -0.05 * 90 = -4.5 moves y by
    // only 4 whole pixels, from 305 to 301.
    chip->mInterpolatedOffset = VX::Vector2<float>(0.1f, -0.05f);
    chipAt(4, 1)->mDestroyed = true;
    renderer->draw();
    EXPECT_EQ(recordsOfLayer(7).at(0).x, 556.0f);
    EXPECT_EQ(recordsOfLayer(7).at(0).y, 301.0f);
    EXPECT_TRUE(recordsOfLayer(5).empty());
    // Put back so that the fixture takes down a field in its usual state.
    chipAt(4, 1)->mDestroyed = false;
}

TEST_F(GameFieldRendererTest, TheRadialWipeShowsTheOuterFieldFirst)
{
    // 6 x 6 cells of 90 at (100, 100): the centre of rows 1..6, and the radius to the far corner.
    EXPECT_EQ(renderer->mFieldCentre, VX::Vector2<float>(100.0f + 2.5f * 90.0f, 100.0f + 3.5f * 90.0f));
    // The centre is (325, 415) and this corner (640, 730), so both legs are 315 and the radius is
    // about 445.5.
    const VX::Vector2<float> corner(100.0f + 6.0f * 90.0f, 100.0f + 7.0f * 90.0f);
    EXPECT_FLOAT_EQ(renderer->mFieldRadius,
                    std::hypot(corner.x - renderer->mFieldCentre.x, corner.y - renderer->mFieldCentre.y));

    const VX::Vector2<float> centre = renderer->mFieldCentre;
    const VX::Vector2<float> middle((centre.x + corner.x) / 2.0f, (centre.y + corner.y) / 2.0f);
    // The wipe works inwards from the rim. At 0.5 the far corner is fully shown and the centre
    // still hidden; the point halfway between them is hidden at 0.4, a quarter shown at 0.5 and
    // fully shown at 0.7.
    const struct
    {
        float fadeValue;
        VX::Vector2<float> point;
        float factor;
    } cases[] = {
        {1.0f, centre, 1.0f}, {1.0f, corner, 1.0f}, {0.0f, centre, 0.0f}, {0.0f, corner, 0.0f},
        {0.5f, centre, 0.0f}, {0.5f, corner, 1.0f}, {0.4f, middle, 0.0f}, {0.7f, middle, 1.0f},
        {0.5f, middle, 0.25f}, // on the soft edge
    };
    for (const auto& c : cases)
    {
        renderer->mFadeValue = c.fadeValue;
        EXPECT_NEAR(renderer->fadeFactor(c.point), c.factor, 1e-4f) << c.fadeValue << " at " << c.point.x;
    }
}

TEST_F(GameFieldRendererTest, TheFadeMovesTowardItsTargetOverTwoSeconds)
{
    renderer->mFadeValue = 0.0f;
    renderer->mFadeTarget = 1.0f;
    // The speed is 0.5 per second, so half a second gives 0.25. The next step would add 1.5 and
    // has to stop at 1.
    renderer->update(0.5f);
    EXPECT_FLOAT_EQ(renderer->mFadeValue, 0.25f);
    renderer->update(3.0f);
    EXPECT_EQ(renderer->mFadeValue, 1.0f) << "stops at the target";
    // The target also holds on the way down: one second could take off 0.5, but only 0.1 is left
    // to go.
    renderer->mFadeTarget = 0.9f;
    renderer->update(1.0f);
    EXPECT_FLOAT_EQ(renderer->mFadeValue, 0.9f);
}

TEST_F(GameFieldRendererTest, ScoreTextsTakeTheirGroupColourAndRushState)
{
    // Groups 0, 8 and 200 share one near-black fallback, so a group number without a colour of its
    // own still gives a defined result.
    const struct
    {
        std::uint8_t group;
        VX::Color color;
    } cases[] = {
        {1, VX::Color::fromBytes(255, 188, 195, 255)}, {6, VX::Color::fromBytes(217, 200, 255, 255)},
        {7, VX::Color::fromBytes(150, 150, 150, 255)}, {8, VX::Color::fromBytes(1, 0, 0, 255)},
        {0, VX::Color::fromBytes(1, 0, 0, 255)},       {200, VX::Color::fromBytes(1, 0, 0, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameFieldRenderer::groupColor(c.group).argb, c.color.argb) << int(c.group);

    renderer->addScoreText(300.0f, 400.0f, 120, 3);
    // The rush state is read when a text is added and kept with it: the first text stays plain
    // although the rush begins while it is still showing. The colour comes from the group in both
    // cases.
    field->mFieldController->mComboSystem->mRushTimer = 1.0f;
    renderer->addScoreText(310.0f, 410.0f, 240, 3);
    ASSERT_EQ(renderer->mScoreTexts.size(), 2u);
    EXPECT_EQ(renderer->mScoreTexts[0].text, u"+120");
    EXPECT_FALSE(renderer->mScoreTexts[0].rush);
    EXPECT_TRUE(renderer->mScoreTexts[1].rush);
    EXPECT_EQ(renderer->mScoreTexts[1].color.argb, GameFieldRenderer::groupColor(3).argb);

    // A plain text lives 0.8 s, a rush text 1.6 s.
    renderer->update(0.79f);
    EXPECT_EQ(renderer->mScoreTexts.size(), 2u);
    // Both texts are now 0.81 s old, past the plain life but only about half the rush life. The
    // next step takes the rush text to 1.61 s and removes it too.
    renderer->update(0.02f);
    ASSERT_EQ(renderer->mScoreTexts.size(), 1u);
    EXPECT_TRUE(renderer->mScoreTexts[0].rush);
    renderer->update(0.8f);
    EXPECT_TRUE(renderer->mScoreTexts.empty());
}

TEST(ScoreTextFrame, TextsRiseSlowingDownAndFadeInAndOut)
{
    // The frame is computed from the text's own data alone, so no field is needed and each age can
    // be asked for directly.
    const auto at = [](float age, bool rush) {
        return GameFieldRenderer::scoreTextFrame({u"+10", age, VX::Vector2<float>(200.0f, 500.0f), {}, rush});
    };
    // A plain text rises 40 in 0.8 s, a rush text 80 in 1.6 s; both slow down (t^1.6).
    EXPECT_FLOAT_EQ(at(0.8f, false).position.y, 460.0f);
    EXPECT_FLOAT_EQ(at(1.6f, true).position.y, 420.0f);
    // 0.5^1.6 is about 0.33, so 13.2 of the 40 are covered at half the life and the other 26.8
    // fall in the second half. Rising means a smaller y.
    EXPECT_FLOAT_EQ(at(0.4f, false).position.y, 500.0f - 40.0f * std::pow(0.5f, 1.6f));
    EXPECT_EQ(at(0.4f, false).position.x, 200.0f);
    EXPECT_LT(500.0f - at(0.4f, false).position.y, 20.0f) << "less than half the rise at half the life";

    // The text fades in over the first tenth of its life and out over the second half. At 0.05 and
    // 0.75 each fade is half done, and 1 - 0.5^5 = 0.97 shows how little is lost by then.
    const struct
    {
        float t; // fraction of the life
        float alpha;
    } alphas[] = {{0.0f, 0.0f}, {0.05f, 1.0f - std::pow(0.5f, 5.0f)}, {0.1f, 1.0f},
                  {0.5f, 1.0f}, {0.75f, 1.0f - std::pow(0.5f, 5.0f)}, {1.0f, 0.0f}};
    for (const auto& a : alphas)
        EXPECT_NEAR(at(a.t * 0.8f, false).alpha, a.alpha, 1e-5f) << a.t;

    // The rush text wobbles during its first quarter, then stays at 1.3; a plain one is 1.
    EXPECT_NEAR(at(0.0f, true).scale, 1.3f, 1e-5f);
    // The wobble lasts 0.4 s, a quarter of 1.6, so 0.1 s is a quarter of the way through it: 1.3 -
    // 0.433 = 0.867.
    EXPECT_NEAR(at(0.1f, true).scale, 1.3f - 0.5f * std::sqrt(0.75f), 1e-5f) << "the wobble's low point";
    for (const float age : {0.4f, 0.8f, 1.5f})
        EXPECT_FLOAT_EQ(at(age, true).scale, 1.3f) << age;
    EXPECT_FLOAT_EQ(at(0.2f, false).scale, 1.0f);
}

TEST_F(GameFieldRendererTest, LightsAreUpdatedEveryFrame)
{
    ASSERT_NE(renderer->getLightList(), nullptr);
    auto* band = dynamic_cast<FieldFlashingLight*>(renderer->getLightList()->getLights().at(1));
    ASSERT_NE(band, nullptr);
    // Compared with the earlier value, not with 0, because the timer may already have advanced
    // while the field was set up.
    const float before = band->mTimer;
    renderer->update(0.25f);
    EXPECT_FLOAT_EQ(band->mTimer, before + 0.25f);
}

TEST_F(GameFieldRendererTest, StartingFireOnACellWithoutParticlesDoesNothing)
{
    // Without the fire configuration no cell gets particles. The calls below have no expectations
    // of their own; the test passes if they get through with nothing to start, advance or draw.
    EXPECT_TRUE(log.contains("Can't open file gamefield_fire_config_xml"));
    EXPECT_TRUE(renderer->mFireParticles.empty());
    renderer->startFireParticle(2, 2);
    renderer->update(0.1f);
    renderer->drawOverlay();
}

// Without its configuration the renderer still keeps the lights the chip lights and the fire
// rush add to, and draws the field.
TEST_F(FieldTest, ARendererWithoutItsConfigurationStillKeepsTheLightList)
{
    // The file has to go before play, which builds the field and with it the renderer. That is why
    // this test uses the plain fixture: the renderer fixture would already have played in its
    // SetUp.
    data.remove("field_graphics_config_xml");
    play({"123456", "234561", "345612", "456123", "561234", "612345"});
    EXPECT_TRUE(log.contains("ERROR: Can't load field renderer config: field_graphics_config_xml"));
    GameFieldRenderer* renderer = field->mGameFieldRenderer.get();
    ASSERT_NE(renderer->getLightList(), nullptr);
    EXPECT_EQ(renderer->getLightList()->getLights().size(), 2u);
    EXPECT_EQ(renderer->mFieldScene, nullptr);
    // Stays in the list through the draw and update below, so both run with an added light and no
    // scene.
    auto* light = new FieldPointColorLight(50.0f, VX::Color::fromBytes(255, 0, 0, 255));
    renderer->getLightList()->add(light);
    renderer->draw();
    renderer->drawOverlay();
    renderer->update(1.0f / 60.0f);
}

} // namespace
