#pragma once


#include <AL/al.h>
#include <AL/alc.h>

namespace VX {

// Reads the pending OpenAL error of the current context and logs it with the checking code's
// file and line. True when there was one. With no current context nothing can be pending.
bool checkOpenALError(const char* file, int line);

// 1.0 while the application host (core/application_host.h) says it is active or there is none,
// 0.0 while it is inactive. Any thread.
float getApplicationActivityGain();

// The OpenAL device and context of the sound manager. Main thread (or under the manager's lock).
class SoundDevice {
public:
    SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the default device, creates and selects a context for `voices` sources of either
    // layout (mono and stereo each, as the caller cannot say which it will play) and no effect
    // sends, and sets the listener. A library may grant more sources than asked.
    // 0 on success, 1 when there is no device or no context (logged once; sound is then off).
    int create(int voices);
    // Deselects and destroys the context and closes the device; safe after a failed create.
    void destroy();
    // Listener gain 1.0 while the application is active, 0.0 while it is not.
    void updateListenerGain();

    ALCdevice* getDevice() const { return mDevice; }
    ALCcontext* getContext() const { return mContext; }

private:
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
};

} // namespace VX
