/*
 * Saves and restores each puzzle level's best score and the name of the player who made it. Saving
 * flattens the stages of PuzzleProperties into one list of entries keyed by stage and level index;
 * loading looks each configured level up in that list and writes the match back. Stars and
 * completion are not part of this record. The two free functions at the end wrap this in a file
 * and are the entry points.
 */
#include "game/game_modes/puzzle/puzzle_levels_stats.h"

#include "core/log_system.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/save_game/save_game_members.h"

#include <map>
#include <utility>

namespace {

// Saving and loading must use the same node name, or the record won't be found.
constexpr const char* kWrapperNode = "puzzleLevelsStatsSerializationWrapper";

// An entry's members in their saved order, for both directions.
template <class Archive>
int entryMembers(Archive& archive, PuzzleLevelsStatsDef::LevelStatsDef& entry)
{
    // The entry is a non-const reference because the same lines read it when saving and fill it
    // when loading.
    saveGameMember(archive, "mStageId", entry.mStageId);
    saveGameMember(archive, "mQuestLevelId", entry.mQuestLevelId);
    saveGameMember(archive, "mBestPointsCount", entry.mBestPointsCount);
    return saveGameMember(archive, "mBestProfileName", entry.mBestProfileName);
}

} // namespace

int PuzzleLevelsStatsDef::LevelStatsDef::save(SaveGameOutputSerializer& archive) { return entryMembers(archive, *this); }
int PuzzleLevelsStatsDef::LevelStatsDef::load(SaveGameInputSerializer& archive) { return entryMembers(archive, *this); }

int PuzzleLevelsStatsDef::save(SaveGameOutputSerializer& archive)
{
    return archive.saveVector("mLevelStatsDef", mLevelStatsDef);
}

int PuzzleLevelsStatsDef::load(SaveGameInputSerializer& archive)
{
    // Each entry names its level, so a damaged one is left out without moving the others.
    return archive.loadWholeEntries("mLevelStatsDef", mLevelStatsDef);
}

int PuzzleLevelsStatsSerializationWrapper::save(SaveGameOutputSerializer& archive)
{
    PuzzleLevelsStatsDef def;
    for (int s = 0; s < mProperties.getStageCount(); ++s) {
        const auto& levels = mProperties.mStages[static_cast<std::size_t>(s)].levels;
        for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
            const LevelStats& stats = levels[static_cast<std::size_t>(l)].stats;
            // The reference taken from back() is good only until the next push_back, so each entry
            // is filled within its own pass.
            def.mLevelStatsDef.push_back({});
            PuzzleLevelsStatsDef::LevelStatsDef& entry = def.mLevelStatsDef.back();
            // The keys are zero-based positions, so reordering stages or levels in the
            // configuration would hand saved results to other levels.
            entry.mStageId = s;
            entry.mQuestLevelId = l;
            entry.mBestPointsCount = stats.mBestPointsCount;
            entry.mBestProfileName = stats.mBestPlayerName;
        }
    }
    return archive.saveObject("puzzleLevelsStatsDef", def);
}

int PuzzleLevelsStatsSerializationWrapper::load(SaveGameInputSerializer& archive)
{
    PuzzleLevelsStatsDef def;
    const int result = archive.loadObject("puzzleLevelsStatsDef", def);
    // By the level each entry names: a left-out entry costs only its own level.
    std::map<std::pair<int, int>, const PuzzleLevelsStatsDef::LevelStatsDef*> byLevel;
    // The map points into def, which must not change while the map is in use. For duplicate keys
    // emplace keeps the first entry.
    for (const PuzzleLevelsStatsDef::LevelStatsDef& entry : def.mLevelStatsDef)
        byLevel.emplace(std::pair(entry.mStageId, entry.mQuestLevelId), &entry);
    int missing = 0;
    // Goes through the configured levels rather than the entries, so an entry for a level that
    // doesn't exist is ignored.
    for (int s = 0; s < mProperties.getStageCount(); ++s) {
        auto& levels = mProperties.mStages[static_cast<std::size_t>(s)].levels;
        for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
            const auto found = byLevel.find(std::pair(s, l));
            if (found == byLevel.end()) {
                ++missing;
                continue;
            }
            levels[static_cast<std::size_t>(l)].stats.mBestPointsCount = found->second->mBestPointsCount;
            levels[static_cast<std::size_t>(l)].stats.mBestPlayerName = found->second->mBestProfileName;
        }
    }
    if (missing > 0) {
        VX::logMessage("ERROR: %s holds no entry for %d level(s); they keep their best results", kPuzzleLevelsStatsFile,
                       missing);
        // Matched levels have already been updated by now: with 24 levels and 23 matching entries,
        // 23 are restored, one keeps its values and the result is still 1.
        return 1;
    }
    return result;
}

int savePuzzleLevelsStats(PuzzleProperties& properties)
{
    SaveGameOutputSerializer archive;
    // The root has to exist before the wrapper object is saved under it.
    archive.appendRoot();
    PuzzleLevelsStatsSerializationWrapper wrapper(properties);
    archive.saveObject(kWrapperNode, wrapper);
    return archive.save(kPuzzleLevelsStatsFile);
}

int loadPuzzleLevelsStats(PuzzleProperties& properties)
{
    SaveGameInputSerializer archive;
    PuzzleLevelsStatsSerializationWrapper wrapper(properties);
    // Reduces the archive's read status to 0 for a record that was read and 1 for every other
    // outcome.
    return archive.loadRecord(kPuzzleLevelsStatsFile, kWrapperNode, wrapper) == kSaveGameRead ? 0 : 1;
}
