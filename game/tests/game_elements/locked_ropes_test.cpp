// Locked ropes on the harness field: the locking names as the level format writes them, the
// layers given to the locked chips, the reserved cells emptied, one chain sound per lost locking
// layer, the rope released once with its reserved cells freed 1.5 s later, and a save in the
// middle of the level that finds the locked chips again by their cells.
#include "game/game_elements/field_objects/locked_rope_game_element.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/cell.h"
#include "game/game_field/game_field.h"
#include "sound_system/sound_resource.h"

#include "element_harness.h"

#include <string>
#include <vector>

namespace {

using Cells = std::vector<VX::Vector2<int>>;
using Types = std::vector<std::int32_t>;

// The rope: the marker "finish" of the file's top node.
const std::string kRopeScene = R"(<Scene><Object type="Node" name="rope">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
  <frame StartFrame="240"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame></frames>
  <markers><marker><name>finish</name><playList><item name="rope" from="0" to="240"/></playList></marker></markers>
</Object></Scene>)";

// The harness's prototypes and a chip tied twice, which registers both locking layers.
std::string prototypesWithRopes()
{
    // The insert is appended to the harness's own script, so ChipPrototypes already exists when it
    // runs.
    return std::string(fieldtest::kPrototypes) +
           R"LUA(table.insert(ChipPrototypes, { Name = "Tied", DropRate = 0,
  Behavior = { { Name = "Plain" }, { Name = "LockRope" }, { Name = "Lock1Lenta" } } }))LUA";
}

class LockedRopes : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        // Added before the base set-up so that the extended prototypes are in place for whatever
        // it loads. The rope scene can follow later, since it is needed only once a test builds
        // the element.
        data.add("chip_prototypes_lua", prototypesWithRopes());
        ElementHarness::SetUp();
        data.add("rope_xml", kRopeScene);
        mFreeRecords = sounds->getFreeRecordCount();
    }
    // Cells as a level writes them: board rows from 0.
    static std::string zone(const char* name, const Cells& cells)
    {
        std::string text = std::string("<Zone name=\"") + name + "\">";
        for (const auto& cell : cells)
            text += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y) + "\"/>";
        return text + "</Zone>";
    }
    std::string block(const std::string& names) const
    {
        // Zone rows count from 0 while the field's rows count from 1: locking cell (2, 3) is the
        // chip at chipAt(2, 4), and the reserved cells (4, 0) and (4, 1) are the field's rows 1
        // and 2.
        return parameter("RopeScene", "rope_xml") + parameter("FinishAnim", "finish") +
               parameter("LockingBehaviors", names) + zone("LockingCells", {{2, 3}, {6, 3}}) +
               zone("ReservingCells", {{4, 0}, {4, 1}});
    }
    LockedRopeGameElement* rope(const std::string& names)
    {
        auto* element = build<LockedRopeGameElement>("LockedRopeGameElement", block(names));
        switchOn(*element);
        return element;
    }
    // A locked chip matched: its outermost layer goes, as the field's destroyChip does it.
    void match(int column, int row)
    {
        // The order matters: the layer has to be gone before the chip is reported, and the update
        // by 0 s then hands the report on without letting time pass. The list of lost types is
        // cleared last, or the next match would report this layer a second time.
        Chip* chip = chipAt(column, row);
        chip->mBehaviors.destroyLast(field, chip, true);
        elements().getTriggerManager()->chipDestroyed(chip);
        elements().update(0.0f);
        chip->mBehaviors.mDestroyedTypes.clear();
    }
    // Each started sound takes a free record, so the drop from the remembered count is the number
    // started. This holds only while no sound gives its record back in between.
    std::int32_t soundsStarted() const { return mFreeRecords - sounds->getFreeRecordCount(); }
    bool finishing(const LockedRopeGameElement& element) const
    {
        return element.mScene->getChildren().front()->isPlaying();
    }

    std::int32_t mFreeRecords = 0;
};

TEST_F(LockedRopes, LockingNamesAreSplitAtSemicolonsAndTheTextsEndIsRespected)
{
    const std::int32_t rope = Behavior::typeFromName("LockRope");
    const std::int32_t lenta = Behavior::typeFromName("Lock1Lenta");
    const std::int32_t lenta2 = Behavior::typeFromName("Lock2Lenta");
    const struct
    {
        // Blanks around a name are trimmed, and an empty piece after the last semicolon adds no
        // type, so "LockRope;  " still gives a single entry.
        const char* text;
        Types types;
    } cases[] = {
        {"LockRope", {rope}},
        {"LockRope; Lock1Lenta", {rope, lenta}},
        {"LockRope;Lock1Lenta", {rope, lenta}}, // without the blank, both names
        {" LockRope ; Lock2Lenta ", {rope, lenta2}},
        {"LockRope;", {rope}},
        {"LockRope; ", {rope}},
        {"LockRope;  ", {rope}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LockedRopeGameElement::parseLockingBehaviors(c.text), c.types) << '"' << c.text << '"';
}

TEST_F(LockedRopes, EachLockedChipIsFreedByItsMatchesAndTheLastOneReleasesTheRope)
{
    struct Case
    {
        const char* names;
        // One match takes one layer, so this equals the number of locking names.
        int matchesPerChip;
    };
    for (const Case& c : {Case{"LockRope", 1}, Case{"LockRope; Lock1Lenta", 2}})
    {
        SCOPED_TRACE(c.names);
        elements().clear();
        ASSERT_NO_FATAL_FAILURE(play(std::vector<std::string>(9, "?????????")));
        // Counted afresh for each case, so that sounds started by the case before are not
        // included.
        mFreeRecords = sounds->getFreeRecordCount();
        LockedRopeGameElement* element = rope(c.names);
        EXPECT_EQ(element->mLockedCount, 2u);
        // The chip's own layer plus one for each locking name: 2 for "LockRope", 3 for both names.
        EXPECT_EQ(chipAt(2, 4)->mBehaviors.getCount(), 1 + c.matchesPerChip);
        for (int row : {1, 2})
        {
            EXPECT_EQ(chipAt(4, row), nullptr);
            EXPECT_TRUE(field->getCell(4, row)->reserved);
        }
        // An unlocked chip, and a locked chip losing another layer, change nothing.
        Chip& other = chip(0, 9, 2, {}, {"LockRope"});
        // This chip reports a locking layer but stands in column 0, outside the locking cells, so
        // only its place can rule it out.
        elements().getTriggerManager()->chipDestroyed(&other);
        elements().update(0.0f);
        EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
        EXPECT_EQ(soundsStarted(), 0);

        for (int m = 0; m < c.matchesPerChip; ++m)
            match(2, 4);
        // Progress counts freed chips, not lost layers: one of two chips is free, whether that
        // took one match or two.
        EXPECT_FLOAT_EQ(element->getProgress(), 0.5f);
        EXPECT_EQ(soundsStarted(), c.matchesPerChip) << "one chain sound per lost locking layer";
        EXPECT_FALSE(finishing(*element));
        for (int m = 0; m < c.matchesPerChip; ++m)
            match(6, 4);
        EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
        EXPECT_EQ(soundsStarted(), 2 * c.matchesPerChip);
        EXPECT_TRUE(finishing(*element));
        EXPECT_FALSE(element->mTrigger->mActive) << "released once";

        // Only the task clock moves here, to 1.4 s and then 1.6 s, which brackets the 1.5 s delay.
        tasks.update(1.4f);
        EXPECT_TRUE(field->getCell(4, 1)->reserved);
        tasks.update(0.2f);
        EXPECT_FALSE(field->getCell(4, 1)->reserved) << "free 1.5 s after the release";
        EXPECT_FALSE(field->getCell(4, 2)->reserved);
    }
}

TEST_F(LockedRopes, NothingLockedIsNoGoalAndTheChainSoundIsOneUserGivenBack)
{
    // Loading the sound first makes the test its first user and the element the second. Once the
    // element is cleared the count falls to 1, and the test's own use keeps the resource alive for
    // the last check.
    VX::SoundDesc desc;
    desc.fileName = "rope_chain_del_sound";
    const std::int32_t table = sounds->loadSound(desc);
    auto* element = build<LockedRopeGameElement>(
        "LockedRopeGameElement", parameter("LockingBehaviors", "LockRope") + zone("LockingCells", {{20, 20}}));
    EXPECT_TRUE(log.contains("LockedRopeGameElement \"RopeScene\" names no scene", "WARNING:"));
    EXPECT_EQ(element->mLockedCount, 0u);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    EXPECT_EQ(element->mChainSound.index(), table);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);
    elements().clear();
    ASSERT_NE(sounds->getResource(table), nullptr);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
}

TEST_F(LockedRopes, ASaveInTheMiddleFindsTheLockedChipsAgainByTheirCells)
{
    elements().clear(); // the save holds the rope alone
    LockedRopeGameElement* element = rope("LockRope; Lock1Lenta");
    // Layers go from the outermost in, so this chip loses Lock1Lenta and keeps LockRope, while two
    // matches free the other chip.
    match(2, 4);
    match(6, 4);
    match(6, 4);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.5f);
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        // Built with no locking names, so the remaining chip and its layer can come only from the
        // save.
        element = build<LockedRopeGameElement>("LockedRopeGameElement", block(""));
    }));
    ASSERT_EQ(element->mLockedChips.size(), 1u);
    EXPECT_EQ(element->mLockedChips[0].chip, chipAt(2, 4));
    EXPECT_EQ(element->mLockedChips[0].behaviors, Types{Behavior::typeFromName("LockRope")});
    EXPECT_TRUE(element->mTrigger->mActive) << "the saved trigger hears again";
    // Saving again must give the identical text, which shows that the load lost or changed nothing
    // that is written.
    EXPECT_EQ(saveElements(), saved);
    // The one remaining layer goes, which empties the list and releases the rope as it would
    // without the load.
    match(2, 4);
    EXPECT_TRUE(element->mLockedChips.empty());
    EXPECT_FALSE(element->mTrigger->mActive);
}

} // namespace
