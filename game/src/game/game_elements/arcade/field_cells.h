#pragma once
// The arcade games place their pieces by field cell: (column, row) with row 0 above the field.
// Thread: main thread.
#include "core/vector2.h"

class Chip;
class ElementHost;

// The screen point of the cell's top-left corner: the field's cell size times the cell plus the
// working grid's drawn offset; (0, 0) without a field.
VX::Vector2<float> fieldCellPoint(const ElementHost* owner, const VX::Vector2<int>& cell);

// The live chip at a chip position an element saved (cell units, as Chip::mPosition), matched
// within a thousandth of a cell, so that a falling chip is found too; null when none is there.
Chip* chipAtSavedPosition(const ElementHost* owner, VX::Vector2<float> position);
