// Sound scene nodes: starting, stopping and fading the node's sound from its key frames.
#include "animationeditor/sound_scene_node.h"

#include "animationeditor/binary_stream.h"
#include "core/log_system.h"
#include "core/mutex.h"
#include "sound_system/sound_desc.h"
#include "sound_system/sound_manager.h"
#include "sound_system/sound_resource.h"

#include <memory>

namespace AE {

namespace {

// The result can be null, so callers test it before use.
VX::SoundManager* sounds() { return VX::SoundManager::getSingletonPtr(); }

} // namespace

SoundSceneNode::SoundSceneNode() { bindSoundParameters(); }

SoundSceneNode::SoundSceneNode(const SoundSceneNode& source, ISceneNode* parent)
    : ISceneNode(source, parent),
      mPlay(source.mPlay),
      mVolume(source.mVolume),
      mSoundGroup(source.mSoundGroup),
      mFading(source.mFading),
      mPriority(source.mPriority)
{
    // The bindings refer to members by address, so the copy has to bind its own mPlay and mVolume.
    bindSoundParameters();
    // An index of 0 or below means the source holds no resource, and the copy then keeps its
    // initial index of -1.
    if (source.mSoundIndex > 0)
        takeResource();
}

SoundSceneNode::~SoundSceneNode()
{
    if (VX::SoundManager* manager = sounds()) {
        // The sound is stopped before its resource is released, the same order as in setPriority
        // and load.
        if (mSoundHandle)
            manager->stopSound(mSoundHandle);
        manager->releaseSound(mSoundIndex);
    }
}

void SoundSceneNode::bindSoundParameters()
{
    mAnimation->bindParameter("play", &mPlay, false);
    mAnimation->bindParameter<float>("volume", &mVolume);
}

int SoundSceneNode::getType() const { return kSound; }

ISceneNode* SoundSceneNode::clone(ISceneNode* parent) const { return new SoundSceneNode(*this, parent); }

bool SoundSceneNode::hitTest(float, float) { return false; }

void SoundSceneNode::takeResource()
{
    VX::SoundManager* manager = sounds();
    if (!manager)
        return;
    mSoundIndex = manager->getSoundIndex(mFileName);
    // Index 0 means the manager does not know the name yet, so the sound is loaded.
    if (mSoundIndex == 0) {
        VX::SoundDesc desc;
        desc.fileName = mFileName;
        desc.group = mSoundGroup;
        // Volume and looping are neutral here because updateDerived sets them from the node when
        // it starts the sound.
        desc.volume = 1.0f;
        desc.looped = false;
        desc.priority = mPriority;
        mSoundIndex = manager->loadSound(desc);
    }
}

void SoundSceneNode::setSound(const std::string& name, std::int32_t group)
{
    mSoundGroup = group;
    mFileName = name;
    takeResource();
}

void SoundSceneNode::setPriority(std::int32_t priority)
{
    mPriority = priority;
    // The old resource is stopped and released before it is taken again, which keeps the node at
    // one user.
    stopHandle();
    if (VX::SoundManager* manager = sounds())
        manager->releaseSound(mSoundIndex);
    takeResource();
}

// Unlike silence, this does not ask whether the sound still plays and leaves mPlay alone, so a
// playing, enabled node with mPlay set starts a new sound at its next update.
void SoundSceneNode::stopHandle()
{
    if (mSoundHandle)
        if (VX::SoundManager* manager = sounds())
            manager->stopSound(mSoundHandle);
    mSoundHandle = 0;
}

void SoundSceneNode::updateDerived(float dt)
{
    // The base call comes first because it computes the mWorldColor that fading reads.
    ISceneNode::updateDerived(dt);
    VX::SoundManager* manager = sounds();
    if (!manager)
        return;
    float volume = mVolume;
    // With a volume of 0.5 and a world alpha of 128, the sound plays at about 0.25.
    if (mFading)
        volume *= float(mWorldColor.a()) / 255.0f;
    if (!mPlaying || !mEnabled) {
        silence();
        return;
    }
    // The volume is sent at each update while a handle is held, so volume keys and fades act on a
    // sound already started.
    if (mSoundHandle)
        manager->setSoundVolume(mSoundHandle, volume);
    // The handle works as a latch: while it is non-zero, no second sound starts. If
    // playSoundByIndex returns 0, the next update tries again.
    if (mPlay != 0 && !mSoundHandle) {
        mSoundHandle = manager->playSoundByIndex(mSoundIndex);
        manager->setSoundVolume(mSoundHandle, volume);
        {
            // The manager's mutex is held from the lookup until setLooped is done, so the resource
            // pointer is used only under the lock. Valid indexes run from 1 to kResourceCount - 1.
            VX::ScopedLock lock(manager->getMutex());
            if (manager->isDeviceReady() && mSoundIndex >= 1 && mSoundIndex < VX::SoundManager::kResourceCount)
                if (VX::SoundResource* resource = manager->getResource(mSoundIndex))
                    resource->setLooped(mLooped);
        }
        VX::logMessage("SoundSceneNode::updateDerived, createAndPlay(mID %i); handle = %i B ", mSoundIndex,
                       mSoundHandle);
    }
    if (mPlay == 0 && mSoundHandle) {
        VX::logMessage("SoundSceneNode::updateDerived, stop(mHandle %i); A", mSoundHandle);
        manager->stopSound(mSoundHandle);
        mSoundHandle = 0;
    }
}

// The tree runs updateDerived on enabled nodes only, so the disabled case comes here.
void SoundSceneNode::updateDisabled() { silence(); }

// A sound that has already ended keeps its handle and mPlay, so resuming the node does not start
// it again. After a sound is cut off here, mPlay must become non-zero again before a new one
// starts.
void SoundSceneNode::silence()
{
    VX::SoundManager* manager = sounds();
    if (manager && mSoundHandle && manager->isSoundPlaying(mSoundHandle)) {
        VX::logMessage("SoundSceneNode::updateDerived, stop(mHandle %i); C ", mSoundHandle);
        manager->stopSound(mSoundHandle);
        mPlay = 0;
        mSoundHandle = 0;
    }
}

void SoundSceneNode::setPlaying(bool playing, bool recursive)
{
    // Clearing the handle here means the next updateDerived finds nothing to silence, so mPlay
    // survives the pause and resuming starts the sound anew.
    if (!playing)
        stopHandle();
    ISceneNode::setPlaying(playing, recursive);
}

void SoundSceneNode::stopDerived()
{
    VX::SoundManager* manager = sounds();
    if (manager && mSoundHandle && manager->isSoundPlaying(mSoundHandle)) {
        manager->stopSound(mSoundHandle);
        VX::logMessage("SoundSceneNode::stopDerived, stop(mHandle %i); ", mSoundHandle);
        mPlay = 0;
    }
    // The handle is dropped even when the sound had ended by itself, which lets the next play
    // start it again; mPlay is reset only if the sound was cut off.
    mSoundHandle = 0;
}

// ---- Key frames

void SoundSceneNode::writeSoundKeyFrame(int frame, std::int32_t play, float volume)
{
    const int k = keyIndexAdding(frame);
    SceneNodeAnimation& a = *mAnimation;
    a.getKeyValue<std::int32_t>("play", k) = play;
    a.getKeyValue<float>("volume", k) = volume;
    a.getKeyValue<VX::Color>("color", k) = mColor;
    a.getKeyValue<float>("scaleX", k) = 1.0f;
    a.getKeyValue<float>("scaleY", k) = 1.0f;
    writeShearKeys(k, mShear);
}

void SoundSceneNode::setKeyFrame(int frame) { writeSoundKeyFrame(frame, mPlay, mVolume); }

void SoundSceneNode::setKeyFrameData(int frame, const IFrameData& data)
{
    ISceneNode::setKeyFrameData(frame, data);
    // The node's live values are passed along with the frame data, and the callback stores
    // whichever set storeKindValues hands it.
    SoundFrameData current;
    current.play = mPlay;
    current.volume = mVolume;
    storeKindValues(*this, frame, data, current, [this](int k, const SoundFrameData& v) {
        mAnimation->getKeyValue<std::int32_t>("play", k) = v.play;
        mAnimation->getKeyValue<float>("volume", k) = v.volume;
    });
}

void SoundSceneNode::insertKeyFrame(int frame)
{
    if (isKeyFrame(frame))
        return;
    // The play value comes from the current key where there is one, because silence and
    // stopDerived may have set mPlay to 0. The volume is the live one.
    const std::int32_t play = mAnimation->getKeyFrames().empty() ? mPlay : getCurrentKeyValue<std::int32_t>("play");
    writeSoundKeyFrame(frame, play, mVolume);
}

void SoundSceneNode::copyKeyFrame(int from, int to)
{
    // An existing target key is never overwritten. Only play and volume come from the source key;
    // colour and shear are the node's current ones.
    if (isKeyFrame(to) || !isKeyFrame(from))
        return;
    const int k = mAnimation->findKeyFrame(std::uint32_t(from));
    writeSoundKeyFrame(to, mAnimation->getKeyValue<std::int32_t>("play", k), mAnimation->getKeyValue<float>("volume", k));
}

IFrameData* SoundSceneNode::createFrameData(int frame, bool world)
{
    return makeFrameData<SoundFrameData>(*this, frame, world);
}

void SoundFrameData::capture(ISceneNode& node, int frame, bool world)
{
    // The base part is captured first; play and volume are then read from the key at this frame,
    // not from the node's live members.
    IFrameData::capture(node, frame, world);
    SceneNodeAnimation& a = node.getAnimation();
    const int k = a.findKeyFrame(std::uint32_t(frame));
    play = a.getKeyValue<std::int32_t>("play", k);
    volume = a.getKeyValue<float>("volume", k);
}

// ---- Snapshots and stream

ISceneNodeData* SoundSceneNode::createNodeData(bool world) const
{
    return makeNodeData<SoundSceneNodeData>(*this, world);
}

void SoundSceneNode::fillNodeData(ISceneNodeData* data, bool world) const
{
    ISceneNode::fillNodeData(data, world);
    // Data of another kind receives only the base values.
    if (auto* sound = dynamic_cast<SoundSceneNodeData*>(data)) {
        sound->play = mPlay;
        sound->volume = mVolume;
        sound->soundGroup = mSoundGroup;
    }
}

void SoundSceneNode::applyNodeData(const ISceneNodeData& data)
{
    ISceneNode::applyNodeData(data);
    if (const auto* sound = dynamic_cast<const SoundSceneNodeData*>(&data)) {
        mPlay = sound->play;
        mVolume = sound->volume;
        // Only the number is stored; the resource is not taken again, so the group matters at the
        // next load of the sound.
        mSoundGroup = sound->soundGroup;
    }
}

// The order and width of the fields must match load, which is why the flag is written as one byte.
void SoundSceneNode::save(IBinaryStream& stream, bool world) const
{
    ISceneNode::save(stream, world);
    stream.writeValue(mPlay);
    stream.writeValue(mVolume);
    stream.writeValue(mSoundGroup);
    stream.writeValue(std::uint8_t(mFading));
}

void SoundSceneNode::load(IBinaryStream& stream)
{
    ISceneNode::load(stream);
    stream.readValue(mPlay);
    stream.readValue(mVolume);
    stream.readValue(mSoundGroup);
    std::uint8_t fading = 0;
    stream.readValue(fading);
    mFading = fading != 0;
    // The resource held before goes back first.
    if (VX::SoundManager* manager = sounds()) {
        stopHandle();
        manager->releaseSound(mSoundIndex);
    }
    // The priority is not part of the stream. It is reset before setSound, because takeResource
    // passes it on when it loads the sound.
    mPriority = 0;
    setSound(mFileName, mSoundGroup);
}

} // namespace AE
