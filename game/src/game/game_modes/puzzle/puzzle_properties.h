#pragma once
// The puzzle mode's stages and levels: the configured stage list (every stage has eight levels),
// which stages and levels are open and complete, and each level's statistics and best result.
// The progression rules live here: completing levels opens the next stage, unlocks other modes and
// opens a stage's eighth level once every open level has three stars.
//
// Owned by the puzzle mode state for the whole program run; the current profile's copy of the
// progress (PuzzleProfileInfo) is copied in and out with copyFromDefs / copyToDefs.
// Errors: a missing or unparsable configuration logs an "ERROR:" line and leaves no stages.
// Thread: main thread (the state's load reads the configuration once on its job thread).
#include "game/game_elements/core/level_stats.h"

#include <string>
#include <vector>

class PuzzleStageDef;

class PuzzleProperties
{
public:
    static constexpr int kLevelsPerStage = 8;
    // A stage opens its successor once more than this many of its levels are complete.
    static constexpr int kLevelsToCompleteStage = 3;

    struct Level
    {
        bool complete = false;
        bool available = true;
        bool hintWasShown = false;
        LevelStats stats;
    };

    struct Stage
    {
        std::vector<Level> levels;
        bool completed = false;
        bool available = true;
        // The animated scene behind the menu and the levels, and the UI script of the level panel.
        std::string backScene;
        std::string menuWidget;
    };

    // Reads the "Stage" elements of the XML resource (package "default"): one stage per element,
    // with its "backScene" and "menuWidget" attributes and eight fresh levels. Replaces any stages.
    void loadConfig(const std::string& name);

    // Marks the level complete and applies the progression rules; stage and level are 0-based and
    // must exist. Updates the current profile's puzzle progress and saves the profile when one is
    // loaded.
    void completeLevel(int stage, int level);
    // Records a run's result (its stars already set) on the level: the last points, time and steps,
    // stars and best stars that only grow, and the best points with the player's name when the run
    // beat them. The result gets the level's best points and name. A level outside the stages logs
    // an "ERROR:" line and records nothing (false).
    bool setLevelResult(int stage, int level, LevelStats& result, const VX::WString& player);
    // A new player's progress: only the first stage open, in every stage all but the eighth level
    // open, nothing complete, results 0; the best players' names stay.
    void resetProgress();
    // Complete levels over all levels; 0 without levels.
    float getCompletedFraction() const;

    // The progress into the profile record's stages (resized to this list's shape), and back.
    // Back: stages and levels the record lacks keep their values.
    void copyToDefs(std::vector<PuzzleStageDef>& stages) const;
    void copyFromDefs(const std::vector<PuzzleStageDef>& stages);

    // The level, or null when the indices lie outside the configured stages.
    Level* findLevel(int stage, int level);
    const Level* findLevel(int stage, int level) const;
    int getStageCount() const { return static_cast<int>(mStages.size()); }

    std::vector<Stage> mStages;
};
