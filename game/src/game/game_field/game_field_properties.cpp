/*
 * Stores a grid's cells in one row-major array and converts chip positions to screen pixels.
 * createCells sets the size and the array together, and getCell and holds rely on both; before it,
 * or after deleteCells, they find nothing.
 */
#include "game/game_field/game_field_properties.h"

#include "game/game_field/chip.h"
#include "game/game_field/field_elements.h"

#include <cmath>
#include <functional>

GameFieldProperties::GameFieldProperties() = default;

GameFieldProperties::~GameFieldProperties()
{
    // The body runs before the members are destroyed, so the chips are reset while the cells still
    // exist.
    for (const auto& chip : mChips)
        chip->reset();
}

Cell* GameFieldProperties::getCell(int column, int row) const
{
    // Row mGridHeight is valid because of the extra row 0: 8 columns and a height of 8 make 72
    // cells.
    if (!mCells || column < 0 || row < 0 || column >= mGridWidth || row > mGridHeight)
        return nullptr;
    return &mCells[std::size_t(column) + std::size_t(row) * std::size_t(mGridWidth)];
}

bool GameFieldProperties::holds(const Cell* cell) const
{
    // Built-in ordering of pointers into different arrays is unspecified; std::less_equal
    // guarantees a total order.
    const std::less_equal<const Cell*> notAfter;
    return mCells && notAfter(mCells.get(), cell) && !notAfter(mCells.get() + mCellCount, cell);
}

VX::Vector2<float> GameFieldProperties::chipCorner(const Chip& chip, bool shaken) const
{
    const float w = mCellWidth, h = mCellHeight;
    VX::Vector2<float> corner(std::trunc(chip.mPosition.x * w + float(mGridOffsetX) - w * 0.5f),
                              std::trunc(chip.mPosition.y * h + float(mGridOffsetY) - h * 0.5f));
    if (shaken)
    {
        // Truncated on its own, so a shake of less than one pixel moves nothing.
        corner.x += std::trunc(chip.mInterpolatedOffset.x * w);
        corner.y += std::trunc(chip.mInterpolatedOffset.y * h);
    }
    return corner;
}

void GameFieldProperties::createCells(int width, int height)
{
    mCellCount = std::size_t(width) * std::size_t(height + 1);
    mCells = std::make_unique<Cell[]>(mCellCount);
    mGridWidth = width;
    mGridHeight = height;
    for (int row = 0; row <= height; ++row)
        for (int column = 0; column < width; ++column)
        {
            Cell& cell = mCells[std::size_t(column) + std::size_t(row) * std::size_t(width)];
            cell.x = static_cast<std::uint8_t>(column);
            cell.y = static_cast<std::uint8_t>(row);
        }
}

void GameFieldProperties::deleteCells()
{
    mCells.reset();
    mCellCount = 0;
}
