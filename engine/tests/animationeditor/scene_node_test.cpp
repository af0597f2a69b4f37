// The scene node core: transforms, re-parenting, playing and ranges, the update, lookups, removal,
// deletion and copies.
#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace AE {
namespace {

using test::keyPositionsByFrame;
using test::makeNode;
using test::ScopedSceneFormat;

// Compares all nine entries by stepping from m00, which relies on the matrix holding them as
// consecutive floats.
void expectMatrixNear(const VX::Matrix3& a, const VX::Matrix3& b, float tolerance)
{
    const float* x = &a.m00;
    const float* y = &b.m00;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(x[i], y[i], tolerance) << "entry " << i;
}

// A node rebuilds its matrix when its values have moved far enough from those it was built with. A
// shift of 0.0005 is too small, one of 0.002 is enough.
TEST(SceneNode, SmallChangesKeepTheMatrixLargerOnesRebuildTheSubtree)
{
    std::unique_ptr<ISceneNode> root(makeNode("root"));
    ISceneNode* child = makeNode("child", root.get());
    child->setPosition({5.0f, 0.0f});
    root->updateTransform();
    const VX::Matrix3 before = root->getLocalMatrix();

    root->setPosition({0.0005f, 0.0f});
    root->updateTransform();
    EXPECT_EQ(root->getLocalMatrix(), before);
    EXPECT_FALSE(root->isChanged());
    // The child's world matrix must not move either: it stays at 5 and does not become 5.0005.
    EXPECT_FLOAT_EQ(child->getWorldMatrix().m20, 5.0f);

    root->setPosition({0.002f, 0.0f});
    root->updateTransform();
    EXPECT_FLOAT_EQ(root->getLocalMatrix().m20, 0.002f);
    // The root alone was asked to update, so the rebuild went down to the child: 0.002 + 5 =
    // 5.002.
    EXPECT_TRUE(child->isChanged());
    EXPECT_FLOAT_EQ(child->getWorldMatrix().m20, 5.002f);
    EXPECT_FLOAT_EQ(child->getStoredWorldPosition().x, 5.002f);
}

// The second argument of setParent chooses what is kept: false changes the local values so that
// the node stays where it is in the world, true keeps the local values and lets the node move.
TEST(SceneNode, MovingUnderAnotherParentKeepsTheWorldOrTheLocalValues)
{
    std::unique_ptr<ISceneNode> root(makeNode("root"));
    ISceneNode* first = makeNode("first", root.get());
    ISceneNode* second = makeNode("second", root.get());
    first->setPosition({10.0f, 0.0f});
    first->setRotation(30.0f);
    first->setScaleX(2.0f);
    second->setPosition({-20.0f, 40.0f});
    second->setScaleY(0.5f);
    ISceneNode* node = makeNode("node", first);
    node->setPosition({5.0f, 5.0f});
    node->setRotation(10.0f);
    root->update(0.0f);
    // A copy and not a reference, because the node's own matrix is rebuilt after the move.
    const VX::Matrix3 world = node->getWorldMatrix();

    node->setParent(second, false);
    root->update(0.0f);
    EXPECT_EQ(node->getParent(), second);
    // The node must have left its old parent, or two parents would hold it.
    EXPECT_EQ(first->getChildren().size(), 0u);
    expectMatrixNear(node->getWorldMatrix(), world, 1e-3f);

    node->setParent(first, true);
    root->update(0.0f);
    const VX::Vector2<float> local = node->getPosition();
    const float rotation = node->getRotation();
    node->setParent(second, true);
    EXPECT_EQ(node->getPosition(), local);
    EXPECT_EQ(node->getRotation(), rotation);
}

// The format version and the loop flag go in; whether the node still plays and where its time
// stands after five steps are expected.
struct RangeCase {
    std::int32_t version;
    bool looped;
    bool stillPlaying;
    float time;
};

class PlayRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PlayRange, StopsAtTheEndOrWrapsOnlyLoopedInTheNewFormat)
{
    const RangeCase c = GetParam();
    ScopedSceneFormat format(c.version);
    ISceneNode node;
    keyPositionsByFrame(node, {0, 24});
    node.setLooped(c.looped);
    // The bounds are given in the wrong order on purpose. They are sorted to 0 and 10, and forward
    // playing starts at the lower one.
    node.playRange(10, 0, false, false);
    EXPECT_EQ(node.getRangeLower(), 0);
    EXPECT_EQ(node.getRangeUpper(), 10);
    EXPECT_EQ(node.getAnimation().mTime, 0.0f);
    // Four steps reach 0.4 s, just short of the end at 10 / 24 = 0.4167 s. The fifth would reach
    // 0.5 s and has to stop or wrap.
    for (int i = 0; i < 4; ++i) {
        node.update(0.1f);
        EXPECT_TRUE(node.isPlaying());
    }
    node.update(0.1f);
    EXPECT_EQ(node.isPlaying(), c.stillPlaying);
    // Stopping holds the time at exactly 10 / 24. Wrapping starts again at 0 and drops the 0.083 s
    // by which the step went over.
    EXPECT_FLOAT_EQ(node.getAnimation().mTime, c.time);
    EXPECT_NEAR(node.getPosition().x, c.time * 24.0f, 1e-4f);
}

// Of the four combinations just the looped node in format 1 goes on playing; in format 0 the loop
// flag does not keep a range running.
INSTANTIATE_TEST_SUITE_P(SceneNode, PlayRange,
                         ::testing::Values(RangeCase{0, false, false, 10.0f / 24.0f},
                                           RangeCase{1, false, false, 10.0f / 24.0f},
                                           RangeCase{0, true, false, 10.0f / 24.0f},
                                           RangeCase{1, true, true, 0.0f}));

TEST(SceneNode, ReversedRangeRunsBackFromItsUpperEnd)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 24});
    // Playing backwards starts at the upper end, 10 / 24 s. After 0.1 s the time is 0.3167 s,
    // which is x = 7.6. The four further steps would pass below zero, so the time is held at 0 and
    // the node stops.
    node.playRange(0, 10, true, false);
    EXPECT_FLOAT_EQ(node.getAnimation().mTime, 10.0f / 24.0f);
    node.update(0.1f);
    EXPECT_NEAR(node.getPosition().x, (10.0f / 24.0f - 0.1f) * 24.0f, 1e-3f);
    for (int i = 0; i < 4; ++i)
        node.update(0.1f);
    EXPECT_FALSE(node.isPlaying());
    EXPECT_EQ(node.getAnimation().mTime, 0.0f);
    EXPECT_EQ(node.getPosition().x, 0.0f);
}

TEST(SceneNode, UnrangedReversePlayingShowsTheFirstKeyBelowZero)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 24});
    node.setTime(0.25f, false);
    node.playDirected(true, false);
    node.update(0.5f);
    // Without a range nothing holds the time: 0.25 - 0.5 = -0.25, and the node goes on playing.
    // The position still takes the value of the first key.
    EXPECT_FLOAT_EQ(node.getAnimation().mTime, -0.25f);
    EXPECT_EQ(node.getPosition().x, 0.0f);
    EXPECT_TRUE(node.isPlaying());
}

TEST(SceneNode, PlayingWithoutKeyFramesChangesNothing)
{
    ISceneNode node;
    // Values other than zero, so that tracks without keys would be noticed if they wrote zeros
    // into the node's fields.
    node.setPosition({3.0f, 4.0f});
    node.play(false);
    node.update(1.0f);
    EXPECT_EQ(node.getPosition(), VX::Vector2<float>(3.0f, 4.0f));
}

TEST(SceneNode, ADisabledRootsTimeMovesButADisabledChildsDoesNot)
{
    std::unique_ptr<ISceneNode> root(makeNode("root"));
    keyPositionsByFrame(*root, {0, 24});
    ISceneNode* child = makeNode("child", root.get());
    keyPositionsByFrame(*child, {0, 24});
    root->play(true);
    root->setEnabled(false);
    // The update is called on the root itself, whose time moves to 0.5 s although it is disabled.
    // Its position stays at 0, and the child below it does not advance at all.
    root->update(0.5f);
    EXPECT_FLOAT_EQ(root->getAnimation().mTime, 0.5f);
    EXPECT_EQ(root->getPosition().x, 0.0f) << "the tracks wait for an enabled node";
    EXPECT_EQ(child->getAnimation().mTime, 0.0f);
    // The step is zero, yet now the position catches up with the time: 0.5 s * 24 = 12.
    root->update(0.0f);
    EXPECT_FLOAT_EQ(root->getPosition().x, 12.0f);

    root->setEnabled(true);
    child->setEnabled(false);
    // With the root enabled and the child disabled, the root goes from 0.5 to 0.75 s and the child
    // stays at 0, so a node's own flag is enough to hold its time.
    root->update(0.25f);
    EXPECT_FLOAT_EQ(root->getAnimation().mTime, 0.75f);
    EXPECT_EQ(child->getAnimation().mTime, 0.0f);
}

TEST(SceneNode, StopRewindsTheTimelineAndKeepsTheRange)
{
    ISceneNode node;
    keyPositionsByFrame(node, {0, 24});
    node.playRange(4, 20, false, false);
    node.update(0.1f);
    node.stop(false);
    EXPECT_FALSE(node.isPlaying());
    // The rewind goes to time 0 and not to the lower end of the range, frame 4. The range itself
    // is kept.
    EXPECT_EQ(node.getAnimation().mTime, 0.0f);
    EXPECT_EQ(node.getRangeUpper(), 20);
    node.setPlaying(true, false);
    EXPECT_TRUE(node.getAnimation().mRunning);
}

TEST(SceneNode, PathsMatchSegmentsByTheirBeginning)
{
    std::unique_ptr<ISceneNode> root(makeNode("default"));
    ISceneNode* window = makeNode("stats_wnd", root.get());
    ISceneNode* rank = makeNode("rank_progress", window);
    ISceneNode* progress = makeNode("progress", rank);
    ISceneNode* abc = makeNode("abc", root.get());
    ISceneNode* c = makeNode("c", abc);
    ISceneNode* abcd = makeNode("abcd", root.get());
    struct Case {
        ISceneNode* from;
        const char* path;
        ISceneNode* expected;
    };
    // The first segment is compared with the starting node itself, and an empty one fits any node.
    // The segments before the last fit by their beginning, as "def" fits "default". The last must
    // be the whole name, so "/stats" finds nothing while "/stats/rank_progress" does. A slash at
    // the end with nothing after it gives the node reached so far.
    const Case cases[] = {
        {root.get(), "/stats_wnd/rank_progress/progress", progress},
        {root.get(), "anything/stats_wnd", nullptr},
        {root.get(), "def/stats_wnd", window},
        {root.get(), "/stats/rank_progress", rank},
        {root.get(), "/stats", nullptr},
        {root.get(), "default/", root.get()},
        {abc, "ab/c", c},
        {abcd, "abc", nullptr},
        {abcd, "abcd", abcd},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.from->findByPath(k.path), k.expected) << k.path;
    EXPECT_EQ(root->findChild("abc"), abc);
    // findChild, unlike the path search, takes whole names alone.
    EXPECT_EQ(root->findChild("ab"), nullptr);
}

TEST(SceneNode, FindNodeSearchesBreadthFirst)
{
    std::unique_ptr<ISceneNode> root(makeNode("root"));
    ISceneNode* a = makeNode("a", root.get());
    makeNode("t", a);
    ISceneNode* shallow = makeNode("t", root.get());
    makeNode("t", root.get());
    // The "t" under "a" would come first if the search went down before going across. The level
    // below the root is searched first, and of the two there the earlier child wins.
    EXPECT_EQ(findNode(root.get(), "t"), shallow);
    EXPECT_EQ(findNode(root.get(), "root"), root.get());
    EXPECT_EQ(findNode(root.get(), "none"), nullptr);
}

TEST(SceneNode, RemovingAChildCleansTheMarkersOfItsAncestorsOfItsWholeSubtree)
{
    std::unique_ptr<ISceneNode> grand(makeNode("grand"));
    ISceneNode* parent = makeNode("parent", grand.get());
    ISceneNode* child = makeNode("child", parent);
    ISceneNode* grandchild = makeNode("grandchild", child);
    auto* upper = new Marker("upper");
    // Both entries sit two levels above or more, and one of them names a node that is not removed
    // itself but goes along with its parent.
    upper->addEntry(child, 0, 10, false, false);
    upper->addEntry(grandchild, 0, 10, false, false);
    grand->addMarker(upper);
    auto* lower = new Marker("lower");
    lower->addEntry(child, 0, 10, false, false);
    parent->addMarker(lower);

    parent->removeChild(child, true);
    // After removal the caller owns the child, and with it the grandchild.
    std::unique_ptr<ISceneNode> owned(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(lower->getEntries().empty());
    // The grandchild left with the child: deleting the child must leave no entry pointing at it.
    EXPECT_TRUE(upper->getEntries().empty());
    parent->removeChild(child, true);  // not a child any more: nothing
}

TEST(SceneNode, DeletingARootLeavesTheLoadedRoots)
{
    auto contains = [](ISceneNode* node) {
        const auto roots = SceneLoader::loadedRoots();
        return std::count(roots.begin(), roots.end(), node);
    };
    ISceneNode* root = makeNode("root");
    makeNode("child", root);
    SceneLoader::registerRoot(root);
    // Registering twice makes two entries and unregistering takes away one of them. Deleting the
    // root then removes what is left, so no entry can outlive its node.
    SceneLoader::registerRoot(root);
    EXPECT_EQ(contains(root), 2);
    SceneLoader::unregisterRoot(root);
    EXPECT_EQ(contains(root), 1);
    delete root;
    EXPECT_EQ(contains(root), 0);
}

TEST(SceneNode, AClonedTreeIsNotPlayingAndItsMarkersPointIntoTheClone)
{
    std::unique_ptr<ISceneNode> root(makeNode("root"));
    ISceneNode* a = makeNode("a", root.get());
    keyPositionsByFrame(*a, {0, 12, 24});
    a->setColor(VX::Color(0x80FF0000u));
    ISceneNode* b = makeNode("b", a);
    b->setPosZ(3.0f);
    auto* marker = new Marker("show");
    // The marker sits on the root but points at a node two levels down, so the clone has to find
    // the matching node in its own tree and not copy the pointer.
    marker->addEntry(b, 0, 24, true, false);
    root->addMarker(marker);
    root->play(true);

    // The original was set playing just before; the copy must come out stopped all the same.
    std::unique_ptr<ISceneNode> copy(root->clone(nullptr));
    EXPECT_FALSE(copy->isPlaying());
    ASSERT_EQ(copy->getChildren().size(), 1u);
    ISceneNode* copyA = copy->getChildren()[0];
    EXPECT_EQ(copyA->getName(), "a");
    EXPECT_FALSE(copyA->isPlaying());
    EXPECT_EQ(copyA->getKeyFrameNumbers(), a->getKeyFrameNumbers());
    EXPECT_EQ(copyA->getAnimation().getKeyValue<float>("posX", 2), 24.0f);
    EXPECT_EQ(copyA->getColor(), a->getColor());
    ASSERT_EQ(copyA->getChildren().size(), 1u);
    ISceneNode* copyB = copyA->getChildren()[0];
    EXPECT_EQ(copyB->getPosZ(), 3.0f);
    Marker* copied = copy->findMarker("show");
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->getEntries().size(), 1u);
    // The entry must name the copied b. If it still named the original, the copy's marker would
    // refer to a tree that may be deleted before it.
    EXPECT_EQ(copied->getEntries()[0].node, copyB);
    EXPECT_EQ(copied->getState(), Marker::kStopped);

    // The copy's tracks drive the copy's fields.
    copyA->setTime(0.5f, false);
    // Half a second is frame 12, so x is 12 in the copy. The original staying at 0 shows that the
    // copied tracks do not write into the node they came from.
    EXPECT_FLOAT_EQ(copyA->getPosition().x, 12.0f);
    EXPECT_EQ(a->getPosition().x, 0.0f);
}

} // namespace
} // namespace AE
