// The chip queue played on a level of ours (a queue of 1, 1, 3, 3, 2, 2): a destroyed chip of the
// current colour sends three comets, their arrival rolls the queue and locks the chip leaving it,
// the next chip becomes current 0.6 s later, and a save keeps the queue and the current chip.
#include "game/game_elements/goals/chips_queue_progress.h"

#include "game/game_field/chip.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "render/sprite.h"

#include "goal_level_support.h"

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using goal_test::kFrame;

// Every test starts the level without playing it, so the queue sees nothing but the chips the test
// hands over. Chips enter through `destroyed`, which feeds the element's own trigger; comets then
// fly as the element is updated, and their arrival rolls the queue. Tests about the queue itself
// call `rollQueue` directly and skip the comets. The current chip is a pointer into the queue's
// own list, so tests compare it with the address of an entry.
class ChipQueue : public goal_test::GoalLevel
{
protected:
    ChipsQueueProgress* queue() const { return element<ChipsQueueProgress>("ChipsQueueProgress"); }
    // Hands the chips to the element's trigger as destroyed chips, as the trigger manager would.
    static void destroyed(ChipsQueueProgress& element, std::vector<Chip*> chips)
    {
        // The trigger is switched on before each report, whatever state it was in. Its list is
        // replaced, not added to, and an update of zero seconds handles the report at once without
        // moving any clock.
        element.mChipCounterTrigger->mActive = true;
        element.mChipCounterTrigger->mDestroyedChips = std::move(chips);
        element.mChipCounterTrigger->update(0.0f);
    }
    // A chip that belongs to no field. The report holds only its address, so it has to outlive the
    // call that hands it over.
    struct LooseChip
    {
        explicit LooseChip(int group)
        {
            chip.mGroup = static_cast<std::uint8_t>(group);
            chip.mPosition = {4.5f, 5.5f};
        }
        Chip chip;
    };
    std::vector<int> groups() const
    {
        std::vector<int> out;
        // Locked chips are listed too, because a roll marks a chip and leaves it in the list.
        for (const auto& chip : queue()->mChipsQueue)
            out.push_back(chip.mGroup);
        return out;
    }
    // Updates the element until every flying comet has finished (the level is not played, so
    // nothing but the test's chips reaches the queue).
    void landComets()
    {
        // Ends after 600 updates even if a comet never finishes; the checks that follow then show
        // it.
        for (int i = 0; i < 600 && !queue()->mFlyingRibbons.empty(); ++i)
            queue()->update(kFrame);
    }
};

TEST_F(ChipQueue, TheQueueHoldsEachSegmentsKindsInOrderAndItsFirstChipIsCurrent)
{
    start("level_goal_queue_xml", false);
    ChipsQueueProgress& element = *queue();
    EXPECT_EQ(groups(), (std::vector<int>{1, 1, 3, 3, 2, 2})) << "a kind's target count of each, kind by kind";
    EXPECT_EQ(element.mStartQueueSize, 6);
    EXPECT_EQ(element.mCurrentChip, &element.mChipsQueue.front());
    for (const auto& chip : element.mChipsQueue)
    {
        ASSERT_NE(chip.mNode, nullptr) << chip.mGroup;
        EXPECT_GT(chip.mSize.x, 0.0f);
    }
    // Entry 2 stands (2 - 1) = 1 width to the right of the queue's position.
    EXPECT_EQ(element.mChipsQueue[2].mPosition.x, element.mChipsQueuePos.x + element.mChipsQueue[2].mSize.x)
        << "slot k stands k - 1 widths from the queue's position";
    EXPECT_EQ(element.mFreeRibbons.size(), 32u);
    EXPECT_FALSE(element.mChipCounterTrigger->mCounting);
    EXPECT_EQ(element.getProgress(), 0.0f);
}

// Colour 1 is current at the start, so the chip of group 3 is ignored both alone and in front of
// the matching ones. The second report has two matches and still sends a single set of three
// comets.
TEST_F(ChipQueue, ACurrentColourChipSendsThreeCometsWhoseArrivalRollsTheQueueOnce)
{
    start("level_goal_queue_xml", false);
    ChipsQueueProgress& element = *queue();
    LooseChip red(1), blue(3);
    destroyed(element, {&blue.chip});
    EXPECT_TRUE(element.mFlyingRibbons.empty()) << "not the current colour";
    destroyed(element, {&blue.chip, &red.chip, &red.chip});
    EXPECT_EQ(element.mFlyingRibbons.size(), 3u) << "one chip's comets however many match";
    landComets();
    EXPECT_TRUE(element.mChipsQueue[0].mLocked);
    EXPECT_FALSE(element.mChipsQueue[1].mLocked);
    EXPECT_EQ(element.mChipsQueue[1].mQueuePos, 0);
    // Each comet adds about a third. The third one brings the sum to 1, the queue rolls once and 1
    // is taken off, which leaves nothing but rounding.
    EXPECT_NEAR(element.mArrivedValue, 3.0f * 0.33333334f - 1.0f, 1e-6f) << "the remainder stays";
    // One locked chip out of a starting size of six.
    EXPECT_FLOAT_EQ(element.getProgress(), 1.0f / 6.0f);
    EXPECT_EQ(element.mFreeRibbons.size(), 32u);
}

// Ten chips take 30 of the 32 comets. No update runs between them, so none come back, and the
// eleventh chip finds two. It sends nothing at all rather than a smaller set.
TEST_F(ChipQueue, WithFewerThanThreeFreeCometsAChipIsNotCollected)
{
    start("level_goal_queue_xml", false);
    ChipsQueueProgress& element = *queue();
    LooseChip red(1);
    for (int i = 0; i < 10; ++i)
        destroyed(element, {&red.chip});
    EXPECT_EQ(element.mFlyingRibbons.size(), 30u);
    destroyed(element, {&red.chip});
    EXPECT_EQ(element.mFlyingRibbons.size(), 30u) << "two free comets are not enough";
}

TEST_F(ChipQueue, TheLockedChipStaysCurrentForSixTenthsOfASecond)
{
    start("level_goal_queue_xml", false);
    ChipsQueueProgress& element = *queue();
    // Rolls without comets, which starts the 0.6 s wait at a known moment.
    element.rollQueue();
    EXPECT_TRUE(element.mChipsQueue[0].mLocked);
    EXPECT_EQ(element.mCurrentChip, &element.mChipsQueue[0]);
    element.update(0.5f);
    EXPECT_EQ(element.mCurrentChip, &element.mChipsQueue[0]);
    LooseChip red(1);
    // Handing over a chip takes no time, so the wait still stands at 0.5 s here and the 0.2 s
    // below carries it past 0.6 s.
    destroyed(element, {&red.chip});
    EXPECT_EQ(element.mFlyingRibbons.size(), 3u) << "its colour still sends comets";
    element.update(0.2f);
    EXPECT_EQ(element.mCurrentChip, &element.mChipsQueue[1]);

    // With the roll above these make six, one for each chip. After the wait there is no chip left
    // to become current, so the pointer is null and progress is 6 / 6.
    for (int i = 0; i < 5; ++i)
        element.rollQueue();
    element.update(0.7f);
    EXPECT_EQ(element.mCurrentChip, nullptr) << "every chip locked";
    EXPECT_EQ(element.getProgress(), 1.0f);
}

// The save is made after the wait, when the second chip is already current. A saved address would
// mean nothing after a load, so the pointer has to be set anew to the entry of the loaded list.
TEST_F(ChipQueue, ASaveKeepsTheQueueAndTheCurrentChip)
{
    start("level_goal_queue_xml", false);
    queue()->rollQueue();
    queue()->update(0.7f);
    ASSERT_EQ(queue()->mCurrentChip, &queue()->mChipsQueue[1]);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_queue_xml"));
    ChipsQueueProgress& element = *queue();
    ASSERT_EQ(element.mChipsQueue.size(), 6u);
    EXPECT_TRUE(element.mChipsQueue[0].mLocked);
    EXPECT_EQ(element.mChipsQueue[1].mQueuePos, 0);
    EXPECT_EQ(element.mCurrentChip, &element.mChipsQueue[1]);
    EXPECT_TRUE(element.mQueueMove);
    EXPECT_NE(element.mChipsQueue[1].mNode, nullptr) << "the loaded chips keep the level's nodes";
}

// The queue has six entries, so valid indices are 0 to 5. The values tried are the first one past
// the end, one below zero and one far outside.
TEST_F(ChipQueue, ACurrentChipIndexOutsideTheQueueLoadsAsNone)
{
    for (const char* index : {"6", "-2", "99999"})
    {
        SCOPED_TRACE(index);
        start("level_goal_queue_xml", false);
        ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_queue_xml", [&](std::string& saved) {
            // A level just started saves index 0, which is the text looked for here. If the save's
            // format changes, the assertion fails instead of the test running on an unedited save.
            const std::string current = "<currentChip v=\"0\"";
            const auto at = saved.find(current);
            ASSERT_NE(at, std::string::npos) << saved;
            saved.replace(at, current.size(), std::string("<currentChip v=\"") + index + "\"");
        }));
        EXPECT_EQ(queue()->mCurrentChip, nullptr);
        // An update and a progress query must both work without a current chip.
        queue()->update(kFrame);
        EXPECT_EQ(queue()->getProgress(), 0.0f);
    }
}

TEST_F(ChipQueue, ACurrentChipOfAGroupWithoutAFishSpriteTouchesNoSprite)
{
    start("level_goal_queue_xml", false);
    ChipsQueueProgress& element = *queue();
    // Half alpha makes a mistaken write visible: a sprite that took it would no longer match the
    // colour noted before the update.
    mode->mGamefieldAlpha = 0.5f;
    for (const int group : {0, 7, -3, 200})
    {
        SCOPED_TRACE(group);
        std::vector<VX::Color> before;
        for (VX::Sprite* sprite : element.mChipSprites)
        {
            ASSERT_NE(sprite, nullptr);
            before.push_back(sprite->getVertexColor(0));
        }
        // Changes the group of the queue's own entry, as the pointer leads into the list. The
        // level is not restarted between rounds, so each round notes the sprites' colours afresh.
        element.mCurrentChip->mGroup = group;
        element.update(kFrame);
        for (std::size_t i = 0; i < element.mChipSprites.size(); ++i)
            EXPECT_EQ(element.mChipSprites[i]->getVertexColor(0), before[i]) << i;
    }
}

TEST_F(ChipQueue, TheColourTableAndABlockWithoutSegments)
{
    start("level_goal_queue_xml", false);
    ChipsQueueProgress& element = *queue();
    pugi::xml_document config;
    ASSERT_TRUE(config.load_string(R"(<Chips><chip group="2" node="a"/><chip node="b"/><chip group="2" node="c"/></Chips>)"));
    element.readConfig(config);
    // Entries keep the order of the file, a chip without a group reads as 0, and a group named
    // twice stays as two entries instead of the later one replacing the earlier.
    EXPECT_EQ(element.mChipNodes, (std::vector<std::pair<int, std::string>>{{2, "a"}, {0, "b"}, {2, "c"}}));

    // Built without any chip types, so the starting size is zero. Progress must then be 0 without
    // dividing by that size, and no chip can be current.
    ChipsQueueProgress* empty = buildElement<ChipsQueueProgress>(
        "ChipsQueueProgress", R"(<Parameter name="ProgressiveScene"><Value v="chips_queue_xml"/></Parameter>)"
                              R"(<Parameter name="configName"><Value v="chips_queue_config_xml"/></Parameter>)");
    EXPECT_TRUE(log.contains("\"ChipTypes\" holds no Segments: nothing is counted", "WARNING:"));
    EXPECT_TRUE(empty->mChipsQueue.empty());
    EXPECT_EQ(empty->getProgress(), 0.0f) << "an empty queue never divides";
    EXPECT_EQ(empty->mCurrentChip, nullptr);
    acceptLog();
}

} // namespace
