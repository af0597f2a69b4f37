// UI font drawing on the recording device: where each glyph quad lands, in which colour, and
// which texture level draws it.
#include "text/ui_font.h"

#include "render/fast_sprite.h"
#include "render/sprite_manager.h"

#include "font_fixture.h"
#include "../render/reference_image.h"
#include "../render/render_fixture.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace VX::test {
namespace {

struct Quad {
    float x, y, w, h;
    uint32_t color;
};

class UIFontDrawTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        mEnv = std::make_unique<RenderEnvironment>(1024, 768, 1024, 768, 21);
        mEnv->render->init();
        mFastSprites = std::make_unique<SpriteManager<FastSprite>>();
        // Both levels' textures: 64 x 32 and 128 x 64 white images.
        for (const auto& [name, w, h] : {std::tuple{"test_font_image", 64u, 32u}, {"test_font_big_image", 128u, 64u}}) {
            const std::string path = (mRoot / (std::string(name) + ".png")).string();
            writeArgbPng(path, std::vector<uint32_t>(std::size_t(w) * h, 0xFFFFFFFF), w, h);
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            addFile(name, bytes.str());
        }
        start();
        mFont = mFonts->getFont("test_font_fnt");
        mFont->mColor = Color::fromBytes(10, 20, 30, 255);
        // The level texture reaches the device at the end of a frame.
        mEnv->render->beginFrame();
        mEnv->render->renderFrame();
    }
    void TearDown() override
    {
        mFonts.reset();
        mFastSprites.reset();
        mEnv.reset();
        FontFixture::TearDown();
    }

    // The quads `draw` submits, in order.
    std::vector<Quad> quads(const std::function<void()>& draw)
    {
        mEnv->render->beginFrame();
        const std::size_t before = mEnv->recording()->draws().size();
        draw();
        mEnv->render->flush();
        std::vector<Quad> out;
        const auto& draws = mEnv->recording()->draws();
        for (std::size_t d = before; d < draws.size(); ++d) {
            const auto* v = reinterpret_cast<const EngineVertex*>(draws[d].bytes.data());
            for (std::size_t q = 0; q + 4 <= draws[d].bytes.size() / sizeof(EngineVertex); q += 4)
                out.push_back({v[q].x, v[q].y, v[q + 2].x - v[q].x, v[q + 2].y - v[q].y, v[q].color});
        }
        mEnv->render->renderFrame();
        return out;
    }

    std::unique_ptr<RenderEnvironment> mEnv;
    std::unique_ptr<SpriteManager<FastSprite>> mFastSprites;
    UIFont* mFont = nullptr;
};

TEST_F(UIFontDrawTest, GlyphsLandWhereTheLayoutPutsThem)
{
    // "a " (14 wide) and "b" (12) centred in a 20-wide box; lines 25 apart (20 + 5 x ycoeff 1).
    const std::vector<Quad> drawn = quads([&] {
        mFont->drawText(Rect(), {100, 50}, u"a b", true, 1, 0, 0.0f, 1.0f, false, true, 20, 0);
    });
    ASSERT_EQ(drawn.size(), 3u);
    const Quad expected[] = {{103, 50, 10, 20, 0}, {113, 50, 4, 20, 0}, {104, 75, 12, 20, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(drawn[i].w, expected[i].w) << i;
        EXPECT_FLOAT_EQ(drawn[i].h, expected[i].h) << i;
        EXPECT_EQ(drawn[i].color, 0xFF0A141Eu) << "the font's colour";
    }
    const Rect box = mFont->measureText({100, 50}, u"a b", true, 1, 0, 0.0f, 1.0f, 20, 0);
    EXPECT_EQ(box, Rect(100, 50, 117, 95)) << "measuring lays out the same way";
}

TEST_F(UIFontDrawTest, SnappingRoundsGlyphPositionsToWindowPixels)
{
    const auto drawn = quads([&] { mFont->drawText(Rect(), {10.6f, 5.5f}, u"a", false, 0, 0, 0, 0, false, true, 0, 0); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].x, 11.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 5.0f);
    const auto free = quads([&] { mFont->drawText(Rect(), {10.6f, 5.5f}, u"a", false, 0, 0, 0, 0, false, false, 0, 0); });
    ASSERT_EQ(free.size(), 1u);
    EXPECT_FLOAT_EQ(free[0].x, 10.6f);
}

TEST_F(UIFontDrawTest, NarrowLinesSkipBytesWithoutGlyphs)
{
    // 0xE9 widens to 0xFFE9, which no glyph has; the advance goes on from "a" to "b".
    const auto drawn = quads([&] { mFont->drawString(Rect(), {0, 0}, "a\xE9" "b", 1, 1.0f, 0.0f, false, 40); });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[1].x, 15.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 10.0f) << "centred in 40: (40 - 20) / 2";
}

TEST_F(UIFontDrawTest, TransformedTextStopsAfterMaxGlyphs)
{
    Matrix3 move = Matrix3::translation(200, 100);
    const auto drawn = quads([&] {
        mFont->drawTextTransformed({0, 0}, move, u"a?bab", false, 0, 0, 0, 0, false, Rect(), false, 3);
    });
    ASSERT_EQ(drawn.size(), 3u) << "the character without a glyph does not count";
    EXPECT_FLOAT_EQ(drawn[0].x, 200.0f);
    EXPECT_FLOAT_EQ(drawn[1].x, 210.0f);
    EXPECT_FLOAT_EQ(drawn[2].x, 222.0f);
    EXPECT_FLOAT_EQ(drawn[2].y, 100.0f);
}

TEST_F(UIFontDrawTest, RotatedTextTurnsAboutItsCentre)
{
    // "ab" is 22 wide and 20 high in a box of its own size; half a turn about its centre swaps
    // the glyphs' places around (11, 10) from the position.
    const auto drawn = quads([&] {
        mFont->drawTextRotated({1, 1}, {0.00001f, 0.00001f}, {100, 100}, u"ab", 180.0f, {22, 20}, 0, 0);
    });
    ASSERT_EQ(drawn.size(), 2u);
    // The first glyph's top-left corner (100, 100) turns to (122, 120); the quad is turned too,
    // so its first corner is where the position went.
    EXPECT_NEAR(drawn[0].x, 122.0f, 0.5f);
    EXPECT_NEAR(drawn[0].y, 120.0f, 0.5f);
    EXPECT_NEAR(drawn[1].x, 112.0f, 0.5f);
}

TEST_F(UIFontDrawTest, TheLevelNearestTheWindowScaleDraws)
{
    EXPECT_NE(mFont->mLevels[0].sprite, nullptr) << "chosen at load for a window scale of 1";
    EXPECT_EQ(mFont->mLevels[1].sprite, nullptr);
    setWindowSize(2048, 1536);
    quads([&] { mFont->drawText(Rect(), {0, 0}, u"a", false, 0, 0, 0, 0, false, false, 0, 0); });
    EXPECT_EQ(mFont->mLevels[0].sprite, nullptr) << "only the chosen level keeps its sprite";
    ASSERT_NE(mFont->mLevels[1].sprite, nullptr);
    EXPECT_EQ(mFont->mLevels[1].sprite->getSrcRect(), Rect(0, 0, 20, 40)) << "the big level's glyph";
    EXPECT_EQ(mFont->mLevels[1].sprite->mSize, (Vector2<float>(10, 20))) << "drawn at the base size";
}

TEST_F(UIFontDrawTest, NothingDrawsForAnEmptyText)
{
    EXPECT_TRUE(quads([&] { mFont->drawText(Rect(), {0, 0}, u"", true, 1, 1, 0, 0, false, true, 10, 10); }).empty());
    EXPECT_TRUE(quads([&] { mFont->drawString(Rect(), {0, 0}, "", 0, 0, 0, false, 0); }).empty());
}

} // namespace
} // namespace VX::test
