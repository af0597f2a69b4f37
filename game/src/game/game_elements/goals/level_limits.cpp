/*
 * Reads the remaining time, the remaining moves and the points of a level from its elements and
 * its field, without changing either. levelStats() gathers all three and relies on the other two
 * functions for the limits.
 */
#include "game/game_elements/goals/level_limits.h"

#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/time_counter_game_element.h"
#include "game/game_field/game_field.h"

namespace {

// What a level without elements reports as its time and steps.
constexpr float kEmptyLevelTime = 3.0f;
constexpr int kEmptyLevelSteps = 3;

} // namespace

float levelTimeLeft(const GameElementsManager& elements)
{
    if (elements.elements().empty())
        return kEmptyLevelTime;
    // A level that has elements but no timer reports 0, unlike one with no elements at all.
    const auto* timer = elements.find<TimeCounterGameElement>();
    return timer ? timer->mTime : 0.0f;
}

int levelMovesLeft(const GameElementsManager& elements)
{
    if (elements.elements().empty())
        return kEmptyLevelSteps;
    const auto* limit = elements.find<ActionsCounterGameElement>();
    return limit ? limit->mActionsCount : 0;
}

LevelStats levelStats(const GameElementsManager& elements)
{
    LevelStats stats;
    // Either the owner or its field may be null, and the points are then 0.
    const GameField* field = elements.mOwner ? elements.mOwner->mGameField : nullptr;
    stats.mPointsCount = field ? static_cast<std::int32_t>(field->mGamePoints) : 0;
    stats.mTimeCount = levelTimeLeft(elements);
    stats.mStepsCount = levelMovesLeft(elements);
    return stats;
}
