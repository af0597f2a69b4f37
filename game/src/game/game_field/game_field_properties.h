#pragma once
// One grid of the field: the cells (gridWidth x (gridHeight + 1), row 0 above the field), the
// grid's offsets and chip speeds, the level's game elements and the chip list, which owns the
// grid's chips. While a grid is the working grid, its chip list is the ChipManager's pool.
// Thread: the thread that owns the field.
#include "core/vector2.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip_manager.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class FieldElements;
class GameField;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class GameFieldProperties
{
public:
    GameFieldProperties();
    virtual ~GameFieldProperties();
    GameFieldProperties(const GameFieldProperties&) = delete;
    GameFieldProperties& operator=(const GameFieldProperties&) = delete;

    // Cell (column, row) of this grid, or null outside it or without cells.
    Cell* getCell(int column, int row) const;
    // New default cells for a grid of that size, each with its column and row.
    void createCells(int width, int height);
    void deleteCells();
    bool hasCells() const { return mCells != nullptr; }
    std::size_t getCellCount() const { return mCellCount; }
    Cell& cellAt(std::size_t index) const { return mCells[index]; }
    // Whether `cell` is one of this grid's cells.
    bool holds(const Cell* cell) const;
    // The top-left screen corner the field draws `chip` at, in whole pixels: its place, and with
    // `shaken` its shake offset added. What follows a chip on screen stands on these pixels, so that
    // it sits where the chip is drawn however the chip came to rest.
    VX::Vector2<float> chipCorner(const Chip& chip, bool shaken = true) const;

    // Save-game record of the working grid of `field`: sizes, offsets and speeds, the cells, the
    // field's chip snapshots and the elements. Loading reads the cells only when the stored size
    // is this grid's (another size keeps the grid and its cells as they are, logged), then
    // replaces the field's chips by the stored ones and puts them back into their cells.
    int save(SaveGameOutputSerializer& out, GameField& field);
    int load(SaveGameInputSerializer& in, GameField& field);

    float mCellWidth = 90.0f;
    float mCellHeight = 90.0f;
    std::int32_t mGridWidth = 0;
    std::int32_t mGridHeight = 0;
    std::int32_t mBasigGridOffsetX = 0;
    std::int32_t mBasigGridOffsetY = 0;
    std::int32_t mGridOffsetX = 0; // drawn offset: the rest position plus the shake
    std::int32_t mGridOffsetY = 0;
    std::int32_t mInitialGridOffsetX = 0; // rest position of the top-left corner of row 0
    std::int32_t mInitialGridOffsetY = 0;
    float mChipInitialMovingSpeed = 0.0f;
    float mChipAcceleration = 0.0f;
    std::unique_ptr<FieldElements> mElements;
    bool mElementsDisabled = false; // while set the field never activates the elements
    ChipList mChips;

private:
    std::unique_ptr<Cell[]> mCells;
    std::size_t mCellCount = 0;
};
