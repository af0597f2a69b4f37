#include "sound_system/sound_device_oal.h"

#include <cstring>

#include <AL/efx.h>

#include "core/application_host.h"
#include "core/log_system.h"
#include "core/timer_manager.h"

namespace VX {

namespace {
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
} // namespace

bool checkOpenALError(const char* file, int line) {
    // Without a current context alGetError reports a spurious invalid operation.
    if (!alcGetCurrentContext()) {
        return false;
    }
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        return false;
    }
    const ALchar* text = alGetString(error);
    logMessage("OpenAL Error: %i %s at %s:%i", static_cast<int>(error), text ? text : "",
               baseName(file), line);
    return true;
}

float getApplicationActivityGain() {
    const ApplicationHost* host = getApplicationHost();
    return !host || host->isActive() ? 1.0f : 0.0f;
}

int SoundDevice::create(int voices) {
    logMessage("Creating AL Device...");
    // The mixer thread the device starts must not share the main thread's processor.
    const UnpinnedScope unpinned;
    mDevice = alcOpenDevice(nullptr);
    checkOpenALError(__FILE__, __LINE__);
    if (!mDevice) {
        logMessage("ERROR: Failed to create AL Device");
        return 1;
    }
    logMessage("Creating AL Context...");
    // Every voice carries its state for each effect send whether a send is used or not, and the
    // engine plays through none (0.75 MB of the context's 8 on the library's 256 voices). The
    // source counts are what the caller can hold; the library keeps at least its own default.
    const ALCint attributes[] = {ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, voices,
                                 ALC_MAX_AUXILIARY_SENDS, 0, 0};
    mContext = alcCreateContext(mDevice, attributes);
    checkOpenALError(__FILE__, __LINE__);
    if (!mContext) {
        logMessage("ERROR: Failed to create AL context");
        return 1;
    }
    alcMakeContextCurrent(mContext);
    checkOpenALError(__FILE__, __LINE__);

    const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerf(AL_GAIN, 1.0f);
    checkOpenALError(__FILE__, __LINE__);
    alListenerfv(AL_POSITION, zero);
    checkOpenALError(__FILE__, __LINE__);
    alListenerfv(AL_VELOCITY, zero);
    checkOpenALError(__FILE__, __LINE__);
    alListenerfv(AL_ORIENTATION, orientation);
    checkOpenALError(__FILE__, __LINE__);

    if (getApplicationHost()) {
        updateListenerGain();
    }
    return 0;
}

void SoundDevice::destroy() {
    alcMakeContextCurrent(nullptr);
    checkOpenALError(__FILE__, __LINE__);
    if (mContext) {
        alcDestroyContext(mContext);
        checkOpenALError(__FILE__, __LINE__);
        mContext = nullptr;
    }
    if (mDevice) {
        alcCloseDevice(mDevice);
        checkOpenALError(__FILE__, __LINE__);
        mDevice = nullptr;
    }
}

void SoundDevice::updateListenerGain() {
    alListenerf(AL_GAIN, getApplicationActivityGain());
    checkOpenALError(__FILE__, __LINE__);
}

} // namespace VX
