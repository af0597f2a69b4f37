#pragma once
// A scripted player for the frame benchmarks that play a game field: whether the field is at rest or
// moving, and the swap the field's own hint finds, pressed as a player presses it.
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"

namespace bench_play {

inline int movingChips(const GameField& field)
{
    int n = 0;
    for (const auto& chip : field.workingGrid()->mChips)
        n += !chip->mDestroyed && chip->mState != STND;
    return n;
}

inline int effects(const GameField& field) { return int(field.mFieldEffects.size()); }

// At rest: no effect plays and every chip has stood past its last line check (a second after
// landing), so nothing more can go by itself.
inline bool resting(const GameField& field)
{
    for (const auto& chip : field.workingGrid()->mChips)
        if (!chip->mDestroyed && (chip->mState != STND || !chip->mSecondCheck))
            return false;
    return effects(field) == 0;
}

inline bool active(const GameField& field) { return movingChips(field) > 0 || effects(field) > 0; }

// The swap the field's hint finds; false when there is none.
inline bool swapByHint(GameField& field)
{
    SwapFieldController& controller = *field.mFieldController;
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

} // namespace bench_play
