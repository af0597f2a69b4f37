#pragma once
// The puzzle levels' best results, one file for all profiles ("puzzle_levels_stats.bin" in the
// per-user folder, through the save archive): per level its stage and level index, the best
// points and the name of the player who made them.
//
// Reading takes the entries that read whole and gives each to the stage and level it names; a
// level without one keeps its best values (an "ERROR:" line counts them); entries of levels that
// are not configured are ignored. A damaged file gives what is still legible of it and is kept
// aside before the next save of its name (SaveGameInputSerializer::loadRecord).
// Thread: main thread or the puzzle state's load and unload job; never both at once.
#include "core/string_utils.h"

#include <cstdint>
#include <vector>

class PuzzleProperties;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

inline constexpr const char* kPuzzleLevelsStatsFile = "puzzle_levels_stats.bin";

class PuzzleLevelsStatsDef
{
public:
    class LevelStatsDef
    {
    public:
        virtual ~LevelStatsDef() = default;
        virtual int save(SaveGameOutputSerializer& archive);
        virtual int load(SaveGameInputSerializer& archive);

        std::int32_t mStageId = 0;
        std::int32_t mQuestLevelId = 0;
        std::int32_t mBestPointsCount = 0;
        VX::WString mBestProfileName;
    };

    virtual ~PuzzleLevelsStatsDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    std::vector<LevelStatsDef> mLevelStatsDef;
};

// The record written under "root": converts between the live levels and a PuzzleLevelsStatsDef.
class PuzzleLevelsStatsSerializationWrapper
{
public:
    explicit PuzzleLevelsStatsSerializationWrapper(PuzzleProperties& properties) : mProperties(properties) {}
    virtual ~PuzzleLevelsStatsSerializationWrapper() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

private:
    PuzzleProperties& mProperties;
};

// 0 when the file is on disk (the old file stays when writing fails).
int savePuzzleLevelsStats(PuzzleProperties& properties);
// 0 when the file was there and read whole; 1 when there is none or it is damaged.
int loadPuzzleLevelsStats(PuzzleProperties& properties);
