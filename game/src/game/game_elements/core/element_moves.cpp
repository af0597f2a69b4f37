/*
 * Answers what the player's last swap was and which of its two chips a move should be credited to.
 * The counter and the swapped chips are read from the field's controller; without an owner, field
 * or controller they come back as 0 and an empty pair.
 */
#include "game/game_elements/core/element_moves.h"

#include "game/game_elements/core/element_host.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"

#include <algorithm>

namespace {

const SwapFieldController* controllerOf(const ElementHost* owner)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    return field ? field->mFieldController.get() : nullptr;
}

bool destroyed(const Chip* chip) { return chip && chip->mDestroyed; }

bool reportedIn(std::span<Chip* const> reported, const Chip* chip)
{
    return chip && std::find(reported.begin(), reported.end(), chip) != reported.end();
}

} // namespace

std::uint32_t playerMoveCount(const ElementHost* owner)
{
    const SwapFieldController* controller = controllerOf(owner);
    return controller ? controller->mMoveCounter : 0;
}

SwapChips lastSwapChips(const ElementHost* owner)
{
    const SwapFieldController* controller = controllerOf(owner);
    return controller ? SwapChips{controller->mLastSwapFirst, controller->mLastSwapSecond} : SwapChips{};
}

// The second chip is the fallback of every rule and is returned untested, so the result may be
// null or a chip that was not destroyed.
Chip* chipOfTheMove(MoveChipRule rule, const SwapChips& swap, std::span<Chip* const> reported,
                    const std::function<bool(const Chip&)>& onCheckLine)
{
    switch (rule)
    {
    case MoveChipRule::FirstDestroyed:
        return destroyed(swap.first) ? swap.first : swap.second;
    case MoveChipRule::FirstDestroyedOrReported:
        return destroyed(swap.first) || reportedIn(reported, swap.first) ? swap.first : swap.second;
    case MoveChipRule::FirstReported:
        return reportedIn(reported, swap.first) ? swap.first : swap.second;
    case MoveChipRule::OnCheckLine:
        // The second chip wins only if both were destroyed and it alone lies on the check line;
        // with both or neither on it, the first is taken.
        if (destroyed(swap.first) && destroyed(swap.second) && onCheckLine && !onCheckLine(*swap.first) &&
            onCheckLine(*swap.second))
            return swap.second;
        return destroyed(swap.first) ? swap.first : swap.second;
    }
    return nullptr;
}
