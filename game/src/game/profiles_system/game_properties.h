#pragma once
// The player profiles. For now only the current profile's settings that the engine reads and
// writes (full screen, custom cursor) live here; profiles are kept in memory.
// Thread: main thread.
#include "core/singleton.h"

#include <cstdint>
#include <string>

class GameProperties : public VX::Singleton<GameProperties>
{
public:
    struct Profile
    {
        std::string name = "Player";
        std::int32_t fullscreen = 0;   // nonzero: full screen
        std::int32_t customCursor = 0; // nonzero: the game draws its own cursor
    };

    GameProperties() = default;

    // Takes the current profile (a first start gets "Player") and sets the wanted display mode
    // from its full-screen setting.
    void load();
    // Writes the profile list and the current profile; nothing is stored on disk yet.
    void save();

    Profile& getCurrentProfile() { return mCurrent; }

private:
    Profile mCurrent;
};
