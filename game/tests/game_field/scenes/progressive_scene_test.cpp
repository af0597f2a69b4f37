// Progressive scenes: the shown value eases toward its target (kinetically or not), scrubs the
// progress marker to its point, and saves with or without the play state of an owned scene.
#include "game/game_field/scenes/progressive_scene.h"

#include "animationeditor/marker.h"
#include "animationeditor/text_scene_node.h"
#include "core_capture.h"
#include "scene_archive_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using scene_test::keyPositionsByFrame;
using scene_test::loadSavedText;
using scene_test::makeNode;
using scene_test::savedText;

// A loaded scene as the goals use it: a plain root holding the authored "bar", whose marker
// "progress" plays its child "fill" over frames 12 to 36 (one second from 0.5 s on).
AE::ISceneNode* buildBarScene()
{
    AE::ISceneNode* root = makeNode("bar.xml");
    root->setFileName("bar_xml");
    AE::ISceneNode* bar = makeNode("bar", root);
    AE::ISceneNode* fill = makeNode("fill", bar);
    keyPositionsByFrame(*fill, {0, 12, 36, 48});
    auto* marker = new AE::Marker("progress");
    marker->addEntry(fill, 12, 36, false, false);
    bar->addMarker(marker);
    return root;
}

AE::ISceneNode* fillOf(AE::ISceneNode* scene) { return scene->getChildren().front()->findChild("fill"); }

// The steps the value takes from 0 to 1 at 0.1 s per update.
std::vector<float> stepsToOne(bool kinetic)
{
    ProgressiveScene progress;
    progress.mKinetic = kinetic;
    progress.mTargetValue = 1.0f;
    std::vector<float> steps;
    while (progress.mValue != 1.0f && steps.size() < 10000) {
        const float before = progress.mValue;
        progress.update(0.1f);
        steps.push_back(progress.mValue - before);
    }
    return steps;
}

TEST(ProgressiveScene, KineticEasingSlowsDownNearTheTargetAndReachesItExactly)
{
    const std::vector<float> steps = stepsToOne(true);
    ASSERT_LT(steps.size(), 10000u) << "the value never reached its target";
    EXPECT_NEAR(steps.front(), 0.02f, 1e-6f);
    EXPECT_NEAR(steps[40], 0.02f, 1e-6f);
    // Below 0.1 from the target each step is a fifth of the distance left, but at least 0.0001.
    float value = 0.0f;
    for (float step : steps) {
        const float distance = 1.0f - value;
        if (distance < 0.099f && distance > 0.0006f) {
            EXPECT_NEAR(step, 0.2f * distance, 2e-6f) << "at distance " << distance;
        }
        value += step;
    }
    EXPECT_NEAR(steps[steps.size() - 2], 0.0001f, 2e-6f);
    EXPECT_LE(steps.back(), 0.0001f + 1e-7f);
}

TEST(ProgressiveScene, WithoutKineticEasingTheValueMovesAtFullSpeedAllTheWay)
{
    const std::vector<float> steps = stepsToOne(false);
    // Fifty steps of 0.02, and a crumb more where the float sum falls just short of 1.
    ASSERT_GE(steps.size(), 50u);
    ASSERT_LE(steps.size(), 51u);
    for (std::size_t i = 0; i < 49; ++i)
        EXPECT_NEAR(steps[i], 0.02f, 1e-6f) << "step " << i;

    ProgressiveScene falling;
    falling.mKinetic = false;
    falling.mValue = 0.5f;
    falling.update(0.1f);
    EXPECT_NEAR(falling.mValue, 0.48f, 1e-6f);
}

TEST(ProgressiveScene, TheMarkerIsScrubbedToTheValueAndNoFurtherThanItsEnd)
{
    ProgressiveScene progress;
    progress.setParametres(buildBarScene(), "progress", true, 0, 0, 0.0f);
    ASSERT_NE(progress.getMarker(), nullptr);
    EXPECT_FLOAT_EQ(progress.mAnimationDuration, 1.0f);
    AE::ISceneNode* fill = fillOf(progress.getScene());

    struct Case {
        float value;
        float time;
    };
    for (const Case c : {Case{0.0f, 0.5f}, Case{0.5f, 1.0f}, Case{1.0f, 1.5f}, Case{1.7f, 1.5f}, Case{-0.4f, 0.5f}}) {
        progress.mValue = c.value;
        progress.mTargetValue = c.value;
        progress.update(0.0f);
        EXPECT_FLOAT_EQ(fill->getAnimation().mTime, c.time) << "value " << c.value;
    }
}

// The scene rebuilds a node's matrices only once its values move by more than 0.001: a bar that
// fills on by a hair must still be drawn at its value, as one loaded at that value is, with what
// its fill carries (scrubbed with it or not).
TEST(ProgressiveScene, ABarMovedOnByAHairIsDrawnWhereOneStoodThereAtOnceIs)
{
    // A fill whose marker slides it one unit over the whole range, carrying a glint that slides
    // as far again.
    const auto barSlidingOneUnit = [](bool recursive) {
        AE::ISceneNode* root = makeNode("bar.xml");
        AE::ISceneNode* bar = makeNode("bar", root);
        AE::ISceneNode* fill = makeNode("fill", bar);
        AE::ISceneNode* glint = makeNode("glint", fill);
        for (AE::ISceneNode* node : {fill, glint})
            for (const int frame : {0, 24})
                node->writeKeyFrame(frame, float(frame) / 24.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, VX::Color(0xFFFFFFFFu),
                                    VX::Matrix3(), 0.0f, 0.0f);
        auto* marker = new AE::Marker("progress");
        marker->addEntry(fill, 0, 24, recursive, false);
        bar->addMarker(marker);
        return root;
    };
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "the glint scrubbed with the fill" : "the glint carried");
        ProgressiveScene moved;
        moved.setParametres(barSlidingOneUnit(recursive), "progress", true, 0, 0, 0.0f);
        moved.standAt(0.3f);
        moved.mKinetic = false;
        moved.mTargetValue = 0.3008f;
        moved.update(0.1f);
        moved.getScene()->update(0.1f);
        ASSERT_EQ(moved.mValue, 0.3008f);

        ProgressiveScene stood;
        stood.setParametres(barSlidingOneUnit(recursive), "progress", true, 0, 0, 0.0f);
        stood.standAt(0.3008f);
        stood.getScene()->update(0.1f);

        for (const char* name : {"fill", "glint"}) {
            const auto drawnAt = [&](const ProgressiveScene& progress) {
                return AE::findNode(progress.getScene(), name)->getWorldMatrix().m20;
            };
            EXPECT_NEAR(drawnAt(moved), drawnAt(stood), 1e-5f) << name;
        }
        EXPECT_NEAR(fillOf(moved.getScene())->getWorldMatrix().m20, 0.3008f, 1e-5f);
    }
}

TEST(ProgressiveScene, TheCountShowsTheTargetAtOnceRoundingANearlyFullCountUp)
{
    const struct
    {
        std::uint32_t max;
        float target;
        const char16_t* text;
    } cases[] = {
        {10, 0.5f, u"5/10"}, {10, 1.0f, u"10/10"}, {10, 0.96f, u"10/10"}, {10, 0.92f, u"9/10"},
        {10, 0.0f, u"0/10"}, {10, 3.0f, u"10/10"}, {10, -2.0f, u"0/10"}, {10, NAN, u"0/10"},
        {0, 0.5f, u"0/0"},   {4000000000u, 1.0f, u"4000000000/4000000000"},
    };
    for (const auto& c : cases) {
        AE::TextSceneNode text("", u"");
        ProgressiveScene progress;
        progress.setTextNode(&text);
        progress.mMaxTextValue = c.max;
        progress.mTargetValue = c.target;
        progress.update(0.1f);
        EXPECT_EQ(text.getText(), c.text) << c.max << " " << c.target;
        if (c.target >= 0.5f) {
            EXPECT_LT(progress.mValue, 0.5f) << "the scene still eases";
        }
    }
}

TEST(ProgressiveScene, ParametersMoveTheSceneAndStartValueAndTargetTogether)
{
    AE::ISceneNode scene;
    scene.setPosition(VX::Vector2<float>(10.0f, 20.0f));
    AE::ISceneNode* fill = makeNode("fill", &scene);
    keyPositionsByFrame(*fill, {0, 24});
    auto* marker = new AE::Marker("progress");
    marker->addEntry(fill, 0, 24, false, false);
    scene.addMarker(marker); // a scene that is not owned carries the marker itself

    ProgressiveScene progress;
    progress.setParametres(&scene, "progress", false, 5, -7, 0.25f);
    EXPECT_EQ(scene.getPosition(), VX::Vector2<float>(15.0f, 13.0f));
    EXPECT_EQ(progress.mValue, 0.25f);
    EXPECT_EQ(progress.mTargetValue, 0.25f);
    EXPECT_EQ(progress.getMarker(), marker);
    EXPECT_EQ(marker->getState(), AE::Marker::kStopped);
    EXPECT_TRUE(scene.isPlaying());
}

TEST(ProgressiveScene, ANullSceneOrAMissingMarkerIsLoggedAndTheValueStillEases)
{
    VX::test::ScopedLogCapture log;
    ProgressiveScene progress;
    progress.setParametres(nullptr, "progress", true, 0, 0, 0.5f);
    EXPECT_TRUE(log.contains("NULL scene in ProgressiveScene::setParametres", "ERROR:"));
    EXPECT_EQ(progress.mValue, 0.0f);
    EXPECT_FALSE(progress.mOwnScene);

    progress.setParametres(buildBarScene(), "missing", true, 0, 0, 0.0f);
    EXPECT_TRUE(log.contains("ProgressiveScene Can't find marker 'missing' in scene 'bar_xml' node 'bar.xml'", "ERROR:"));
    EXPECT_EQ(progress.getMarker(), nullptr);
    progress.mTargetValue = 1.0f;
    progress.update(0.1f);
    EXPECT_NEAR(progress.mValue, 0.02f, 1e-6f);
}

TEST(ProgressiveScene, OnlyAnOwnedSceneSavesItsPlayState)
{
    ProgressiveScene shared;
    AE::ISceneNode other;
    shared.setParametres(&other, "none", false, 0, 0, 0.0f);
    EXPECT_EQ(savedText(shared).find("sceneSaveData"), std::string::npos);

    ProgressiveScene owned;
    owned.setParametres(buildBarScene(), "progress", true, 0, 0, 0.0f);
    owned.mValue = 0.5f;
    owned.mTargetValue = 0.5f;
    owned.update(0.0f);
    owned.mTargetValue = 0.75f;
    owned.mDelta = 3.0f;
    owned.mMaxTextValue = 12;
    owned.mKinetic = false;
    const std::string text = savedText(owned);
    ASSERT_NE(text.find("<sceneSaveData>"), std::string::npos);

    // The owner rebuilds its scene first, then loads.
    ProgressiveScene loaded;
    loaded.setParametres(buildBarScene(), "progress", true, 0, 0, 0.0f);
    loadSavedText(text, loaded);
    EXPECT_EQ(loaded.mValue, 0.5f);
    EXPECT_EQ(loaded.mTargetValue, 0.75f);
    EXPECT_EQ(loaded.mDelta, 3.0f);
    EXPECT_EQ(loaded.mMaxTextValue, 12u);
    EXPECT_FALSE(loaded.mKinetic);
    EXPECT_FLOAT_EQ(fillOf(loaded.getScene())->getAnimation().mTime, 1.0f);
}

TEST(ProgressiveScene, ASaveCannotHandOverTheOwnershipOfABoundScene)
{
    ProgressiveScene owned;
    owned.setParametres(buildBarScene(), "progress", true, 0, 0, 0.0f);
    const std::string text = savedText(owned);

    AE::ISceneNode shared;
    ProgressiveScene loaded;
    loaded.setParametres(&shared, "none", false, 0, 0, 0.0f);
    loadSavedText(text, loaded);
    EXPECT_FALSE(loaded.mOwnScene); // else its destructor would delete the owner's node
}

TEST(ProgressiveScene, TheArchiveLoaderCreatesAMissingRecordWithTheDefaults)
{
    ProgressiveScene saved;
    saved.mTargetValue = 0.6f;
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("mProgress", saved);
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(out.printText()), "p.dat"), 0);

    std::unique_ptr<ProgressiveScene> progress;
    EXPECT_EQ(loadProgressiveScene(in, "mProgress", progress), 0);
    ASSERT_NE(progress, nullptr);
    EXPECT_FLOAT_EQ(progress->mTargetValue, 0.6f);
    EXPECT_FLOAT_EQ(progress->mProgressSpeed, 0.2f);

    testing::internal::CaptureStdout();
    std::unique_ptr<ProgressiveScene> missing;
    EXPECT_EQ(loadProgressiveScene(in, "mOther", missing), 1);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(missing, nullptr);
    EXPECT_FLOAT_EQ(missing->mMinDeltaStep, 0.0001f);
}

} // namespace
