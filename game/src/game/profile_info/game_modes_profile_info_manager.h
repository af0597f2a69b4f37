#pragma once
// A profile's progress in the modes with lasting progress: the quest, puzzle and relax records,
// in that order, saved as "mGameModesProfileInfo" (one entry per record, each written by the
// record's saveProgress). A file with more entries gets base-class entries for the surplus,
// which read nothing and are written back as empty elements; a file with fewer entries leaves
// the records it lacks as they are (records are never destroyed by a load: the mode states keep
// pointers to them). A file without the element leaves the records as they are.
// Owned by the profile's ProfileStats; the same records serve every profile that becomes current.
// Thread: main thread.
#include "game/profile_info/game_mode_profile_info_interface.h"

#include <memory>
#include <string>
#include <vector>

class GameModesProfileInfoManager
{
public:
    GameModesProfileInfoManager();
    virtual ~GameModesProfileInfoManager() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    // The record whose getName is exactly name, or null.
    GameModeProfileInfoInterface* find(const std::string& name) const;
    void resetProgress();

    std::vector<std::unique_ptr<GameModeProfileInfoInterface>> mGameModesProfileInfo;
};
