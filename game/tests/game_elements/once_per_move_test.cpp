// A move is one swap of the player: the rules that act once per move read the swap controller's
// move count, so chips that the pool hands out again for a later swap still make a new move, and
// the chain reactions of a swap cost nothing more.
#include "game/game_elements/goals/actions_counter_game_element.h"

#include "element_harness.h"

#include <utility>

namespace {

class OncePerMove : public element_test::ElementHarness
{
protected:
    // The cells of the board in reading order, to be destroyed one after another.
    Chip* nextChip()
    {
        for (; mNext < 81; ++mNext)
            if (Chip* found = chipAt(mNext % 9, 1 + mNext / 9); found && !found->mDestroyed)
                return found;
        ADD_FAILURE() << "the board ran out of chips";
        return nullptr;
    }
    int mNext = 0;
};

TEST_F(OncePerMove, ATenMoveLimitAllowsExactlyTenMovesWithThePooledChipsReused)
{
    auto* limit = build<ActionsCounterGameElement>("ActionsCounterGameElement", parameter("startActions", "10"));
    switchOn(*limit);
    // The same two chip objects in every swap, as the pool hands them out again.
    Chip& first = chip(0, 9, 1);
    Chip& second = chip(1, 9, 2);
    for (int move = 1; move <= 10; ++move)
    {
        SCOPED_TRACE(move);
        swapped(&first, &second);
        destroy({nextChip(), nextChip(), nextChip()});
        destroy({nextChip()}); // the chain reaction of the same swap
        EXPECT_EQ(limit->mActionsCount, 10 - move);
    }
    swapped(&first, &second);
    destroy({nextChip()});
    EXPECT_EQ(limit->mActionsCount, 0) << "an eleventh move has nothing left to spend";
}

TEST_F(OncePerMove, ChipsDestroyedWithoutASwapCostNoMove)
{
    auto* limit = build<ActionsCounterGameElement>("ActionsCounterGameElement", parameter("startActions", "3"));
    switchOn(*limit);
    destroy({nextChip()});
    EXPECT_EQ(limit->mActionsCount, 3) << "no swap was made since the level started";
    swapped(nullptr, nullptr);
    destroy({nextChip()});
    EXPECT_EQ(limit->mActionsCount, 2) << "a swap whose chips are gone is still a move";
}

// The flag another element sets so that its own reaction to a batch costs the player nothing.
TEST_F(OncePerMove, TheOneShotFlagLetsTheNextBatchPassWithoutSpendingAMove)
{
    auto* limit = build<ActionsCounterGameElement>("ActionsCounterGameElement", parameter("startActions", "5"));
    switchOn(*limit);
    Chip& first = chip(0, 9, 1);
    Chip& second = chip(1, 9, 2);
    limit->mSkipNextEvent = true;
    swapped(&first, &second);
    destroy({nextChip()});
    EXPECT_EQ(limit->mActionsCount, 5);
    EXPECT_FALSE(limit->mSkipNextEvent) << "one batch uses it up";
    destroy({nextChip()});
    EXPECT_EQ(limit->mActionsCount, 5) << "the rest of that move was free too";
    swapped(&first, &second);
    destroy({nextChip()});
    EXPECT_EQ(limit->mActionsCount, 4);

    // Set within a move that has already cost one, the next batch of that move uses it up.
    limit->mSkipNextEvent = true;
    destroy({nextChip()});
    EXPECT_FALSE(limit->mSkipNextEvent);
    swapped(&first, &second);
    destroy({nextChip()});
    EXPECT_EQ(limit->mActionsCount, 3);
}

} // namespace
