// The closing window on the harness field: breaths by time and by moves, the freezing of chips
// 1.5 s after a breath (how many, where, never beyond the maximum), a frozen chip thawed by its
// next match, the window following the counter, and a save with a freeze pending.
#include "game/game_elements/field_objects/closing_window_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"

#include "core/random.h"
#include "element_harness.h"

#include <string>
#include <vector>

namespace {

using element_test::HeldGoal;

// The field's prototypes and the ice a breath lays over a chip.
const std::string kFrozenPrototype = std::string(fieldtest::kPrototypes) + R"LUA(
table.insert(ChipPrototypes, { Name = "Frozen", GamePoints = 10, Behavior = { plain(), { Name = "FlurnBlock" } } })
)LUA";

class ClosingWindow : public element_test::ElementHarness
{
protected:
    // The prototypes are registered before the base set-up, so whatever it builds from them can
    // already find Frozen. The seed comes last, so the random draws of a test start from the same
    // point however many the set-up used.
    void SetUp() override
    {
        data.add("chip_prototypes_lua", kFrozenPrototype);
        ElementHarness::SetUp();
        VX::seedRand15(11);
    }
    // With `moves` set, `delay` counts player moves, otherwise seconds. `target` is the number of
    // chips the counter wants: with 4, two collected chips give a progress of 0.5.
    static std::string block(const std::string& delay, int perBreath, int maximum, bool moves = false, int target = 4)
    {
        return "<Parameter name=\"ChipTypes\"><Segments><Segment targetCount=\"" + std::to_string(target) +
               "\"><Type name=\"Plain_1\"/></Segment></Segments></Parameter>" + parameter("WindBreathDelay", delay) +
               parameter("FreezeChipsPerBreathCount", std::to_string(perBreath)) +
               parameter("MaxFreezedChipsCount", std::to_string(maximum)) + parameter("checkActions", moves ? "1" : "0");
    }
    // Switching on starts the timing: the first breath falls a second later, whatever the delay.
    // The returned pointer must not be used after elements().clear().
    ClosingWindowGameElement* window(const std::string& text)
    {
        auto* element = build<ClosingWindowGameElement>("ClosingWindowGameElement", text);
        switchOn(*element);
        return element;
    }
    // The frozen chips of each row, rows 1..9.
    std::vector<int> frozenByRow() const
    {
        // Ten entries let a row number index the vector directly; entry 0 stays 0.
        std::vector<int> rows(10, 0);
        for (int row = 1; row <= 9; ++row)
            for (int column = 0; column < 9; ++column)
            {
                const Chip* chip = chipAt(column, row);
                // The null check covers the whole condition, since && binds tighter than ?:, so an
                // empty cell adds 0.
                rows[row] += chip && chip->hasBehaviorType(ClosingWindowGameElement::kFlurnBlock) ? 1 : 0;
            }
        return rows;
    }
    int frozen() const
    {
        int total = 0;
        for (int n : frozenByRow())
            total += n;
        return total;
    }
    // Lays the ice directly, bypassing the breath with its count, maximum and random picks, so a
    // test decides which chip is frozen.
    void freeze(Chip& chip) { chip.mBehaviors.add(Behavior::create(ClosingWindowGameElement::kFlurnBlock, 0)); }
};

TEST_F(ClosingWindow, EachBreathFreezesUpToItsCountBelowTheMaximumAndNeverTheTopRow)
{
    struct Case
    {
        const char* what;
        // frozenAfter is the total on the field, not the number added. With 4 per breath, a
        // maximum of 3 and 2 already frozen, there is room for one more, hence 3.
        int perBreath, maximum, frozenBefore, frozenAfter;
    };
    const Case cases[] = {
        {"two per breath", 2, 6, 0, 2},
        {"no maximum freezes nothing", 2, 0, 0, 0},
        {"the maximum already frozen", 2, 3, 3, 3},
        {"one short of the maximum", 4, 3, 2, 3},
        {"no chips per breath", 0, 6, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.frozenBefore; ++i)
            freeze(*chipAt(i, 1)); // counted, though never picked
        auto* element = window(block("100", c.perBreath, c.maximum));
        // The countdown is set by hand. The first update leaves about 0.1 s of the 1.5 s, and the
        // next 0.2 s carries it past the end, where it must rest at 0 and not go negative.
        element->mTimeToFreezeChips = ClosingWindowGameElement::kFreezeDelay;
        element->update(1.4f);
        EXPECT_EQ(frozen(), c.frozenBefore) << "not before 1.5 s";
        element->update(0.2f);
        EXPECT_EQ(frozen(), c.frozenAfter);
        EXPECT_EQ(frozenByRow()[1], c.frozenBefore) << "row 1 is never picked";
        EXPECT_FLOAT_EQ(element->mTimeToFreezeChips, 0.0f);
        // The element goes first, so no further breath can freeze chips while the field is put
        // back for the next case.
        elements().clear();
        // Ice left here would be added to the next case's frozenBefore and spoil its counts.
        for (int row = 1; row <= 9; ++row)
            for (int column = 0; column < 9; ++column)
                if (Chip* held = chipAt(column, row); held && held->hasBehaviorType(ClosingWindowGameElement::kFlurnBlock))
                    field->destroyChip(held, false, true); // the ice goes, the chip stays
        run(2.0f);
    }
}

// Cells locked against clicks are never picked: ten draws that find none freeze nothing.
TEST_F(ClosingWindow, ASlotWhosePicksFindNoChipIsSkipped)
{
    // Leaves (8, 9) as the one clickable cell of rows 2 to 9. Row 1 needs no lock because it is
    // never picked.
    for (int row = 2; row <= 9; ++row)
        for (int column = 0; column < 9; ++column)
            field->getCell(column, row)->mClickable = column == 8 && row == 9;
    auto* element = window(block("1000", 3, 6));
    // Called directly, so neither a breath nor a countdown is involved.
    element->freezeChips();
    // Three slots draw at random and may all miss the cell, or hit the same chip, so both 0 and 1
    // are right.
    EXPECT_LE(frozen(), 1);
    EXPECT_EQ(frozenByRow()[9], frozen()) << "only the one clickable cell could be picked";
}

TEST_F(ClosingWindow, ACountdownEndingExactlyOnZeroFreezes)
{
    auto* element = window(block("100", 1, 6));
    // 0.5 is exact in binary, so subtracting 0.5 gives precisely 0. This catches a comparison that
    // fires only below zero.
    element->mTimeToFreezeChips = 0.5f;
    element->update(0.5f);
    EXPECT_EQ(frozen(), 1);
}

TEST_F(ClosingWindow, BreathsFollowTheClockOrThePlayersMoves)
{
    // By time, every 2 s: the first a second after the switch-on.
    auto* timed = window(block("2", 1, 20));
    // The updates of this part add up to 0.9, 1.1, 2.7, 3.0 and 3.2 s after the switch-on.
    timed->update(0.9f);
    EXPECT_FLOAT_EQ(timed->mTimeToFreezeChips, 0.0f);
    timed->update(0.2f); // the breath; its countdown starts in the same frame
    // The whole frame is taken off, not just the part after the breath fell due: 1.5 - 0.2 = 1.3.
    EXPECT_NEAR(timed->mTimeToFreezeChips, ClosingWindowGameElement::kFreezeDelay - 0.2f, 1e-5f);
    // 1.3 - 1.6 is below zero, so the chip freezes in this update, before the second breath.
    timed->update(1.6f);
    EXPECT_EQ(frozen(), 1);
    timed->update(0.3f);
    EXPECT_FLOAT_EQ(timed->mTimeToFreezeChips, 0.0f);
    timed->update(0.2f);
    EXPECT_NEAR(timed->mTimeToFreezeChips, ClosingWindowGameElement::kFreezeDelay - 0.2f, 1e-5f) << "the next 2 s later";
    elements().clear();

    // By moves, with a delay of 3: at the fourth move after the previous breath.
    auto* counted = window(block("3", 1, 20, true));
    // Eight moves cover two full rounds, which shows that the count starts again after a breath.
    // The updates total only 0.08 s, so the clock cannot be what causes one.
    for (int move = 1; move <= 8; ++move)
    {
        swapped(chipAt(0, 5), chipAt(1, 5));
        counted->update(0.01f);
        // A countdown started in this update reads 1.5 - 0.01 = 1.49. It is zeroed at the end of
        // each pass, since otherwise it would still read 1.48 at the next move and pass for a new
        // breath.
        const bool breath = counted->mTimeToFreezeChips > 1.4f;
        EXPECT_EQ(breath, move == 4 || move == 8) << "move " << move;
        counted->mTimeToFreezeChips = 0.0f;
    }
}

TEST_F(ClosingWindow, LoadingSetsTheMoveCountToZero)
{
    // The move count lives in the field's controller, not in the element, so a value left from
    // earlier play would bring the first breath too soon. Building alone resets it, without a
    // switch-on.
    field->mFieldController->mMoveCounter = 7;
    build<ClosingWindowGameElement>("ClosingWindowGameElement", block("3", 1, 6, true));
    EXPECT_EQ(field->mFieldController->mMoveCounter, 0u);
}

TEST_F(ClosingWindow, AFrozenChipThawsAtItsNextMatchAndMayFreezeAgain)
{
    Chip& held = chip(4, 5, 1);
    freeze(held);
    // The match uses up the ice instead of the chip, so `held` still refers to a living chip for
    // the checks and the second freeze.
    destroy({&held});
    EXPECT_FALSE(held.mDestroyed) << "the ice went first";
    EXPECT_FALSE(held.hasBehaviorType(ClosingWindowGameElement::kFlurnBlock));
    freeze(held);
    EXPECT_TRUE(held.hasBehaviorType(ClosingWindowGameElement::kFlurnBlock));
}

TEST_F(ClosingWindow, TheWindowFollowsTheCounterAndASaveKeepsAPendingFreeze)
{
    auto* element = window(block("1000", 2, 6, false, 4));
    // Two of the four chips wanted: the counter stands at 0.5, and the window takes that as its
    // target at the next update.
    destroy({&chip(0, 9, 1), &chip(1, 9, 1)});
    element->update(0.1f);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.5f);
    EXPECT_FLOAT_EQ(element->mOpenedWindow->mTargetValue, 0.5f);
    element->mTimeToFreezeChips = 0.5f; // due before the next breath, a second after the switch-on

    const std::string saved = saveElements();
    // The elements are built anew with the same parameters, so `goal` and `element` are reassigned
    // here; the old pointers must not be used afterwards.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = build<ClosingWindowGameElement>("ClosingWindowGameElement", block("1000", 2, 6, false, 4));
    }));
    EXPECT_FLOAT_EQ(element->getProgress(), 0.5f) << "the count did not start again";
    EXPECT_FLOAT_EQ(element->mTimeToFreezeChips, 0.5f);
    // 0.5 - 0.6 passes zero, so the restored countdown ends here and freezes its two chips.
    element->update(0.6f);
    EXPECT_EQ(frozen(), 2) << "the pending freeze still came";
    // Two more chips reach 4 of 4 only if the two from before the save still count; a counter
    // begun afresh would show 0.5.
    destroy({&chip(2, 9, 1), &chip(3, 9, 1)});
    element->update(0.1f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "the loaded counter still hears";
}

} // namespace
