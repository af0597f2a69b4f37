// Markers: ranges that end and tell their listeners once, looped and free entries, pausing,
// resuming, finishing and durations.
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace AE {
namespace {

using test::keyPositionsByFrame;
using test::makeNode;

// Plays markers by updating the root of a small tree and checks their state, their entries and
// their nodes after each step. The fixture gives the root one marker, addPlayed() adds a keyed
// child together with its entry, and step() moves the nodes and the marker on together. At 24
// frames a second an entry from 0 to 24 lasts 1 s, and as a key's x equals its frame number, a
// node's position tells which frame it shows. This listener counts how often a marker reports its
// end.
struct CountingListener : MarkerListener {
    int calls = 0;
    void onMarkerFinished(Marker&) override { ++calls; }
};

// A root owning a marker, and one keyed child per entry.
class MarkerTest : public ::testing::Test {
protected:
    ISceneNode* addPlayed(const char* name, int from, int to, bool looped)
    {
        ISceneNode* node = makeNode(name, root.get());
        keyPositionsByFrame(*node, {0, 12, 24, 48});
        // `from` may be greater than `to`, which plays backwards, and a `to` of -1 makes a free
        // entry with no end frame.
        marker->addEntry(node, from, to, false, looped);
        return node;
    }
    void step(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            root->update(dt);
    }

    std::unique_ptr<ISceneNode> root{makeNode("root")};
    // The initializer uses `root`, so it must stay declared after it: members are initialized in
    // the order of their declaration.
    Marker* marker = [this] {
        auto* m = new Marker("show");
        root->addMarker(m);
        return m;
    }();
    CountingListener listener;
};

TEST_F(MarkerTest, AOneEntryRangeEndsAfterItsLengthAndTellsItsListenersOnce)
{
    ISceneNode* node = addPlayed("a", 0, 24, false);
    marker->addListener(&listener);
    marker->play(false);
    EXPECT_TRUE(node->isPlaying());
    EXPECT_FALSE(node->isReverse());
    EXPECT_EQ(node->getAnimation().mTime, 0.0f);
    // Three quarters of the 1 s range, so the marker is still playing; the fourth quarter ends it.
    step(0.25f, 3);
    EXPECT_EQ(marker->getState(), Marker::kPlaying);
    step(0.25f);
    EXPECT_FALSE(node->isPlaying());
    EXPECT_FLOAT_EQ(node->getAnimation().mTime, 1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 24.0f);
    // An entry that has ended is marked by -1, not by 0.
    EXPECT_EQ(marker->getEntries()[0].remaining, -1.0f);
    EXPECT_EQ(marker->getState(), Marker::kFinished);
    EXPECT_EQ(listener.calls, 1);
    // Another second of updates must not report the same end again.
    step(0.25f, 4);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(MarkerTest, ABackwardRangePlaysFromItsStartFrameDown)
{
    ISceneNode* node = addPlayed("a", 24, 0, false);
    marker->play(false);
    EXPECT_TRUE(node->isReverse());
    // A backward range starts at its `from` frame: 24 is 1 s. A quarter of a second is 6 frames,
    // which leaves the node at x = 18.
    EXPECT_FLOAT_EQ(node->getAnimation().mTime, 1.0f);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 18.0f);
}

TEST_F(MarkerTest, ALoopedEntryFinishesTheMarkerAtOnceAndKeepsWrapping)
{
    ISceneNode* node = addPlayed("a", 0, 12, true);
    marker->addListener(&listener);
    marker->play(true);
    step(0.2f);
    // Only 0.2 s of the 0.5 s loop have passed. A looped entry does not keep its marker open, so
    // with no other entry the marker finishes on the first update while the node goes on.
    EXPECT_EQ(marker->getState(), Marker::kFinished);
    EXPECT_EQ(listener.calls, 1);
    step(0.2f, 2);
    // The end came 0.1 s ago: the node is back at 0 plus the overshoot, the next end 0.5 s on.
    EXPECT_NEAR(node->getAnimation().mTime, 0.1f, 1e-5f);
    EXPECT_NEAR(marker->getEntries()[0].remaining, 1.1f, 1e-5f);
    EXPECT_TRUE(node->isPlaying());
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(MarkerTest, StoppingSomeOrAllEntriesAndResuming)
{
    ISceneNode* ranged = addPlayed("ranged", 0, 48, false);
    ISceneNode* looped = addPlayed("looped", 0, 12, true);
    ISceneNode* free = addPlayed("free", 12, -1, false);
    marker->play(false);
    step(0.25f);
    // Stops the ranged entry and leaves the looped and the free one running; passing true, as
    // further down, stops those as well.
    marker->stop(false);
    EXPECT_FALSE(ranged->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_TRUE(free->isPlaying());
    EXPECT_EQ(marker->getState(), Marker::kPaused);

    marker->stop(true);
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_FALSE(free->isPlaying());
    const float pausedAt = ranged->getAnimation().mTime;
    // Paused entries whose nodes stand still get their time back.
    step(0.5f);
    // The value rises above the entry's whole length of 2 s although the node has not moved, so
    // during a pause it does not tell how much is left to play.
    EXPECT_FLOAT_EQ(marker->getEntries()[0].remaining, 2.5f);
    EXPECT_EQ(ranged->getAnimation().mTime, pausedAt);

    marker->play(false);
    EXPECT_TRUE(ranged->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_TRUE(free->isPlaying());
    EXPECT_EQ(marker->getState(), Marker::kPlaying);
    // The ranged entry still has its full length ahead: 2 s in all, 0.25 s of it played.
    step(0.25f, 6);
    EXPECT_TRUE(ranged->isPlaying());
    step(0.25f);
    EXPECT_FALSE(ranged->isPlaying());
}

// A marker that was never played takes no time from the root's updates, so its elapsed time stays
// at 0.
TEST_F(MarkerTest, AStoppedMarkerIgnoresUpdates)
{
    addPlayed("a", 0, 24, false);
    step(1.0f);
    EXPECT_EQ(marker->getElapsed(), 0.0f);
    EXPECT_EQ(marker->getState(), Marker::kStopped);
}

// finish() puts the node's position at the end frame but leaves its animation time at 0, and the
// listeners are not told. The looped entry has no end to jump to and is started instead.
TEST_F(MarkerTest, FinishingANeverPlayedMarkerJumpsToTheEndsSilently)
{
    ISceneNode* node = addPlayed("a", 0, 24, false);
    ISceneNode* looped = addPlayed("b", 0, 12, true);
    marker->addListener(&listener);
    marker->finish();
    EXPECT_EQ(marker->getState(), Marker::kFinished);
    EXPECT_EQ(listener.calls, 0);
    EXPECT_FLOAT_EQ(node->getPosition().x, 24.0f);
    EXPECT_FALSE(node->isPlaying());
    EXPECT_EQ(node->getAnimation().mTime, 0.0f);
    EXPECT_EQ(marker->getEntries()[0].remaining, -1.0f);
    EXPECT_TRUE(looped->isPlaying());
}

// The entry from 10 to 58 is 48 frames long, so 2 s, and outlasts the 1 s of the first.
TEST_F(MarkerTest, DurationIsTheLongestEntry)
{
    ISceneNode* a = addPlayed("a", 0, 24, false);
    ISceneNode* b = addPlayed("b", 10, 58, false);
    EXPECT_FLOAT_EQ(marker->getDuration(), 2.0f);

    // These markers stand outside the tree and borrow nodes from it; getDuration() needs neither a
    // root nor playback.
    Marker backwards("back");
    backwards.addEntry(a, 24, 0, false, false);
    // `to` lies below `from`, and a backward entry adds nothing to the duration, though it does
    // play.
    EXPECT_EQ(backwards.getDuration(), 0.0f);
    Marker free("free");
    free.addEntry(b, 5, -1, false, false);
    // A free entry counts up to the node's last key, frame 48, which is 2 s. Its start at 5 is not
    // subtracted; that would give 43 frames, about 1.79 s.
    EXPECT_FLOAT_EQ(free.getDuration(), 2.0f);
}

// A scene file's range may span the whole int range: its length is counted in 64 bits.
TEST_F(MarkerTest, ARangeOverTheWholeIntRangeKeepsItsLength)
{
    ISceneNode* node = addPlayed("a", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), false);
    // The highest int minus the lowest is 4294967295, more than a 32-bit int can hold.
    const float length = 4294967295.0f * node->getAnimation().mFrameTime;
    EXPECT_FLOAT_EQ(marker->getDuration(), length);
    marker->play(false);
    EXPECT_FLOAT_EQ(marker->getEntries()[0].remaining, length);
    step(0.25f);
    EXPECT_EQ(marker->getState(), Marker::kPlaying) << "far from its end";
}

// A second entry for the same node is ignored, so the first keeps its end at 24, and a null node
// adds nothing.
TEST_F(MarkerTest, AnEntryPerNodeAndNoneForNull)
{
    ISceneNode* node = addPlayed("a", 0, 24, false);
    marker->addEntry(node, 5, 6, true, true);
    marker->addEntry(nullptr, 0, 1, false, false);
    ASSERT_EQ(marker->getEntries().size(), 1u);
    EXPECT_EQ(marker->getEntries()[0].to, 24);
}

// Rewinding goes to the entry's start, frame 12 or 0.5 s, not to 0. The marker ends up stopped,
// where stop(false) leaves it paused.
TEST_F(MarkerTest, StopMarkersRewindsAndPausesTheWholeTree)
{
    ISceneNode* node = addPlayed("a", 12, 48, false);
    marker->play(false);
    step(0.25f);
    root->stopMarkers(true, true);
    EXPECT_FALSE(node->isPlaying());
    EXPECT_FLOAT_EQ(node->getAnimation().mTime, 0.5f);
    EXPECT_EQ(marker->getState(), Marker::kStopped);
}

// The leaving listener is first in the list, so its removal shifts the one behind it, which must
// still be told exactly once.
TEST_F(MarkerTest, AListenerMayLeaveTheListWhileBeingTold)
{
    struct Leaving : MarkerListener {
        void onMarkerFinished(Marker& m) override
        {
            m.removeListener(this);
            ++calls;
        }
        int calls = 0;
    } leaving;
    addPlayed("a", 0, 12, false);
    marker->addListener(&leaving);
    marker->addListener(&listener);
    marker->play(false);
    step(0.5f);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(marker->getListeners().size(), 1u);
}

} // namespace
} // namespace AE
