#pragma once
// The harness of the puzzle elements: a player's move that breaks chips in given cells. The first
// of them is the chip the player moved (swapped with a chip of the bottom row); a cell an earlier
// move emptied gets a new chip first, since the harness does not refill the board.
#include "element_harness.h"

#include <vector>

namespace element_test {

class PuzzleHarness : public ElementHarness
{
protected:
    // The chips of the cells (column, row 1..9) take the colours and are destroyed, as one move.
    void moveBreaking(const std::vector<VX::Vector2<int>>& cells, const std::vector<std::uint8_t>& groups)
    {
        std::vector<Chip*> broken;
        for (std::size_t i = 0; i < cells.size(); ++i)
        {
            const VX::Vector2<int> cell = cells[i];
            if (!chipAt(cell.x, cell.y))
                field->createChipInCell({float(cell.x) + 0.5f, float(cell.y) + 0.5f}, "Simple_1");
            broken.push_back(&chip(cell.x, cell.y, groups[i]));
        }
        const VX::Vector2<int> first = cells.front();
        swapped(broken.front(), chipAt(first.x == 8 ? 7 : first.x + 1, 9));
        destroy(broken);
    }
    void moveAt(VX::Vector2<int> cell, std::uint8_t group = 1) { moveBreaking({cell}, {group}); }
};

} // namespace element_test
