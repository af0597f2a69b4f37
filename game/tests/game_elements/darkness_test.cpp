// The darkness on the harness field: chips of colour 5 send comets that widen the light when they
// land, the light shrinks after a quiet spell down to its first radius, hidden objects appear in
// the order of their radii, no goal without a radius to grow toward, and a save above an
// object's radius does not show it again.
#include "game/game_elements/field_objects/darkness_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/scene_progress_with_ribbons.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using element_test::LooseChips;

// The light's display: a bar over 100 frames ("progress") and three ticks, one per hidden object.
const std::string kProgressScene = R"(<Scene><Object type="Node" name="light">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="bar">
    <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="100"><Attributes X="100" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object></Childs>
  <markers>
    <marker><name>progress</name><playList><item name="bar" from="0" to="100"/></playList></marker>
    <marker><name>rizka1</name><playList><item name="bar" from="0" to="10"/></playList></marker>
    <marker><name>rizka2</name><playList><item name="bar" from="0" to="10"/></playList></marker>
    <marker><name>rizka3</name><playList><item name="bar" from="0" to="10"/></playList></marker>
  </markers>
</Object></Scene>)";

// The fixture puts one darkness element on the harness field and drives it in two ways: chips
// reported as destroyed send comets that must land first, or a test writes the target value of the
// progressive scene and calls update. Progress and radius are tied by the span from the first
// radius to the largest object radius, here 100 to 180, so 140 px reads as 0.5.
class Darkness : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("light_progress_xml", kProgressScene);
        // The back scene needs a marker for each name that darkness() gives as an appear
        // animation. A test tells that an object was shown by its marker being in the playing
        // state, so these three must exist before any element is built.
        for (const char* name : {"shell", "lamp", "key"})
        {
            auto* marker = new AE::Marker(name);
            marker->addEntry(bar, 0, 10, false, false);
            backScene->addMarker(marker);
        }
    }
    // R0 100, 20 px per chip, quiet 2 s, then 50 px/s; objects at 180 ("shell"), 140 ("lamp") and
    // 180 ("key").
    DarknessGameElement* darkness(const std::string& extra = "", float shrink = 50.0f, bool objects = true)
    {
        // With the objects in place the goal is 180 px, which is 80 px above the first radius or
        // four chips at 20 px each. A shrink speed of 0 keeps the light from falling while a test
        // waits.
        std::string body = parameter("LayersCount", "2") + parameter("LightCenterX", "835") +
                           parameter("LightCenterY", "480") + parameter("InitialRadius", "100") +
                           parameter("DelayToDecraiseRadius", "2") + parameter("RadiusDecraiseSpeed", std::to_string(shrink)) +
                           parameter("RadiusIncreaseCost", "20") + parameter("ProgressScene", "light_progress_xml") +
                           parameter("TailsR", "1") + parameter("TailsG", "0.9") + parameter("TailsB", "0.5") +
                           parameter("TailsA", "1") + parameter("TailsDestX", "200") + parameter("TailsDestY", "100") + extra;
        // A case that brings its own hidden object through the extra text passes false here, so
        // that the same parameter is not written twice.
        if (objects)
            body += parameter("HiddenObject1AppearAnim", "shell") + parameter("HiddenObject1AppearRadius", "180") +
                    parameter("HiddenObject2AppearAnim", "lamp") + parameter("HiddenObject2AppearRadius", "140") +
                    parameter("HiddenObject3AppearAnim", "key") + parameter("HiddenObject3AppearRadius", "180");
        auto* element = build<DarknessGameElement>("DarknessGameElement", body);
        switchOn(*element);
        return element;
    }
    // Reports the whole count to the elements as one batch of a single colour. The loose chips sit
    // at the centres of neighbouring cells in row 4 (0.5, 1.5 and so on), so no chip of the field
    // is used up.
    void destroyed(std::uint8_t group, int count)
    {
        std::vector<Chip*> chips;
        for (int i = 0; i < count; ++i)
            chips.push_back(loose.at(static_cast<float>(i) + 0.5f, 4.5f, group));
        LooseChips::destroyed(elements(), chips);
    }
    // Frames until every comet has landed.
    void land(DarknessGameElement& element)
    {
        // Stops as soon as nothing flies and gives up after 600 frames, ten seconds of game time,
        // so a comet that never lands fails the test instead of hanging it. The fatal assertion
        // below leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < 600 && !element.mProgress->mRibbons.flying().empty(); ++i)
            elements().update(1.0f / 60.0f);
        ASSERT_TRUE(element.mProgress->mRibbons.flying().empty());
    }
    // The name must be one of the markers added in SetUp, because the result of the lookup is
    // dereferenced as it comes.
    AE::Marker::State shown(const char* name) const { return backScene->findMarker(name)->getState(); }

    LooseChips loose;
};

// Follows one batch from chip to progress: two chips of colour 5 launch six comets, the radius
// stays at 100 while they fly, and after landing it is 100 + 2 * 20 = 140, which is (140 - 100) /
// (180 - 100) = 0.5 of the way.
TEST_F(Darkness, ChipsOfColourFiveWidenTheLightWhenTheirCometsLand)
{
    DarknessGameElement* element = darkness();
    ASSERT_NE(element->mProgress, nullptr);
    EXPECT_FLOAT_EQ(element->mMaxRadius, 180.0f);
    // Moves the timer off its full 2 s. Otherwise a restart by the wrong colour would write the
    // value already there and go unnoticed.
    element->mTimeToDecraiseRadius = 1.0f;
    destroyed(3, 3);
    EXPECT_TRUE(element->mProgress->mRibbons.flying().empty()) << "another colour sends nothing";
    EXPECT_FLOAT_EQ(element->mTimeToDecraiseRadius, 1.0f) << "nor restarts the quiet spell";

    destroyed(5, 2);
    EXPECT_EQ(element->mProgress->mRibbons.flying().size(), 6u) << "three comets per chip";
    EXPECT_FLOAT_EQ(element->mTimeToDecraiseRadius, 2.0f);
    EXPECT_FLOAT_EQ(element->mLightningRadius, 100.0f) << "nothing before they land";
    ASSERT_NO_FATAL_FAILURE(land(*element));
    EXPECT_NEAR(element->mLightningRadius, 140.0f, 0.01f);
    EXPECT_NEAR(element->getProgress(), 0.5f, 1e-4f);
}

TEST_F(Darkness, AfterAQuietSpellTheLightShrinksDownToItsFirstRadius)
{
    // 2.4 s after the comets landed: quiet for 2 s, then 0.4 s of shrinking; 200 px/s runs
    // into the first radius.
    for (const float speed : {50.0f, 0.0f, 200.0f})
    {
        SCOPED_TRACE(speed);
        // Drops the element of the previous speed, so that only the new one hears the chips and
        // its comets are the only ones to wait for.
        elements().clear();
        DarknessGameElement* element = darkness("", speed);
        destroyed(5, 2);
        ASSERT_NO_FATAL_FAILURE(land(*element));
        // Gives back the full quiet spell, so the frames below are counted from this point however
        // long the comets were in the air.
        element->mTimeToDecraiseRadius = 2.0f;
        const float landed = element->mLightningRadius;
        ASSERT_GT(landed, 130.0f);
        // 144 frames are 2.4 s. From 140 px, a speed of 50 takes off 20 and leaves 120, a speed of
        // 0 leaves 140, and 200 would take off 80 but is held at 100. The tolerance of 1 px covers
        // one frame at 50 px/s, about 0.83 px.
        for (int i = 0; i < 144; ++i)
            element->update(1.0f / 60.0f);
        EXPECT_NEAR(element->mLightningRadius, std::max(100.0f, landed - speed * 0.4f), 1.0f);
    }
}

TEST_F(Darkness, HiddenObjectsAppearOnceInTheOrderOfTheirRadii)
{
    DarknessGameElement* element = darkness();
    // The first child of the loaded scene is the node that carries the tick markers. The tick
    // follows the number in the parameter name and not the order of appearance: the lamp is object
    // 2, so it plays rizka2 although it appears first.
    const auto ticks = element->mProgress->mProgressiveScene->getScene()->getChildren().front();
    // Writing the target skips the comets, and an update of zero seconds then applies it without
    // using up the quiet spell. The radius is 100 + 0.6 * 80 = 148, past the lamp at 140 and short
    // of the two at 180.
    element->mProgress->mProgressiveScene->mTargetValue = 0.6f; // 148 px
    element->update(0.0f);
    EXPECT_EQ(shown("lamp"), AE::Marker::kPlaying);
    EXPECT_EQ(ticks->findMarker("rizka2")->getState(), AE::Marker::kPlaying);
    EXPECT_NE(shown("shell"), AE::Marker::kPlaying);
    EXPECT_EQ(element->mHiddenObjects.size(), 2u);

    // Stopped by hand, so that a playing lamp further down could only mean it was shown a second
    // time.
    backScene->findMarker("lamp")->stop(true);
    element->mProgress->mProgressiveScene->mTargetValue = 0.99f; // 179.2 px
    element->update(0.0f);
    EXPECT_EQ(element->mHiddenObjects.size(), 2u) << "the radius must reach the object's";
    // This gives 179.992 px, 0.008 short of 180, and still has to count as reached, while the 0.8
    // px missing above must not. Comets add up in floating point, so an exact comparison could
    // miss the last step.
    element->mProgress->mProgressiveScene->mTargetValue = 0.9999f; // the goal's radius, as comets sum it
    element->update(0.0f);
    EXPECT_EQ(shown("shell"), AE::Marker::kPlaying) << "two at one radius appear in the same frame";
    EXPECT_EQ(shown("key"), AE::Marker::kPlaying);
    EXPECT_NE(shown("lamp"), AE::Marker::kPlaying) << "shown once";
    EXPECT_TRUE(element->mHiddenObjects.empty());
    EXPECT_NEAR(element->getProgress(), 0.9999f, 1e-4f);
    // A target far past the goal shows the upper limit of the reported progress, 1.05.
    element->mProgress->mProgressiveScene->mTargetValue = 2.0f;
    element->update(0.0f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.05f);
}

// When no object lies beyond the first radius, the span from first to largest radius is empty, and
// dividing by it could give NaN. Such an element must report a finished goal of 1, so it cannot
// hold up the level. With objects listed but no back scene, the progress only has to be a number
// above zero.
TEST_F(Darkness, WithoutARadiusToGrowTowardThereIsNoGoal)
{
    struct Case
    {
        const char* what;
        std::string extra;
        bool objects;
        bool withoutBackScene;
    };
    const Case cases[] = {
        {"no hidden objects", "", false, false},
        {"objects inside the first radius", parameter("HiddenObject1AppearRadius", "60"), false, false},
        {"no back scene for the objects' markers", "", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        // Taken away before the element is built, so that it has to cope without markers from its
        // first step on. The fixture keeps its own pointer to the scene and puts it back at the
        // end of each pass.
        if (c.withoutBackScene)
            extension->mBackScene = nullptr;
        DarknessGameElement* element = darkness(c.extra, 0.0f, c.objects);
        destroyed(5, 3);
        for (int i = 0; i < 300; ++i)
            elements().update(1.0f / 60.0f);
        const float progress = element->getProgress();
        EXPECT_FALSE(std::isnan(progress));
        EXPECT_FALSE(std::isnan(element->mLightningRadius));
        if (!c.objects)
            EXPECT_FLOAT_EQ(progress, 1.0f);
        else
            EXPECT_GT(progress, 0.0f);
        extension->mBackScene = backScene.get();
    }
}

TEST_F(Darkness, ALoadAboveAnObjectsRadiusDoesNotShowItAgain)
{
    DarknessGameElement* element = darkness();
    // Three chips bring the light to 160, past the lamp at 140 but below the shell and the key at
    // 180, so exactly one object has left the list when the save is made.
    destroyed(5, 3);
    ASSERT_NO_FATAL_FAILURE(land(*element));
    ASSERT_NEAR(element->mLightningRadius, 160.0f, 0.01f);
    ASSERT_EQ(element->mHiddenObjects.size(), 2u);
    backScene->findMarker("lamp")->stop(true);
    const std::string saved = saveElements();

    DarknessGameElement* loaded = nullptr;
    // The callback builds the elements of the new level, and the pointer taken inside it is the
    // one to use afterwards. When the call returns, the new element holds the saved state.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = darkness();
    }));
    EXPECT_NEAR(loaded->mLightningRadius, 160.0f, 0.01f);
    EXPECT_EQ(loaded->mHiddenObjects.size(), 2u) << "the lamp is dropped, not shown";
    // A lamp still waiting in the list would be shown by this update, since 160 is above its
    // radius.
    loaded->update(0.0f);
    EXPECT_NE(shown("lamp"), AE::Marker::kPlaying);
    EXPECT_NEAR(loaded->mProgress->mProgressiveScene->mTargetValue, 0.75f, 1e-4f);
    EXPECT_TRUE(loaded->mTrigger->mActive);
    // The saved 160 grows by 2 * 20 to 200. The radius itself goes past the largest object radius,
    // unlike the reported progress, which has a limit.
    destroyed(5, 2);
    ASSERT_NO_FATAL_FAILURE(land(*loaded));
    EXPECT_NEAR(loaded->mLightningRadius, 200.0f, 0.01f) << "the loaded light still hears its chips";
    EXPECT_EQ(shown("shell"), AE::Marker::kPlaying);
}

// The light shrinks after a quiet spell: an object it found before stays found across a save made
// below its radius, and is not shown a second time when the light grows past it again.
TEST_F(Darkness, AnObjectFoundBeforeTheLightShrankStaysFoundAfterALoad)
{
    DarknessGameElement* element = darkness();
    destroyed(5, 3);
    ASSERT_NO_FATAL_FAILURE(land(*element));
    ASSERT_EQ(element->mHiddenObjects.size(), 2u) << "the lamp (140) is found";
    backScene->findMarker("lamp")->stop(true);
    // 180 frames are 3 s. At most 2 s of them are quiet, so at least 1 s of shrinking at 50 px/s
    // takes the light from 160 to about 110 or lower, never under 100.
    for (int i = 0; i < 180; ++i)
        element->update(1.0f / 60.0f);
    ASSERT_LT(element->mLightningRadius, 140.0f) << "the light has shrunk below the lamp";
    const std::string saved = saveElements();

    DarknessGameElement* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = darkness();
    }));
    EXPECT_EQ(loaded->mHiddenObjects.size(), 2u) << "the lamp stays found";
    // Another 60 px carries the light over 140 again, the moment at which a forgotten lamp would
    // be shown twice.
    destroyed(5, 3);
    ASSERT_NO_FATAL_FAILURE(land(*loaded));
    ASSERT_GT(loaded->mLightningRadius, 140.0f);
    EXPECT_NE(shown("lamp"), AE::Marker::kPlaying) << "not shown again";
}

} // namespace
