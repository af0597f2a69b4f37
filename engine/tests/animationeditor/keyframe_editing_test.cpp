// Key-frame editing on plain nodes, frame records, snapshots and the node stream.
#include "animationeditor/binary_stream.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_data.h"
#include "core_capture.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

using test::keyPositionsByFrame;
using test::makeNode;

// Edits key frames on nodes built in code and checks the result through the node's animation
// tracks. keyPositionsByFrame() gives each key a posX equal to its frame number, so a value tells
// which key it came from. Keys are stored in frame order and getKeyValue() takes the index in that
// order, not the frame: after frame 10 is set between 0 and 20 it has index 1 and frame 20 moves
// to index 2. Later tests turn keys into records and snapshots, and write whole nodes to a stream
// and back.
TEST(KeyFrameEditing, SetKeyFrameStoresTheCurrentFieldsBetweenTheOthers)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 20});
    node.setPosition({7.0f, 8.0f});
    node.setRotation(45.0f);
    node.setColor(VX::Color(0x40302010u));
    node.setKeyFrame(10);
    EXPECT_EQ(node.getKeyFrameNumbers(), (std::vector<std::uint32_t>{0, 10, 20}));
    SceneNodeAnimation& a = node.getAnimation();
    EXPECT_EQ(a.getKeyValue<float>("posX", 1), 7.0f);
    EXPECT_EQ(a.getKeyValue<float>("posY", 1), 8.0f);
    EXPECT_EQ(a.getKeyValue<float>("rotation", 1), 45.0f);
    EXPECT_EQ(a.getKeyValue<VX::Color>("color", 1), VX::Color(0x40302010u));
    EXPECT_EQ(a.getKeyValue<float>("posX", 2), 20.0f);
}

// At frame 5 the node shows x = 5, blended between keys 0 and 20. The key inserted at frame 10
// gets 0, the value stored in key 0, and neither the 5 on show nor the 10 that a blend at its own
// frame would give.
TEST(KeyFrameEditing, InsertTakesTheStoredKeyNotTheBlendShown)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 20});
    node.setTime(5.0f / 24.0f, false);
    EXPECT_NEAR(node.getPosition().x, 5.0f, 1e-4f);
    node.insertKeyFrame(10);
    EXPECT_EQ(node.getAnimation().getKeyValue<float>("posX", 1), 0.0f);
    // getKeyValue() returns a reference into the track, so this changes the stored key. The second
    // insert finds frame 10 taken and must leave the 3 alone.
    node.getAnimation().getKeyValue<float>("posX", 1) = 3.0f;
    node.insertKeyFrame(10);
    EXPECT_EQ(node.getAnimation().getKeyValue<float>("posX", 1), 3.0f);
}

TEST(KeyFrameEditing, CopyAddsOnlyANewFrameFromAnExistingOne)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 20});
    // The target already has a key, so its 20 is not replaced by the 0 of frame 0.
    node.copyKeyFrame(0, 20);
    EXPECT_EQ(node.getAnimation().getKeyValue<float>("posX", 1), 20.0f);
    // Frame 5 has no key to copy from, so nothing is added.
    node.copyKeyFrame(5, 30);
    EXPECT_EQ(node.getKeyFrameNumbers().size(), 2u);
    // The new key at 30 carries 20, the value copied from frame 20, where the helper would have
    // given it 30.
    node.copyKeyFrame(20, 30);
    EXPECT_EQ(node.getKeyFrameNumbers(), (std::vector<std::uint32_t>{0, 20, 30}));
    EXPECT_EQ(node.getAnimation().getKeyValue<float>("posX", 2), 20.0f);
}

TEST(KeyFrameEditing, RemoveAndMoveKeyFrames)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 10, 20});
    // There is no key at 5, and removing it has no effect.
    node.removeKeyFrame(5);
    node.removeKeyFrame(10);
    EXPECT_EQ(node.getKeyFrameNumbers(), (std::vector<std::uint32_t>{0, 20}));
    // Frame 0 is occupied, so the moved key settles on 1, the next free frame, and the move still
    // counts as done. Key 0 is not overwritten.
    EXPECT_TRUE(node.moveKeyFrame(20, 0));
    EXPECT_EQ(node.getKeyFrameNumbers(), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_FALSE(node.moveKeyFrame(7, 8));
}

// A record has one bezier flag for position and one for scale, while the tracks keep a flag per
// axis. Storing it copies the flag to both axes, but the bezier values and coefficients stay
// separate: posY gets 4 and posX gets 0.25.
TEST(KeyFrameEditing, ThePositionBezierFlagGoesToBothAxes)
{
    ISceneNode node;
    IFrameData data;
    data.position = {1.0f, 2.0f};
    data.positionBezier = {3.0f, 4.0f};
    data.positionBezierCoeff = {0.25f, 0.75f};
    data.positionBezierEnabled = true;
    data.scale = {1.0f, 1.0f};
    data.scaleBezierEnabled = true;
    node.setKeyFrameData(6, data);
    SceneNodeAnimation& a = node.getAnimation();
    EXPECT_TRUE(a.getKeyBezierEnabled<float>("posX", 0));
    EXPECT_TRUE(a.getKeyBezierEnabled<float>("posY", 0));
    EXPECT_TRUE(a.getKeyBezierEnabled<float>("scaleY", 0));
    EXPECT_FALSE(a.getKeyBezierEnabled<float>("rotation", 0));
    EXPECT_EQ(a.getKeyBezier<float>("posY", 0), 4.0f);
    EXPECT_EQ(a.getKeyBezierCoeff<float>("posX", 0), 0.25f);
}

// Capturing takes a pair's flag from its first axis, and storing writes it to both. So posX's flag
// spreads to posY, and scaleY's is lost because scaleX has none. Once those two flags are put back
// by hand, the bytes must equal those from before, which shows that nothing else changed.
TEST(KeyFrameEditing, ACapturedRecordStoredBackChangesOnlyTheSecondAxisFlags)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 8});
    SceneNodeAnimation& a = node.getAnimation();
    a.getKeyBezierEnabled<float>("posX", 1) = true;
    a.getKeyBezier<float>("posX", 1) = 2.0f;
    a.getKeyBezierEnabled<float>("scaleY", 1) = true;
    a.getKeyValue<float>("shear01", 1) = 0.5f;
    MemoryBinaryStream before;
    a.write(before);

    // The caller owns the record that createFrameData() returns.
    std::unique_ptr<IFrameData> record(node.createFrameData(8, false));
    EXPECT_EQ(record->shear.m01, 0.5f);
    EXPECT_EQ(record->shear.m22, 1.0f);
    node.setKeyFrameData(8, *record);
    EXPECT_TRUE(a.getKeyBezierEnabled<float>("posY", 1));
    EXPECT_FALSE(a.getKeyBezierEnabled<float>("scaleY", 1));
    a.getKeyBezierEnabled<float>("posY", 1) = false;
    a.getKeyBezierEnabled<float>("scaleY", 1) = true;
    MemoryBinaryStream after;
    a.write(after);
    EXPECT_EQ(after.bytes(), before.bytes());
}

TEST(KeyFrameEditing, AWorldRecordComposesTheParentsAtTheSameFrame)
{
    std::unique_ptr<ISceneNode> root(makeNode("root"));
    root->writeKeyFrame(0, 100.0f, 50.0f, 0, 0, 2.0f, 2.0f, VX::Color(), VX::Matrix3(), 0, 0);
    // The root owns the child, so the raw pointer is valid for as long as `root` lives.
    ISceneNode* child = makeNode("child", root.get());
    child->writeKeyFrame(0, 5.0f, 6.0f, 0, 0, 1.0f, 1.0f, VX::Color(), VX::Matrix3(), 0, 0);
    std::unique_ptr<IFrameData> record(child->createFrameData(0, true));
    // The parent's scale applies to the child's offset before its position is added: 100 + 2 * 5 =
    // 110 and 50 + 2 * 6 = 62.
    EXPECT_NEAR(record->position.x, 110.0f, 1e-3f);
    EXPECT_NEAR(record->position.y, 62.0f, 1e-3f);
    EXPECT_NEAR(record->scale.x, 2.0f, 1e-4f);
    EXPECT_NEAR(record->scale.y, 2.0f, 1e-4f);

    // Asking for a record at a frame without a key is a fatal error; the capture turns it into an
    // exception the test can expect.
    VX::test::ScopedFatalCapture fatal;
    EXPECT_THROW(child->createFrameData(3, false), VX::test::FatalError);
}

// The node has no parent, so the plain and the world snapshot must agree.
TEST(KeyFrameEditing, SnapshotsRelativeToARootAreTheNodesOwnValues)
{
    ISceneNode node;
    node.setPosition({3.0f, 4.0f});
    node.setRotation(20.0f);
    node.setLooped(true);
    std::unique_ptr<ISceneNodeData> plain(node.createNodeData(false));
    std::unique_ptr<ISceneNodeData> world(node.createNodeData(true));
    EXPECT_EQ(plain->position, world->position);
    EXPECT_EQ(plain->rotation, world->rotation);
    EXPECT_EQ(plain->worldMatrix, world->worldMatrix);
    EXPECT_TRUE(world->looped);

    ISceneNode other;
    other.applyNodeData(*plain);
    // A pass of zero seconds, run before the world matrix is compared, so that time does not move.
    other.update(0.0f);
    EXPECT_EQ(other.getPosition(), VX::Vector2<float>(3.0f, 4.0f));
    EXPECT_TRUE(other.isLooped());
    EXPECT_NEAR(other.getWorldMatrix().m20, node.getWorldMatrix().m20, 1e-5f);
}

TEST(KeyFrameEditing, APlainNodeStreamsItsFieldsAndKeysButNotItsTree)
{
    std::unique_ptr<ISceneNode> source(makeNode("source"));
    source->setFileName("scene_xml");
    source->setPosition({1.5f, -2.5f});
    source->setPosZ(4.0f);
    source->setColor(VX::Color(0x11223344u));
    source->setLooped(true);
    keyPositionsByFrame(*source, {0, 6, 30});
    source->getAnimation().getKeyBezierEnabled<float>("posX", 1) = true;
    source->playRange(6, 30, true, false);
    // The child and the marker are there to be left out: the copy's empty lists would prove
    // nothing if the source had none.
    makeNode("child", source.get());
    source->addMarker(new Marker("m"));

    MemoryBinaryStream stream;
    source->save(stream, false);
    ISceneNode copy;
    copy.load(stream);
    // The whole stream was consumed, so loading reads exactly as many bytes as saving wrote.
    EXPECT_EQ(stream.readPosition(), stream.bytes().size());
    EXPECT_EQ(copy.getName(), "source");
    EXPECT_EQ(copy.getFileName(), "scene_xml");
    EXPECT_EQ(copy.getPosition(), source->getPosition());
    EXPECT_EQ(copy.getPosZ(), 4.0f);
    EXPECT_EQ(copy.getColor(), VX::Color(0x11223344u));
    EXPECT_TRUE(copy.isLooped());
    EXPECT_TRUE(copy.isPlaying());
    EXPECT_TRUE(copy.isReverse());
    EXPECT_EQ(copy.getRangeLower(), 6);
    EXPECT_EQ(copy.getRangeUpper(), 30);
    EXPECT_EQ(copy.getKeyFrameNumbers(), source->getKeyFrameNumbers());
    EXPECT_TRUE(copy.getAnimation().getKeyBezierEnabled<float>("posX", 1));
    EXPECT_EQ(copy.getAnimation().getKeyValue<float>("posX", 2), 30.0f);
    EXPECT_TRUE(copy.getChildren().empty());
    EXPECT_TRUE(copy.getMarkers().empty());

    MemoryBinaryStream again;
    // Saving the copy again must give the same bytes, which also covers streamed fields that have
    // no check of their own above.
    copy.save(again, false);
    EXPECT_EQ(again.bytes(), stream.bytes());
}

// A stream's tracks carry their own key counts: one that disagrees with the key frames (here
// "posY" without keys, every other track with three) must not be read past its keys.
TEST(KeyFrameEditing, AStreamWhoseKeyCountsDisagreeWithItsKeyFramesIsNotReadPastThem)
{
    std::unique_ptr<ISceneNode> source(makeNode("source"));
    keyPositionsByFrame(*source, {0, 6, 30});
    source->getAnimation().findTrack("posY")->clear();
    // The y of 8 is the node's own value, with no key behind it, so it has to survive playback,
    // while x is taken over by its track.
    source->setPosition({7.0f, 8.0f});
    MemoryBinaryStream stream;
    source->save(stream, false);

    ISceneNode copy;
    copy.load(stream);
    ASSERT_EQ(copy.getKeyFrameNumbers(), (std::vector<std::uint32_t>{0, 6, 30}));
    // These fall on the first key, between keys (0.1 s is frame 2.4), exactly on the last key
    // (1.25 s is frame 30) and far beyond it.
    for (float time : {0.0f, 0.1f, 1.25f, 5.0f}) {
        copy.setTime(time, false);
        copy.update(0.0f);
        EXPECT_EQ(copy.getPosition().y, 8.0f) << "a track without its keys leaves its value; time " << time;
    }
    EXPECT_EQ(copy.getPosition().x, 30.0f) << "the other tracks still play";
}

} // namespace
} // namespace AE
