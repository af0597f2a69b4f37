// Row totems on the harness field: a swap's line on a check row sends a wave that flies 0.05 s per
// whole cell and hits on arrival, with its effect or without, cascades and lines the other way
// fire nothing, a second wave starts its flight again, the totem heals after its respawn delay,
// a save in flight comes back with the wave still flying and the next swap still counted, its
// effect playing on with the same particles, and a loaded totem shows the damage it showed.
#include "game/game_elements/field_objects/row_game_element.h"
#include "animationeditor/marker.h"
#include "game/game_elements/core/game_trigger.h"
#include "core/object_factory.h"
#include "game/game_field/game_field_properties.h"
#include "particles/particle_system.h"

#include "core/random.h"

#include "element_harness.h"
#include "loose_chips.h"
#include "older_save.h"
#include "spark_effect.h"

#include <string>
#include <vector>

namespace {

using element_test::LooseChips;

// The totem: the marker "damage" runs its bar over 24 frames (1 s).
const std::string kTotemScene = R"(<Scene><Object type="Node" name="totem">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="bar"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="24"><Attributes X="240" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames></Object></Childs>
  <markers><marker><name>damage</name><playList><item name="bar" from="0" to="24"/></playList></marker></markers>
</Object></Scene>)";

// A wave without emitters: the effect is there, nothing drawn.
const std::string kWaveEffect = R"(<root><ParticleFX class_name=""><mPosition x="0" y="0"/><mParticleEmitters sz="0"/>
  <mDestroyIfDead v="false"/><mAnimationFilename v=""/><mLoopedAnimation v="false"/></ParticleFX></root>)";

class RowTotems : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("totem_xml", kTotemScene);
        data.add("udarn_volna_1_fx", mWave);
        particles = std::make_unique<VX::ParticleSystem>();
        mFreeRecords = sounds->getFreeRecordCount();
    }
    // A row totem checking board row 4 (field row 5).
    RowGameElement* totem(int hp, float respawn, int direction = 1)
    {
        RowGameElement* element = built(hp, respawn, direction);
        switchOn(*element);
        return element;
    }
    // The same as the level file builds it, not switched on.
    RowGameElement* built(int hp, float respawn, int direction = 1)
    {
        return build<RowGameElement>(
            "RowGameElement", "<Zone name=\"check\"><Cell x=\"8\" y=\"4\"/></Zone>" + parameter("sceneName", "totem_xml") +
                                  parameter("markerName", "damage") + parameter("HP", std::to_string(hp)) +
                                  parameter("respawnDelay", std::to_string(respawn)) +
                                  parameter("direction", std::to_string(direction)));
    }
    // A totem of 3 hits, alone on the field for a save, hit once by a swap's line.
    RowGameElement* hitOnceAlone(float respawn)
    {
        elements().clear();
        RowGameElement* element = totem(3, respawn);
        std::vector<Chip*> line = row(5, 5, 7);
        swapBatch(line, line[0]);
        element->update(0.3f);
        return element;
    }
    Chip* at(int x, int y)
    {
        Chip* chip = loose.at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 2);
        chip->mDestroyed = true;
        return chip;
    }
    // A swap whose first chip is `first` of the batch.
    void swapBatch(const std::vector<Chip*>& batch, Chip* first)
    {
        swapped(first, loose.at(0.5f, 0.5f));
        LooseChips::destroyed(elements(), batch);
    }
    std::vector<Chip*> row(int y, int from, int to)
    {
        std::vector<Chip*> chips;
        for (int x = from; x <= to; ++x)
            chips.push_back(at(x, y));
        return chips;
    }
    std::int32_t soundsStarted() const { return mFreeRecords - sounds->getFreeRecordCount(); }
    float barTime(const RowGameElement& element) const
    {
        return element.mTotemScene->getChildren().front()->getChildren().front()->getMaxCurrentTime();
    }

    std::string mWave = kWaveEffect;
    VX::ObjectFactory factory;
    std::unique_ptr<VX::ParticleSystem> particles;
    LooseChips loose;
    std::int32_t mFreeRecords = 0;
};

TEST_F(RowTotems, ALineOnACheckRowSendsAWaveThatHitsWhenItArrives)
{
    RowGameElement* element = totem(3, 0.0f);
    ASSERT_NE(element->mWaveEffect, nullptr);
    std::vector<Chip*> line = row(5, 5, 7);
    swapBatch(line, line[1]); // the swapped chip at column 6: 6.5 cells from the left edge
    ASSERT_TRUE(element->mWaveFlying);
    EXPECT_FLOAT_EQ(element->mWaveDuration, 0.3f) << "six whole cells";
    EXPECT_EQ(soundsStarted(), 1) << "the wave's sound";
    element->update(0.29f);
    EXPECT_EQ(element->mHP, 3);
    element->update(0.02f);
    EXPECT_EQ(element->mHP, 2);
    EXPECT_FALSE(element->mWaveFlying);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f / 3.0f);
    element->update(0.5f);
    EXPECT_NEAR(barTime(*element), 1.0f / 3.0f, 0.05f) << "the damage marker at a third";

    // The same line from a cascade: nothing.
    LooseChips::destroyed(elements(), row(5, 0, 2));
    EXPECT_FALSE(element->mWaveFlying);
    // A line on another row: no hit, no wave.
    line = row(3, 0, 2);
    swapBatch(line, line[0]);
    EXPECT_FALSE(element->mWaveFlying);
    // Two destroyed swapped chips, neither on the check row: no start, no wave.
    line = row(5, 0, 2);
    line.push_back(at(4, 2));
    swapped(line[3], line[3]);
    LooseChips::destroyed(elements(), line);
    EXPECT_FALSE(element->mWaveFlying);
    EXPECT_TRUE(element->mHitPending) << "the line on the check row is still pending";
}

// The effect only shows the flight: a wave whose effect cannot be had still hits on arrival, or a
// missing effect file would leave the totem unbeatable.
TEST_F(RowTotems, AWaveWithoutItsEffectStillHitsWhenItArrives)
{
    struct Case
    {
        const char* what;
        int direction;
        bool particleSystem;
        std::vector<VX::Vector2<int>> line; // the first is swapped
    };
    const std::vector<Case> cases = {
        {"a column totem, whose wave's file is missing", 0, true, {{8, 3}, {8, 4}, {8, 5}}},
        {"no particle system", 1, false, {{5, 5}, {6, 5}, {7, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        if (!c.particleSystem)
            particles.reset();
        RowGameElement* element = totem(2, 0.0f, c.direction);
        EXPECT_EQ(element->mWaveEffect, nullptr);
        std::vector<Chip*> line;
        for (const VX::Vector2<int>& cell : c.line)
            line.push_back(at(cell.x, cell.y));
        swapBatch(line, line[0]);
        ASSERT_TRUE(element->mWaveFlying);
        ASSERT_GT(element->mWaveDuration, 0.1f);
        element->update(element->mWaveDuration - 0.05f);
        EXPECT_EQ(element->mHP, 2) << "not before it arrives";
        element->update(0.06f);
        EXPECT_EQ(element->mHP, 1);
        EXPECT_FALSE(element->mWaveFlying);
    }
}

TEST_F(RowTotems, ASecondWaveStartsItsFlightAgainAndTheLastHitEndsHealing)
{
    RowGameElement* element = totem(2, 5.0f);
    std::vector<Chip*> line = row(5, 5, 7);
    swapBatch(line, line[2]); // column 7: 7 whole cells, 0.35 s
    element->update(0.3f);
    line = row(5, 0, 2);
    swapBatch(line, line[0]); // column 0: no whole cell, arrives at once
    element->update(0.0f);
    EXPECT_EQ(element->mHP, 1) << "one hit for the wave that arrived";
    EXPECT_FALSE(element->mWaveFlying);

    line = row(5, 5, 7);
    swapBatch(line, line[2]);
    element->update(0.3f);
    line = row(5, 5, 7);
    swapBatch(line, line[2]);
    element->update(0.3f);
    EXPECT_EQ(element->mHP, 1) << "the second wave did not arrive early";
    element->update(0.06f);
    EXPECT_EQ(element->mHP, 0);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    element->update(10.0f);
    EXPECT_EQ(element->mHP, 0) << "a destroyed totem never heals";
}

TEST_F(RowTotems, WithoutAHitForTheRespawnDelayTheTotemHeals)
{
    RowGameElement* element = totem(3, 5.0f);
    std::vector<Chip*> line = row(5, 0, 2);
    swapBatch(line, line[0]);
    element->update(0.0f);
    EXPECT_EQ(element->mHP, 2);
    element->update(4.9f);
    EXPECT_EQ(element->mHP, 2);
    element->update(0.2f);
    EXPECT_EQ(element->mHP, 3) << "healed after 5 s";
    line = row(5, 0, 2);
    swapBatch(line, line[0]);
    element->update(0.0f);
    EXPECT_EQ(element->mHP, 2) << "two hits more than 5 s apart: 2 still needed";

    elements().clear();
    EXPECT_FLOAT_EQ(totem(0, 5.0f)->getProgress(), 1.0f) << "no hits needed";
}

TEST_F(RowTotems, ASaveInFlightLoadsWithTheWaveStillFlyingAndTheNextSwapStillCounts)
{
    RowGameElement* element = hitOnceAlone(5.0f);
    EXPECT_EQ(element->mHP, 2);
    std::vector<Chip*> line = row(5, 5, 7);
    swapBatch(line, line[2]);
    element->update(0.1f);
    ASSERT_TRUE(element->mWaveFlying);
    const std::string saved = saveElements();
    // The field of a loaded game starts its move count again.
    field->mFieldController->mMoveCounter = 0;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = built(3, 5.0f); }));
    EXPECT_EQ(element->mHP, 2);
    EXPECT_TRUE(element->mWaveFlying) << "the wave in flight goes on";
    EXPECT_NEAR(element->mRespawnTime, 0.1f, 1e-4f) << "the respawn timer goes on";
    EXPECT_TRUE(element->mTrigger->mActive);
    // A cascade of the loaded field is no move, whatever count the save held.
    LooseChips::destroyed(elements(), row(5, 5, 7));
    element->update(0.5f);
    EXPECT_FALSE(element->mWaveFlying);
    EXPECT_EQ(element->mHP, 1) << "the wave that was in flight hit";
    line = row(5, 5, 7);
    swapBatch(line, line[0]);
    EXPECT_TRUE(element->mWaveFlying);
    element->update(0.5f);
    EXPECT_EQ(element->mHP, 0);
}

// The totem shows its damage with its own scene: a loaded game shows it as it stood, not whole as
// the level's making shows it; a save from before the scenes were kept shows it whole.
TEST_F(RowTotems, ALoadedTotemShowsTheDamageItShowed)
{
    RowGameElement* element = hitOnceAlone(0.0f);
    ASSERT_EQ(element->mHP, 2);
    element->update(0.2f); // the damage marker part way to a third
    const float shown = barTime(*element);
    ASSERT_GT(shown, 0.05f);
    const std::string saved = saveElements();
    const struct
    {
        const char* what;
        std::string save;
        float shown;
    } kCases[] = {{"an older save", withoutMember(saved, "mTotemScenes"), 0.0f}, {"saved", saved, shown}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(reloadElements(c.save, [&] { element = built(3, 0.0f); }));
        EXPECT_EQ(element->mHP, 2);
        EXPECT_NEAR(barTime(*element), c.shown, 1e-4f);
    }
    element->update(1.0f);
    EXPECT_NEAR(barTime(*element), 1.0f / 3.0f, 0.05f) << "the damage marker restored plays on to a third";
}

// A wave whose effect shows particles born at random along its flight.
class RowTotemsWithSparks : public RowTotems
{
protected:
    RowTotemsWithSparks() { mWave = element_test::kSparkEffect; }
};

// The wave's effect under way at a save, in flight or trailing after it landed, plays on after the
// load along its flight with the same particles, whatever the game drew meanwhile; a save from
// before it was kept shows none.
TEST_F(RowTotemsWithSparks, ALoadedWavePlaysItsEffectOnAsItWas)
{
    for (const int frames : {9, 30})
    {
        SCOPED_TRACE(frames);
        RowGameElement* element = hitOnceAlone(0.0f);
        std::vector<Chip*> line = row(5, 5, 7);
        swapBatch(line, line[2]); // seven whole cells: 0.35 s of flight
        for (int frame = 0; frame < frames; ++frame)
            element->update(1.0f / 60.0f);
        ASSERT_EQ(element->mWaveFlying, frames < 21);
        const std::vector<float> atTheSave = element_test::particlePlaces(*element->mWaveEffect);
        ASSERT_GE(atTheSave.size(), 8u) << "a few particles";
        const std::string saved = saveElements();
        for (int frame = 0; frame < 3; ++frame)
            element->update(1.0f / 60.0f);
        const std::vector<float> framesOn = element_test::particlePlaces(*element->mWaveEffect);

        VX::seedRand15(4242u); // the loading game's draws are not the played one's
        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = built(3, 0.0f); }));
        EXPECT_EQ(element_test::particlePlaces(*element->mWaveEffect), atTheSave);
        for (int frame = 0; frame < 3; ++frame)
            element->update(1.0f / 60.0f);
        EXPECT_EQ(element_test::particlePlaces(*element->mWaveEffect), framesOn);
        EXPECT_EQ(element->mWaveFlying, frames < 21) << "the flight and its hit go on as before";

        ASSERT_NO_FATAL_FAILURE(reloadElements(withoutMember(saved, "mWaveEffects"), [&] { element = built(3, 0.0f); }));
        EXPECT_TRUE(element_test::particlePlaces(*element->mWaveEffect).empty()) << "an older save: none under way";
        elements().clear();
    }
}

} // namespace
