#pragma once
// The player's moves as elements see them. A move is one swap of the player that formed a line:
// the swap controller counts them, and chips are pooled and reused, so the count (never the two
// swapped chip objects) tells one move from the next. A trigger hands on destroyed chips once per
// frame and a chain reaction reports more batches in later frames; an element that acts once per
// move keeps a MoveGate and acts on the first batch after the count changed.
// Thread: main thread.
#include <cstdint>
#include <functional>
#include <span>

class ElementHost;
class Chip;

// The swap controller's move count; 0 without a field.
std::uint32_t playerMoveCount(const ElementHost* owner);

// The chips of the latest swap: the one the player selected first, the one it went with second;
// null when there is none (no swap yet, or the controller was reset).
struct SwapChips
{
    Chip* first = nullptr;
    Chip* second = nullptr;
};
SwapChips lastSwapChips(const ElementHost* owner);

class MoveGate
{
public:
    explicit MoveGate(std::uint32_t seen = 0) : mLastSeen(seen) {}
    // True for a count other than the one seen last, which it then becomes.
    bool passes(std::uint32_t moveCount)
    {
        if (moveCount == mLastSeen)
            return false;
        mLastSeen = moveCount;
        return true;
    }
    // Each element says how it starts, saves or resets the count it has seen.
    std::uint32_t mLastSeen;
};

// Which chip of the latest swap a move is about, by the rule the element follows.
enum class MoveChipRule
{
    // The first chip when present and destroyed, else the second.
    FirstDestroyed,
    // The first chip when present and destroyed or among the reported chips, else the second.
    FirstDestroyedOrReported,
    // The first chip when among the reported chips, else the second.
    FirstReported,
    // Of two destroyed chips the one on a check line (the first when both or neither are); of one
    // destroyed chip that one; else the second.
    OnCheckLine,
};

// The chip of the move, or null. `reported` is the batch the trigger handed on; `onCheckLine`
// answers for OnCheckLine only.
Chip* chipOfTheMove(MoveChipRule rule, const SwapChips& swap, std::span<Chip* const> reported,
                    const std::function<bool(const Chip&)>& onCheckLine = {});
