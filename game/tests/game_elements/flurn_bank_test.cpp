// The flurn bank on the harness field: which destroyed chips blow a tuft away, how blown tufts wait
// and come back with the wind (spaced by the counter's progress, none from 0.95), the progress
// with its extra share, a zone without tufts, and a save in the middle that keeps the count and
// the tufts and still hears chips, its bank where it stood and its tufts' effects as they played.
#include "game/game_elements/field_objects/flurn_bank_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include "element_harness.h"
#include "older_save.h"
#include "spark_effect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Cell2 = VX::Vector2<int>;
using element_test::HeldGoal;

class FlurnBank : public element_test::ElementHarness
{
protected:
    // Tufts on the cells given (board rows from 1), a counter of `target` chips of colour 1.
    FlurnBankGameElement* bank(const std::vector<Cell2>& cells, float delayMin = 100.0f, float delayMax = 100.0f,
                               int target = 4)
    {
        auto* element = built(cells, delayMin, delayMax, target);
        switchOn(*element);
        return element;
    }
    // The same as the level file builds it, not switched on.
    FlurnBankGameElement* built(const std::vector<Cell2>& cells, float delayMin = 100.0f, float delayMax = 100.0f,
                                int target = 4)
    {
        std::string zone = "<Zone name=\"FlurnClustersZone\">";
        for (const Cell2& cell : cells)
            zone += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y - 1) + "\"/>";
        zone += "</Zone>";
        const std::string counted = "<Parameter name=\"ChipTypes\"><Segments><Segment targetCount=\"" + std::to_string(target) +
                                    "\"><Type name=\"Plain_1\"/></Segment></Segments></Parameter>";
        return build<FlurnBankGameElement>(
            "FlurnBankGameElement", counted + zone + parameter("FlurnBankWindBreathDelayMin", std::to_string(delayMin)) +
                                        parameter("FlurnBankWindBreathDelayMax", std::to_string(delayMax)) + mEffects);
    }
    static int visible(const FlurnBankGameElement& element)
    {
        int count = 0;
        for (const auto& cluster : element.mLying)
            count += cluster->visible ? 1 : 0;
        return count;
    }
    // Counted chips of colour 1 away from the tufts, each from a cell not used before (rows 9 to 7).
    void count(int chips)
    {
        std::vector<Chip*> batch;
        for (int i = 0; i < chips; ++i, ++mCounted)
            batch.push_back(&chip(mCounted % 9, 9 - mCounted / 9, 1));
        destroy(batch);
    }
    // A chip of colour 5 standing in the cell again.
    Chip* fresh(int column, int row)
    {
        return field->createChipInCell({static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f}, "Simple_5");
    }
    int mCounted = 0;
    std::string mEffects; // the tufts' effect parameters, none by default
};

TEST_F(FlurnBank, AChipDestroyedUnderALyingTuftBlowsItAway)
{
    struct Case
    {
        const char* what;
        std::vector<Cell2> destroyed;
        int stillVisible;
    };
    const Case cases[] = {
        {"under a tuft", {{2, 3}}, 2},
        {"beside the tufts", {{6, 6}}, 3},
        {"two under one batch", {{2, 3}, {3, 3}}, 1},
        {"every tuft", {{2, 3}, {3, 3}, {4, 3}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* element = bank({{2, 3}, {3, 3}, {4, 3}});
        std::vector<Chip*> batch;
        for (const Cell2& cell : c.destroyed)
            batch.push_back(chipAt(cell.x, cell.y));
        destroy(batch);
        EXPECT_EQ(visible(*element), c.stillVisible);
        EXPECT_EQ(element->mLying.size(), 3u) << "a blown tuft lies on while it fades";
        elements().clear();
        run(2.0f);
    }
}

TEST_F(FlurnBank, BlownTuftsWaitFadedAndComeBackWithTheWind)
{
    auto* element = bank({{2, 3}, {3, 3}}, 0.0f, 0.0f);
    destroy({chipAt(2, 3)});
    element->update(0.5f);
    EXPECT_NEAR(element->mLying[0]->alpha, 0.7f, 1e-4f) << "fades at 0.6 a second";
    EXPECT_TRUE(element->mBlown.empty());
    element->update(1.0f); // below 0.1 now: it leaves the field, and the next breath brings it back
    EXPECT_EQ(element->mLying.size(), 2u);
    EXPECT_TRUE(element->mBlown.empty());
    EXPECT_EQ(visible(*element), 2);
    const FlurnBankGameElement::FlurnCluster* back = element->mLying.back().get();
    EXPECT_EQ(back->position.x, 2.5f);
    EXPECT_NEAR(back->alpha, 0.1f, 0.01f) << "rises again from where it was";

    // Blown again while it fades in: it fades out from there.
    element->update(0.2f);
    destroy({fresh(2, 3)});
    const float from = back->alpha;
    element->update(0.1f);
    EXPECT_NEAR(back->alpha, from - 0.06f, 1e-4f);
}

TEST_F(FlurnBank, TheWindComesMoreRarelyAsTheCounterFillsAndStopsAt95)
{
    struct Case
    {
        int counted;  // of 20
        float quiet;  // seconds without a breath
        float breath; // seconds by which one came
    };
    // From 2 s at an empty counter to 10 s at a full one; none from 0.95.
    const Case cases[] = {{0, 1.9f, 2.1f}, {10, 5.9f, 6.1f}, {19, 100.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.counted);
        auto* element = bank({{2, 3}}, 2.0f, 10.0f, 20);
        for (int i = 0; i < c.counted; i += 5)
        {
            count(std::min(5, c.counted - i));
            run(1.0f);
        }
        destroy({chipAt(2, 3)});
        element->mBreathTimer = -100.0f;
        for (int i = 0; i < 40; ++i)
            element->update(0.05f); // faded away and waiting
        ASSERT_EQ(element->mBlown.size(), 1u);
        element->mBreathTimer = 0.0f;
        for (float t = 0.0f; t + 0.05f < c.quiet; t += 0.05f)
            element->update(0.05f);
        EXPECT_EQ(element->mBlown.size(), 1u);
        if (c.breath > 0.0f)
        {
            element->update(c.breath - c.quiet);
            EXPECT_TRUE(element->mBlown.empty());
        }
        elements().clear();
        run(2.0f);
    }
}

TEST_F(FlurnBank, ProgressIsHalfTheCounterAndHalfTheBlownShare)
{
    auto* element = bank({{2, 3}, {3, 3}, {4, 3}, {5, 3}}, 100.0f, 100.0f, 2);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
    destroy({chipAt(2, 3)});
    for (int i = 0; i < 40; ++i)
        element->update(0.05f);
    EXPECT_NEAR(element->getProgress(), 0.501f * 0.25f, 1e-5f);
    count(2);
    destroy({chipAt(3, 3), chipAt(4, 3), chipAt(5, 3)});
    for (int i = 0; i < 40; ++i)
        element->update(0.05f);
    EXPECT_NEAR(element->getProgress(), 1.002f, 1e-5f) << "both done counts extra";
    EXPECT_NEAR(element->mBankScene->mTargetValue, 0.0f, 1e-6f);
}

TEST_F(FlurnBank, AZoneWithoutTuftsIsNoGoalForTheTufts)
{
    auto* element = bank({}, 0.0f, 0.0f, 2);
    element->update(0.1f);
    EXPECT_NEAR(element->getProgress(), 0.501f, 1e-6f);
    EXPECT_FALSE(std::isnan(element->mBankScene->mTargetValue));
    count(2);
    EXPECT_NEAR(element->getProgress(), 1.002f, 1e-5f);
}

TEST_F(FlurnBank, ASaveInTheMiddleKeepsTheCountAndTheTuftsAndStillHears)
{
    const std::vector<Cell2> cells{{2, 3}, {3, 3}, {4, 3}};
    auto* element = bank(cells);
    count(2);
    destroy({chipAt(3, 3)});
    for (int i = 0; i < 40; ++i)
        element->update(0.05f);
    ASSERT_EQ(element->mBlown.size(), 1u);
    const float progress = element->getProgress();

    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = built(cells);
    }));
    EXPECT_NEAR(element->getProgress(), progress, 1e-5f) << "neither the count nor the tufts started again";
    ASSERT_EQ(element->mBlown.size(), 1u);
    EXPECT_EQ(element->mBlown[0]->position.x, 3.5f);
    EXPECT_TRUE(element->mTrigger->mActive) << "the loaded bank still hears its chips";
    destroy({chipAt(4, 3)});
    EXPECT_EQ(visible(*element), 1);
    count(2);
    EXPECT_NEAR(element->mCounter->getProgress(), 1.0f, 1e-5f);
}

// The bank eases up from empty as the level starts: a game saved part way shows it where it stood,
// not easing again from empty; a save from before the bank was kept shows it at the tufts lying.
TEST_F(FlurnBank, ALoadedBankStandsWhereItStood)
{
    const std::vector<Cell2> cells{{2, 3}, {3, 3}, {4, 3}};
    auto* element = bank(cells);
    for (int i = 0; i < 30; ++i)
        element->update(1.0f / 60.0f);
    const float easing = element->mBankScene->mValue;
    ASSERT_GT(easing, 0.01f);
    ASSERT_LT(easing, 0.9f);
    const std::string saved = saveElements();
    const struct
    {
        const char* what;
        std::string save;
        float shown;
    } kCases[] = {{"saved part way", saved, easing}, {"an older save", withoutMember(saved, "mBankScene"), 1.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(reloadElements(c.save, [&] {
            goal = new HeldGoal();
            elements().addElement(goal);
            element = built(cells);
        }));
        EXPECT_NEAR(element->mBankScene->mValue, c.shown, 1e-6f);
    }
}

// Where the particles of every tuft's effect under way stand, blow and return alike.
std::vector<float> tuftParticles(const FlurnBankGameElement& element)
{
    std::vector<float> places;
    for (const auto& cluster : element.mLying)
        for (const VX::ParticleFX* effect : {cluster->appear, cluster->disappear})
            if (effect && effect->mActive)
            {
                const std::vector<float> more = element_test::particlePlaces(*effect);
                places.insert(places.end(), more.begin(), more.end());
            }
    return places;
}

// A tuft blowing away and one coming back with the wind at a save play their effects on after the
// load with the same particles, whatever the game drew meanwhile; a save from before the effects
// were kept shows none under way.
TEST_F(FlurnBank, ALoadedTuftPlaysItsEffectsOnAsTheyWere)
{
    data.add("tuft_fx", element_test::kSparkEffect);
    const VX::ObjectFactory factory;
    const auto particles = std::make_unique<VX::ParticleSystem>();
    mEffects = parameter("FlurnClusterAppearEffectFile", "tuft_fx") + parameter("FlurnClusterDisppearEffectFile", "tuft_fx");
    const std::vector<Cell2> cells{{2, 3}, {3, 3}, {4, 3}};
    auto* element = bank(cells, 0.5f, 0.5f);
    destroy({chipAt(3, 3)});
    const auto returning = [&] {
        return std::any_of(element->mLying.begin(), element->mLying.end(), [](const auto& tuft) {
            return tuft->index == 1 && tuft->visible && tuft->appear->mActive;
        });
    };
    for (int frame = 0; frame < 600 && !returning(); ++frame)
        element->update(1.0f / 60.0f);
    ASSERT_TRUE(returning()) << "blown away, then brought back by the wind";
    destroy({chipAt(2, 3)});
    for (int frame = 0; frame < 30; ++frame)
        element->update(1.0f / 60.0f);
    const std::vector<float> atTheSave = tuftParticles(*element);
    ASSERT_GT(atTheSave.size(), 40u) << "both effects under way";
    const std::string saved = saveElements();
    for (int frame = 0; frame < 3; ++frame)
        element->update(1.0f / 60.0f);
    const std::vector<float> framesOn = tuftParticles(*element);

    const auto reload = [&](const std::string& save) {
        VX::seedRand15(4242u); // the loading game's draws are not the played one's
        ASSERT_NO_FATAL_FAILURE(reloadElements(save, [&] {
            goal = new HeldGoal();
            elements().addElement(goal);
            element = built(cells, 0.5f, 0.5f);
        }));
    };
    ASSERT_NO_FATAL_FAILURE(reload(saved));
    EXPECT_EQ(tuftParticles(*element), atTheSave);
    for (int frame = 0; frame < 3; ++frame)
        element->update(1.0f / 60.0f);
    EXPECT_EQ(tuftParticles(*element), framesOn);

    ASSERT_NO_FATAL_FAILURE(reload(withoutMember(saved, "mTuftEffects")));
    EXPECT_TRUE(tuftParticles(*element).empty()) << "an older save: none under way";
    elements().clear(); // its effects go back before the particle system
}

} // namespace
