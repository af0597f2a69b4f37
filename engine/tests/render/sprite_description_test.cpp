// Sprite descriptions: the Lua table, its XML twin and the fast sprite's reading, with the
// defaults that depend on earlier keys, meshes, and the loading outcomes.
#include <gtest/gtest.h>

#include "core/engine_allocators.h"
#include "core/xml_data_reader.h"
#include "render/fast_sprite.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "texture_fixture.h"

namespace VX {
namespace {

// rgba8.png is 5 x 3, rgba_100x60.png 100 x 60.
const char* kScript = R"(
plain = { Image0 = "rgba_100x60_png" }
frames = { Image0 = "rgba_100x60_png", SrcRect0 = {0, 0, 50, 30},
           Image1 = "rgba8_png", Package1 = "default", SrcRect1 = {1, 1, 4, 3},
           Pos = {10, 20}, Angle = 45, rotCenter = {1, 2}, ClipRect = {5, 6, 7, 8} }
gap = { Image1 = "rgba8_png", Size = {7, 9} }
untextured = { Size = {40, 20}, Color = {255, 0, 0, 128} }
addCaps = { BlendMode = "Add" }
add = { BlendMode = "add" }
color = { BlendMode = "color" }
mirrorNumber = { MirrorH = 1, MirrorV = 0 }
mirrorText = { MirrorH = "1" }
mirrorBool = { MirrorH = true }
zeroSize = { Image0 = "rgba8_png", Size = {0, 0} }
badPos = { Pos = 5, Size = {"a", 2} }
mesh = { Size = {60, 30}, Color = {0, 0, 255, 255}, Mesh = { sizeX = 2, sizeY = 1 } }
meshVertex = { Size = {60, 30}, Mesh = { sizeX = 2, sizeY = 1, Vertecies = { {x = 1, y = 0} } } }
meshUv = { Mesh = { sizeX = 1, sizeY = 1, Vertecies = { {x = 1, y = 1, uv = {7, 8}, Pos = {3, 4},
                                                         Color = {1, 2, 3, 4}} } } }
meshUvFramed = { Image0 = "rgba8_png", Mesh = { sizeX = 1, sizeY = 1, Vertecies = { {x = 1, y = 1, uv = {7, 8}} } } }
meshWrap = { Mesh = { sizeX = 2, sizeY = 1, Vertecies = { {x = 3, y = 0, Pos = {9, 9}} } } }
meshOutside = { Mesh = { sizeX = 2, sizeY = 1, Vertecies = { {x = 6, y = 1} } } }
meshZero = { Mesh = { sizeX = 0, sizeY = 1 } }
meshHuge = { Mesh = { sizeX = 100000, sizeY = 100000 } }
missingTexture = { Image0 = "no_such_png" }
refRect = {1, 2, 4, 3}
linked = { Image0 = "rgba8_png", SrcRect0 = {"sprites_lua", "default", "refRect"},
           ClipRect = {"sprites_lua", "default", "loopA"} }
loopA = {"sprites_lua", "default", "loopB"}
loopB = {"sprites_lua", "default", "loopA"}
glyph = { Image0 = "rgba_100x60_png", SrcRect0 = {0, 0, 32, 32}, Size = {32, 32}, Color = {0, 255, 0, 255},
          BlendMode = "add" }
glyphs = { Image0 = "rgba_100x60_png", SrcRect0 = {0, 0, 10, 10}, Image1 = "rgba8_png", SrcRect1 = {50, 30, 100, 60} }
)";

// Each test gets its own fixture, so sprites, texture reference counts and log lines start fresh
// and the counts checked below are exact.
class Descriptions : public ::testing::Test {
protected:
    // The constructor registers both resource names but writes only the Lua file. The XML test
    // writes scene.xml itself before it loads it.
    Descriptions() : env("{name = 'sprites_lua', filename = '/sprites.lua'}, {name = 'scene_xml', filename = '/scene.xml'},\n") {
        env.data.root.write("sprites.lua", kScript);
    }
    // Goes through createSprite, which reports a fatal error on a bad description instead of
    // returning null, so tests use the result without a null check.
    Sprite* load(const char* table) { return sprites.createSprite("sprites_lua", table, "default"); }
    FastSprite* loadFast(const char* table) { return fastSprites.createSprite("sprites_lua", table, "default"); }
    // Runs the call while fatal errors are captured as exceptions and returns the report text, so
    // a test can search it for the expected phrase.
    std::string fatalReport(const std::function<void()>& call) {
        test::ScopedFatalCapture fatal;
        try {
            call();
        } catch (const test::FatalError& e) {
            return e.report;
        }
        // Reached when the call returns normally. This text contains none of the phrases the tests
        // search for, so a load that wrongly succeeds fails the check.
        return "no fatal error";
    }

    // Declared before the managers on purpose: members are destroyed in reverse order, so both
    // managers go while the texture environment still exists.
    test::TextureEnvironment env;
    SpriteManager<Sprite> sprites;
    SpriteManager<FastSprite> fastSprites;
};

TEST_F(Descriptions, AnImageAloneCoversTheWholeTexture) {
    Sprite* s = load("plain");
    ASSERT_EQ(s->getFrames().size(), 1u);
    EXPECT_EQ(s->getSrcRect(), Rect(0, 0, 100, 60));
    EXPECT_EQ(s->getSize(), Vector2<float>(100, 60));
    // With no rotCenter key the centre is half the size: 100 x 60 gives (50, 30).
    EXPECT_EQ(s->getRotCenter(), Vector2<float>(50, 30));
    EXPECT_EQ(s->getClipRect(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(s->getPosition(), Vector2<float>(0, 0));
    EXPECT_EQ(s->getAngle(), 0.0f);
    EXPECT_EQ(s->getBlendMode(), 0);
    EXPECT_EQ(s->getVertexColor(0), Color(0xFFFFFFFFu));
    EXPECT_FALSE(s->hasMesh());
}

TEST_F(Descriptions, TwoFramesReferenceTwoTexturesAndDrawTheFirstOverTheSecondRectangle) {
    Sprite* s = load("frames");
    ASSERT_EQ(s->getFrames().size(), 2u);
    EXPECT_EQ(s->getFrames()[0], Rect(0, 0, 50, 30));
    EXPECT_EQ(s->getFrames()[1], Rect(1, 1, 4, 3));
    Texture* big = env.manager->findTexture("rgba_100x60_png", "default");
    Texture* small = env.manager->findTexture("rgba8_png", "default");
    ASSERT_TRUE(big && small);
    EXPECT_EQ(big->getRefCount(), 2);  // quad and mesh render data
    EXPECT_EQ(small->getRefCount(), 2);
    EXPECT_EQ(s->getTexture(), big);
    // Without a Size key the size comes from frame 0, 50 x 30, not from the whole 100 x 60
    // texture.
    EXPECT_EQ(s->getSize(), Vector2<float>(50, 30));
    EXPECT_EQ(s->getPosition(), Vector2<float>(10, 20));
    EXPECT_EQ(s->getAngle(), 45.0f);
    EXPECT_EQ(s->getRotCenter(), Vector2<float>(1, 2));
    EXPECT_EQ(s->getClipRect(), Rect(5, 6, 7, 8));
    // Texture coordinates over frame 1, divided by the first texture's size.
    EXPECT_EQ(s->getVertexUV(0, 0), Vector2<float>(1, 1));
    // getVertexUV returns texel units. The division by the texture size shows up only in the
    // vertices that cellVertices fills in.
    EXPECT_EQ(s->getVertexUV(1, 1), Vector2<float>(4, 3));
    Sprite::DrawnVertex v[4];
    s->updateVertices();
    s->cellVertices(0, 0, v);
    // Frame 1 starts at texel 1, and the divisor is the 100 x 60 texture of frame 0, so u is 1/100
    // and not 1/5 of the small texture's width.
    EXPECT_FLOAT_EQ(v[0].u, 1.0f / 100);
    EXPECT_FLOAT_EQ(v[2].v, 3.0f / 60);
    sprites.destroySprite(s);
    // Destroying the sprite drops both references it held on the small texture, and the manager no
    // longer finds it.
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "default"), nullptr);
}

TEST_F(Descriptions, FramesStartAtIndexZeroAndUntexturedSpritesKeepTheirSize) {
    Sprite* gap = load("gap");
    // Frames are read from Image0 upwards and reading stops at the first missing index, so Image1
    // alone gives no frame and its texture is not loaded.
    EXPECT_TRUE(gap->getFrames().empty());
    EXPECT_EQ(gap->getTexture(), nullptr);
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "default"), nullptr);
    EXPECT_EQ(gap->getSize(), Vector2<float>(7, 9));

    Sprite* u = load("untextured");
    EXPECT_EQ(u->getSize(), Vector2<float>(40, 20));
    EXPECT_EQ(u->getRotCenter(), Vector2<float>(20, 10));
    EXPECT_EQ(u->getVertexColor(3), Color::fromBytes(255, 0, 0, 128));
}

TEST_F(Descriptions, BlendModesAndMirrorFlagsReadExactly) {
    // Blend names are case sensitive: "Add" is not recognised and falls back to mode 0, while
    // "add" gives 2 and "color" gives 1.
    EXPECT_EQ(load("addCaps")->getBlendMode(), 0);
    EXPECT_EQ(load("add")->getBlendMode(), 2);
    EXPECT_EQ(load("color")->getBlendMode(), 1);
    EXPECT_TRUE(load("mirrorNumber")->isMirrorH());
    EXPECT_FALSE(load("mirrorNumber")->isMirrorV());
    EXPECT_TRUE(load("mirrorText")->isMirrorH());
    // The number 1 and the text "1" both switch a mirror flag on, but a Lua boolean true does not
    // count and leaves it off.
    EXPECT_FALSE(load("mirrorBool")->isMirrorH());
}

TEST_F(Descriptions, AZeroSizeIsUsedAndMalformedValuesTakeTheirDefaults) {
    Sprite* z = load("zeroSize");
    // A Size of {0, 0} that is present wins over the texture's 5 x 3; only a missing key takes the
    // size from the frame.
    EXPECT_EQ(z->getSize(), Vector2<float>(0, 0));
    z->setPositionXY(3, 4);
    z->updateVertices();
    // With no extent all four corners collapse onto the sprite's position.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(z->getWorldPosition(i), Vector2<float>(3, 4));
    }
    Sprite* bad = load("badPos");
    EXPECT_EQ(bad->getPosition(), Vector2<float>(0, 0));
    // One bad component discards the whole pair: {"a", 2} does not keep the 2. With no texture to
    // supply a size, the default is (0, 0).
    EXPECT_EQ(bad->getSize(), Vector2<float>(0, 0));
}

TEST_F(Descriptions, AMeshWithoutVerticesIsARegularGrid) {
    Sprite* s = load("mesh");
    EXPECT_TRUE(s->hasMesh());
    // A mesh counts cells, so 2 x 1 cells need (2 + 1) * (1 + 1) = 6 vertices, stored row by row.
    ASSERT_EQ(s->getVertexCount(), 6u);
    // The 60 x 30 size is split evenly: columns 60 / 2 = 30 apart and rows 30 / 1 = 30 apart.
    const float xs[3] = {0, 30, 60};
    for (uint32_t row = 0; row < 2; ++row) {
        for (uint32_t col = 0; col < 3; ++col) {
            EXPECT_EQ(s->getLocalPosition(row * 3 + col), Vector2<float>(xs[col], row * 30.0f));
            EXPECT_EQ(s->getVertexColor(row * 3 + col), Color::fromBytes(0, 0, 255, 255));
        }
    }
}

TEST_F(Descriptions, AListedVertexTakesAllItsValuesFromItsEntry) {
    Sprite* s = load("meshVertex");
    // Entry (1, 0) is vertex 0 * 3 + 1 = 1. It gives no Pos or Color, so it gets (0, 0) and a zero
    // colour rather than its grid place (30, 0) and white.
    EXPECT_EQ(s->getLocalPosition(1), Vector2<float>(0, 0));
    EXPECT_EQ(s->getVertexColor(1), Color(0u));
    // Vertex 2 is not listed, so it keeps its grid position and the sprite's default white.
    EXPECT_EQ(s->getLocalPosition(2), Vector2<float>(60, 0));
    EXPECT_EQ(s->getVertexColor(2), Color(0xFFFFFFFFu));

    Sprite* uv = load("meshUv");
    EXPECT_EQ(uv->getVertexUV(1, 1), Vector2<float>(7, 8));
    EXPECT_EQ(uv->getLocalPosition(3), Vector2<float>(3, 4));
    EXPECT_EQ(uv->getVertexColor(3), Color::fromBytes(1, 2, 3, 4));
    // With a frame the coordinates are laid over it, replacing the entry's uv.
    Sprite* framed = load("meshUvFramed");
    EXPECT_EQ(framed->getVertexUV(1, 1), Vector2<float>(5, 3));

    // x beyond sizeX is accepted while the index stays inside the grid: (3, 0) is vertex (0, 1).
    Sprite* wrap = load("meshWrap");
    EXPECT_EQ(wrap->getLocalPosition(3), Vector2<float>(9, 9));
}

TEST_F(Descriptions, RectanglesMayReferToOtherScriptsButACycleTakesTheDefault) {
    Sprite* s = load("linked");
    // A rectangle may be given as script, package and table name; here it resolves to refRect.
    EXPECT_EQ(s->getSrcRect(), Rect(1, 2, 4, 3));
    // loopA points to loopB and back again, so no rectangle is ever reached. The load must still
    // finish, with the full-screen default.
    EXPECT_EQ(s->getClipRect(), Rect(0, 0, 1024, 768));
}

TEST_F(Descriptions, BrokenMeshesAreFatal) {
    // Entry (6, 1) in a 2 x 1 mesh gives index 1 * 3 + 6 = 9, past the last valid vertex 5.
    EXPECT_NE(fatalReport([&] { load("meshOutside"); }).find("Bad index specified"), std::string::npos);
    EXPECT_NE(fatalReport([&] { load("meshZero"); }).find("Bad mesh size specified"), std::string::npos);
    // 100000 x 100000 is ten billion cells, more than a 32-bit count can hold, and it must be
    // refused as a bad size.
    EXPECT_NE(fatalReport([&] { load("meshHuge"); }).find("Bad mesh size specified"), std::string::npos);
    EXPECT_EQ(sprites.getSpriteCount(), 0u) << "a failed load leaves no sprite behind";
}

TEST_F(Descriptions, MissingScriptsAndTablesAreFatalForCreateAndNullForLoad) {
    EXPECT_NE(fatalReport([&] { sprites.createSprite("nothing_lua", "plain", "default"); })
                  .find("Failed to load script 'nothing_lua' from package 'default' \n"),
              std::string::npos);
    EXPECT_NE(fatalReport([&] { sprites.createSprite("sprites_lua", "absent", "default"); })
                  .find("Failed to open table 'absent' in script 'sprites_lua' from package 'default' \n"),
              std::string::npos);
    // For the same missing table or script, loadSprite returns null and logs an error where
    // createSprite is fatal.
    EXPECT_EQ(sprites.loadSprite("sprites_lua", "absent", "default"), nullptr);
    EXPECT_EQ(sprites.loadSprite("nothing_lua", "plain", "default"), nullptr);
    EXPECT_EQ(fastSprites.loadSprite("sprites_lua", "absent", "default"), nullptr);
    EXPECT_TRUE(env.data.log.contains("ERROR: Failed to load sprite sprites_lua absent"));
    EXPECT_TRUE(env.data.log.contains("ERROR: Failed to load sprite nothing_lua plain"));
    EXPECT_EQ(sprites.getSpriteCount(), 0u);
    EXPECT_EQ(fastSprites.getSpriteCount(), 0u);
    // Earlier failures do not spoil the manager: a good table still loads afterwards.
    EXPECT_NE(sprites.loadSprite("sprites_lua", "plain", "default"), nullptr);
    // A missing texture stops even the tolerant loader.
    EXPECT_NE(fatalReport([&] { sprites.loadSprite("sprites_lua", "missingTexture", "default"); })
                  .find("ERROR: file 'no_such_png' not found in package 'default'"),
              std::string::npos);
}

// ---- Fast sprites

TEST_F(Descriptions, FastSpritesReadColourAndFramesWithoutMesh) {
    FastSprite* g = loadFast("glyph");
    EXPECT_EQ(g->mSize, Vector2<float>(32, 32));
    EXPECT_EQ(g->getBlendMode(), 2);
    EXPECT_EQ(g->getCornerColor(2), Color::fromBytes(0, 255, 0, 255));
    g->updateCorners();
    // Fast sprite corners run clockwise from the top left: 1 is top right, 2 bottom right and 3
    // bottom left. This differs from the row order of Sprite vertices.
    EXPECT_EQ(g->getCorner(2), Vector2<float>(32, 32));
    EXPECT_FLOAT_EQ(g->getCornerUV(1).x, 32.0f / 100);
    EXPECT_FLOAT_EQ(g->getCornerUV(3).y, 32.0f / 60);

    FastSprite* two = loadFast("glyphs");
    EXPECT_EQ(two->getTexture(), env.manager->findTexture("rgba_100x60_png", "default"));
    // As with Sprite, the first texture is drawn over the last frame's rectangle: u starts at 50 /
    // 100 and v ends at 60 / 60.
    EXPECT_FLOAT_EQ(two->getCornerUV(0).x, 0.5f);
    EXPECT_FLOAT_EQ(two->getCornerUV(2).y, 1.0f);
}

TEST_F(Descriptions, FastSpritesRotateOnlyBeyondOneDegree) {
    FastSprite* g = loadFast("glyph");
    g->mPosition = Vector2<float>(100, 100);
    g->mAngle = 0.9f;
    g->updateCorners();
    // At 0.9 degrees the corner is exactly the unrotated 100 + 32, with no rotation applied at
    // all.
    EXPECT_EQ(g->getCorner(1), Vector2<float>(132, 100));
    g->mAngle = 1.5f;
    g->updateCorners();
    // Corner 1 lies at (16, -16) from the centre, so a turn of 1.5 degrees takes it to about
    // (132.41, 100.42).
    const float t = 1.5f * kDegToRad;
    // About the centre (116, 116).
    EXPECT_NEAR(g->getCorner(1).x, 116 + 16 * std::cos(t) + 16 * std::sin(t), 1e-3);
    EXPECT_NEAR(g->getCorner(1).y, 116 + 16 * std::sin(t) - 16 * std::cos(t), 1e-3);
}

TEST_F(Descriptions, FastSpritesMirrorOnlyWhileClipping) {
    FastSprite* g = loadFast("glyph");
    g->mPosition = Vector2<float>(10, 10);
    g->mMirrorH = true;
    g->updateCorners();
    // The mirror flag alone changes nothing here: corner 0 keeps u = 0 until clipping is switched
    // on.
    EXPECT_FLOAT_EQ(g->getCornerUV(0).x, 0.0f);
    g->mClipping = true;
    g->updateCorners();
    // Mirroring replaces u with 1 - u over the whole texture, so the left edge goes from 0 to 1
    // and the right edge from 0.32 to 0.68.
    EXPECT_FLOAT_EQ(g->getCornerUV(0).x, 1.0f);
    EXPECT_FLOAT_EQ(g->getCornerUV(3).x, 1.0f);
    EXPECT_FLOAT_EQ(g->getCornerUV(1).x, 1.0f - 32.0f / 100);
}

TEST_F(Descriptions, ClippingAGlyphMovesItsLeftCornersAndCoordinates) {
    FastSprite* g = loadFast("glyph");
    g->mPosition = Vector2<float>(-8, 0);
    g->mClipping = true;
    g->updateCorners();
    EXPECT_EQ(g->getCorner(0), Vector2<float>(0, 0));
    EXPECT_EQ(g->getCorner(3), Vector2<float>(0, 32));
    // The glyph maps 32 texels onto 32 units, so cutting 8 units on the left moves u by 8 texels
    // of 100. The right corners keep their values.
    EXPECT_FLOAT_EQ(g->getCornerUV(0).x, 8.0f / 100);
    EXPECT_FLOAT_EQ(g->getCornerUV(3).x, 8.0f / 100);
    EXPECT_FLOAT_EQ(g->getCornerUV(1).x, 32.0f / 100);
}

TEST_F(Descriptions, AMatrixPlacesFastSpriteCornersAndClipsInItsSpace) {
    FastSprite* g = loadFast("glyph");
    g->mPosition = Vector2<float>(0, 0);
    g->mAngle = 90;  // ignored by the matrix path
    Matrix3 m = Matrix3::translation(-10, 5);
    m.m00 = 2;
    g->updateCorners(&m);
    EXPECT_EQ(g->getCorner(0), Vector2<float>(-10, 5));
    // The matrix doubles x and then shifts: 2 * 32 - 10 = 54 across and 32 + 5 = 37 down.
    EXPECT_EQ(g->getCorner(2), Vector2<float>(54, 37));
    g->mClipping = true;
    g->updateCorners(&m);
    // The left corners move from -10 to 0; u moves by 10 units at scale 1 over a 100-wide texture.
    EXPECT_EQ(g->getCorner(0), Vector2<float>(0, 5));
    EXPECT_FLOAT_EQ(g->getCornerUV(0).x, 10.0f / 100);
    EXPECT_FLOAT_EQ(g->getCornerUV(1).x, 32.0f / 100);
}

TEST_F(Descriptions, EmptyAndTextureFastSprites) {
    FastSprite* e = fastSprites.createEmptySprite();
    EXPECT_EQ(e->mSize, Vector2<float>(32, 32));
    EXPECT_EQ(e->mPosition, Vector2<float>(0, 0));
    EXPECT_EQ(e->getTexture(), nullptr);
    EXPECT_EQ(e->getCornerColor(0), Color(0xFFFFFFFFu));
    e->updateCorners();
    EXPECT_EQ(e->getCorner(2), Vector2<float>(32, 32));
    // Built without a manager or a description, so it has no frame; getSrcRect must then return an
    // empty rectangle instead of reading one.
    FastSprite noFrames;
    EXPECT_EQ(noFrames.getSrcRect(), Rect());

    FastSprite* page = fastSprites.createSpriteFromTexture("rgba8_png", "default");
    EXPECT_EQ(page->mSize, Vector2<float>(5, 3));
    // A fast sprite holds one reference to its texture, where a Sprite holds two, so destroying it
    // is enough to release the texture.
    EXPECT_EQ(page->getTexture()->getRefCount(), 1);
    fastSprites.destroySprite(page);
    EXPECT_EQ(env.manager->findTexture("rgba8_png", "default"), nullptr);
}

// ---- The XML twin

TEST_F(Descriptions, XmlDescriptionsReadTheSameKeysWithTheirOwnForms) {
    env.data.root.write("scene.xml", R"(<root>
  <plain>
    <Image0 v="rgba_100x60_png"/>
    <SrcRect0 v0="10" v1="20" v2="30" v3="40"/>
    <MirrorV v="yes"/>
    <Angle v="12.5"/>
    <BlendMode v="color"/>
    <ClipRect v0="1" v1="2" v2="3" v3="4"/>
  </plain>
  <mesh>
    <Size v0="60" v1="30"/>
    <Color r="10" g="20" b="30" a="40"/>
    <Mesh>
      <sizeX v="2"/><sizeY v="1"/>
      <Vertecies>
        <v0><x v="1"/><y v="0"/></v0>
        <v1><x v="2"/><y v="1"/><Pos v0="5" v1="6"/><Color r="1" g="2" b="3"/></v1>
      </Vertecies>
    </Mesh>
  </mesh>
  <badMesh><Mesh><sizeX v="2"/></Mesh></badMesh>
</root>)");
    EngineAllocators allocators;
    allocators.init();
    XmlDataReader reader;
    ASSERT_TRUE(reader.load("default", "scene_xml"));

    // A missing position or mirror flag keeps what the sprite had.
    reader.enterNode("plain");
    // Sprites are built directly here, not by a manager, so values can be set before reading to
    // see which ones the XML leaves alone.
    Sprite fresh;
    fresh.setPositionXY(7, 8);
    fresh.setMirrorH(true);
    fresh.readDescriptionFromXml(reader);
    // Every enterNode needs its leaveNode, so that the next section is looked up from the root
    // again.
    reader.leaveNode();
    EXPECT_EQ(fresh.getPosition(), Vector2<float>(7, 8));
    EXPECT_TRUE(fresh.isMirrorH());
    EXPECT_TRUE(fresh.isMirrorV());
    // Rectangles are stored top, left, bottom, right.
    EXPECT_EQ(fresh.getSrcRect(), Rect(20, 10, 40, 30));
    EXPECT_EQ(fresh.getClipRect(), Rect(2, 1, 4, 3));
    // The size follows from the swapped source rectangle: 40 - 20 and 30 - 10, both 20.
    EXPECT_EQ(fresh.getSize(), Vector2<float>(20, 20));
    EXPECT_EQ(fresh.getAngle(), 12.5f);
    EXPECT_EQ(fresh.getBlendMode(), 1);

    reader.enterNode("mesh");
    Sprite mesh;
    mesh.readDescriptionFromXml(reader);
    reader.leaveNode();
    ASSERT_EQ(mesh.getVertexCount(), 6u);
    // Unlike Lua, a vertex without colour is opaque white; without position it sits at the origin.
    EXPECT_EQ(mesh.getLocalPosition(1), Vector2<float>(0, 0));
    EXPECT_EQ(mesh.getVertexColor(1), Color(0xFFFFFFFFu));
    // Entry v1 has x = 2 and y = 1, which is vertex 1 * 3 + 2 = 5, the last one.
    EXPECT_EQ(mesh.getLocalPosition(5), Vector2<float>(5, 6));
    // A Color that is present but lacks its a attribute gets alpha 0, unlike a missing Color,
    // which is opaque.
    EXPECT_EQ(mesh.getVertexColor(5), Color::fromBytes(1, 2, 3, 0));
    // Vertex 0 has no entry, so it takes the sprite's own colour.
    EXPECT_EQ(mesh.getVertexColor(0), Color::fromBytes(10, 20, 30, 40));

    reader.enterNode("badMesh");
    Sprite bad;
    // The node has sizeX but no sizeY, and an incomplete size is as fatal as a zero one. This
    // stays last because the reader never leaves the node.
    EXPECT_NE(fatalReport([&] { bad.readDescriptionFromXml(reader); }).find("Bad mesh size specified"),
              std::string::npos);
}

}  // namespace
}  // namespace VX
