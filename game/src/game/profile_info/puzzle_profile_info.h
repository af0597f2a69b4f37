#pragma once
// The puzzle mode's progress in a profile: which stages and levels are available and completed,
// each level's hint flag and best result.
//
// The live stage list belongs to the puzzle mode state, which registers itself here
// (setProgressHolder) while it exists. Without it saving and loading the record do nothing at
// all. Before a save the live progress is copied into the record; after a load the record's
// stages and levels are copied into those the live list also has.
// Thread: main thread.
#include "game/game_elements/core/level_stats.h"
#include "game/profile_info/game_mode_profile_info_interface.h"

#include <cstdint>
#include <vector>

class PuzzleLevelDef
{
public:
    virtual ~PuzzleLevelDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    std::int32_t mComplete = 0;
    std::int32_t mAvailable = 0;
    std::int32_t mHintWasShown = 0;
    LevelStats mLevelStats;
};

class PuzzleStageDef
{
public:
    virtual ~PuzzleStageDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    std::int32_t mCompleted = 0;
    std::int32_t mAvailable = 0;
    std::vector<PuzzleLevelDef> mLevels;
};

class PuzzlePropertiesDef
{
public:
    virtual ~PuzzlePropertiesDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    std::vector<PuzzleStageDef> mStages;
};

// Implemented by the puzzle mode state.
class PuzzleProgressHolder
{
public:
    virtual ~PuzzleProgressHolder() = default;
    // The live stages, shaped like the configured stages and levels.
    virtual void getPuzzleProgress(std::vector<PuzzleStageDef>& stages) = 0;
    // Takes stages, shaped like the live list, into it.
    virtual void setPuzzleProgress(const std::vector<PuzzleStageDef>& stages) = 0;
    // A new player's progress in the live stages.
    virtual void resetPuzzleProgress() = 0;
};

class PuzzleProfileInfo : public GameModeProfileInfoInterface
{
public:
    std::string getName() const override { return "PuzzleProfileInfo"; }
    // The live stages' reset (the holder's): stage 0 available, the others locked; in every stage
    // all levels available but the eighth; nothing completed, no hints shown, results 0 (the best
    // players' names stay).
    void resetProgress() override;
    void saveProgress(SaveGameOutputSerializer& archive) override;
    void loadProgress(SaveGameInputSerializer& archive) override;

    void setProgressHolder(PuzzleProgressHolder* holder) { mHolder = holder; }

    PuzzlePropertiesDef mPropertiesDef;

private:
    PuzzleProgressHolder* mHolder = nullptr;
};
