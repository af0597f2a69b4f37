#pragma once

#include <atomic>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/mutex.h"
#include "core/singleton.h"
#include "sound_system/sound_desc.h"
#include "sound_system/sound_device_oal.h"
#include "sound_system/sound_oal.h"

namespace VX {

class SoundResource;

// The engine's sound singleton. Plays sounds by resource name or index and hands out handles
// (slot numbers 1..63, 0 for none) for stop, volume and playing queries. Resources (indices
// 1..1023, 0 for none) are counted by users. At most five effect sounds (group 0) play at once,
// chosen by priority x volume; music (1) and ambient sounds (2) are never queued.
//
// A handle stays valid until its sound is reaped (at least six updates after it started, and only
// once it no longer plays); after that the slot is reused, so stale handles name later sounds.
// Without an OpenAL device every operation is a no-op and the game runs silent.
//
// Threads: every public operation holds the recursive mutex for its whole run; loadSound (and
// playSound around it) lets it go while the file is read, so a caller that holds the mutex itself
// keeps it locked. The destructor takes no lock and must run after all other threads have ended.
class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr int32_t kSlotCount = 64;
    static constexpr int32_t kResourceCount = 1024;
    static constexpr size_t kMaxQueued = 5;

    // Opens the device at once unless `openDevice` is false; openDevice() then opens it later.
    explicit SoundManager(bool openDevice = true);
    ~SoundManager() override;
    // Opens the device if it is not open yet (a no-op once it is, or once opening failed).
    void openDevice();

    int32_t playSound(const std::string& fileName);
    int32_t playSoundByIndex(int32_t index);
    int32_t createSound(SoundResource* resource);
    // The name's index; adds one user to a live resource. 0 when the name is unknown or another
    // thread is still loading it.
    int32_t getSoundIndex(const std::string& fileName);
    // A new resource with one user, or 0 when the name is loaded already or no index is free.
    int32_t loadSound(const SoundDesc& desc);
    void releaseSoundByName(const std::string& fileName);
    void releaseSound(int32_t index);
    void unloadSound(int32_t index);
    // Loads every entry of the Lua table SoundResources of a data script (keys filename, volume,
    // group, looped, priority); the lock is held throughout. False when the script or the table
    // is missing.
    bool loadSoundResources(const std::string& scriptName, const std::string& packageName);

    // 0 when the handle names a sound, 1 otherwise.
    int32_t stopSound(int32_t handle);
    int32_t setSoundVolume(int32_t handle, float volume);
    bool isSoundPlaying(int32_t handle);

    void setSoundsVolume(float volume);
    void setMusicVolume(float volume);
    void setAmbientVolume(float volume);
    float getGroupVolume(int32_t group);
    void setGroupVolume(int32_t group, float volume);
    void reapplyVolumes();

    void stopAllSounds();
    void stopMusic();
    // The per-frame step: listener gain, streaming, and reaping of finished sounds.
    void update();
    // Listener gain from the application's activity, when the device is ready and an application
    // has published its activity; for the application's activation handlers.
    void updateListenerGain();

    // The effect-sound queue (lock held by the caller).
    bool canQueueSound(int32_t priority, float volume);
    void queueSound(Sound* sound);
    int32_t findInQueue(const Sound* sound) const;
    void removeFromQueue(const Sound* sound);
    void applyQueueVolumes();
    static bool compareQueued(const Sound* left, const Sound* right);
    static float queueKey(const Sound* sound);

    // Sounds lock the mutex again to read the group volumes. The rest is inspection: the pointers
    // stay valid under the mutex until the sound is reaped or its resource unloaded.
    Mutex& getMutex() { return mMutex; }
    bool isDeviceReady() const { return mDeviceReady; }
    SoundDevice& getDevice() { return mDevice; }
    Sound* getSound(int32_t handle);
    SoundResource* getResource(int32_t index);
    const std::vector<Sound*>& getQueue() const { return mQueue; }
    int32_t getFreeRecordCount() const { return mPoolFree; }

private:
    // A pool record: the sound while in use, the free-list link (the sound's first word) while
    // free.
    union Record {
        Record() : link(-1) {}
        ~Record() {}
        int32_t link;
        Sound sound;
    };

    void updateSounds();
    void destroySound(int32_t slot);
    void freeRecord(Sound* sound);
    void stopSlot(int32_t slot);
    bool validHandle(int32_t handle) const;
    bool validIndex(int32_t index) const;

    int32_t mPoolHead = 0;
    std::array<Record, kSlotCount> mPool;
    int32_t mPoolFree = kSlotCount;
    SoundDevice mDevice;
    std::array<Sound*, kSlotCount> mSlots{};
    std::array<SoundResource*, kResourceCount> mResources{};
    // An index reserved by a load that is reading its file with the mutex let go.
    std::array<bool, kResourceCount> mLoading{};
    // Read without the mutex by other threads; set once, by openDevice.
    std::atomic<bool> mDeviceReady{false};
    bool mDeviceTried = false;
    std::map<std::string, int32_t> mNames;
    int32_t mLastSlot = 0;
    int32_t mLastResource = 0;
    std::vector<Sound*> mQueue;
    float mGroupVolumes[3] = {1.0f, 1.0f, 1.0f};
    Mutex mMutex{Mutex::Kind::Recursive};
};

} // namespace VX
