// Movie cameras: choosing the active camera by activation frame and during playback, the
// activation bookkeeping, key frames and the view values.
#include "animationeditor/binary_stream.h"
#include "animationeditor/movie_camera.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

// A camera child of root with key frames (and activation frames) at the given numbers.
MovieCamera* addCamera(ISceneNode& root, std::initializer_list<int> activations)
{
    auto* camera = new MovieCamera();
    root.addChild(camera, true);
    for (int frame : activations) {
        // The key comes first because an activation frame is accepted only where the camera has a
        // key.
        camera->writeCameraKeyFrame(0.0f, frame, float(frame), 0.0f, 1.0f, 1.0f);
        camera->addActivationFrame(frame);
    }
    return camera;
}

// At 24 frames a second the times are frames 48, 120 and 96. The second camera takes over from
// frame 100, and going back to 96 returns the view to the first, so the choice depends on the
// frame and not on which camera was active before.
TEST(MovieCamera, SettingTheTimeChoosesTheCameraByFrame)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    MovieCamera* first = addCamera(*root, {0});
    MovieCamera* second = addCamera(*root, {100});
    root->setTime(2.0f, true);
    EXPECT_EQ(root->getActiveCamera(), first);
    root->setTime(5.0f, true);
    EXPECT_EQ(root->getActiveCamera(), second);
    root->setTime(4.0f, true);
    EXPECT_EQ(root->getActiveCamera(), first);
}

TEST(MovieCamera, DuringPlaybackTheLatestActivationHoldsTheView)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    // Equal activation times go to the later child: the frame-0 camera comes second.
    MovieCamera* later = addCamera(*root, {100});
    MovieCamera* opening = addCamera(*root, {0});
    root->setTime(0.0f, true);
    root->play(true);
    root->update(0.1f);
    EXPECT_EQ(root->getActiveCamera(), opening);
    // Together with the first update this makes 5.1 s, about frame 122, so the frame-100 camera
    // has activated and takes the view. Its recorded time is that of frame 100, not the time of
    // the update that passed it.
    for (int i = 0; i < 50; ++i)
        root->update(0.1f);
    EXPECT_FLOAT_EQ(later->getLastActivationTime(), 100.0f / 24.0f);
    EXPECT_EQ(root->getActiveCamera(), later);
}

TEST(MovieCamera, ActivationTimesFollowTheFramesPassed)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    MovieCamera* camera = addCamera(*root, {10, 50});
    camera->play(false);
    // The updates stop at frames 9.5, 10.5 and 50.5, just before or after an activation frame, and
    // the recorded time is the frame's own.
    root->update(9.5f / 24.0f);
    EXPECT_EQ(camera->getLastActivationTime(), 0.0f);
    root->update(1.0f / 24.0f);
    EXPECT_FLOAT_EQ(camera->getLastActivationTime(), 10.0f / 24.0f);
    root->update(40.0f / 24.0f);
    EXPECT_FLOAT_EQ(camera->getLastActivationTime(), 50.0f / 24.0f);
    // Cameras switched off on the tree keep their bookkeeping still.
    camera->setTime(0.0f, false);
    root->setCamerasEnabled(false);
    root->update(1.0f);
    EXPECT_EQ(camera->getLastActivationTime(), 0.0f);
}

TEST(MovieCamera, ActivationFramesAreKeyFramesAndFollowThem)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    MovieCamera* camera = addCamera(*root, {0, 10});
    // Frame 5 has no key and frame 10 is already listed, so neither call changes the list.
    camera->addActivationFrame(5);
    camera->addActivationFrame(10);
    EXPECT_EQ(camera->getActivationFrames(), (std::vector<std::int32_t>{0, 10}));
    // Frame 0 is taken, so the key lands on 1, and its activation frame moves with it. Removing a
    // key removes its activation frame too.
    EXPECT_TRUE(camera->moveKeyFrame(10, 0));
    EXPECT_EQ(camera->getKeyFrameNumbers(), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(camera->getActivationFrames(), (std::vector<std::int32_t>{0, 1}));
    camera->removeKeyFrame(0);
    EXPECT_EQ(camera->getActivationFrames(), std::vector<std::int32_t>{1});
    // The active camera claims the frames it writes.
    root->setActiveCamera(camera);
    camera->setKeyFrame(20);
    EXPECT_EQ(camera->getActivationFrames(), (std::vector<std::int32_t>{1, 20}));
}

// The camera has no key frames, so the update leaves the fields set here as they are. Moving a
// camera right shifts the view left, hence the negated offset, while rotation and scale pass
// through unchanged.
TEST(MovieCamera, TheViewIsTheNegatedPositionAndTheSizeIsFixed)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    MovieCamera* camera = addCamera(*root, {});
    camera->setPosition({30.0f, -5.0f});
    camera->setRotation(12.0f);
    camera->setScaleX(2.0f);
    root->update(0.0f);
    EXPECT_EQ(camera->getViewOffset(), VX::Vector2<float>(-30.0f, 5.0f));
    EXPECT_EQ(camera->getViewRotation(), 12.0f);
    EXPECT_EQ(camera->getViewScale(), VX::Vector2<float>(2.0f, 1.0f));
    EXPECT_EQ(camera->getSize(), VX::Vector2<float>(0.5f, 0.5f));
    // Tested at the camera's own position, where a node with an area would be hit.
    EXPECT_FALSE(camera->hitTest(30.0f, -5.0f));

    MemoryBinaryStream stream;
    camera->save(stream, false);
    MovieCamera copy;
    copy.load(stream);
    // Loading must use up exactly what saving wrote, or whatever follows in the same stream would
    // be read from the wrong place.
    EXPECT_EQ(stream.readPosition(), stream.bytes().size());
    EXPECT_EQ(copy.getViewOffset(), camera->getViewOffset());
}

} // namespace
} // namespace AE
