#pragma once
// What a level's limits leave for its result record: the seconds left on its first level timer,
// the moves left on its first move limit, and the record the modes keep of a finished level.
// Thread: main thread.
#include "game/game_elements/core/level_stats.h"

class GameElementsManager;

// 3.0 (3) for a level without elements; 0 for one without a level timer (move limit).
float levelTimeLeft(const GameElementsManager& elements);
int levelMovesLeft(const GameElementsManager& elements);
// Points from the field's score, time and steps from the two above; the rest zero.
LevelStats levelStats(const GameElementsManager& elements);
