#pragma once

#include <cstdint>
#include <string>

namespace VX {

// Volume groups of a sound resource.
enum SoundGroup : int32_t {
    kSoundGroupEffects = 0,
    kSoundGroupMusic = 1,
    kSoundGroupAmbient = 2,
};

// How a sound resource is loaded and played; handed to SoundManager::loadSound.
struct SoundDesc {
    std::string fileName; // resource name in the package "default"
    int32_t group = kSoundGroupEffects;
    float volume = 1.0f; // linear gain 0..1
    bool looped = false;
    int32_t priority = 0; // 0 or more; larger wins a place among the effect sounds
};

} // namespace VX
