// Sprite geometry: grid layout, placement, texture coordinates over frames, mirroring, clipping,
// copies and the vertex accessors.
#include "render/sprite.h"

#include <gtest/gtest.h>

#include <thread>

#include "render/animation.h"
#include "render/image.h"
#include "render/render_data.h"
#include "render/sprite_manager.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "core_capture.h"

namespace VX {
namespace {

// A texture of a given size, without file or device.
class SizedImage : public Image {
public:
    // Sizes the inherited buffer to exactly w * h * 4 bytes, which agrees with the mWidth * 4 that
    // getPitch reports. The size_t cast makes the whole product run in size_t instead of 32 bits.
    SizedImage(uint32_t w, uint32_t h) {
        mWidth = w;
        mHeight = h;
        mPixels.assign(size_t(w) * h * 4, 255);
    }
    int load(const std::string&, const std::string&) override { return 0; }
    uint32_t getPitch() const override { return mWidth * 4; }
};

class SpriteTest : public ::testing::Test {
protected:
    // Holds one reference for the test until a sprite takes its own (see plain).
    Texture* texture(uint32_t w, uint32_t h) {
        // The name follows from the size, so tests can look a texture up later: texture(64, 64) is
        // found as "t64x64" in package "default". Asking for the same size twice while the first
        // is still held shares one texture and adds a reference instead of making a second.
        const std::string name = "t" + std::to_string(w) + "x" + std::to_string(h);
        return textures.createTextureFromImage(std::make_unique<SizedImage>(w, h), name, "default");
    }
    // Hands the texture over to the sprite. The sprite must be created before the release: the
    // other way round the count would reach zero and the manager would give the texture up before
    // the sprite took its references. A null texture passes through as well, because
    // releaseTexture ignores null.
    Sprite* plain(Texture* t) {
        Sprite* s = sprites.createSpriteFromTexture(t);
        textures.releaseTexture(t);
        return s;
    }

    // Compares what cellVertices reports for one cell with the expected corners, in the order top
    // left, top right, bottom right, bottom left. An empty list skips that half of the check, so a
    // test can look at positions or coordinates alone. A list may hold at most four pairs, the
    // size of v.
    static void expectCorners(const Sprite& s, uint32_t col, uint32_t row,
                              std::initializer_list<std::pair<float, float>> xy,
                              std::initializer_list<std::pair<float, float>> uv) {
        Sprite::DrawnVertex v[4];
        s.cellVertices(col, row, v);
        int k = 0;
        for (auto [x, y] : xy) {
            EXPECT_NEAR(v[k].x, x, 1e-4) << "corner " << k;
            EXPECT_NEAR(v[k].y, y, 1e-4) << "corner " << k;
            ++k;
        }
        k = 0;
        for (auto [u, w] : uv) {
            EXPECT_NEAR(v[k].u, u, 1e-6) << "corner " << k;
            EXPECT_NEAR(v[k].v, w, 1e-6) << "corner " << k;
            ++k;
        }
    }

    // Members are destroyed in reverse order: first the sprites, which give back their texture
    // references, then the texture manager that has to receive them, and the log capture last.
    test::ScopedLogCapture log;
    TextureManager textures;
    SpriteManager<Sprite> sprites;
};

TEST_F(SpriteTest, APlainSpriteDrawsOneQuadTopLeftTopRightBottomRightBottomLeft) {
    Sprite* s = plain(texture(64, 32));
    EXPECT_EQ(s->getSizeX(), 1u);
    EXPECT_EQ(s->getVertexCount(), 4u);
    EXPECT_EQ(s->getSize(), Vector2<float>(64, 32));
    // The rotation centre starts at half the size: 64 / 2 and 32 / 2.
    EXPECT_EQ(s->getRotCenter(), Vector2<float>(32, 16));
    EXPECT_EQ(s->getClipRect(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(s->getSrcRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(s->getVertexColor(2), Color(0xFFFFFFFFu));
    // The right and bottom edges are position plus size: 10 + 64 = 74 and 20 + 32 = 52. The
    // texture coordinates stay at the full 0 to 1 range.
    s->setPositionXY(10, 20);
    s->updateVertices();
    EXPECT_FALSE(s->isDirty());
    expectCorners(*s, 0, 0, {{10, 20}, {74, 20}, {74, 52}, {10, 52}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST_F(SpriteTest, ScaleActsAboutThePositionAndRotationAboutTheUnscaledCentre) {
    Sprite* s = plain(texture(32, 32));
    s->setPositionXY(100, 100);
    s->setScaleXY(2, 2);
    // (16, 16) is the centre of the 32 x 32 quad before scaling. The scaled quad covers 100 to
    // 164, and a turn about its own centre (132, 132) would map it onto itself, so the corners
    // below tell the two choices apart.
    s->setRotCenter(Vector2<float>(16, 16));
    s->setAngle(90);
    s->updateVertices();
    // Local (0,0) -> (100,100); about (116,116) a quarter turn clockwise (y down) gives (132,100).
    // Local (32,0) -> (164,100) -> (132,164); (32,32) -> (164,164) -> (68,164); (0,32) -> (68,100).
    expectCorners(*s, 0, 0, {{132, 100}, {132, 164}, {68, 164}, {68, 100}}, {});
}

TEST_F(SpriteTest, SmallChangesLeaveTheSpriteClean) {
    Sprite* s = plain(texture(8, 8));
    s->setPositionXY(5, 5);
    s->setAngle(10);
    // Clears the dirty flag, so that whatever is seen below comes from the setters that follow.
    s->updateVertices();
    s->setPositionXY(5, 5);
    // Differences of 0.0009 in position or scale and 0.0005 in angle count as no change, while the
    // 0.002 step in x further down does. The tolerance keeps tiny movements from causing the
    // vertices to be laid out again.
    s->setPositionXY(5.0009f, 4.9991f);
    s->setAngle(10.0005f);
    s->setScaleXY(1.0009f, 1);
    EXPECT_FALSE(s->isDirty());
    s->setPositionXY(5.002f, 5);
    EXPECT_TRUE(s->isDirty());
}

TEST_F(SpriteTest, MirroringReflectsAcrossTheWholeTexture) {
    Sprite* s = plain(texture(256, 64));
    // The rectangle covers 64 of 256 pixels, so u runs from 0 to 0.25. Mirroring maps u to 1 - u,
    // giving 1 to 0.75, and not a swap within the rectangle, which would give 0.25 to 0.
    s->setSrcRect(0, Rect(0, 0, 64, 64));
    s->setMirrorH(true);
    s->updateVertices();
    expectCorners(*s, 0, 0, {}, {{1, 0}, {0.75f, 0}, {0.75f, 1}, {1, 1}});
    // The vertical mirror shows in the corners without another updateVertices.
    s->setMirrorV(true);
    expectCorners(*s, 0, 0, {}, {{1, 1}, {0.75f, 1}, {0.75f, 0}, {1, 0}});
}

TEST_F(SpriteTest, AnUntexturedSpriteIs32By32AndDrawsWithZeroCoordinates) {
    Sprite* s = plain(nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getSize(), Vector2<float>(32, 32));
    s->updateVertices();
    expectCorners(*s, 0, 0, {{0, 0}, {32, 0}, {32, 32}, {0, 32}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    // Without a texture the coordinates are 0, and mirroring still applies 1 - 0 = 1 on both axes.
    s->setMirrorH(true);
    s->setMirrorV(true);
    expectCorners(*s, 0, 0, {}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    s->setColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    Sprite::DrawnVertex v[4];
    s->cellVertices(0, 0, v);
    EXPECT_EQ(v[3].color, Color(0xFF000000u));
}

TEST_F(SpriteTest, FramesLayTheCoordinatesTheLastFrameWins) {
    Sprite* s = plain(texture(100, 100));
    s->setSrcRect(1, Rect(50, 50, 100, 100));  // appended as frame 1
    ASSERT_EQ(s->getFrames().size(), 2u);
    s->updateVertices();
    expectCorners(*s, 0, 0, {}, {{0.5f, 0.5f}, {1, 0.5f}, {1, 1}, {0.5f, 1}});
    // Frame 0 changes here, yet the drawn coordinates remain those of frame 1: 50 / 100 = 0.5 up
    // to 1.
    s->setSrcRect(0, Rect(0, 0, 10, 10), true);
    expectCorners(*s, 0, 0, {}, {{0.5f, 0.5f}, {1, 0.5f}, {1, 1}, {0.5f, 1}});
    // An index past the end appends one frame and leaves no gap: with two frames present, index 5
    // becomes frame 2. getSrcRect without an index keeps reporting frame 0.
    s->setSrcRect(5, Rect(1, 2, 3, 4));
    ASSERT_EQ(s->getFrames().size(), 3u);
    EXPECT_EQ(s->getFrames()[2], Rect(1, 2, 3, 4));
    EXPECT_EQ(s->getSrcRect(), Rect(0, 0, 10, 10));
}

TEST_F(SpriteTest, LoadingATextureByNameSharesItWithTheManager) {
    Texture* t = texture(16, 8);
    // Starts without a texture, so the size checked below can come only from the one loaded by
    // name. getSize reports 16 x 8, without the scale of 2.
    Sprite* s = sprites.createSpriteFromTexture(nullptr);
    s->setScaleXY(2, 2);
    s->loadTexture("t16x8", "default");
    EXPECT_EQ(s->getTexture(), t);
    EXPECT_EQ(s->getSize(), Vector2<float>(16, 8));
    EXPECT_EQ(s->getScale(), Vector2<float>(2, 2)) << "the scale survives a new texture";
    EXPECT_EQ(t->getRefCount(), 3);  // the test's and the two render data's
    textures.releaseTexture(t);
}

TEST_F(SpriteTest, ANormalizedSourceRectangleScalesByTheTexture) {
    Sprite* s = plain(texture(64, 32));
    // Each edge is multiplied by the texture's extent: 0.25 * 64 = 16, 0.5 * 32 = 16, 1 * 64 = 64
    // and 1 * 32 = 32.
    s->setSrcRectNormalized(Rect(0.25f, 0.5f, 1, 1));
    EXPECT_EQ(s->getSrcRect(), Rect(16, 16, 64, 32));
}

TEST_F(SpriteTest, SpritesWithoutFramesReportAZeroRectangle) {
    // A default-constructed sprite has no frame 0 to report, so getSrcRect has to fall back to a
    // default Rect.
    Sprite empty;
    EXPECT_EQ(empty.getSrcRect(), Rect());
}

TEST_F(SpriteTest, ClippingMovesVerticesAndShiftsTheirCoordinates) {
    Sprite* s = plain(texture(64, 64));
    s->setPositionXY(-8, 0);
    s->setClipRect(Rect(0, 0, 1024, 768));
    s->setClipping(true);
    s->updateVertices();
    // The left edge moves from -8 to 0; its u moves by 8 texture pixels.
    expectCorners(*s, 0, 0, {{0, 0}, {56, 0}, {56, 64}, {0, 64}},
                  {{8.0f / 64, 0}, {1, 0}, {1, 1}, {8.0f / 64, 1}});

    // A cell entirely left of the clip rectangle collapses onto its left edge.
    s->setPositionXY(-200, 0);
    s->updateVertices();
    Sprite::DrawnVertex v[4];
    s->cellVertices(0, 0, v);
    // The quad spans -200 to -136, so its right corners lie left of the rectangle too and all four
    // x values end at 0.
    for (const auto& corner : v) {
        EXPECT_FLOAT_EQ(corner.x, 0.0f);
    }

    // With scale.x = 0 there is no horizontal correction.
    s->setPositionXY(-8, 0);
    // With zero width all four corners sit at x = -8. Clipping still moves them to 0, but u stays
    // 0 because a distance on screen no longer corresponds to any distance in the texture.
    s->setScaleXY(0, 1);
    s->updateVertices();
    s->cellVertices(0, 0, v);
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
}

TEST_F(SpriteTest, SetSizeLaysTheGridOutAgain) {
    Sprite* s = plain(texture(8, 8));
    // The new size replaces the texture's 8 x 8 as the extent of the grid while the coordinates
    // still span 0 to 1, so the texture is stretched.
    s->setSize(Vector2<float>(30, 10));
    s->updateVertices();
    expectCorners(*s, 0, 0, {{0, 0}, {30, 0}, {30, 10}, {0, 10}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST_F(SpriteTest, AMatrixPlacesTheLocalPositionsAndLeavesTheSpriteDirty) {
    Sprite* s = plain(texture(10, 20));
    s->updateVertices();
    Matrix3 m = Matrix3::translation(5, 7);
    // Doubles x before the translation: x' = 2 * x + 5 takes 10 to 25, and y' = y + 7 takes 20 to
    // 27. The sprite was clean before, so the dirty flag checked next is set by transformVertices.
    m.m00 = 2;
    s->transformVertices(m);
    EXPECT_TRUE(s->isDirty());
    expectCorners(*s, 0, 0, {{5, 7}, {25, 7}, {25, 27}, {5, 27}}, {});
}

TEST_F(SpriteTest, VertexAccessorsRejectCoordinatesOutsideTheGrid) {
    Sprite* s = plain(texture(8, 8));
    // One cell has 2 x 2 vertices, so column 1 and row 1 are the last valid coordinates. The loop
    // below goes one step past each end: column 2, row 2, column -1 and row -1.
    s->setVertexPosition(Vector2<float>(1, 1), 1, 1);
    EXPECT_TRUE(s->isDirty());
    s->setVertexUV(Vector2<float>(4, 4), 1, 0);
    EXPECT_EQ(s->getVertexUV(1, 0), Vector2<float>(4, 4));
    test::ScopedFatalCapture fatal;
    for (auto [col, row] : {std::pair{2, 1}, {0, 2}, {-1, 0}, {0, -1}}) {
        try {
            s->getVertexUV(col, row);
            ADD_FAILURE() << col << "," << row;
        } catch (const test::FatalError& e) {
            EXPECT_NE(e.report.find("Bad coordinates specified"), std::string::npos);
        }
    }
}

TEST_F(SpriteTest, ACopyDrawsLikeItsSourceAndKeepsTheTextureAlive) {
    Texture* t = texture(64, 64);
    Sprite* source = plain(t);
    source->setSrcRect(0, Rect(0, 0, 32, 32));
    source->setPositionXY(3, 4);
    source->setMirrorH(true);
    source->setColor(Color(0x80FF0000u));
    source->updateVertices();
    EXPECT_EQ(t->getRefCount(), 2);  // quad and mesh render data
    // The copy takes its own references for both render data, hence 2 + 2 = 4. Destroying the
    // source then leaves the copy's two, and destroying the copy removes the texture from the
    // manager.
    Sprite* copy = sprites.cloneSprite(*source);
    EXPECT_EQ(t->getRefCount(), 4);
    Sprite::DrawnVertex a[4], b[4];
    source->cellVertices(0, 0, a);
    copy->cellVertices(0, 0, b);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a[k].x, b[k].x);
        EXPECT_EQ(a[k].y, b[k].y);
        EXPECT_EQ(a[k].u, b[k].u);
        EXPECT_EQ(a[k].v, b[k].v);
        EXPECT_EQ(a[k].color, b[k].color);
    }
    sprites.destroySprite(source);
    EXPECT_EQ(textures.findTexture("t64x64", "default"), t);
    EXPECT_EQ(t->getRefCount(), 2);
    sprites.destroySprite(copy);
    EXPECT_EQ(textures.findTexture("t64x64", "default"), nullptr);
}

TEST_F(SpriteTest, TheManagerIgnoresForeignPointersAndDeletesWhatIsLeft) {
    Sprite* a = plain(nullptr);
    Sprite* b = plain(texture(4, 4));
    Sprite* c = plain(nullptr);
    EXPECT_EQ(sprites.getSpriteCount(), 3u);
    sprites.destroySprite(nullptr);
    sprites.destroySprite(b);
    // The manager gave b up in the call before, so this one must change nothing, just like the
    // null pointer and the sprite on the stack. The count goes from 3 to 2 once.
    sprites.destroySprite(b);
    Sprite stranger;
    sprites.destroySprite(&stranger);
    EXPECT_EQ(sprites.getSpriteCount(), 2u);
    EXPECT_TRUE(sprites.owns(a));
    EXPECT_TRUE(sprites.owns(c));
    {
        SpriteManager<Sprite> other;  // replaces the singleton for its lifetime
        Texture* t = texture(2, 2);
        other.createSpriteFromTexture(t);
        // The sprite's two references are now the only ones, so the texture's disappearance after
        // the block proves that the manager's destructor deleted the sprite.
        textures.releaseTexture(t);
        EXPECT_EQ(textures.findTexture("t2x2", "default")->getRefCount(), 2);
    }
    EXPECT_EQ(textures.findTexture("t2x2", "default"), nullptr) << "deleted with its manager";
}

TEST_F(SpriteTest, SpritesAreMadeOnAJobThreadWhileTheMainThreadDestroysOthers) {
    Texture* t = texture(8, 8);
    std::vector<Sprite*> made;
    // The job thread alone writes to made. The main thread reads it after join, so the vector
    // needs no lock; the sprite manager and the reference counts are what is shared.
    std::thread job([&] {
        for (int i = 0; i < 300; ++i) {
            made.push_back(sprites.createSpriteFromTexture(t));
        }
    });
    for (int i = 0; i < 300; ++i) {
        sprites.destroySprite(sprites.createSpriteFromTexture(i % 2 ? t : nullptr));
    }
    job.join();
    EXPECT_EQ(sprites.getSpriteCount(), 300u);
    // One reference of the test plus two for each of the 300 sprites left: 601. An increment or
    // decrement lost between the threads would show here.
    EXPECT_EQ(t->getRefCount(), 1 + 2 * 300);
    for (Sprite* s : made) {
        sprites.destroySprite(s);
    }
    EXPECT_EQ(t->getRefCount(), 1);
    textures.releaseTexture(t);
}

TEST_F(SpriteTest, AnimationTracksDriveTheBoundState) {
    Sprite* s = plain(texture(16, 16));
    Animation anim;
    s->bindAnimation(anim);
    anim.addFrame(1.0f);
    anim.addFrame(1.0f);
    anim.getKeyValue<Vector2<float>>("pos", 0) = Vector2<float>(0, 0);
    // Halfway through the first one-second frame the position is the mean of both keys: (5, 10).
    // The other tracks hold equal keys, so their values do not depend on the time.
    anim.getKeyValue<Vector2<float>>("pos", 1) = Vector2<float>(10, 20);
    anim.getKeyValue<Vector2<float>>("scale", 0) = Vector2<float>(1, 1);
    anim.getKeyValue<Vector2<float>>("scale", 1) = Vector2<float>(1, 1);
    anim.getKeyValue<Color>("color", 0) = Color(0xFF000000u);
    anim.getKeyValue<Color>("color", 1) = Color(0xFF000000u);
    anim.getKeyValue<Rect>("SrcRect0", 0) = Rect(0, 0, 8, 8);
    anim.getKeyValue<Rect>("SrcRect0", 1) = Rect(0, 0, 8, 8);
    // Clears the dirty flag first, so the flag seen after anim.update must come from the
    // animation.
    s->updateVertices();
    anim.update(0.5f);
    // The callbacks marked the sprite dirty and laid the coordinates over the new frame 0.
    EXPECT_TRUE(s->isDirty());
    EXPECT_EQ(s->getPosition(), Vector2<float>(5, 10));
    EXPECT_EQ(s->getSrcRect(), Rect(0, 0, 8, 8));
    // The accessor works in texture pixels, not in the 0 to 1 range: the bottom right vertex has
    // the rectangle's corner (8, 8).
    EXPECT_EQ(s->getVertexUV(1, 1), Vector2<float>(8, 8));
    for (uint32_t i = 0; i < 4; ++i) {
        // Every vertex follows the track (interpolation may truncate the alpha by one).
        EXPECT_EQ(s->getVertexColor(i).argb & 0xFFFFFFu, 0u) << i;
        EXPECT_GE(s->getVertexColor(i).a(), 254) << i;
    }
    s->updateVertices();
    EXPECT_EQ(s->getWorldPosition(0), Vector2<float>(5, 10));
}

TEST_F(SpriteTest, RebuildingTheStorageOfABoundSpriteIsCaughtInDebugBuilds) {
    Sprite* s = plain(texture(16, 16));
    Animation anim;
    s->bindAnimation(anim);
    s->setSrcRect(0, Rect(0, 0, 4, 4));  // in place: fine
    // A debug build must die with this message; with NDEBUG the macro simply runs the statement.
    EXPECT_DEBUG_DEATH(s->initWithTexture(nullptr), "animation is bound");
}

}  // namespace
}  // namespace VX
