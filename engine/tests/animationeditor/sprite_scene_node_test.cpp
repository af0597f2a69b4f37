// Sprite scene nodes: frame rectangles by index, interpolated frame counting, sprite swaps, hit
// tests, drawing rules (alpha, stencil masks), copies and the stream.
#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/sprite_scene_node.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "scene_fixture.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

// Frame i covers x from 16 * i to 16 * i + 16, so frame 2 is 32 to 48. Higher frames reach past
// the 32-unit texture, which does not matter where tests compare rectangles and not pixels.
VX::Rect frameRect(int i) { return VX::Rect(float(i * 16), 0.0f, float(i * 16 + 16), 16.0f); }

// Supplies a white 32 by 32 texture and sprite nodes over it. Nodes are locals of the tests, so
// they are gone before `env` is torn down. The member makeNode hides the helper of the same name,
// which therefore needs its test:: prefix.
class SpriteNode : public ::testing::Test {
protected:
    void SetUp() override { env.addPlainTexture("white_image", 0xFFFFFFFF, 32, 32); }

    // A sprite node over the white texture with `frames` frame rectangles 16 units apart.
    std::unique_ptr<SpriteSceneNode> makeNode(int frames)
    {
        auto node = std::make_unique<SpriteSceneNode>();
        node->setTexture("white_image");
        for (int i = 0; i < frames; ++i)
            node->addFrameRect(frameRect(i), i);
        return node;
    }
    // Writes a key at `frame` whose sprite frame is `index`. The frame number comes last in the
    // call, after the animated flag, while the index sits between the blend values and the texture
    // offset; both are ints, so swapping them still compiles.
    void keyFrameIndex(SpriteSceneNode& node, int frame, int index, bool animated)
    {
        node.writeKeyFrameValues(0, 0, 0, 0, 1, 1, VX::Color(0xFFFFFFFFu), 0, 0, 0, index, 0, 0, VX::Matrix3(),
                                 animated, frame);
    }

    test::SceneFiles env;
};

// Index 2 comes first to select a rectangle; 7 and -1 lie outside 0 to 3 and leave it in place.
// The shown rectangle adds the texture offset: 32 + 1, 0 + 2, 48 + 1 and 16 + 2.
TEST_F(SpriteNode, TheFrameIndexPicksARectangleAndOutOfRangeKeepsTheLast)
{
    auto node = makeNode(4);
    node->setTexPos({1.0f, 2.0f});
    for (const int index : {2, 7, -1}) {
        node->setFrameIndex(index);
        node->update(0.0f);
        EXPECT_EQ(node->getSrcRect(), frameRect(2)) << index;
    }
    EXPECT_EQ(node->getShownRect(), VX::Rect(33.0f, 2.0f, 49.0f, 18.0f));
}

// The keys hold index 0 at frame 0 and index 10 at frame 10. When animated, frame 3 shows
// rectangle 3; otherwise rectangle 0 stays until frame 10. Both ways end on rectangle 10, which is
// why the node needs eleven rectangles.
TEST_F(SpriteNode, AnAnimatedFrameIndexCountsThroughTheFramesBetweenKeys)
{
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        auto node = makeNode(11);
        keyFrameIndex(*node, 0, 0, animated);
        keyFrameIndex(*node, 10, 10, animated);
        node->update(0.0f);
        for (int k = 1; k < 10; ++k) {
            node->setTime(float(k) * SceneNodeAnimation::kFrameTime, false);
            EXPECT_EQ(node->getSrcRect(), frameRect(animated ? k : 0)) << k;
        }
        node->setTime(10.0f * SceneNodeAnimation::kFrameTime, false);
        EXPECT_EQ(node->getSrcRect(), frameRect(10));
    }
}

// A node without frame rectangles keeps the rectangle of the sprite it is given, even after an
// update. A node with frames shows the new sprite's rectangle only until the next update, which
// puts back the one for its frame index, here 16 to 32.
TEST_F(SpriteNode, ASwappedSpriteShowsItsRectangleUnlessTheNodeHasFrames)
{
    VX::SpriteManager<VX::Sprite>* sprites = VX::SpriteManager<VX::Sprite>::getSingleton();
    auto plain = makeNode(0);
    VX::Sprite* other = sprites->createSpriteWithTexture("white_image", "default");
    other->setSrcRect(0, VX::Rect(4, 4, 12, 12), true);
    plain->setSprite(other);
    plain->update(0.0f);
    EXPECT_EQ(plain->getSrcRect(), VX::Rect(4, 4, 12, 12));

    auto framed = makeNode(3);
    framed->setFrameIndex(1);
    VX::Sprite* third = sprites->createSpriteWithTexture("white_image", "default");
    third->setSrcRect(0, VX::Rect(4, 4, 12, 12), true);
    framed->setSprite(third);
    EXPECT_EQ(framed->getSrcRect(), VX::Rect(4, 4, 12, 12));
    framed->update(0.0f);
    EXPECT_EQ(framed->getSrcRect(), frameRect(1));

    // Setting no sprite destroys the one the node held, so the count drops by one and the size
    // becomes zero. A sprite handed to setSprite must therefore not be destroyed by the caller as
    // well.
    const std::size_t before = sprites->getSpriteCount();
    framed->setSprite(nullptr);
    EXPECT_EQ(sprites->getSpriteCount(), before - 1);
    EXPECT_EQ(framed->getSize(), VX::Vector2<float>(0.0f, 0.0f));
}

// The 32-unit sprite at (100, 100) reaches to (132, 132), and points on the edge count as hits.
// The child lies 100 further right, from x 200 to 232, so (210, 110) misses the parent and is
// found through the child.
TEST_F(SpriteNode, HitsIncludeTheEdgesAndFallThroughToChildren)
{
    auto node = makeNode(0);
    node->setPosition({100.0f, 100.0f});
    auto* child = makeNode(0).release();
    node->addChild(child, true);
    child->setPosition({100.0f, 0.0f});
    node->setRotation(0.0f);
    node->update(0.0f);
    EXPECT_TRUE(node->hitTest(100.0f, 100.0f));
    EXPECT_TRUE(node->hitTest(132.0f, 132.0f));
    EXPECT_FALSE(node->hitTest(133.0f, 100.0f));
    EXPECT_TRUE(node->hitTest(210.0f, 110.0f));
    // A quarter turn about the node's position sends local (x, y) to (-y, x), so the sprite now
    // covers x 68 to 100 and y 100 to 132. The point (90, 110) falls inside and (110, 110)
    // outside.
    node->setRotation(90.0f);
    node->update(0.0f);
    EXPECT_TRUE(node->hitTest(90.0f, 110.0f));
    EXPECT_FALSE(node->hitTest(110.0f, 110.0f));
}

// The frame rectangles, stencil mode, flags and current index travel through the stream, and the
// copy ends up with a sprite of its own, found by the texture name. Its size is that of the whole
// texture, 32 by 32, not of a frame.
TEST_F(SpriteNode, SavedAndLoadedNodesKeepTheirFramesAndRemakeTheirSprite)
{
    auto source = makeNode(3);
    source->setStencilMode(SpriteSceneNode::kMasked);
    source->setDistortion(true);
    source->setAnimFrameIndex(true);
    source->setFrameIndex(2);
    source->update(0.0f);
    MemoryBinaryStream stream;
    source->save(stream, false);

    SpriteSceneNode copy;
    copy.load(stream);
    EXPECT_EQ(stream.readPosition(), stream.bytes().size());
    ASSERT_EQ(copy.getFrameCount(), 3u);
    EXPECT_EQ(copy.getFrameRect(1), frameRect(1));
    EXPECT_EQ(copy.getFrameList(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(copy.getStencilMode(), SpriteSceneNode::kMasked);
    EXPECT_TRUE(copy.getDistortion());
    EXPECT_TRUE(copy.getAnimFrameIndex());
    // No update has run on the copy, so loading itself must apply the frame index to the sprite.
    EXPECT_EQ(copy.getSrcRect(), frameRect(2));
    ASSERT_NE(copy.getSprite(), nullptr);
    EXPECT_EQ(copy.getSize(), VX::Vector2<float>(32.0f, 32.0f));
    EXPECT_EQ(copy.getFileName(), "white_image");
}

// Values go from key frame to record and back: blend mode 2, frame index 3 and offset (5, 6). The
// cast to a reference throws if the node returns a record of the plain type.
TEST_F(SpriteNode, KeyFrameRecordsCarryTheSpriteValues)
{
    auto node = makeNode(4);
    node->writeKeyFrameValues(1, 2, 3, 4, 1, 1, VX::Color(0xFF00FF00u), 2, 0, 0, 3, 5, 6, VX::Matrix3(), true, 0);
    std::unique_ptr<IFrameData> record(node->createFrameData(0, false));
    const auto& sprite = dynamic_cast<const SpriteFrameData&>(*record);
    EXPECT_EQ(sprite.blendMode, 2);
    EXPECT_EQ(sprite.frameIndex, 3);
    EXPECT_TRUE(sprite.animFrameIndex);
    EXPECT_EQ(sprite.texPos, VX::Vector2<float>(5.0f, 6.0f));

    // A plain record keeps the sprite values of the key frame before it.
    IFrameData plain;
    plain.scale = {1.0f, 1.0f};
    // Becomes key index 1. The plain record has no sprite fields, so blend mode 2 and frame index
    // 3 must be taken from the key at frame 0 instead of falling back to defaults.
    node->setKeyFrameData(12, plain);
    SceneNodeAnimation& a = node->getAnimation();
    EXPECT_EQ(a.getKeyValue<std::int32_t>("blendMode", 1), 2);
    EXPECT_EQ(a.getKeyValue<std::int32_t>("frameIndex", 1), 3);
    // Copies frame 0 to frame 24, which becomes key index 2 behind the keys at 0 and 12.
    node->copyKeyFrame(0, 24);
    EXPECT_EQ(a.getKeyValue<VX::Vector2<float>>("texPos", 2), VX::Vector2<float>(5.0f, 6.0f));
}

// Drawing through the recording device: what reaches the device shows what was drawn.
class SpriteNodeDrawing : public SpriteNode {
protected:
    void SetUp() override
    {
        SpriteNode::SetUp();
        // The device exists only after init, and the texture is registered by the base SetUp
        // before it.
        env.render->render->init();
        ASSERT_NE(env.render->render->getDevice(), nullptr);
        // One frame uploads the texture.
        auto warmUp = makeNode(0);
        // The count is ignored; what matters is that the upload is over, so that the calls
        // recorded later belong to the drawing under test.
        callsDrawing(warmUp.get(), "");
    }
    // Draws one frame and counts the device calls that start with `prefix`. Calls made by
    // beginFrame are cleared first, flush sends the batched sprites to the device, and the count
    // is taken before renderFrame can add its own calls.
    std::size_t callsDrawing(ISceneNode* root, const std::string& prefix)
    {
        VX::RenderSystem& render = *env.render->render;
        render.beginFrame();
        env.render->recording()->clearCalls();
        drawScene(root);
        render.flush();
        const std::size_t count = env.render->recording()->callsStartingWith(prefix).size();
        render.renderFrame();
        return count;
    }
};

// The limit lies between 1 and 2 of 255: alpha 0 and 1 issue no draw call, 2 does. A disabled node
// is skipped even at full alpha.
TEST_F(SpriteNodeDrawing, AWorldAlphaOfOneIsNotDrawnTwoIs)
{
    auto node = makeNode(0);
    for (const auto& [alpha, drawn] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}}) {
        node->setColor(VX::Color::fromBytes(255, 255, 255, std::uint8_t(alpha)));
        node->update(0.0f);
        EXPECT_EQ(callsDrawing(node.get(), "drawIndexedPrimitive") > 0, drawn) << alpha;
    }
    node->setColor(VX::Color(0xFFFFFFFFu));
    node->setEnabled(false);
    node->update(0.0f);
    EXPECT_EQ(callsDrawing(node.get(), "drawIndexedPrimitive"), 0u);
}

// A mask only matters to masked nodes below it. Without any, it must cause neither a draw call nor
// a stencil clear.
TEST_F(SpriteNodeDrawing, AMaskIsNotDrawnByItself)
{
    auto mask = makeNode(0);
    mask->setStencilMode(SpriteSceneNode::kMask);
    mask->update(0.0f);
    EXPECT_EQ(callsDrawing(mask.get(), "drawIndexedPrimitive"), 0u);
    EXPECT_EQ(callsDrawing(mask.get(), "clear(Stencil"), 0u);
}

TEST_F(SpriteNodeDrawing, MaskedSiblingsShareTheirMaskAndAnotherMaskClearsTheStencil)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    // Ownership passes from the unique_ptr to the tree through release, so the returned pointer is
    // borrowed and valid as long as the root.
    auto addSprite = [&](ISceneNode* parent, std::int32_t stencil) {
        SpriteSceneNode* node = makeNode(0).release();
        node->setStencilMode(stencil);
        parent->addChild(node, true);
        return node;
    };
    SpriteSceneNode* mask = addSprite(root.get(), SpriteSceneNode::kMask);
    addSprite(mask, SpriteSceneNode::kMasked);
    addSprite(mask, SpriteSceneNode::kMasked);
    root->update(0.0f);
    // Both masked children use the same mask, so the stencil is cleared once for the pair and not
    // once for each child.
    EXPECT_EQ(callsDrawing(root.get(), "clear(Stencil"), 1u);

    SpriteSceneNode* otherMask = addSprite(root.get(), SpriteSceneNode::kMask);
    addSprite(otherMask, SpriteSceneNode::kMasked);
    root->update(0.0f);
    // The second mask must not inherit the area of the first, so its masked child brings a second
    // clear.
    EXPECT_EQ(callsDrawing(root.get(), "clear(Stencil"), 2u);
}

} // namespace
} // namespace AE
