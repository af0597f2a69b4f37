/*
 * Keeps the list of per-mode progress records and moves it to and from a profile file. Saving and
 * loading walk the list by index and wrap each record in a short-lived adapter, which turns the
 * serializer's save and load calls into the record's saveProgress and loadProgress. Lookup by name
 * and the reset work on the same list and pass over empty slots.
 */
#include "game/profile_info/game_modes_profile_info_manager.h"

#include "game/profile_info/puzzle_profile_info.h"
#include "game/profile_info/quest_profile_info.h"
#include "game/profile_info/relax_profile_info.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

namespace {

// An entry's element holds what the record's progress operations write.
struct ProgressEntry {
    // Only borrowed: the adapter lives for one saveObject or loadObject call, and the record stays
    // owned by the list.
    GameModeProfileInfoInterface& info;
    int save(SaveGameOutputSerializer& archive)
    {
        info.saveProgress(archive);
        return 0;
    }
    int load(SaveGameInputSerializer& archive)
    {
        info.loadProgress(archive);
        return 0;
    }
};

} // namespace

GameModesProfileInfoManager::GameModesProfileInfoManager()
{
    // Entries are matched to records by position, not by name, so this order is part of the file
    // format; a new mode belongs at the end.
    mGameModesProfileInfo.push_back(std::make_unique<QuestProfileInfo>());
    mGameModesProfileInfo.push_back(std::make_unique<PuzzleProfileInfo>());
    mGameModesProfileInfo.push_back(std::make_unique<RelaxProfileInfo>());
}

int GameModesProfileInfoManager::save(SaveGameOutputSerializer& archive)
{
    return archive.saveEntries("mGameModesProfileInfo", mGameModesProfileInfo.size(),
                               [&](std::size_t i, const std::string& entry) {
                                   // An empty slot writes no element but still counts in the size,
                                   // so later records keep their index.
                                   if (mGameModesProfileInfo[i]) {
                                       ProgressEntry progress{*mGameModesProfileInfo[i]};
                                       archive.saveObject(entry.c_str(), progress);
                                   }
                               });
}

int GameModesProfileInfoManager::load(SaveGameInputSerializer& archive)
{
    return archive.loadEntries(
        "mGameModesProfileInfo", SaveGameInputSerializer::kEntriesHeld,
        [&](std::size_t size) {
            // Never shrinks: the mode states keep pointers to the three records.
            if (size > mGameModesProfileInfo.size())
                mGameModesProfileInfo.resize(size);
        },
        [&](std::size_t i, const std::string& entry) {
            // Slots added by the resize start out null and need an object before the adapter can
            // refer to it.
            if (!mGameModesProfileInfo[i])
                mGameModesProfileInfo[i] = std::make_unique<GameModeProfileInfoInterface>();
            ProgressEntry progress{*mGameModesProfileInfo[i]};
            archive.loadObject(entry.c_str(), progress);
        });
}

GameModeProfileInfoInterface* GameModesProfileInfoManager::find(const std::string& name) const
{
    // The first match wins, which matters for surplus entries, since they share the base class
    // name.
    for (const auto& info : mGameModesProfileInfo)
        if (info && info->getName() == name)
            return info.get();
    return nullptr;
}

void GameModesProfileInfoManager::resetProgress()
{
    for (const auto& info : mGameModesProfileInfo)
        if (info)
            info->resetProgress();
}
