#pragma once
// The current profile's settings, saved in its profile file. The flags are unsigned values used
// as booleans (nonzero: on). The user-created flag is 0 only for the profile that a first start
// makes by itself.
// Thread: main thread.
#include <cstdint>

class SaveGameOutputSerializer;
class SaveGameInputSerializer;

class ProfileSettings
{
public:
    struct Data {
        std::uint32_t mFullscreen = 1;
        std::uint32_t mCustomCursor = 1;
        float mMusicVolume = 0.5f;
        float mSoundVolume = 0.8f;
        std::uint32_t mUserCreated = 1;
    };

    virtual ~ProfileSettings() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    void setDefaults() { mData = Data(); }

    Data mData;
};
