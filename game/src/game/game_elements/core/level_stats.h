#pragma once
// The result of one played level: stars, points, the time and moves left, and the best stars and
// points with the name of the player who set them. The game elements build it when a level ends;
// the modes fill in stars and best values and keep such records in their statistics files.
// The best player's name is copied with the record but not saved by it (the modes store it).
// A plain value; any thread that owns it.
#include "core/string_utils.h"

#include <cstdint>

class SaveGameOutputSerializer;
class SaveGameInputSerializer;

class LevelStats
{
public:
    LevelStats() = default;
    virtual ~LevelStats() = default;
    LevelStats(const LevelStats&) = default;
    LevelStats& operator=(const LevelStats&) = default;

    virtual int save(SaveGameOutputSerializer& archive);
    // Reads the six numbers; a missing one prints the archive's message and keeps its value.
    virtual int load(SaveGameInputSerializer& archive);

    std::int32_t mStarsCount = 0;
    std::int32_t mPointsCount = 0;
    float mTimeCount = 0.0f;
    std::int32_t mStepsCount = 0;
    VX::WString mBestPlayerName;
    std::int32_t mBestStarsCount = 0;
    std::int32_t mBestPointsCount = 0;
};
