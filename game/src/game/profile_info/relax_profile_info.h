#pragma once
// The relax game a profile left unfinished: the chips on its field, its points, level, chips
// collected in that level, whether there is a game to continue, and the field's combo progress and
// swaps under way (written after the older members; a record without them continues fresh). The members are read and written whether or not the relax
// mode state exists; before a save they are refreshed from the running relax game when its state
// has registered itself (setProgressHolder) and is neither busy nor loading.
// Thread: main thread.
#include "game/game_field/chip_def.h"
#include "game/game_field/controller_save_data.h"
#include "game/profile_info/game_mode_profile_info_interface.h"

#include <cstdint>
#include <vector>

class RelaxProfileInfo;

// Implemented by the relax mode state.
class RelaxProgressHolder
{
public:
    virtual ~RelaxProgressHolder() = default;
    // Writes the running game into the record's game members and sets mPlayedGameState; answers
    // false and changes nothing while the state is busy (its mutex taken by a job) or not ready.
    virtual bool captureRelaxProgress(RelaxProfileInfo& record) = 0;
};

class RelaxProfileInfo : public GameModeProfileInfoInterface
{
public:
    std::string getName() const override { return "RelaxProfileInfo"; }
    // Clears the counts, the combo progress and the played flag; the chips stay.
    void resetProgress() override;
    void saveProgress(SaveGameOutputSerializer& archive) override;
    void loadProgress(SaveGameInputSerializer& archive) override;

    void setProgressHolder(RelaxProgressHolder* holder) { mHolder = holder; }

    std::vector<ChipDef> mChipDefs;
    std::uint32_t mScoresCount = 0;
    std::uint32_t mLevel = 0;
    std::uint32_t mCollectedChipCount = 0;
    bool mPlayedGameState = false;
    ControllerSaveData mController;
    bool hasSavedGame() const override { return mPlayedGameState; }

private:
    RelaxProgressHolder* mHolder = nullptr;
};
