/*
 * Saves and restores the relax game's progress, which lives in the record itself. A registered
 * holder may update the record just before it is written, while loading fills only the record and
 * does not call the holder.
 */
#include "game/profile_info/relax_profile_info.h"

#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

void RelaxProfileInfo::resetProgress()
{
    mPlayedGameState = false;
    mScoresCount = 0;
    mLevel = 0;
    mCollectedChipCount = 0;
    mController = ControllerSaveData();
}

void RelaxProfileInfo::saveProgress(SaveGameOutputSerializer& archive)
{
    // Has to come first, because the fields below are written from this record; without a holder
    // the values it already has are saved.
    if (mHolder)
        mHolder->captureRelaxProgress(*this);
    archive.saveVector("mChipDefs", mChipDefs);
    archive.saveUnsigned("mScoresCount", mScoresCount);
    archive.saveUnsigned("mLevel", mLevel);
    archive.saveUnsigned("mCollectedChipCount", mCollectedChipCount);
    archive.saveBool("mPlayedGameState", mPlayedGameState);
    // Only a game to continue has a controller to keep.
    if (mPlayedGameState)
        archive.saveObject("mFieldController", mController);
}

void RelaxProfileInfo::loadProgress(SaveGameInputSerializer& archive)
{
    archive.loadVector("mChipDefs", mChipDefs);
    archive.loadUnsigned("mScoresCount", mScoresCount);
    archive.loadUnsigned("mLevel", mLevel);
    archive.loadUnsigned("mCollectedChipCount", mCollectedChipCount);
    archive.loadBool("mPlayedGameState", mPlayedGameState);
    // Older records hold no controller: the game continues with a fresh combo.
    mController = ControllerSaveData();
    // The controller was cleared just before, so a file without this element cannot inherit the
    // combo of a previously loaded profile.
    if (archive.findElement("mFieldController"))
        archive.loadObject("mFieldController", mController);
}
