#pragma once
// A player's move in tests that play a real level: the pair the field's hint finds, swapped by two
// clicks on their cells. False when the board holds no move.
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"

namespace game_test {

inline bool swapHintedPair(GameField& field)
{
    return field.mFieldController->swapHintedPair();
}

} // namespace game_test
