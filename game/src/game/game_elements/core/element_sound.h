#pragma once
// A sound an element keeps by index for its whole life. Taking it adds one user to the named
// resource (getSoundIndex), or loads the resource with the given settings when none of that name
// is loaded; the destructor releases exactly that user. A resource of the sound table holds one
// user of its own, and others may hold it too: the element never unloads it, so the table's
// settings and the other holders' sounds stay.
// Without a sound manager (or device) the index is 0 and nothing plays.
// Thread: taken while the level loads or on the main thread; played on the main thread.
#include "sound_system/sound_desc.h"

#include <cstdint>
#include <string>

class ElementSound
{
public:
    ElementSound() = default;
    // Group, priority, volume and looping as the element's sound asks (effects, 0, 1.0, once).
    explicit ElementSound(const std::string& name, std::int32_t group = VX::kSoundGroupEffects,
                          std::int32_t priority = 0, float volume = 1.0f, bool looped = false);
    ~ElementSound();
    ElementSound(ElementSound&& other) noexcept;
    ElementSound& operator=(ElementSound&& other) noexcept;
    ElementSound(const ElementSound&) = delete;
    ElementSound& operator=(const ElementSound&) = delete;

    // A new sound of the resource: its handle, or 0 when nothing played.
    std::int32_t play() const;
    std::int32_t index() const { return mIndex; }

private:
    void release();

    std::int32_t mIndex = 0;
};
