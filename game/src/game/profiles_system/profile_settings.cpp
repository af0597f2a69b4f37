/*
 * Runs both directions through one template: save and load hand their archive and mData to
 * settingsMembers, so a member added there is written and read under the same name and in the same
 * place. Nothing is reset before reading, unlike ProfileStats::load.
 */
#include "game/profiles_system/profile_settings.h"

#include "game/save_game/save_game_members.h"

namespace {

// The saved members in their order, for both directions.
template <class Archive>
int settingsMembers(Archive& archive, ProfileSettings::Data& data)
{
    saveGameMember(archive, "mData.mCustomCursor", data.mCustomCursor);
    saveGameMember(archive, "mData.mFullscreen", data.mFullscreen);
    saveGameMember(archive, "mData.mMusicVolume", data.mMusicVolume);
    saveGameMember(archive, "mData.mSoundVolume", data.mSoundVolume);
    saveGameMember(archive, "mData.mUserCreated", data.mUserCreated);
    return 0;
}

} // namespace

int ProfileSettings::save(SaveGameOutputSerializer& archive) { return settingsMembers(archive, mData); }
int ProfileSettings::load(SaveGameInputSerializer& archive) { return settingsMembers(archive, mData); }
