/*
 * Holds one user of a sound resource from construction to destruction, with index 0 meaning none.
 * Moving hands that user over, so each one taken is given back once.
 */
#include "game/game_elements/core/element_sound.h"

#include "sound_system/sound_manager.h"

#include <utility>

ElementSound::ElementSound(const std::string& name, std::int32_t group, std::int32_t priority, float volume,
                           bool looped)
{
    VX::SoundManager* sounds = VX::SoundManager::getSingletonPtr();
    if (!sounds || name.empty())
        return;
    mIndex = sounds->getSoundIndex(name);
    // A resource already loaded keeps its own settings; those passed in count only for a fresh
    // load.
    if (mIndex != 0)
        return;
    VX::SoundDesc desc;
    desc.fileName = name;
    desc.group = group;
    desc.priority = priority;
    desc.volume = volume;
    desc.looped = looped;
    mIndex = sounds->loadSound(desc);
}

ElementSound::~ElementSound() { release(); }

// The source is left with index 0, so its destructor releases nothing.
ElementSound::ElementSound(ElementSound&& other) noexcept : mIndex(std::exchange(other.mIndex, 0)) {}

ElementSound& ElementSound::operator=(ElementSound&& other) noexcept
{
    // Without this test a self-move would release the sound it is meant to keep.
    if (this != &other)
    {
        release();
        mIndex = std::exchange(other.mIndex, 0);
    }
    return *this;
}

std::int32_t ElementSound::play() const
{
    VX::SoundManager* sounds = VX::SoundManager::getSingletonPtr();
    return sounds && mIndex != 0 ? sounds->playSoundByIndex(mIndex) : 0;
}

void ElementSound::release()
{
    // One user less; the resource goes only with its last user.
    if (VX::SoundManager* sounds = VX::SoundManager::getSingletonPtr(); sounds && mIndex != 0)
        sounds->releaseSound(mIndex);
    // Clearing the index makes a second release do nothing.
    mIndex = 0;
}
