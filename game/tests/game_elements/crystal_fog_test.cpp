// The crystal behind its fog on the harness field: the fog locks the zone's upper rows, a batch of
// three or more chips in the zone sends one hit that pushes the fog a step on arrival, a bonus chip
// a third of a step at once, and once the fog is nearly gone hits take the crystal; a hit's flight
// is eased and timed by its length; no fog steps or no crystal hits asked divide nothing; a save
// in the middle comes back with the same fog and its hit still in flight; each sound's user is given
// back.
#include "game/game_elements/field_objects/boss_crystal_game_element.h"
#include "animationeditor/marker.h"
#include "core/object_factory.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/cell.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "sound_system/sound_resource.h"

#include "element_harness.h"
#include "older_save.h"
#include "loose_chips.h"

#include <string>
#include <vector>

namespace {

using Cell2 = VX::Vector2<int>;
using element_test::LooseChips;

// The fog: "fog" thins it over 100 frames; "chudo_1" is a marker the element stops.
const std::string kFogScene = R"(<Scene><Object type="Node" name="fog">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="mist"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="100"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="0" R="1" G="1" B="1" A="1"/></frame></frames></Object></Childs>
  <markers><marker><name>fog</name><playList><item name="mist" from="0" to="100"/></playList></marker>
  <marker><name>chudo_1</name><playList><item name="mist" from="0" to="10"/></playList></marker></markers>
</Object></Scene>)";

// The crystal: a hit marker for each hit and its completion.
const std::string kCrystalScene = R"(<Scene><Object type="Node" name="crystal">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="gem"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="48"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="2" scaleY="2" R="1" G="1" B="1" A="0"/></frame></frames></Object></Childs>
  <markers><marker><name>hit1</name><playList><item name="gem" from="0" to="6"/></playList></marker>
  <marker><name>hit2</name><playList><item name="gem" from="6" to="12"/></playList></marker>
  <marker><name>hit3</name><playList><item name="gem" from="12" to="18"/></playList></marker>
  <marker><name>taken</name><playList><item name="gem" from="18" to="48"/></playList></marker></markers>
</Object></Scene>)";

// An effect without emitters: present, and done once its flight has landed.
const std::string kEffect = R"(<root><ParticleFX class_name=""><mPosition x="0" y="0"/><mParticleEmitters sz="0"/>
  <mDestroyIfDead v="false"/><mAnimationFilename v=""/><mLoopedAnimation v="false"/></ParticleFX></root>)";

class CrystalFog : public element_test::ElementHarness
{
protected:
    // The harness is set up first because `data` belongs to it. The scenes and effects must be
    // registered under these names before a crystal is built, since block() refers to them by
    // name.
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("fog_xml", kFogScene);
        data.add("crystal_xml", kCrystalScene);
        data.add("hit_moving_fx", kEffect);
        data.add("hit_starting_fx", kEffect);
        data.add("hit_ending_fx", kEffect);
        particles = std::make_unique<VX::ParticleSystem>();
    }
    // The zone: columns 2 to 6 of every field row; fog 0.5 of the display over 4 rows, 5 steps.
    static std::string block(int fogSteps = 5, int crystalHits = 3)
    {
        // Rows 0 to 8 in the text are field rows 1 to 9, as the field's row 0 lies above the
        // board.
        std::string zone = "<Zone name=\"InitialZone\">";
        for (int y = 0; y < 9; ++y)
            for (int x = 2; x <= 6; ++x)
                zone += "<Cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
        zone += "</Zone>";
        // The numbers the tests rely on: fog starting at 0.5 with 5 steps to clear it moves 0.1 a
        // step, and 4 rows of fog at 0.5 put the front at (1 - 0.5) x 4 + 1 = row 3. Both counts
        // are arguments so that a test can ask for 0.
        return zone + parameter("FogProgressScene", "fog_xml") + parameter("FogProgressMarker", "fog") +
               parameter("HitMovingEffect", "hit_moving_fx") + parameter("HitStartingEffect", "hit_starting_fx") +
               parameter("HitEndingEffect", "hit_ending_fx") + parameter("HitDuration", "0.5") +
               parameter("MaxFogProgress", "0.5") + parameter("MaxFogLength", "4") +
               parameter("FogRegressDelay", "10") + parameter("FogRegressSpeed", "1") +
               parameter("CrystalScene", "crystal_xml") + parameter("CompleteAnim", "taken") +
               parameter("HitCrystalAnim", "hit") + parameter("RemoveFogChipsCount", std::to_string(fogSteps)) +
               parameter("RemoveCrystalChipsCount", std::to_string(crystalHits));
    }
    // The update of no length gives the element one pass before the tests read its fog and locks,
    // without moving any timer.
    BossCrystalGameElement* crystal(int fogSteps = 5, int crystalHits = 3)
    {
        auto* element = build<BossCrystalGameElement>("BossCrystalGameElement", block(fogSteps, crystalHits));
        switchOn(*element);
        element->update(0.0f);
        return element;
    }
    static void run(BossCrystalGameElement& element, float seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so a product falling just under a whole number
        // loses none: 0.1 s gives 6 frames, 3 s gives 180.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            element.update(1.0f / 60.0f);
    }
    // One frame's batch: `count` chips down column 4 from row 9 (then column 3), `bonus` of them
    // having lost a BonusMark.
    void destroyBatch(int count, int bonus = 0)
    {
        // The first five chips fill column 4 from row 9 up to row 5, and the sixth starts column 3
        // at row 9. Three chips therefore stand at 9.5, 8.5 and 7.5, with their mean at 8.5. The
        // bonus goes to the first chips of the batch.
        std::vector<Chip*> batch;
        for (int i = 0; i < count; ++i)
            batch.push_back(loose.at(4.5f - static_cast<float>(i / 5), 9.5f - static_cast<float>(i % 5), 2,
                                     i < bonus ? std::vector<std::string>{"BonusMark"} : std::vector<std::string>{}));
        LooseChips::destroyed(elements(), batch);
    }
    // A hit sent and landed, the fog let ease to its new place.
    void landHit(BossCrystalGameElement& element)
    {
        // Three is the smallest batch that sends a hit. The 3 s cover both the flight and the
        // easing that follows, and stay below the regress delay of 10 given in block().
        destroyBatch(3);
        run(element, 3.0f);
    }
    bool clickable(int column, int row) const { return field->workingGrid()->getCell(column, row)->mClickable; }
    AE::Marker* marker(const BossCrystalGameElement& element, const char* name) const
    {
        // The loaded scene's root wraps the "crystal" node, and the markers are on that node,
        // hence the step to the first child.
        return element.mCrystalScene->getChildren().front()->findMarker(name);
    }

    VX::ObjectFactory factory;
    std::unique_ptr<VX::ParticleSystem> particles;
    LooseChips loose;
};

// The batches build on one another in a single element, and no time passes between them. Hits sent
// earlier are therefore still in flight, and the expected hit numbers are running totals.
TEST_F(CrystalFog, TheFogLocksTheZonesUpperRowsAndBatchesOfThreeSendOneHit)
{
    BossCrystalGameElement* element = crystal();
    EXPECT_FLOAT_EQ(element->mFogProgress->mValue, 0.5f);
    EXPECT_EQ(element->mFogFrontRow, 3);
    // With the front at row 3, rows 1 and 2 are locked in columns 2 to 6. Row 3 itself and the
    // columns outside the zone stay clickable.
    for (int column = 0; column < 9; ++column)
        for (int row = 1; row <= 4; ++row)
            EXPECT_EQ(clickable(column, row), column < 2 || column > 6 || row >= 3) << column << "," << row;
    EXPECT_EQ(element->mFreeHits.size(), 5u);

    // A bonus chip moves the fog by 0.033, which is 0.33 of the 0.1 step and not an exact third:
    // 0.5 + 0.033 = 0.533, then two more give 0.599. The tolerance of 1e-4 is tight enough to tell
    // these from 0.5333 and 0.6. Six chips in one frame still send a single hit.
    const struct
    {
        const char* what;
        int chips;
        int bonus;
        std::size_t hits;
        float fog; // the display's target afterwards
    } batches[] = {
        {"two chips", 2, 0, 0, 0.5f},
        {"three chips", 3, 0, 1, 0.5f},
        {"two matches in one frame", 6, 0, 2, 0.5f},
        {"a bonus chip alone", 1, 1, 2, 0.533f},
        {"a match with two bonus chips", 3, 2, 3, 0.599f},
    };
    for (const auto& batch : batches)
    {
        destroyBatch(batch.chips, batch.bonus);
        EXPECT_EQ(element->mActiveHits.size(), batch.hits) << batch.what;
        // The target is read, not the shown value, because the display eases toward it and no
        // update has run since the batch.
        EXPECT_NEAR(element->mFogProgress->mTargetValue, batch.fog, 1e-4f) << batch.what;
    }
    // The front hit is that of the three-chip batch, so its start is the mean of rows 9.5, 8.5 and
    // 7.5. The end lies five cell heights above it.
    const BossCrystalGameElement::HitEffect& hit = *element->mActiveHits.front();
    EXPECT_EQ(hit.endPoint.x, hit.startPoint.x);
    EXPECT_FLOAT_EQ(hit.endPoint.y - hit.startPoint.y, (3.5f - 8.5f) * field->workingGrid()->mCellHeight)
        << "from the batch's mean to the middle of the front row";
}

TEST_F(CrystalFog, AHitIsEasedInAndTimedByItsLength)
{
    BossCrystalGameElement::HitEffect hit;
    hit.moving = particles->createFX("hit_moving_fx", false);
    ASSERT_NE(hit.moving, nullptr);
    hit.baseDuration = 0.5f;
    // The distance is 900, and the flight time becomes 1.0 s from a base of 0.5 s.
    hit.start({100.0f, 0.0f}, {1000.0f, 0.0f});
    EXPECT_FLOAT_EQ(hit.flightDuration, 1.0f) << "900 px take twice the duration";
    // Progress is squared: half the time gives 0.5 x 0.5 = 0.25 of the way, so 100 + 225 = 325.
    hit.update(0.5f);
    EXPECT_FLOAT_EQ(hit.moving->mPosition.x, 100.0f + 900.0f / 4.0f) << "a quarter of the way in half the time";
    EXPECT_FALSE(hit.landed());
    // The total of 1.01 s runs slightly past the end, so rounding cannot leave the hit just short
    // of it. The position must stop at the end point and not overshoot.
    hit.update(0.51f);
    EXPECT_TRUE(hit.landed());
    EXPECT_FLOAT_EQ(hit.moving->mPosition.x, 1000.0f);
    EXPECT_TRUE(hit.done());

    // No way to go: lands at once, no 0/0.
    BossCrystalGameElement::HitEffect still;
    // Start and end are equal, so the length and with it the flight time are 0, and dividing time
    // by duration would give NaN. No trail effect is assigned here either, so start and update
    // have to manage without one.
    still.baseDuration = 0.5f;
    still.start({10.0f, 10.0f}, {10.0f, 10.0f});
    still.update(1.0f / 60.0f);
    EXPECT_TRUE(still.landed());
}

// Five hits go to the fog and the next three to the crystal. What a landed hit does depends on the
// fog at that moment, so the crystal's count stays 0 until the fog is gone.
TEST_F(CrystalFog, ArrivalsPushTheFogBackThenTakeTheCrystal)
{
    BossCrystalGameElement* element = crystal();
    // For example, 0.7 gives 0.3 x 4 = 1.2, cut to 1, plus 1 = row 2, while 0.8 gives 0.8, cut to
    // 0, so row 1. A front at row 1 has no row above it to lock, so the last three steps look the
    // same.
    const int fronts[] = {2, 2, 1, 1, 1}; // (1 - value) x 4 rows, truncated, + 1; value 0.6 .. 1.0
    for (int step = 0; step < 5; ++step)
    {
        landHit(*element);
        EXPECT_NEAR(element->mFogProgress->mValue, 0.6f + 0.1f * static_cast<float>(step), 0.01f) << step;
        EXPECT_EQ(element->mFogFrontRow, fronts[step]) << step;
        EXPECT_EQ(element->mCrystalHits, 0);
    }
    EXPECT_TRUE(clickable(4, 1)) << "no fog left";
    const float progress[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (int hit = 0; hit < 3; ++hit)
    {
        landHit(*element);
        EXPECT_EQ(element->mCrystalHits, hit + 1);
        EXPECT_FLOAT_EQ(element->getProgress(), progress[hit]);
        // The marker's name is the HitCrystalAnim text "hit" followed by the hit's number from 1,
        // so the scene needs one marker for each crystal hit asked.
        EXPECT_NE(marker(*element, ("hit" + std::to_string(hit + 1)).c_str())->getState(), AE::Marker::kStopped);
    }
    EXPECT_TRUE(element->mCompleted);
    EXPECT_NE(marker(*element, "taken")->getState(), AE::Marker::kStopped);
    EXPECT_FALSE(element->mTrigger->mActive) << "the crystal taken, the zone is no longer heard";
    // Completion sets the front to 0, which differs from the 1 of a cleared fog.
    EXPECT_EQ(element->mFogFrontRow, 0);
    // The trigger is off by now, so the batch reaches no one and the count cannot pass the 3 that
    // were asked.
    landHit(*element);
    EXPECT_EQ(element->mCrystalHits, 3) << "hits after completion change nothing";
}

TEST_F(CrystalFog, NoFogStepsOrNoCrystalHitsAskedDivideNothing)
{
    // With 0 steps the share per hit would be 0.5 / 0. The step is held at 0 instead, so hits
    // still fly and land but move nothing, and the crystal behind the fog cannot be reached.
    BossCrystalGameElement* still = crystal(0, 3);
    EXPECT_FLOAT_EQ(still->mFogStep, 0.0f);
    landHit(*still);
    EXPECT_FLOAT_EQ(still->mFogProgress->mTargetValue, 0.5f) << "the fog stays";
    EXPECT_FLOAT_EQ(still->getProgress(), 0.0f);

    // The first crystal is removed before the second is built, so the lock read below depends on
    // the second alone. `still` is not used after this.
    elements().clear();
    // With no hits asked, progress would be 0 / 0. It counts as complete from the start, and the
    // zone's rows are open although the fog was never pushed.
    BossCrystalGameElement* taken = crystal(5, 0);
    EXPECT_FLOAT_EQ(taken->getProgress(), 1.0f);
    EXPECT_TRUE(taken->mCompleted);
    EXPECT_TRUE(clickable(4, 1)) << "no crystal to guard: the fog locks nothing";
}

TEST_F(CrystalFog, ASaveInTheMiddleComesBackWithTheSameFogAndTheHitStillInFlight)
{
    elements().clear(); // the save holds the crystal alone
    // Only lines logged from here on are checked for errors at the end.
    const std::size_t before = log.lines().size();
    BossCrystalGameElement* element = crystal();
    landHit(*element);
    landHit(*element);
    // The two landed hits have brought the fog to 0.7. This third one gets 6 frames, too few to
    // land, so the save catches it in the air.
    destroyBatch(3);
    run(*element, 0.1f);
    ASSERT_EQ(element->mActiveHits.size(), 1u);
    // Copied by value, because the reload replaces the element and its hits.
    const VX::Vector2<float> from = element->mActiveHits[0]->startPoint, to = element->mActiveHits[0]->endPoint;
    const float time = element->mActiveHits[0]->time;
    const VX::Vector2<float> trail = element->mActiveHits[0]->moving->mPosition;
    const float fog = element->mFogProgress->mValue;
    const std::string saved = saveElements();

    // The callback points `element` at the newly built crystal. It is not switched on here, so its
    // active state has to come out of the save.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        element = build<BossCrystalGameElement>("BossCrystalGameElement", block());
    }));
    EXPECT_FLOAT_EQ(element->mFogProgress->mValue, fog);
    ASSERT_EQ(element->mActiveHits.size(), 1u) << "the hit flies on";
    const BossCrystalGameElement::HitEffect& hit = *element->mActiveHits[0];
    EXPECT_EQ(hit.startPoint, from);
    EXPECT_EQ(hit.endPoint, to);
    EXPECT_NEAR(hit.time, time, 1e-4f);
    EXPECT_NEAR(hit.moving->mPosition.y, trail.y, 0.01f) << "its trail where it was";
    EXPECT_FALSE(hit.arrived);
    // One of the five hits is flying, so four are left free. A restored hit has to be taken from
    // the pool and not added to it.
    EXPECT_EQ(element->mFreeHits.size(), 4u);
    EXPECT_TRUE(element->mLockedCellsCoords.empty());
    EXPECT_TRUE(element->mTrigger->mActive) << "the loaded crystal still hears its zone";
    // At 0.7 the front is 1.2 cut to 1, plus 1 = row 2, so of the zone's rows only row 1 is
    // locked.
    EXPECT_EQ(element->mFogFrontRow, 2);
    EXPECT_FALSE(clickable(4, 1));
    run(*element, 3.0f);
    EXPECT_NEAR(element->mFogProgress->mValue, 0.8f, 0.01f) << "the hit that was in flight landed and pushed the fog";
    // A fresh batch after the load moves the fog from 0.8 to 0.9, so the new crystal's trigger is
    // connected and not merely marked active.
    landHit(*element);
    EXPECT_NEAR(element->mFogProgress->mValue, 0.9f, 0.01f);
    const std::vector<std::string> lines = log.lines();
    // rfind with position 0 tests whether the line begins with "ERROR". Such a line is tolerated
    // only when it is about a sound that could not be queued.
    for (std::size_t i = before; i < lines.size(); ++i) // the null device's queue limit is not the element's
        EXPECT_TRUE(lines[i].rfind("ERROR", 0) != 0 || lines[i].find("can not be queued") != std::string::npos) << lines[i];

    // A save from before the hits in flight were kept loads with none in flight.
    ASSERT_NO_FATAL_FAILURE(reloadElements(withoutMember(saved, "mHitsInFlight"), [&] {
        element = build<BossCrystalGameElement>("BossCrystalGameElement", block());
    }));
    EXPECT_TRUE(element->mActiveHits.empty());
    EXPECT_EQ(element->mFreeHits.size(), 5u);
    EXPECT_FLOAT_EQ(element->mFogProgress->mValue, fog);
}

// Counts users through the crystal's whole life: 1 while only the test holds a sound, 2 with a
// crystal present, 1 again once it is cleared.
TEST_F(CrystalFog, TheCrystalHoldsOneUserOfEachSoundAndGivesItBack)
{
    std::vector<std::int32_t> tables;
    for (const char* name : {"totem_action_sound", "totem_hit_sound", "loc_4_3_getting_red_crystal_sound"})
    {
        VX::SoundDesc desc;
        desc.fileName = name;
        // The sounds are loaded before the crystal is built, so the crystal must share these
        // resources. Equal indices below show that no second copy was made.
        tables.push_back(sounds->loadSound(desc));
        ASSERT_NE(tables.back(), 0);
    }
    BossCrystalGameElement* element = crystal();
    EXPECT_EQ(element->mActionSound.index(), tables[0]);
    EXPECT_EQ(element->mHitSound.index(), tables[1]);
    EXPECT_EQ(element->mCrystalSound.index(), tables[2]);
    for (const std::int32_t table : tables)
        EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);
    elements().clear();
    for (const std::int32_t table : tables)
    {
        // ASSERT, because the next line reads through the pointer. A crystal giving back more than
        // its own user would have freed the sound here.
        ASSERT_NE(sounds->getResource(table), nullptr) << "the table's own user stays, for the totems too";
        EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
        // Gives back the user taken by loadSound above, so the test leaves none behind.
        sounds->releaseSound(table);
    }
}

} // namespace
