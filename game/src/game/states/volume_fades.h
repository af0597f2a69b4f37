#pragma once
// The music and ambient fades as the states ask for them: a factor that moves to its target
// over a time and multiplies the profile's volume. The game application implements them; without
// it (no application, or another kind) nothing fades.
// Thread: any thread may fade (a state's load runs on the switch job); the implementer locks.
class VolumeFades
{
public:
    // The game application, or null.
    static VolumeFades* get();
    // Fade the music or ambient factor to `target` over `seconds`; below one float epsilon the
    // factor jumps there at once and the volumes are applied in the same call. Nothing without
    // an application.
    static void setMusicVolume(float target, float seconds);
    static void setAmbientVolume(float target, float seconds);

    // Advances both fades by the frame time and hands the volumes to the sound manager.
    virtual void updateVolumes() = 0;
    // Where the music fade is heading.
    virtual float getMusicTarget() const = 0;

protected:
    VolumeFades() = default;
    ~VolumeFades() = default;

    virtual void fadeMusic(float target, float seconds) = 0;
    virtual void fadeAmbient(float target, float seconds) = 0;
};
