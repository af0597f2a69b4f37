#pragma once
// The scene node that plays one sound resource in step with its scene: its "play" key frames start
// and stop the sound, its "volume" key frames set the volume, and with fading on the volume also
// follows the node's world alpha, so fading a scene out fades its sounds. It draws nothing.
//
// A sound starts at the first update in which the node plays, is enabled and "play" is non-zero; a
// sound that ended by itself starts again only after "play" went to 0 and back (the handle is kept).
// Ownership: the node holds one user of its sound resource until its destructor.
// Threads: main thread; the sound manager locks itself.
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_data.h"

#include <cstdint>
#include <string>

namespace AE {

class SoundFrameData : public IFrameData {
public:
    void capture(ISceneNode& node, int frame, bool world) override;

    std::int32_t play = 0;
    float volume = 0.0f;
};

class SoundSceneNodeData : public ISceneNodeData {
public:
    std::int32_t play = 0;
    float volume = 0.0f;
    std::int32_t soundGroup = 0;
};

class SoundSceneNode : public ISceneNode {
public:
    SoundSceneNode();
    // The copy shares the source's resource (one more user) and starts without a sound.
    SoundSceneNode(const SoundSceneNode& source, ISceneNode* parent);
    ~SoundSceneNode() override;

    int getType() const override;
    void updateDerived(float dt) override;
    // Pausing stops the sound.
    void setPlaying(bool playing, bool recursive) override;
    bool hitTest(float x, float y) override;
    void setKeyFrame(int frame) override;
    void setKeyFrameData(int frame, const IFrameData& data) override;
    ISceneNode* clone(ISceneNode* parent) const override;
    void copyKeyFrame(int from, int to) override;
    void insertKeyFrame(int frame) override;
    IFrameData* createFrameData(int frame, bool world) override;
    void applyNodeData(const ISceneNodeData& data) override;
    ISceneNodeData* createNodeData(bool world) const override;
    void fillNodeData(ISceneNodeData* data, bool world) const override;
    // Silences the sound and resets play.
    void stopDerived() override;
    void save(IBinaryStream& stream, bool world) const override;
    void load(IBinaryStream& stream) override;

    // The resource `name` (listed in the sound table, else loaded with the node's priority) in group.
    void setSound(const std::string& name, std::int32_t group);
    // Takes the resource again with this priority (it matters when the node loads the resource).
    void setPriority(std::int32_t priority);
    // "play", "volume", the current colour, scale 1 and the node's shear into a key frame.
    void writeSoundKeyFrame(int frame, std::int32_t play, float volume);

    std::int32_t getPlay() const { return mPlay; }
    void setPlay(std::int32_t play) { mPlay = play; }
    float getVolume() const { return mVolume; }
    void setVolume(float volume) { mVolume = volume; }
    bool getFading() const { return mFading; }
    void setFading(bool fading) { mFading = fading; }
    std::int32_t getSoundIndex() const { return mSoundIndex; }
    std::int32_t getSoundHandle() const { return mSoundHandle; }
    std::int32_t getSoundGroup() const { return mSoundGroup; }
    std::int32_t getPriority() const { return mPriority; }

protected:
    // A disabled node's sound stops at the next update.
    void updateDisabled() override;

private:
    void bindSoundParameters();
    // Stops a sound that plays, with play back to 0.
    void silence();
    void takeResource();
    void stopHandle();

    std::int32_t mPlay = 0;
    float mVolume = 1.0f;
    std::int32_t mSoundIndex = -1;
    std::int32_t mSoundHandle = 0;
    std::int32_t mSoundGroup = 0;
    bool mFading = false;
    std::int32_t mPriority = 0;
};

} // namespace AE
