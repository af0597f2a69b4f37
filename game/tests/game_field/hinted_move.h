#pragma once
// A player's move in tests that play a real level: the pair the field's hint finds, swapped by two
// clicks on their cells. False when the board holds no move.
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"

namespace game_test {

inline bool swapHintedPair(GameField& field)
{
    SwapFieldController& controller = *field.mFieldController;
    // A search that finds no move leaves the last hint's chips behind: not a move now.
    controller.mHintFirst = controller.mHintSecond = nullptr;
    controller.findHint();
    if (!controller.mHintFirst || !controller.mHintSecond)
        return false;
    const VX::Vector2<float> second = field.toScreen(controller.mHintSecond->mPosition);
    controller.onPress(field.toScreen(controller.mHintFirst->mPosition));
    controller.onRelease();
    controller.onPress(second);
    controller.onRelease();
    return true;
}

} // namespace game_test
