/*
 * Keeps the loaded resources and the playing sounds in two fixed tables and drives both under one
 * recursive mutex. A play request resolves a name to an index, builds a Sound in a pool record,
 * starts it and enters it in a slot, whose number is the handle. Effect sounds also enter mQueue,
 * which ranks them, sets their volume by rank and drops the lowest. update() then feeds each sound
 * and destroys those that have finished. Sounds point into their resource, so they have to be
 * destroyed before it is.
 */
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <new>

#include "core/application_host.h"
#include "core/log_system.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "sound_system/sound_resource.h"

namespace VX {

SoundManager::SoundManager(bool openNow) {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        // Chains the free records 0 -> 1 -> ... -> 63, with -1 as the end; mPoolHead starts at 0.
        mPool[i].link = i + 1 < kSlotCount ? i + 1 : -1;
    }
    ScopedLock lock(mMutex);
    // The queue holds at most six entries, five plus a newcomer before trimming, so it does not
    // reallocate.
    mQueue.reserve(10);
    if (openNow) openDevice();
}

void SoundManager::openDevice() {
    ScopedLock lock(mMutex);
    if (mDeviceTried) return;
    // Set before the attempt, so that a failed open is not tried again.
    mDeviceTried = true;
    // Each slot but 0 holds at most one source, mono or stereo.
    mDeviceReady = mDevice.create(kSlotCount - 1) == 0;
}

SoundManager::~SoundManager() {
    if (mDeviceReady) {
        // Sounds go first, because stopping one gives chunks back to its resource; resources
        // follow, and the device goes last, because deleting sources and buffers needs the current
        // context.
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            if (mSlots[slot]) {
                destroySound(slot);
            }
        }
        for (SoundResource*& resource : mResources) {
            delete resource;
            resource = nullptr;
        }
    }
    mNames.clear();
    mDevice.destroy();
}

bool SoundManager::validHandle(int32_t handle) const {
    return handle >= 1 && handle < kSlotCount;
}

bool SoundManager::validIndex(int32_t index) const {
    return index >= 1 && index < kResourceCount;
}

Sound* SoundManager::getSound(int32_t handle) {
    ScopedLock lock(mMutex);
    return validHandle(handle) ? mSlots[handle] : nullptr;
}

SoundResource* SoundManager::getResource(int32_t index) {
    ScopedLock lock(mMutex);
    return validIndex(index) ? mResources[index] : nullptr;
}

int32_t SoundManager::playSound(const std::string& fileName) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return 0;
    }
    int32_t index = 0;
    if (auto it = mNames.find(fileName); it != mNames.end()) {
        index = it->second;
        // Still being loaded by another thread: nothing to play yet.
        if (validIndex(index) && mLoading[index]) {
            return 0;
        }
    } else {
        SoundDesc desc;
        desc.fileName = fileName;
        // Gives up this function's own level of the recursive mutex. loadSound drops only the
        // level it took itself, so otherwise the lock would be held during the whole file read.
        mMutex.unlock();
        index = loadSound(desc);
        // Taken again because the ScopedLock above unlocks once more when it leaves scope.
        mMutex.lock();
    }
    // loadSound gives 0 when another thread took the name in the meantime, and the request then
    // ends without a sound. A resource unloaded before the relock shows up as a null pointer in
    // createSound.
    if (index <= 0 || index >= kResourceCount) {
        return 0;
    }
    return playSoundByIndex(index);
}

int32_t SoundManager::playSoundByIndex(int32_t index) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || !validIndex(index)) {
        return 0;
    }
    return createSound(mResources[index]);
}

// Returns the new sound's handle, or 0 when the resource is null, the effect queue refuses it or
// no slot is free. The sound is started before it is queued, so queueSound has the last word on
// its volume.
int32_t SoundManager::createSound(SoundResource* resource) {
    ScopedLock lock(mMutex);
    if (!resource) {
        logMessage("WARNING: SoundManager::createSound Bad sound resource ptr!");
        return 0;
    }
    // Asked before a slot or record is taken, so a refusal leaves nothing to undo. Music and
    // ambient sounds skip the test.
    if (resource->getGroup() == kSoundGroupEffects &&
        !canQueueSound(static_cast<int32_t>(resource->getPriority()), resource->getVolume())) {
        logMessage("ERROR: SoundManager::createSound Sound can not be queued");
        return 0;
    }
    int32_t slot = 0;
    // The search starts after the last slot used, so a freed handle is reused as late as possible.
    // With mLastSlot 63, k = 1 gives 0, which is skipped because 0 means no sound, and k = 2 gives
    // slot 1. The last step, k = 64, tries mLastSlot itself.
    for (int32_t k = 1; k <= kSlotCount; ++k) {
        const int32_t candidate = (mLastSlot + k) % kSlotCount;
        if (candidate != 0 && !mSlots[candidate]) {
            slot = candidate;
            break;
        }
    }
    if (slot == 0) {
        logMessage("ERROR: SoundManager::createSound Can't play sound");
        return 0;
    }
    // Each occupied slot uses one record, and there are 64 records for 63 usable slots, so the
    // slot search fails before the pool runs out.
    if (mPoolHead < 0) {
        raiseError("VX", "Failed to allocate Sound object on pool", "sound_manager", 155);
    }
    // The link has to be read before the Sound is constructed, because both share the record's
    // memory.
    Record& record = mPool[mPoolHead];
    mPoolHead = record.link;
    --mPoolFree;
    Sound* sound = new (&record.sound) Sound(resource);
    mSlots[slot] = sound;
    sound->play();
    mLastSlot = slot;
    queueSound(sound);
    return slot;
}

// Destroys the sound and puts its record at the head of the free list. The pointer must come from
// mPool: the sound sits at the start of its union, so its address is the record's, and the
// distance from mPool.data() is the index.
void SoundManager::freeRecord(Sound* sound) {
    auto* record = reinterpret_cast<Record*>(sound);
    sound->~Sound();
    // Written only after the destructor has run, since the link overwrites the sound's first
    // bytes.
    record->link = mPoolHead;
    mPoolHead = static_cast<int32_t>(record - mPool.data());
    ++mPoolFree;
}

// With five sounds queued a newcomer must beat the last one strictly; a tie is refused. If all
// have priority 1, the last in line has volume 0.2 and key 0.2, so a newcomer of volume 1.0 gets
// in. A newcomer of priority 0 has key 0 and is refused while the queue is full.
bool SoundManager::canQueueSound(int32_t priority, float volume) {
    ScopedLock lock(mMutex);
    if (mQueue.size() < kMaxQueued) {
        return true;
    }
    return static_cast<float>(priority) * volume > queueKey(mQueue.back());
}

// Uses the sound's current factor, which the queue itself lowers by rank, and not the resource's
// volume. A sound of priority 5 in third place counts 5 * 0.6 = 3, so a new one of priority 4 at
// factor 1.0 goes ahead of it.
float SoundManager::queueKey(const Sound* sound) {
    return static_cast<float>(sound->getResource()->getPriority()) * sound->getVolume();
}

// Orders by falling key. A missing resource compares as equal, which also keeps queueKey from
// following a null pointer.
bool SoundManager::compareQueued(const Sound* left, const Sound* right) {
    if (!left->getResource() || !right->getResource()) {
        return false;
    }
    return queueKey(left) > queueKey(right);
}

int32_t SoundManager::findInQueue(const Sound* sound) const {
    const auto it = std::find(mQueue.begin(), mQueue.end(), sound);
    return it == mQueue.end() ? -1 : static_cast<int32_t>(it - mQueue.begin());
}

void SoundManager::removeFromQueue(const Sound* sound) {
    mQueue.erase(std::remove(mQueue.begin(), mQueue.end(), sound), mQueue.end());
}

// Enters an effect sound, sorts, drops what exceeds five places and sets the volumes by rank.
// Removing the sound first keeps it from standing in the queue twice.
void SoundManager::queueSound(Sound* sound) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || !sound || !sound->getResource() ||
        sound->getResource()->getGroup() != kSoundGroupEffects) {
        return;
    }
    removeFromQueue(sound);
    mQueue.insert(mQueue.begin(), sound);
    // Stable, so that among equal keys the newest stays first.
    std::stable_sort(mQueue.begin(), mQueue.end(), &compareQueued);
    while (mQueue.size() > kMaxQueued) {
        Sound* last = mQueue.back();
        // Has to come before releaseSource, because setVolume does nothing once the source is
        // gone.
        last->setVolume(0.0f);
        // Stays in its slot until updateSounds reaps it.
        last->releaseSource();
        mQueue.pop_back();
    }
    applyQueueVolumes();
}

// Replaces each sound's factor by its rank: 1.0, 0.8, 0.6, 0.4 and 0.2 for five sounds. The next
// sort reads these factors through queueKey, so older sounds lose ground as new ones arrive.
void SoundManager::applyQueueVolumes() {
    float volume = 1.0f;
    for (Sound* sound : mQueue) {
        sound->setVolume(volume);
        volume = static_cast<float>(static_cast<double>(volume) - 0.2);
    }
}

int32_t SoundManager::getSoundIndex(const std::string& fileName) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return 0;
    }
    const auto it = mNames.find(fileName);
    if (it == mNames.end()) {
        return 0;
    }
    const int32_t index = it->second;
    // A name still being loaded by another thread is not there yet.
    if (validIndex(index) && mLoading[index]) {
        return 0;
    }
    // The caller becomes a user of the resource and owes a releaseSound for it.
    if (validIndex(index) && mResources[index]) {
        mResources[index]->addUser();
    }
    return index;
}

int32_t SoundManager::loadSound(const SoundDesc& desc) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || mNames.count(desc.fileName)) {
        return 0;
    }
    int32_t index = 0;
    // Same round-robin search as for slots, with index 0 skipped. An index still loading has a
    // null resource, so mLoading must be tested too.
    for (int32_t k = 1; k <= kResourceCount; ++k) {
        const int32_t candidate = (mLastResource + k) % kResourceCount;
        if (candidate != 0 && !mResources[candidate] && !mLoading[candidate]) {
            index = candidate;
            break;
        }
    }
    if (index == 0) {
        return 0;
    }
    // The index and the name are taken before the mutex is let go, so that a load running at the
    // same time can take neither.
    mLoading[index] = true;
    mNames.emplace(desc.fileName, index);
    mLastResource = index;

    // The file is read without this level of the lock. Until the relock, mLoading makes lookups by
    // name answer 0 and keeps the index from being given away.
    mMutex.unlock();
    auto* resource = new SoundResource(desc);
    resource->addUser();
    mMutex.lock();

    // Both change under the lock, so no thread holding it sees the index as neither loading nor
    // loaded.
    mLoading[index] = false;
    mResources[index] = resource;
    return index;
}

void SoundManager::releaseSoundByName(const std::string& fileName) {
    ScopedLock lock(mMutex);
    if (const auto it = mNames.find(fileName); it != mNames.end()) {
        // The index is passed by value, so it outlives the map entry that unloadSound may erase.
        releaseSound(it->second);
    }
}

void SoundManager::releaseSound(int32_t index) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || !validIndex(index) || !mResources[index]) {
        return;
    }
    mResources[index]->removeUser();
    // The last user's release also cuts off sounds still playing from this resource.
    if (mResources[index]->getUsers() < 1) {
        unloadSound(index);
    }
}

// The slot must be occupied. The sound leaves the queue first, so no dangling pointer stays there,
// and gives up its source before its memory returns to the pool. The remaining queue volumes are
// not raised until the next queueSound.
void SoundManager::destroySound(int32_t slot) {
    Sound* sound = mSlots[slot];
    removeFromQueue(sound);
    sound->releaseSource();
    freeRecord(sound);
    mSlots[slot] = nullptr;
}

// Unloads whatever the user count says; releaseSound is the counted way.
void SoundManager::unloadSound(int32_t index) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || !validIndex(index) || !mResources[index]) {
        return;
    }
    SoundResource* resource = mResources[index];
    // Sounds of this resource must go before it is deleted, as their stop() looks up chunks in it.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (mSlots[slot] && mSlots[slot]->getResource() == resource) {
            destroySound(slot);
        }
    }
    // Each index has a single name, because loadSound refuses known names and reserves a free
    // index, so the search may end at the first match.
    for (auto it = mNames.begin(); it != mNames.end(); ++it) {
        if (it->second == index) {
            mNames.erase(it);
            break;
        }
    }
    delete resource;
    mResources[index] = nullptr;
}

bool SoundManager::loadSoundResources(const std::string& scriptName,
                                      const std::string& packageName) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return false;
    }
    LuaScript script;
    if (!script.loadScript(scriptName, packageName) || !script.openTable("SoundResources")) {
        return false;
    }
    lua_State* state = script.getState();
    lua_pushnil(state);
    // lua_next takes the key from the top of the stack and pushes the next key and its value, so
    // the loop body has to leave the stack as it found it.
    while (lua_next(state, -2) != 0) {
        if (script.openElementTable()) {
            SoundDesc desc;
            float volume = 1.0f;
            int32_t number = 0;
            script.getString("filename", &desc.fileName);
            if (script.getFloat("volume", &volume)) {
                desc.volume = volume;
            }
            if (script.getInt("group", &number)) {
                desc.group = number;
            }
            // A Lua boolean is no number and counts as missing.
            desc.looped = script.getInt("looped", &number) && number != 0;
            if (script.getInt("priority", &number)) {
                desc.priority = number;
            }
            if (!desc.fileName.empty()) {
                // A failed or duplicate entry returns 0 and is passed over; the remaining entries
                // still load.
                loadSound(desc);
            }
            script.closeTable();
        }
        // Drops the value and keeps the key, from which lua_next continues.
        lua_pop(state, 1);
    }
    script.closeTable();
    return true;
}

// Stops the sound but leaves it in its slot; the stopped flag makes isPlaying() false, so
// updateSounds destroys it later. The slot must be occupied.
void SoundManager::stopSlot(int32_t slot) {
    Sound* sound = mSlots[slot];
    if (sound->hasSource()) {
        sound->stop();
        checkOpenALError(__FILE__, __LINE__);
        sound->setStopped(true);
    }
}

int32_t SoundManager::stopSound(int32_t handle) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || !validHandle(handle) || !mSlots[handle]) {
        return 1;
    }
    stopSlot(handle);
    return 0;
}

void SoundManager::stopAllSounds() {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return;
    }
    for (int32_t slot = 1; slot < kSlotCount; ++slot) {
        if (mSlots[slot]) {
            stopSlot(slot);
        }
    }
}

void SoundManager::stopMusic() {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return;
    }
    for (int32_t slot = 1; slot < kSlotCount; ++slot) {
        if (mSlots[slot] && mSlots[slot]->getResource()->getGroup() == kSoundGroupMusic) {
            stopSlot(slot);
        }
    }
}

// For a queued effect sound this factor lasts until applyQueueVolumes next sets it by rank.
int32_t SoundManager::setSoundVolume(int32_t handle, float volume) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || !validHandle(handle) || !mSlots[handle]) {
        return 1;
    }
    mSlots[handle]->setVolume(volume);
    return 0;
}

bool SoundManager::isSoundPlaying(int32_t handle) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady || !validHandle(handle) || !mSlots[handle]) {
        return false;
    }
    return mSlots[handle]->isPlaying();
}

void SoundManager::setSoundsVolume(float volume) {
    setGroupVolume(kSoundGroupEffects, volume);
}

void SoundManager::setMusicVolume(float volume) {
    setGroupVolume(kSoundGroupMusic, volume);
}

void SoundManager::setAmbientVolume(float volume) {
    setGroupVolume(kSoundGroupAmbient, volume);
}

float SoundManager::getGroupVolume(int32_t group) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return 0.0f;
    }
    return group >= 0 && group <= 2 ? mGroupVolumes[group] : 1.0f;
}

void SoundManager::setGroupVolume(int32_t group, float volume) {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return;
    }
    // Any other group stores nothing and only re-applies.
    if (group >= 0 && group <= 2) {
        mGroupVolumes[group] = volume;
    }
    reapplyVolumes();
}

void SoundManager::reapplyVolumes() {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return;
    }
    for (Sound* sound : mSlots) {
        if (sound) {
            // The factor stays as it is; setting it again makes the sound recompute its gain from
            // the new group volume.
            sound->setVolume(sound->getVolume());
        }
    }
}

void SoundManager::update() {
    ScopedLock lock(mMutex);
    if (!mDeviceReady) {
        return;
    }
    updateListenerGain();
    updateSounds();
}

void SoundManager::updateListenerGain() {
    ScopedLock lock(mMutex);
    if (mDeviceReady && getApplicationHost()) {
        mDevice.updateListenerGain();
    }
}

// Walks the slots and not the queue, so destroySound may remove queue entries during the loop.
void SoundManager::updateSounds() {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        Sound* sound = mSlots[slot];
        if (!sound) {
            continue;
        }
        // A new sound lives at least six updates, whatever its source reports.
        if (sound->getUpdateCount() <= 5 || (sound->isPlaying() && sound->hasSource())) {
            sound->update();
            // Counts 0 to 5 cover the first six updates; the cap at 10 keeps the counter from
            // growing while staying above that limit.
            sound->setUpdateCount(std::min(sound->getUpdateCount() + 1, 10u));
        } else {
            destroySound(slot);
        }
    }
}

} // namespace VX
