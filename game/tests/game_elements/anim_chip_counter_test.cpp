// The animated chip counter played on a level of ours: goal chips resting in its zone are taken
// by the element itself and counted (each display reading the count), an empty zone cell holds
// the pass up, a colour with too many chips on the field is withheld from the chips falling in,
// and a save keeps the counts.
#include "game/game_elements/goals/anim_chip_counter.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/object_factory.h"
#include "core/string_utils.h"
#include "game/game_field/chip_manager.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "particles/particle_system.h"

#include "goal_level_support.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using goal_test::kFrame;

// The zone is the bottom row of the nine-by-nine field (stored as row 9).
constexpr int kZoneRow = 9;

class AbsorbingCounter : public goal_test::GoalLevel
{
protected:
    AnimChipCounter* counter() const { return element<AnimChipCounter>("AnimChipCounter"); }
    Chip* put(int column, const char* prototype, float y = kZoneRow + 0.5f)
    {
        Chip* chip = field->createChipInCell({column + 0.5f, kZoneRow + 0.5f}, prototype);
        chip->mPosition.y = y;
        return chip;
    }
    bool zoneHoldsRestingGoalChip() const
    {
        for (int column = 0; column < field->gridWidth; ++column)
        {
            const Chip* chip = field->getCell(column, kZoneRow)->chip;
            if (!chip)
                return false; // the pass stops here
            if (chip->mGroup == 1 && chip->mPosition.y == kZoneRow + 0.5f)
                return true;
        }
        return false;
    }
};

TEST_F(AbsorbingCounter, GoalChipsRestingInTheZoneAreTakenAndCounted)
{
    start("level_goal_absorb_xml");
    AnimChipCounter* absorber = counter();
    ASSERT_NE(absorber, nullptr);
    EXPECT_EQ(absorber->mDestroyParticlesList.size(), 9u);
    EXPECT_FALSE(zoneHoldsRestingGoalChip()) << "taken as they came to rest";
    EXPECT_EQ(absorber->mChipCounterTrigger->mTotalCount, absorber->mChipCounterTrigger->mCount);
    EXPECT_GE(absorber->mChipCounterTrigger->mTotalCount, absorber->mCount) << "the player's chips count too";

    const int taken = absorber->mCount;
    const int counted = absorber->mChipCounterTrigger->mTotalCount;
    Chip* chip = put(4, "Simple_1");
    frame();
    EXPECT_TRUE(chip->mDestroyed);
    EXPECT_EQ(absorber->mCount, taken + 1);
    run(1.0f);
    const int total = absorber->mChipCounterTrigger->mTotalCount;
    EXPECT_GT(total, counted) << "the field reported the taken chip to the trigger";
    EXPECT_FLOAT_EQ(absorber->getProgress(), total / 20.0f);
}

// Both displays of the level of ours are chip counter panels: each reads the chips counted out of
// the twenty asked, and follows every chip taken.
TEST_F(AbsorbingCounter, EachDisplayShowsTheCountOutOfTheTotal)
{
    start("level_goal_absorb_xml");
    AnimChipCounter* absorber = counter();
    const auto shown = [](const ProgressiveScene& display) {
        auto* text = dynamic_cast<AE::TextSceneNode*>(AE::findNode(display.getScene(), "text"));
        return text ? VX::toNarrow(text->getText()) : std::string("(no text)");
    };
    for (int column : {4, 6})
    {
        const std::string count = std::to_string(absorber->mChipCounterTrigger->mTotalCount) + "/20";
        EXPECT_EQ(shown(*absorber->mProgressiveScene), count);
        EXPECT_EQ(shown(*absorber->mBackProgressiveScene), count);
        const int before = absorber->mChipCounterTrigger->mTotalCount;
        put(column, "Simple_1");
        run(1.0f);
        ASSERT_GT(absorber->mChipCounterTrigger->mTotalCount, before);
    }
    EXPECT_EQ(shown(*absorber->mProgressiveScene), std::to_string(absorber->mChipCounterTrigger->mTotalCount) + "/20");
}

// Cells in zone order: an empty one ends the pass, and a chip still falling is passed over.
TEST_F(AbsorbingCounter, AnEmptyZoneCellStopsThePassAndAFallingChipIsNotTaken)
{
    start("level_goal_absorb_xml");
    AnimChipCounter* absorber = counter();
    Chip* first = field->getCell(0, kZoneRow)->chip;
    ASSERT_NE(first, nullptr);
    field->getCell(0, kZoneRow)->chip = nullptr; // the cell empties
    Chip* later = put(3, "Simple_1");
    absorber->update(kFrame);
    EXPECT_FALSE(later->mDestroyed) << "behind an empty cell";
    field->getCell(0, kZoneRow)->chip = first;
    Chip* falling = put(1, "Simple_1", kZoneRow + 0.2f);
    absorber->update(kFrame);
    EXPECT_TRUE(later->mDestroyed);
    EXPECT_FALSE(falling->mDestroyed) << "not at rest yet";
    falling->mPosition.y = kZoneRow + 0.5f;
    absorber->update(kFrame);
    EXPECT_TRUE(falling->mDestroyed);
}

TEST_F(AbsorbingCounter, AColourWithMoreChipsThanTheLimitIsWithheldFromTheSupply)
{
    start("level_goal_absorb_xml");
    AnimChipCounter* absorber = counter();
    ChipManager& chips = *field->chipManager();
    for (int limit : {0, 3, 80})
    {
        SCOPED_TRACE(limit);
        absorber->mMaxChipsCount = limit;
        absorber->update(kFrame);
        EXPECT_EQ(chips.mAvailablePrototypes.count("Simple_1") == 1, absorber->countChipsOfColor(1) <= limit);
        EXPECT_EQ(chips.mAvailablePrototypes.count("Simple_2"), 1u) << "not a goal colour";
    }
    absorber->mMaxChipsCount = 0;
    absorber->update(kFrame);
    const int onField = absorber->countChipsOfColor(1);
    ASSERT_GT(onField, 0);
    for (int column : {2, 5, 7})
        field->destroyChip(field->getCell(column, 1)->chip, false, false);
    run(5.0f);
    EXPECT_LE(absorber->countChipsOfColor(1), onField) << "none fall in while one is on the field";
    EXPECT_EQ(chips.mAvailablePrototypes.count("Simple_1"), absorber->countChipsOfColor(1) > 0 ? 0u : 1u);
}

TEST_F(AbsorbingCounter, ASegmentChangeOrAnActivationStartsTheOwnCountAgain)
{
    start("level_goal_absorb_xml");
    AnimChipCounter* absorber = counter();
    absorber->mCount = 5;
    absorber->mChipCounterTrigger->mCurrentSigment = 1;
    absorber->update(kFrame);
    EXPECT_EQ(absorber->mCount, 0);
    EXPECT_EQ(absorber->mCurrentSegment, 1);
    absorber->mCount = 4;
    absorber->activate();
    EXPECT_EQ(absorber->mCount, 0);
    EXPECT_EQ(absorber->mCurrentSegment, 0);
}

TEST_F(AbsorbingCounter, WithoutAZoneItCoversTheWholeFieldFromTheSpawnRow)
{
    start("level_goal_absorb_xml", false);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<GameElement type="AnimChipCounter" name="whole">
      <Parameter name="ProgressiveScene"><Value v="chip_counter_xml"/></Parameter>
      <Parameter name="ProgressiveSceneNode"><Value v="progress"/></Parameter>
      <Parameter name="BackProgressiveScene"><Value v="chip_counter_xml"/></Parameter>
      <Parameter name="BackProgressiveSceneMarker"><Value v="progress"/></Parameter>
      <Parameter name="ChipTypes"><Segments><Segment targetCount="5"><Type name="Plain_2"/></Segment></Segments></Parameter>
    </GameElement>)"));
    auto* whole = new AnimChipCounter(elements(), mode.get());
    whole->initFromXml(document.child("GameElement"));
    elements()->addElement(whole);
    ASSERT_EQ(whole->mDestroyParticlesList.size(), 9u * 10u);
    EXPECT_EQ(whole->mDestroyParticlesList[0].mPosition, (VX::Vector2<int>{0, 0}));
    EXPECT_EQ(whole->mDestroyParticlesList[1].mPosition, (VX::Vector2<int>{0, 1}));
    Chip* goalChip = field->createChipInCell({0.5f, 1.5f}, "Simple_2");
    whole->update(kFrame);
    EXPECT_FALSE(goalChip->mDestroyed) << "the pass ends at the empty spawn cell (0, 0)";
}

TEST_F(AbsorbingCounter, ASaveKeepsTheCountsAndTheZoneCells)
{
    start("level_goal_absorb_xml");
    AnimChipCounter* absorber = counter();
    absorber->mChipCounterTrigger->addCount(6);
    absorber->mCount = 2;
    absorber->mMaxChipsCount = 7;
    run(1.0f);
    const int total = absorber->mChipCounterTrigger->mTotalCount;
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_absorb_xml"));
    AnimChipCounter* restored = counter();
    EXPECT_EQ(restored->mChipCounterTrigger->mTotalCount, total);
    EXPECT_EQ(restored->mCount, 2);
    EXPECT_EQ(restored->mMaxChipsCount, 7);
    ASSERT_EQ(restored->mDestroyParticlesList.size(), 9u);
    EXPECT_EQ(restored->mDestroyParticlesList[8].mPosition, (VX::Vector2<int>{8, kZoneRow}));
    EXPECT_FLOAT_EQ(restored->getProgress(), total / 20.0f);
}

// A save holding fewer zone cells than the level drops the extra entries, and their bursts go back
// to the particle system instead of being lost.
TEST_F(AbsorbingCounter, AShorterSaveHandsTheDroppedBurstsBack)
{
    VX::ObjectFactory factory;
    auto particles = std::make_unique<VX::ParticleSystem>();
    start("level_goal_absorb_xml", false);
    ASSERT_EQ(counter()->mDestroyParticlesList.size(), 9u);
    ASSERT_NE(counter()->mDestroyParticlesList.back().mParticle, nullptr);
    const std::size_t pooled = particles->getPoolCount("queue_effect_fx");
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_absorb_xml", [](std::string& saved) {
        const std::string full = "mDestroyParticlesList size=\"9\"";
        const std::size_t at = saved.find(full);
        ASSERT_NE(at, std::string::npos);
        saved.replace(at, full.size(), "mDestroyParticlesList size=\"3\"");
    }));
    EXPECT_EQ(counter()->mDestroyParticlesList.size(), 3u);
    EXPECT_NE(counter()->mDestroyParticlesList.back().mParticle, nullptr) << "the kept entries keep theirs";
    EXPECT_EQ(particles->getPoolCount("queue_effect_fx"), pooled + 6);
    mode.reset(); // the bursts go back while the particle system stands
}

// A level's effect name is checked once against the particle system: an unknown one is said and
// makes no effect, and the game goes on (never the fatal error a missing effect otherwise raises).
TEST_F(AbsorbingCounter, AnUnknownEffectNameIsSaidOnceAndMakesNoEffect)
{
    VX::ObjectFactory factory;
    auto particles = std::make_unique<VX::ParticleSystem>();
    start("level_goal_absorb_xml", false);
    VX::test::ScopedFatalCapture fatal;
    const std::size_t before = log.lines().size();
    {
        ElementParameters::Scope scope("level_e_xml", "AnimChipCounter", 9, 9);
        EXPECT_TRUE(ElementParameters::knownEffect("destroyParticle", "queue_effect_fx"));
        EXPECT_FALSE(ElementParameters::knownEffect("destroyParticle", ""));
        EXPECT_EQ(log.lines().size(), before);
        EXPECT_FALSE(ElementParameters::knownEffect("destroyParticle", "queue_efect_fx"));
    }
    EXPECT_TRUE(log.contains("level_e_xml: AnimChipCounter \"destroyParticle\" = \"queue_efect_fx\" names no particle effect; none is shown",
                             "WARNING"));
    int warnings = 0;
    for (const std::string& line : log.lines())
        warnings += line.rfind("WARNING", 0) == 0 || line.rfind("ERROR", 0) == 0;
    EXPECT_EQ(warnings, 1);
    acceptLog(); // the warning above is the point
    mode.reset(); // the bursts go back while the particle system stands
}

} // namespace
