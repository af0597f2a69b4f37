#pragma once
// One cell of a field grid: the chip standing in or falling into it, the marks the field's rules
// read (reserved, hole, solidity, respawn) and the values the renderer draws the cell with.
// Owned by its GameFieldProperties' cell array; the chip pointer is not owned.
// Thread: the thread that owns the field.
#include "core/color.h"
#include "core/vector2.h"

#include <cstdint>
#include <memory>

namespace VX {
class Animation;
}

class Chip;
class GameField;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class Cell
{
public:
    Cell();
    virtual ~Cell();
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // Solidity 2 or more drops by one and plays the field's solidity sound; below 2 nothing.
    static void reduceSolidity(Cell* cell, GameField* field);
    // The cell fades in over half a second at its top-left screen corner (the animation drives
    // mScreenCoords, mScale, mRotateAngle and mColor; the renderer advances it).
    void startAppearAnimation(GameField* field);

    // Save-game record of the marks and drawn values; the chip and the animation are not saved.
    // A loaded cell keeps its own column and row (they place it in its grid).
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    Chip* chip = nullptr;
    bool reserved = false;   // may not receive a falling chip
    bool empty = false;      // a hole: chips fall through it
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::int32_t solidity = 1;
    std::uint32_t respawn = 0; // 1: new chips are born above this cell
    std::unique_ptr<VX::Animation> animation;
    VX::Vector2<float> mScreenCoords{0.0f, 0.0f};
    VX::Vector2<float> mScale{1.0f, 1.0f};
    float mRotateAngle = 0.0f;
    VX::Color mColor{0xFFFFFFFFu};
    bool mClickable = true;
    bool mLocked = false;
};
