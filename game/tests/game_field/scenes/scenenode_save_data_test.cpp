// Scene-tree save data: a captured tree saved, loaded and restored onto a fresh copy of the scene
// comes back in the play state the player left it, child by child and marker by marker.
#include "game/game_field/scenes/scenenode_save_data.h"

#include "animationeditor/marker.h"
#include "core_capture.h"
#include "scene_archive_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using scene_test::keyPositionsByFrame;
using scene_test::loadSavedText;
using scene_test::makeNode;
using scene_test::savedText;

// The same scene as a level would load it: a root with a door, a lamp and two markers.
std::unique_ptr<AE::ISceneNode> buildScene()
{
    // The root has keys only at its ends, while the two children also have keys at frames 12 and
    // 24. The time checks below imply 24 frames a second: at 0.5 s a child stands on frame 12 and
    // its x is 12, so a position shows which frame was applied.
    std::unique_ptr<AE::ISceneNode> root(makeNode("root"));
    keyPositionsByFrame(*root, {0, 48});
    for (const char* name : {"door", "lamp"})
        keyPositionsByFrame(*makeNode(name, root.get()), {0, 12, 24, 48});
    // At 24 frames a second the door's entry lasts 1 s and the lamp's 0.5 s. The marker test
    // updates by 0.2 s and 0.1 s, so a marker started there is still in the middle of its range
    // when it is captured or restored.
    auto* open = new AE::Marker("open");
    open->addEntry(root->findChild("door"), 0, 24, false, false);
    root->addMarker(open);
    auto* glow = new AE::Marker("glow");
    glow->addEntry(root->findChild("lamp"), 0, 12, false, false);
    root->addMarker(glow);
    return root;
}

// Capture, save, load into an empty record, restore onto a fresh scene.
std::unique_ptr<AE::ISceneNode> roundTrip(AE::ISceneNode& live)
{
    // The state passes only through the text: a second record is loaded and a newly built tree is
    // restored. Whatever the returned tree has beyond buildScene() must therefore come from the
    // archive, not from the live nodes.
    ScenenodeSaveData captured(&live);
    ScenenodeSaveData loaded;
    loadSavedText(savedText(captured), loaded);
    std::unique_ptr<AE::ISceneNode> fresh = buildScene();
    loaded.restore(fresh.get());
    return fresh;
}

TEST(ScenenodeSaveData, APausedChildComesBackPausedWhileItsParentPlaysOnFromTheSavedTime)
{
    std::unique_ptr<AE::ISceneNode> live = buildScene();
    // Only the root is told to play, yet the door is expected at 0.5 s with the range 0 to 48, so
    // this call has to reach the children too.
    live->playRange(0, 48, false, true);
    live->update(0.5f);
    // Pausing between the two updates makes the times differ: the door stops at 0.5 s while the
    // root goes on to 0.75 s. Were both paused together, a restore that copied the parent's time
    // to its children would go unnoticed.
    live->findChild("door")->setPlaying(false, false);
    live->update(0.25f);
    live->findChild("lamp")->setEnabled(false);

    std::unique_ptr<AE::ISceneNode> fresh = roundTrip(*live);
    AE::ISceneNode* door = fresh->findChild("door");
    AE::ISceneNode* lamp = fresh->findChild("lamp");
    EXPECT_TRUE(fresh->isPlaying());
    EXPECT_FLOAT_EQ(fresh->getAnimation().mTime, 0.75f);
    EXPECT_FALSE(door->isPlaying());
    EXPECT_FLOAT_EQ(door->getAnimation().mTime, 0.5f);
    EXPECT_EQ(door->getRangeLower(), 0);
    EXPECT_EQ(door->getRangeUpper(), 48);
    // The saved time of 0.5 s is frame 12, which is keyed at x = 12.
    EXPECT_FLOAT_EQ(door->getPosition().x, 12.0f);
    EXPECT_TRUE(fresh->isEnabled());
    EXPECT_FALSE(lamp->isEnabled());
    EXPECT_TRUE(door->isEnabled()) << "a parent's flag must not spill over its children";

    // One more step shows that the restored states also behave as saved: the root moves from 0.75
    // s to 1.0 s and the door, though updated through it, stays at 0.5 s.
    fresh->update(0.25f);
    EXPECT_FLOAT_EQ(fresh->getAnimation().mTime, 1.0f);
    EXPECT_FLOAT_EQ(door->getAnimation().mTime, 0.5f);
}

// A stop rewinds a node's time and leaves it showing its last frame: it comes back showing that
// frame, not the one of its rewound time.
TEST(ScenenodeSaveData, AStoppedNodeComesBackShowingWhatItLastShowed)
{
    std::unique_ptr<AE::ISceneNode> live = buildScene();
    live->playRange(0, 48, false, true);
    live->update(0.5f);
    AE::ISceneNode* door = live->findChild("door");
    // The door has reached frame 12 here. The stop sets its time back to 0 but does not apply
    // frame 0, so the time and the visible position no longer agree.
    door->stop(false);
    const VX::Vector2<float> shown = door->getPosition();
    // These two conditions make the case worth testing: the time must be rewound and the shown
    // position must differ from that of frame 0. Otherwise a restore that only applied the
    // timeline at the saved time would pass as well.
    ASSERT_FLOAT_EQ(door->getAnimation().mTime, 0.0f);
    ASSERT_NE(shown, (VX::Vector2<float>{0.0f, 0.0f})) << "frame 0 would show another place";

    std::unique_ptr<AE::ISceneNode> fresh = roundTrip(*live);
    const AE::ISceneNode* restored = fresh->findChild("door");
    EXPECT_FALSE(restored->isPlaying());
    EXPECT_FLOAT_EQ(restored->getAnimation().mTime, 0.0f);
    // The restored time is 0, where the keys would give x = 0. The position can match only if the
    // saved transform has the last word over the timeline.
    EXPECT_EQ(restored->getPosition(), shown);
}

TEST(ScenenodeSaveData, TransformColourAndLoopFlagsRoundTrip)
{
    // Without key frames: a keyed node takes its transform from its timeline at the saved time.
    const auto build = [] {
        std::unique_ptr<AE::ISceneNode> root(makeNode("root"));
        makeNode("door", root.get());
        return root;
    };
    std::unique_ptr<AE::ISceneNode> live = build();
    AE::ISceneNode* door = live->findChild("door");
    door->setPosition(VX::Vector2<float>(-3.5f, 40.25f));
    door->setPivot(VX::Vector2<float>(8.0f, 9.0f));
    door->setScaleX(0.5f);
    door->setScaleY(2.0f);
    door->setRotation(30.0f);
    door->setPosZ(4.0f);
    // Channels that the archive's byte / 255 form gives back unchanged.
    door->setColor(VX::Color::fromBytes(51, 102, 204, 153));
    door->setLooped(true);

    ScenenodeSaveData captured(live.get());
    ScenenodeSaveData loaded;
    loadSavedText(savedText(captured), loaded);
    std::unique_ptr<AE::ISceneNode> fresh = build();
    // The fresh root gets a different alpha from the live one, so the two trees do not start out
    // alike when the record is applied.
    fresh->setColor(VX::Color::fromBytes(255, 255, 255, 128));
    loaded.restore(fresh.get());

    const AE::ISceneNode* restored = fresh->findChild("door");
    EXPECT_EQ(restored->getPosition(), VX::Vector2<float>(-3.5f, 40.25f));
    EXPECT_EQ(restored->getPivot(), VX::Vector2<float>(8.0f, 9.0f));
    EXPECT_FLOAT_EQ(restored->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(restored->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(restored->getRotation(), 30.0f);
    EXPECT_FLOAT_EQ(restored->getPosZ(), 4.0f);
    EXPECT_EQ(restored->getColor(), VX::Color::fromBytes(51, 102, 204, 153));
    // The expected value is computed from the root's present world colour, so the check holds
    // whatever colour the root ends up with. It fails if the child's world colour was left stale
    // after its own colour was restored.
    EXPECT_EQ(restored->getWorldColor(), fresh->getWorldColor() * restored->getColor());
    // The loop flag can be read from the node and from its animation, and a restore has to bring
    // back both.
    EXPECT_TRUE(restored->isLooped());
    EXPECT_TRUE(restored->getAnimation().mLoop);
}

TEST(ScenenodeSaveData, AnEmptyPlayRangePlaysFreelyInItsSavedDirection)
{
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "backward" : "forward");
        std::unique_ptr<AE::ISceneNode> live = buildScene();
        AE::ISceneNode* door = live->findChild("door");
        // No range is given, so both limits stay 0. That must be read as no limits at all, not as
        // a range of one frame that would hold the node at time 0.
        door->playDirected(reverse, false);
        // With keys from 0 to 2 s, a start at 1 s leaves room both ways: a step of 0.25 s gives
        // 1.25 s forward or 0.75 s backward, without meeting an end.
        door->setTime(1.0f, false);

        std::unique_ptr<AE::ISceneNode> fresh = roundTrip(*live);
        AE::ISceneNode* restored = fresh->findChild("door");
        EXPECT_TRUE(restored->isPlaying());
        EXPECT_EQ(restored->isReverse(), reverse);
        EXPECT_EQ(restored->getRangeLower(), 0);
        EXPECT_EQ(restored->getRangeUpper(), 0);
        EXPECT_FALSE(fresh->isPlaying()) << "free play reaches this node alone";
        // The root itself is not playing, but its update still has to advance a child that is.
        fresh->update(0.25f);
        EXPECT_FLOAT_EQ(restored->getAnimation().mTime, reverse ? 0.75f : 1.25f);
    }
}

TEST(ScenenodeSaveData, MarkersComeBackPlayingOrWithTheirRangesPaused)
{
    std::unique_ptr<AE::ISceneNode> live = buildScene();
    live->getMarker("open")->play(true);
    live->getMarker("glow")->play(true);
    live->update(0.2f);
    // Stopping "glow" after the shared 0.2 s gives one record with a playing marker and one with a
    // marker that is not playing.
    live->getMarker("glow")->stop(false);
    ScenenodeSaveData captured(live.get());
    ScenenodeSaveData loaded;
    loadSavedText(savedText(captured), loaded);

    // A fresh tree: "open" was playing and goes on from where it was; "glow" was not and, never
    // played here, stays stopped with its ranged entry's node paused.
    std::unique_ptr<AE::ISceneNode> fresh = buildScene();
    loaded.restore(fresh.get());
    EXPECT_EQ(fresh->findMarker("open")->getState(), AE::Marker::kPlaying);
    EXPECT_NEAR(fresh->findMarker("open")->getElapsed(), 0.2f, 1e-5f);
    EXPECT_NEAR(fresh->findChild("door")->getAnimation().mTime, live->findChild("door")->getAnimation().mTime, 1e-5f);
    EXPECT_TRUE(fresh->findChild("door")->isPlaying());
    EXPECT_EQ(fresh->findMarker("glow")->getState(), AE::Marker::kStopped);
    EXPECT_FALSE(fresh->findChild("lamp")->isPlaying());

    // A tree whose "glow" has run a while: it is paused instead.
    std::unique_ptr<AE::ISceneNode> running = buildScene();
    // The same record is used again, so the different result comes from the target tree alone.
    // After 0.1 s of its 0.5 s range "glow" is still playing when the restore reaches it, and is
    // paused rather than stopped.
    running->getMarker("glow")->play(true);
    running->update(0.1f);
    loaded.restore(running.get());
    EXPECT_EQ(running->findMarker("glow")->getState(), AE::Marker::kPaused);
}

TEST(ScenenodeSaveData, AMissingMarkerIsLoggedAndTheRestIsStillRestored)
{
    std::unique_ptr<AE::ISceneNode> live = buildScene();
    live->findChild("door")->setEnabled(false);
    ScenenodeSaveData captured(live.get());
    // The unknown marker goes first, giving the order "gone", "open", "glow". If the restore gave
    // up at the first name it cannot find, "glow" would never start and the last checks would
    // fail.
    captured.mMarkers.insert(captured.mMarkers.begin(), ScenenodeSaveData::MarkerData{});
    captured.mMarkers.front().name = "gone";
    captured.mMarkers.front().mPlaying = true;
    captured.mMarkers.back().mPlaying = true;

    VX::test::ScopedLogCapture log;
    std::unique_ptr<AE::ISceneNode> fresh = buildScene();
    captured.restore(fresh.get());
    EXPECT_TRUE(log.contains("Can't find marker 'gone' in node 'root'", "ERROR:"));
    EXPECT_EQ(fresh->findMarker("glow")->getState(), AE::Marker::kPlaying);
    EXPECT_FALSE(fresh->findChild("door")->isEnabled());
}

TEST(ScenenodeSaveData, EveryChildOfAMatchingNameReceivesEveryRecordOfThatName)
{
    std::unique_ptr<AE::ISceneNode> root(makeNode("root"));
    std::vector<AE::ISceneNode*> twins;
    for (int i = 0; i < 2; ++i) {
        AE::ISceneNode* twin = makeNode("twin", root.get());
        makeNode("a", twin);
        makeNode("b", twin);
        twins.push_back(twin);
    }
    AE::ISceneNode* other = makeNode("other", root.get());
    // The capture holds three child records in tree order: twin, twin, other. The edits below rely
    // on that order.
    ScenenodeSaveData state(root.get());
    // The first "twin" record moves only "a", the second only "b"; "other" has no record.
    for (int i = 0; i < 2; ++i) {
        auto& children = state.mChilds[i]->mChilds;
        // For i = 0 this erases index 1, leaving "a", which gets x = 1. For i = 1 it erases index
        // 0, leaving "b", which gets x = 2.
        children.erase(children.begin() + (1 - i));
        children.front()->mPosition = VX::Vector2<float>(float(i + 1), 0.0f);
    }
    state.mChilds.pop_back();
    // Moved after the capture and with its record removed, so a restore that touched nodes without
    // a record would show here.
    other->setPosition(VX::Vector2<float>(3.0f, 3.0f));

    state.restore(root.get());
    // Both twins must end with a = 1 and b = 2. Matching records to children by position would
    // give the first twin only its "a" and the second only its "b".
    for (AE::ISceneNode* twin : twins) {
        EXPECT_FLOAT_EQ(twin->findChild("a")->getPosition().x, 1.0f);
        EXPECT_FLOAT_EQ(twin->findChild("b")->getPosition().x, 2.0f);
    }
    EXPECT_FLOAT_EQ(other->getPosition().x, 3.0f);
}

TEST(ScenenodeSaveData, ChildListsSaveTheirSizeAndLoadIntoAnEmptyRecord)
{
    std::unique_ptr<AE::ISceneNode> root(makeNode("root"));
    for (const char* name : {"a", "b", "c"})
        makeNode(name, root.get());
    ScenenodeSaveData captured(root.get());
    const std::string text = savedText(captured);
    EXPECT_NE(text.find("<mChilds size=\"3\">"), std::string::npos);
    for (const char* element : {"<mChilds_0>", "<mChilds_1>", "<mChilds_2>"})
        EXPECT_NE(text.find(element), std::string::npos) << element;

    ScenenodeSaveData loaded;
    loadSavedText(text, loaded);
    ASSERT_EQ(loaded.mChilds.size(), 3u);
    EXPECT_EQ(loaded.mChilds[2]->name, "c");
    EXPECT_EQ(loaded.name, "root");
}

TEST(ScenenodeSaveData, CapturingTwiceDuplicatesUntilTheChildrenAreCleared)
{
    std::unique_ptr<AE::ISceneNode> live = buildScene();
    ScenenodeSaveData state(live.get());
    // The constructor has already captured two children and two markers. A further capture appends
    // to both lists, which makes four of each.
    state.capture(live.get());
    EXPECT_EQ(state.mChilds.size(), 4u);
    EXPECT_EQ(state.mMarkers.size(), 4u);
    state.clearChildren();
    EXPECT_TRUE(state.mChilds.empty());
    // Clearing the children leaves the markers alone, so a record that is to be captured again
    // needs its marker list emptied separately.
    EXPECT_EQ(state.mMarkers.size(), 4u);
}

TEST(ScenenodeSaveData, NamesAreCutTo63Characters)
{
    const std::string longName(80, 'n');
    std::unique_ptr<AE::ISceneNode> root(makeNode(longName));
    ScenenodeSaveData captured(root.get());
    EXPECT_EQ(captured.name, longName.substr(0, 63));

    // Set after the capture, so the cut made there is bypassed and the way through the archive has
    // to shorten the name itself.
    captured.name = longName; // as an edited file would hold it
    ScenenodeSaveData loaded;
    loadSavedText(savedText(captured), loaded);
    EXPECT_EQ(loaded.name.size(), 63u);
}

TEST(ScenenodeSaveData, AMissingNameIsReportedAndKeepsTheOldOne)
{
    ScenenodeSaveData loaded;
    loaded.name = "kept";
    // The message goes to standard output, not to the log, so it is caught there. The load as a
    // whole still succeeds, as loadSavedText asserts, and reading goes on to the angle after the
    // missing name.
    testing::internal::CaptureStdout();
    loadSavedText("<?xml version=\"1.0\"?>\n<root>\n\t<state>\n\t\t<mAngle v=\"5\" />\n\t</state>\n</root>\n", loaded);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("[SAVEGAME ERROR] Failed to open node name"), std::string::npos);
    EXPECT_EQ(loaded.name, "kept");
    EXPECT_FLOAT_EQ(loaded.mAngle, 5.0f);
}

TEST(ScenenodeSaveData, ADamagedFileNestingRecordsWithoutEndIsCutOff)
{
    std::string text = "<?xml version=\"1.0\"?>\n<root><state>";
    // Twenty levels more than the limit, so the cut is certain to happen within the chain.
    const int depth = ScenenodeSaveData::kMaxDepth + 20;
    for (int i = 0; i < depth; ++i)
        text += "<mChilds size=\"1\"><mChilds_0>";
    for (int i = 0; i < depth; ++i)
        text += "</mChilds_0></mChilds>";
    text += "</state></root>\n";

    VX::test::ScopedLogCapture log;
    // The nested records have no names, and a missing name is reported on standard output. The
    // capture keeps those messages out of the test's own output, and its text is dropped below.
    testing::internal::CaptureStdout();
    ScenenodeSaveData loaded;
    loadSavedText(text, loaded);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.contains("nested deeper", "ERROR:"));
    int levels = 0;
    // No list in the text has more than one entry, so following the first child walks the whole
    // chain. The walk ends at the first record without children.
    for (const ScenenodeSaveData* record = &loaded; !record->mChilds.empty(); record = record->mChilds[0].get())
        ++levels;
    // An entry holding the cut chain does not read whole, so it may come back fresh: never deeper.
    EXPECT_LE(levels, ScenenodeSaveData::kMaxDepth);
}

} // namespace
