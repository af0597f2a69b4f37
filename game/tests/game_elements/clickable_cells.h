#pragma once
// The cells of a 9 x 9 board as (column, row) pairs: those a player can click, and all of them.
#include "game/game_field/cell.h"
#include "game/game_field/game_field.h"

#include <set>
#include <utility>

namespace element_test {

using Cells = std::set<std::pair<int, int>>;

inline Cells clickableCells(const GameField& field)
{
    Cells cells;
    for (int x = 0; x < 9; ++x)
        for (int row = 1; row <= 9; ++row)
            if (const Cell* cell = field.getCell(x, row); cell && cell->mClickable)
                cells.insert({x, row});
    return cells;
}

inline Cells everyCell()
{
    Cells cells;
    for (int x = 0; x < 9; ++x)
        for (int row = 1; row <= 9; ++row)
            cells.insert({x, row});
    return cells;
}

} // namespace element_test
