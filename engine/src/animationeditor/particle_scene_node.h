#pragma once
// The scene node that owns one particle effect and places it at the node's world position. The
// timeline animates its emission coefficient and whether it runs ("play"); the node advances the
// effect while the scene plays and draws its emitters in the scene's depth order, optionally masked
// by the stencil of sprite ancestors or into the distortion map. Rotation and scale do not reach the
// effect; the world alpha does from scene format 1 on.
//
// The first particle node constructed switches the particle system's own update of handed-out
// effects off for good: from then on every owner advances its effects itself.
// Ownership: the effect belongs to the node until its destructor hands it back.
// Threads: main thread (a loading job builds its tree alone).
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_data.h"

#include <cstdint>
#include <string>

namespace VX {
class ParticleFX;
}

namespace AE {

class ParticleFrameData : public IFrameData {
public:
    void capture(ISceneNode& node, int frame, bool world) override;

    float emitCoef = 0.0f;
    std::int32_t play = 0;
};

class ParticleSceneNodeData : public ISceneNodeData {
public:
    float emitCoef = 0.0f;
    std::int32_t play = 0;
    bool stencil = false;
    bool distortion = false;
};

class ParticleSceneNode : public ISceneNode {
public:
    ParticleSceneNode();
    // A new effect instance of the same description.
    ParticleSceneNode(const ParticleSceneNode& source, ISceneNode* parent);
    ~ParticleSceneNode() override;

    int getType() const override;
    // Runs the effect while play is set; advances it while the node plays and is enabled.
    void updateDerived(float dt) override;
    // Only store the value: the effect is never rotated or scaled.
    void setRotation(float degrees) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    bool hitTest(float x, float y) override;
    // Always 64 x 64.
    VX::Vector2<float> getSize() const override;
    void setKeyFrame(int frame) override;
    void setKeyFrameData(int frame, const IFrameData& data) override;
    // The effect restarts and is advanced by t in one step.
    void setTime(float seconds, bool recursive) override;
    ISceneNode* clone(ISceneNode* parent) const override;
    void copyKeyFrame(int from, int to) override;
    void insertKeyFrame(int frame) override;
    IFrameData* createFrameData(int frame, bool world) override;
    void applyNodeData(const ISceneNodeData& data) override;
    ISceneNodeData* createNodeData(bool world) const override;
    void fillNodeData(ISceneNodeData* data, bool world) const override;
    void save(IBinaryStream& stream, bool world) const override;
    void load(IBinaryStream& stream) override;
    void draw() override;

    // Position, depth, emission, pivot and play of a key frame (added when missing); scale 1 and
    // the node's shear.
    virtual void writeKeyFrameValues(float posX, float posY, float posZ, float emitCoef, float pivotX, float pivotY,
                                     std::int32_t play, int frame);
    virtual void setKeyFrameValues(int frame);

    // Hands the current effect back and takes an instance of `name`; false when there is none.
    bool setEffect(const std::string& name);
    VX::ParticleFX* getEffect() const { return mEffect; }
    float getEmitCoef() const { return mEmitCoef; }
    void setEmitCoef(float coef) { mEmitCoef = coef; }
    std::int32_t getPlay() const { return mPlay; }
    void setPlay(std::int32_t play) { mPlay = play; }
    bool getStencil() const { return mStencil; }
    void setStencil(bool stencil) { mStencil = stencil; }
    bool getDistortion() const { return mDistortion; }
    void setDistortion(bool distortion) { mDistortion = distortion; }

private:
    void bindParticleParameters();
    void releaseEffect();

    VX::ParticleFX* mEffect = nullptr;
    float mEmitCoef = 1.0f;
    std::int32_t mPlay = 1;
    bool mStencil = false;
    bool mDistortion = false;
};

} // namespace AE
