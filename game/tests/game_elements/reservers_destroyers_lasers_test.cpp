// Cell reservers, chip destroyers and lasers on the harness field: cells closed under a scene that
// fades with the field, the chips of the listed behaviours taken as they reach the zone (a falling
// one is reported but left to fall, its sound still played), the behaviour list as the level
// format writes it, the destroyer's effects that play on after a load as they were, and the laser's
// beam from its edge to the blocking chip.
#include "game/game_elements/field_objects/cell_reserver.h"
#include "game/game_elements/field_objects/chip_destroyer_game_element.h"
#include "game/game_elements/field_objects/color_laser_game_element.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/game_field/cell.h"
#include "game/game_field/game_field.h"

#include "element_harness.h"
#include "older_save.h"
#include "spark_effect.h"
#include "particles/particle_system.h"

#include <string>
#include <vector>

namespace {

using Cells = std::vector<VX::Vector2<int>>;

std::string zone(const char* name, const Cells& cells)
{
    std::string text = std::string("<Zone name=\"") + name + "\">";
    for (const auto& cell : cells)
        text += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y) + "\"/>";
    return text + "</Zone>";
}

class ZoneObjects : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        mFreeRecords = sounds->getFreeRecordCount();
    }
    std::int32_t soundsStarted() const { return mFreeRecords - sounds->getFreeRecordCount(); }
    // The chip reaches the centre of its cell, as the field reports a fall or a swap.
    void entered(Chip& chip)
    {
        elements().getTriggerManager()->chipMoved(&chip);
        elements().update(0.0f);
    }

    std::int32_t mFreeRecords = 0;
};

TEST_F(ZoneObjects, AReserverClosesItsCellsAndItsSceneFadesWithTheField)
{
    elements().clear(); // the save holds the reserver alone
    auto* element = build<CellReserver>("CellReserver", parameter("sceneName", "@back/panel") +
                                                             zone("cells", {{2, 3}, {6, 3}, {12, 3}}));
    switchOn(*element);
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(field->getCell(column, 4)->empty, column == 2 || column == 6) << column;
    EXPECT_EQ(element->mScene, panel);
    EXPECT_FALSE(element->mSceneOwned) << "the mode's node";
    const struct
    {
        float visibility;
        std::uint8_t alpha;
    } fades[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {1.0f, 255}};
    for (const auto& fade : fades)
    {
        extension->mGamefieldAlpha = fade.visibility;
        element->update(0.1f);
        EXPECT_EQ(panel->getColor().a(), fade.alpha) << fade.visibility;
    }
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);

    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        element = build<CellReserver>("CellReserver", parameter("sceneName", "@back/panel") + zone("cells", {{2, 3}}));
    }));
    EXPECT_TRUE(element->mTrigger->mActive);
    EXPECT_EQ(saveElements(), saved);
}

TEST_F(ZoneObjects, BehaviourIdsAreSplitAtSemicolonsAndAnEmptyListMatchesNoChip)
{
    const std::int32_t down = Behavior::typeFromName("DownMoving");
    const std::int32_t wall = Behavior::typeFromName("Wall");
    const struct
    {
        const char* text;
        std::vector<std::pair<std::int32_t, int>> ids;
    } cases[] = {
        {"DownMoving_1", {{down, 1}}},
        {"DownMoving_1;Wall_3", {{down, 1}, {wall, 3}}},
        {"DownMoving_1; Wall_3", {{down, 1}, {wall, 3}}},
        {"DownMoving_1;", {{down, 1}}},
        {"DownMoving_1;;", {{down, 1}}},
        {"", {{0, 0}}},
        {";", {{0, 0}}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::pair<std::int32_t, int>> ids;
        for (const BehaviorId& id : ChipDestroyerGameElement::parseBehaviorIds(c.text))
            ids.push_back({id.type, id.colour});
        EXPECT_EQ(ids, c.ids) << '"' << c.text << '"';
    }
    // Type 0 and colour 0 is no chip of the field.
    EXPECT_FALSE(chipMatchesBehaviorIds(ChipDestroyerGameElement::parseBehaviorIds(""), chipAt(0, 1)));
}

TEST_F(ZoneObjects, ADestroyerTakesTheListedChipsThatReachItsZone)
{
    struct Case
    {
        const char* what;
        std::uint8_t group;
        std::vector<std::string> layers;
        bool falling;
        bool taken;
        bool sound;
    };
    const Case cases[] = {
        {"a marked chip of colour 1 at rest", 1, {"DownMoving"}, false, true, true},
        {"a plain chip", 1, {}, false, false, false},
        {"a marked chip of another colour", 2, {"DownMoving"}, false, false, false},
        {"a marked chip falling on: left alone, heard", 1, {"DownMoving"}, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        auto* element = build<ChipDestroyerGameElement>(
            "ChipDestroyerGameElement", parameter("behaviors", "DownMoving_1") + zone("zone", {{0, 8}, {1, 8}, {2, 8}}));
        switchOn(*element);
        Chip& reaching = chip(1, 9, c.group, c.layers);
        if (c.falling)
            reaching.mState = FALL;
        mFreeRecords = sounds->getFreeRecordCount();
        const int layers = reaching.mBehaviors.getCount();
        entered(reaching);
        EXPECT_EQ(reaching.mBehaviors.getCount(), c.taken ? layers - 1 : layers);
        EXPECT_EQ(soundsStarted(), c.sound ? 1 : 0);
        reaching.mState = STND;
        // Outside the zone nothing happens.
        Chip& above = chip(1, 8, c.group, c.layers);
        const int aboveLayers = above.mBehaviors.getCount();
        entered(above);
        EXPECT_EQ(above.mBehaviors.getCount(), aboveLayers);
        EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    }
}

// The effects under way at a save play on after the load with the same particles, whatever the game
// drew meanwhile; a save from before they were kept has none under way.
TEST_F(ZoneObjects, ALoadedDestroyerPlaysItsEffectsOnAsTheyWere)
{
    data.add("spark_fx", element_test::kSparkEffect);
    const VX::ObjectFactory factory;
    const auto particles = std::make_unique<VX::ParticleSystem>();
    elements().clear(); // the save holds the destroyer alone
    const std::string block = parameter("behaviors", "DownMoving_1") + parameter("effectsFilename", "spark_fx") +
                              zone("zone", {{0, 8}, {1, 8}, {2, 8}});
    auto* element = build<ChipDestroyerGameElement>("ChipDestroyerGameElement", block);
    switchOn(*element);
    entered(chip(0, 9, 1, {"DownMoving"}));
    for (int frame = 0; frame < 10; ++frame)
        element->update(1.0f / 60.0f);
    entered(chip(2, 9, 1, {"DownMoving"}));
    for (int frame = 0; frame < 10; ++frame)
        element->update(1.0f / 60.0f);
    ASSERT_EQ(element->mActiveEffects.size(), 2u);
    std::vector<std::vector<float>> shown;
    for (const VX::ParticleFX* effect : element->mActiveEffects)
        shown.push_back(element_test::particlePlaces(*effect));
    ASSERT_GE(shown[1].size(), 8u) << "a few particles on the ring";
    ASSERT_NE(shown[0], shown[1]) << "each effect its own particles";
    const std::string saved = saveElements();

    VX::seedRand15(4242u); // the loading game's draws are not the played one's
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        element = build<ChipDestroyerGameElement>("ChipDestroyerGameElement", block);
    }));
    ASSERT_EQ(element->mActiveEffects.size(), 2u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(element_test::particlePlaces(*element->mActiveEffects[i]), shown[i]) << i;

    ASSERT_NO_FATAL_FAILURE(reloadElements(withoutMember(saved, "randomSeed"), [&] {
        element = build<ChipDestroyerGameElement>("ChipDestroyerGameElement", block);
    }));
    EXPECT_EQ(element->mActiveEffects.size(), 2u) << "an older save's effects still play on, from seed 0";
    elements().clear(); // its effects go back before the particle system
}

TEST_F(ZoneObjects, AListedChipInTheZoneAtLoadIsRecolouredBelowItsLayers)
{
    elements().clear(); // the save holds the destroyer alone
    Chip& marked = chip(4, 9, 3, {"DownMoving"});
    auto* element = build<ChipDestroyerGameElement>(
        "ChipDestroyerGameElement", parameter("behaviors", "DownMoving_3") + zone("zone", {{4, 8}, {20, 8}}));
    switchOn(*element);
    EXPECT_EQ(marked.mGroup, 1);
    ASSERT_EQ(marked.mBehaviors.getCount(), 2);
    EXPECT_EQ(marked.mBehaviors.at(0)->mTypeId, 0) << "a new plain layer, innermost";
    EXPECT_EQ(marked.mBehaviors.at(1)->mTypeId, Behavior::typeFromName("DownMoving"));
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        element = build<ChipDestroyerGameElement>("ChipDestroyerGameElement",
                                                  parameter("behaviors", "Wall_3") + zone("zone", {{4, 8}}));
    }));
    EXPECT_TRUE(element->mTrigger->mActive) << "the loaded destroyer still hears";
}

TEST_F(ZoneObjects, ALaserShinesFromItsEdgeToTheBlockingChip)
{
    struct Case
    {
        const char* what;
        int direction;
        std::vector<int> blockers; // columns of board row 3 given the blocking prototype
        std::pair<int, int> beam;
    };
    const Case cases[] = {
        {"forward, blocked in column 4", 0, {4}, {0, 4}},
        {"forward, nothing blocks", 0, {}, {0, 9}},
        {"backward, blocked in column 4", 1, {4}, {5, 9}},
        {"backward, nothing blocks", 1, {}, {0, 9}},
        {"forward, the first of two", 0, {2, 6}, {0, 2}},
        {"backward, the last of two", 1, {2, 6}, {7, 9}},
    };
    Cells row;
    for (int column = 0; column < 9; ++column)
        row.push_back({column, 3});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        for (int column = 0; column < 9; ++column)
        {
            chipAt(column, 4)->mPrototypeName = "Simple_1";
            chipAt(column, 5)->mPrototypeName = "Prism_1"; // under the beam's row: not in the zone
        }
        for (int column : c.blockers)
            chipAt(column, 4)->mPrototypeName = "Prism_1";
        auto* laser = build<ColorLaserGameElement>(
            "Laser", parameter("blockChip", "Prism_1") + parameter("direction", std::to_string(c.direction)) +
                         zone("beam", row));
        EXPECT_FLOAT_EQ(laser->getProgress(), 1.0f) << "no goal before it is on";
        switchOn(*laser);
        EXPECT_EQ(laser->beamColumns(), c.beam);
        EXPECT_FLOAT_EQ(laser->getProgress(), 1.0f);
        // The beam follows the field every frame.
        for (int column = 0; column < 9; ++column)
            chipAt(column, 4)->mPrototypeName = "Simple_1";
        laser->update(0.1f);
        EXPECT_EQ(laser->beamColumns(), (std::pair<int, int>{0, 9}));
    }
}

} // namespace
