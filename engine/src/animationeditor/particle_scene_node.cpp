// Particle scene nodes: the effect's run, restart and drawing, and the node's key frames.
#include "animationeditor/particle_scene_node.h"

#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_format.h"
#include "animationeditor/sprite_scene_node.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/render_system.h"

#include <memory>

namespace AE {

// Runs a particle effect as part of the scene tree. A node owns at most one effect, made by name
// through the particle system, and without one it stays in the tree but draws nothing. The
// constructor turns the system's autoUpdate off; updateDerived passes the time on instead, and
// withholds it while the node is paused or disabled. The animation is bound to the members for
// emitCoef and play, which draw and updateDerived hand on to the effect. Key frames, snapshots and
// the stream carry both values beside those of the base node.
ParticleSceneNode::ParticleSceneNode()
{
    bindParticleParameters();
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        particles->autoUpdate = false;
}

ParticleSceneNode::ParticleSceneNode(const ParticleSceneNode& source, ISceneNode* parent)
    : ISceneNode(source, parent),
      mEmitCoef(source.mEmitCoef),
      mPlay(source.mPlay != 0 ? 1 : 0),
      mStencil(source.mStencil),
      mDistortion(source.mDistortion)
{
    // The copy makes an effect of its own instead of taking the source's pointer: each node
    // releases its effect when destroyed, and a shared one would be released twice.
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        mEffect = particles->createFX(mFileName, false);
    if (mEffect)
        mEffect->mPosition = mWorldPosition;
    // The binding holds addresses of members, so the copy has to bind its own; the source's would
    // tie this animation to another node.
    bindParticleParameters();
}

ParticleSceneNode::~ParticleSceneNode() { releaseEffect(); }

void ParticleSceneNode::bindParticleParameters()
{
    mAnimation->bindParameter<float>("emitCoef", &mEmitCoef);
    mAnimation->bindParameter("play", &mPlay, false);
}

void ParticleSceneNode::releaseEffect()
{
    // Without a particle system the pointer is merely dropped. Clearing it makes a repeated call
    // do nothing.
    if (mEffect)
        if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(mEffect);
    mEffect = nullptr;
}

bool ParticleSceneNode::setEffect(const std::string& name)
{
    releaseEffect();
    // Not fatal: an effect that cannot be made leaves a node without effect (and the loader says so).
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        mEffect = particles->createFX(name, false);
    // The name is kept even when no effect could be made. It may be mFileName itself, as in load,
    // and assigning a string to itself leaves it unchanged.
    mFileName = name;
    return mEffect != nullptr;
}

int ParticleSceneNode::getType() const { return kParticle; }

ISceneNode* ParticleSceneNode::clone(ISceneNode* parent) const { return new ParticleSceneNode(*this, parent); }

// These three setters change just the field, without the base call. draw takes only the
// translation out of the world matrix, so rotation and scale do not reach the effect there.
void ParticleSceneNode::setRotation(float degrees) { mRotation = degrees; }
void ParticleSceneNode::setScaleX(float scale) { mScaleX = scale; }
void ParticleSceneNode::setScaleY(float scale) { mScaleY = scale; }

bool ParticleSceneNode::hitTest(float, float) { return false; }

VX::Vector2<float> ParticleSceneNode::getSize() const { return VX::Vector2<float>(64.0f, 64.0f); }

void ParticleSceneNode::updateDerived(float dt)
{
    ISceneNode::updateDerived(dt);
    if (!mEffect)
        return;
    // play sets mActive even on a paused or disabled node, while time passes only for an enabled
    // and playing one.
    mEffect->mActive = mPlay != 0;
    if (mEnabled && mPlaying)
        mEffect->update(dt);
}

void ParticleSceneNode::setTime(float seconds, bool recursive)
{
    ISceneNode::setTime(seconds, recursive);
    if (!mEffect)
        return;
    // The effect is built up again from its start, so the time counts from the restart and not
    // from where the effect was. For 2.5 seconds it gets a single update of 2.5, even when the
    // node is paused or disabled.
    mEffect->restart();
    mEffect->update(seconds);
}

void ParticleSceneNode::draw()
{
    if (!mEffect || !mEnabled)
        return;
    // Both early exits come before the mask and distortion calls, so no begin is left without its
    // end. In format version 0 the node's alpha is ignored: an alpha of 1 stops the drawing in
    // other versions but not there.
    if (sceneFormatVersion != 0 && mWorldColor.a() < 2)
        return;
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    if (mStencil)
        SpriteSceneNode::beginAncestorMasks(*this);
    if (mDistortion)
        render->beginDistortion();
    applyCameraView();
    mEffect->mPosition = VX::Vector2<float>(mWorldMatrix.m20, mWorldMatrix.m21);
    // The 0 to 255 alpha becomes a fraction: 51 gives 51 / 255 = 0.2.
    if (sceneFormatVersion > 0)
        mEffect->setAlpha(float(mWorldColor.a()) / 255.0f);
    for (VX::ParticleEmitter* emitter : mEffect->mParticleEmitters) {
        // Handed over before each draw, so an animated mEmitCoef counts in the same frame.
        emitter->setEmitCoef(mEmitCoef);
        emitter->draw(mEffect->mPosition);
    }
    if (mStencil)
        SpriteSceneNode::endAncestorMasks();
    if (mDistortion)
        render->endDistortion();
}

// ---- Key frames

void ParticleSceneNode::writeKeyFrameValues(float posX, float posY, float posZ, float emitCoef, float pivotX,
                                            float pivotY, std::int32_t play, int frame)
{
    const int k = keyIndexAdding(frame);
    SceneNodeAnimation& a = *mAnimation;
    a.getKeyValue<float>("posX", k) = posX;
    a.getKeyValue<float>("posY", k) = posY;
    a.getKeyValue<float>("emitCoef", k) = emitCoef;
    a.getKeyValue<VX::Vector2<float>>("pivotPoint", k) = VX::Vector2<float>(pivotX, pivotY);
    a.getKeyValue<float>("posZ", k) = posZ;
    a.getKeyValue<std::int32_t>("play", k) = play;
    // The scale keys are fixed at 1, whatever mScaleX and mScaleY hold.
    a.getKeyValue<float>("scaleX", k) = 1.0f;
    a.getKeyValue<float>("scaleY", k) = 1.0f;
    writeShearKeys(k, mShear);
}

void ParticleSceneNode::setKeyFrameValues(int frame)
{
    writeKeyFrameValues(mPosX, mPosY, mPosZ, mEmitCoef, mPivot.x, mPivot.y, mPlay, frame);
}

void ParticleSceneNode::setKeyFrame(int frame)
{
    ISceneNode::setKeyFrame(frame);
    // Runs after the base call so that the values written here are the ones that stay, among them
    // the scale of 1.
    setKeyFrameValues(frame);
}

void ParticleSceneNode::setKeyFrameData(int frame, const IFrameData& data)
{
    ISceneNode::setKeyFrameData(frame, data);
    ParticleFrameData current;
    current.emitCoef = mEmitCoef;
    current.play = mPlay;
    storeKindValues(*this, frame, data, current, [this](int k, const ParticleFrameData& v) {
        mAnimation->getKeyValue<float>("emitCoef", k) = v.emitCoef;
        mAnimation->getKeyValue<std::int32_t>("play", k) = v.play;
    });
}

void ParticleSceneNode::insertKeyFrame(int frame)
{
    if (isKeyFrame(frame))
        return;
    // Without key frames there is no key value to read, so the member supplies play. The value is
    // fetched before writeKeyFrameValues adds the new key.
    const std::int32_t play = mAnimation->getKeyFrames().empty() ? mPlay : getCurrentKeyValue<std::int32_t>("play");
    writeKeyFrameValues(mPosX, mPosY, mPosZ, mEmitCoef, mPivot.x, mPivot.y, play, frame);
}

void ParticleSceneNode::copyKeyFrame(int from, int to)
{
    // An existing target is not overwritten, which also covers from equal to to. The source must
    // be a key frame because capture reads the values at that key's index.
    if (isKeyFrame(to) || !isKeyFrame(from))
        return;
    std::unique_ptr<IFrameData> record(createFrameData(from, false));
    // createFrameData of this class makes a ParticleFrameData, which is what permits the
    // static_cast. The record is owned here and deleted on return.
    const auto& v = static_cast<const ParticleFrameData&>(*record);
    writeKeyFrameValues(v.position.x, v.position.y, v.posZ, v.emitCoef, v.pivot.x, v.pivot.y, v.play, to);
}

IFrameData* ParticleSceneNode::createFrameData(int frame, bool world)
{
    return makeFrameData<ParticleFrameData>(*this, frame, world);
}

void ParticleFrameData::capture(ISceneNode& node, int frame, bool world)
{
    IFrameData::capture(node, frame, world);
    SceneNodeAnimation& a = node.getAnimation();
    // The index is used without a test, so the caller has to pass a frame that is a key frame.
    const int k = a.findKeyFrame(std::uint32_t(frame));
    emitCoef = a.getKeyValue<float>("emitCoef", k);
    play = a.getKeyValue<std::int32_t>("play", k);
}

// ---- Snapshots and stream

ISceneNodeData* ParticleSceneNode::createNodeData(bool world) const
{
    return makeNodeData<ParticleSceneNodeData>(*this, world);
}

void ParticleSceneNode::fillNodeData(ISceneNodeData* data, bool world) const
{
    ISceneNode::fillNodeData(data, world);
    if (auto* particle = dynamic_cast<ParticleSceneNodeData*>(data)) {
        particle->emitCoef = mEmitCoef;
        particle->play = mPlay;
        particle->stencil = mStencil;
        particle->distortion = mDistortion;
    }
}

void ParticleSceneNode::applyNodeData(const ISceneNodeData& data)
{
    ISceneNode::applyNodeData(data);
    if (const auto* particle = dynamic_cast<const ParticleSceneNodeData*>(&data)) {
        // Setting the members is enough: updateDerived carries play to the effect, and draw reads
        // the other three when it next runs.
        mEmitCoef = particle->emitCoef;
        mPlay = particle->play;
        mStencil = particle->stencil;
        mDistortion = particle->distortion;
    }
}

void ParticleSceneNode::save(IBinaryStream& stream, bool world) const
{
    ISceneNode::save(stream, world);
    stream.writeValue(mEmitCoef);
    stream.writeValue(mPlay);
    stream.writeValue(std::uint8_t(mStencil));
    stream.writeValue(std::uint8_t(mDistortion));
}

void ParticleSceneNode::load(IBinaryStream& stream)
{
    ISceneNode::load(stream);
    stream.readValue(mEmitCoef);
    stream.readValue(mPlay);
    std::uint8_t flag = 0;
    stream.readValue(flag);
    mStencil = flag != 0;
    // A stream that has run out stores 0 in flag, so the stencil value read before cannot carry
    // over into the distortion.
    stream.readValue(flag);
    mDistortion = flag != 0;
    // This comes last because the effect is made from the file name, which has to be in place
    // first. The result is not checked: when no effect can be made, the node stays loaded without
    // one.
    setEffect(mFileName);
}

} // namespace AE
