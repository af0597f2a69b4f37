#pragma once
// The arcade games place their pieces by field cell: (column, row) with row 0 above the field.
// Thread: main thread.
#include "core/vector2.h"

class ElementHost;

// The screen point of the cell's top-left corner: the field's cell size times the cell plus the
// working grid's drawn offset; (0, 0) without a field.
VX::Vector2<float> fieldCellPoint(const ElementHost* owner, const VX::Vector2<int>& cell);
