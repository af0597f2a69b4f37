#pragma once
// A fingerprint of a running field: every cell's chip (prototype, colour, layers, state, position),
// the cells' marks and the score. Two runs of a level with the same seed and the same moves give
// the same value; tests and headless runs compare it.
#include <cstdint>

class GameField;

std::uint64_t hashBoard(const GameField& field);
