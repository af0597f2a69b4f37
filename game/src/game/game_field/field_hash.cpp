/*
 * Folds the score, then each cell in index order, into one running 64-bit value, so the same chips
 * in other cells hash differently. Raw memory goes in, which makes results comparable only between
 * builds with the same type sizes and byte order.
 */
#include "game/game_field/field_hash.h"

#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"

#include <cstring>
#include <string>

namespace {

// FNV-1a, 64 bits.
class Hasher
{
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            mValue = (mValue ^ p[i]) * 1099511628211ull;
    }
    // Meant for plain values without padding: a pointer or padding bytes could change the hash
    // between equal runs.
    template <class T>
    void value(const T& v)
    {
        bytes(&v, sizeof v);
    }
    void text(const std::string& s)
    {
        // The length goes first so neighbouring texts cannot run together: "ab" then "c" differs
        // from "a" then "bc".
        value(s.size());
        bytes(s.data(), s.size());
    }
    std::uint64_t result() const { return mValue; }

private:
    std::uint64_t mValue = 14695981039346656037ull;
};

} // namespace

std::uint64_t hashBoard(const GameField& field)
{
    Hasher h;
    h.value(field.mGamePoints);
    const GameFieldProperties* grid = field.workingGrid();
    if (!grid)
        return h.result();
    for (std::size_t i = 0; i < grid->getCellCount(); ++i)
    {
        const Cell& cell = grid->cellAt(i);
        h.value(cell.reserved);
        h.value(cell.empty);
        h.value(cell.solidity);
        const Chip* chip = cell.chip;
        h.value(chip != nullptr);
        if (!chip)
            continue;
        h.text(chip->mPrototypeName);
        h.value(chip->mGroup);
        h.value(chip->mState);
        // Positions count bit for bit, without tolerance.
        h.value(chip->mPosition.x);
        h.value(chip->mPosition.y);
        for (std::size_t k = 0; k < chip->mBehaviors.getCount(); ++k)
            h.value(chip->mBehaviors.at(k)->mTypeId);
    }
    return h.result();
}
