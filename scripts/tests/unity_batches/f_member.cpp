/*
 * Out-of-line members of VX::Board beside a file-local listener class named Counter.
 */
#include "board.h"

namespace {

class Counter final : public VX::BoardListener {
};

}  // namespace

namespace VX {

const int Board::kSize = 3;

void Board::fill(int colour)
{
    mColour = colour;
}

Board::~Board() = default;

}  // namespace VX
