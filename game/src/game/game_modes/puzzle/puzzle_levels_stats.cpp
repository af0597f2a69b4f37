#include "game/game_modes/puzzle/puzzle_levels_stats.h"

#include "core/log_system.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/save_game/save_game_members.h"

namespace {

constexpr const char* kWrapperNode = "puzzleLevelsStatsSerializationWrapper";

// An entry's members in their saved order, for both directions.
template <class Archive>
int entryMembers(Archive& archive, PuzzleLevelsStatsDef::LevelStatsDef& entry)
{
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
    return archive.loadVector("mLevelStatsDef", mLevelStatsDef);
}

int PuzzleLevelsStatsSerializationWrapper::save(SaveGameOutputSerializer& archive)
{
    PuzzleLevelsStatsDef def;
    for (int s = 0; s < mProperties.getStageCount(); ++s) {
        const auto& levels = mProperties.mStages[static_cast<std::size_t>(s)].levels;
        for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
            const LevelStats& stats = levels[static_cast<std::size_t>(l)].stats;
            def.mLevelStatsDef.push_back({});
            PuzzleLevelsStatsDef::LevelStatsDef& entry = def.mLevelStatsDef.back();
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
    std::size_t next = 0;
    for (int s = 0; s < mProperties.getStageCount(); ++s) {
        auto& levels = mProperties.mStages[static_cast<std::size_t>(s)].levels;
        for (int l = 0; l < static_cast<int>(levels.size()); ++l, ++next) {
            const auto* entry = next < def.mLevelStatsDef.size() ? &def.mLevelStatsDef[next] : nullptr;
            if (!entry || entry->mStageId != s || entry->mQuestLevelId != l) {
                VX::logMessage("ERROR: %s: entry %u is not stage %d level %d; the rest is not read",
                               kPuzzleLevelsStatsFile, static_cast<unsigned>(next), s + 1, l + 1);
                return 1;
            }
            levels[static_cast<std::size_t>(l)].stats.mBestPointsCount = entry->mBestPointsCount;
            levels[static_cast<std::size_t>(l)].stats.mBestPlayerName = entry->mBestProfileName;
        }
    }
    return result;
}

int savePuzzleLevelsStats(PuzzleProperties& properties)
{
    SaveGameOutputSerializer archive;
    archive.appendRoot();
    PuzzleLevelsStatsSerializationWrapper wrapper(properties);
    archive.saveObject(kWrapperNode, wrapper);
    return archive.save(kPuzzleLevelsStatsFile);
}

int loadPuzzleLevelsStats(PuzzleProperties& properties)
{
    SaveGameInputSerializer archive;
    if (archive.load(kPuzzleLevelsStatsFile, kWrapperNode) != 0)
        return 1;
    PuzzleLevelsStatsSerializationWrapper wrapper(properties);
    return archive.loadObject(kWrapperNode, wrapper);
}
