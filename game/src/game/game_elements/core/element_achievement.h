#pragma once
// The unlimited games count an achievement of the current profile and keep its counter in their
// saves, so that a continued game puts back the count it was saved with.
// Without the profile's achievements nothing is counted, 0 is saved and a load changes nothing.
// Thread: main thread (saves also on a mode's job thread while the main thread counts nothing).
#include <cstdint>

class SaveGameInputSerializer;
class SaveGameOutputSerializer;

// Writes the achievement's counter under `member`.
int saveAchievementCount(SaveGameOutputSerializer& out, const char* member, const char* achievement);
// Sets the achievement's counter to the one saved under `member` (the pop-up and the gold check when
// its level changes); a missing member keeps the counter.
int loadAchievementCount(SaveGameInputSerializer& in, const char* member, const char* achievement);
