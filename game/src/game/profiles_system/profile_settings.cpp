#include "game/profiles_system/profile_settings.h"

#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

int ProfileSettings::save(SaveGameOutputSerializer& archive)
{
    archive.saveUnsigned("mData.mCustomCursor", mData.mCustomCursor);
    archive.saveUnsigned("mData.mFullscreen", mData.mFullscreen);
    archive.saveFloat("mData.mMusicVolume", mData.mMusicVolume);
    archive.saveFloat("mData.mSoundVolume", mData.mSoundVolume);
    archive.saveUnsigned("mData.mUserCreated", mData.mUserCreated);
    return 0;
}

int ProfileSettings::load(SaveGameInputSerializer& archive)
{
    archive.loadUnsigned("mData.mCustomCursor", mData.mCustomCursor);
    archive.loadUnsigned("mData.mFullscreen", mData.mFullscreen);
    archive.loadFloat("mData.mMusicVolume", mData.mMusicVolume);
    archive.loadFloat("mData.mSoundVolume", mData.mSoundVolume);
    archive.loadUnsigned("mData.mUserCreated", mData.mUserCreated);
    return 0;
}
