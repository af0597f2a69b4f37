// Sprite scene nodes: frame rectangles, key frames, copies, snapshots, stream, drawing and hit tests.
#include "animationeditor/sprite_scene_node.h"

#include "animationeditor/binary_stream.h"
#include "core/file_system.h"
#include "render/animation.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

namespace AE {

namespace {

// The stencil mask the scene drawing wrote last; cleared at the start of every AE::drawScene.
SpriteSceneNode* gRememberedMask = nullptr;

// Null while no sprite manager exists. The places that destroy a sprite check for that, while
// those that create one need the manager to be there.
VX::SpriteManager<VX::Sprite>* spriteManager() { return VX::SpriteManager<VX::Sprite>::getSingletonPtr(); }

// Shifts all four edges alike, so the size is kept: (64, 0, 128, 64) moved by (10, 0) gives (74,
// 0, 138, 64).
VX::Rect moved(const VX::Rect& r, const VX::Vector2<float>& by)
{
    return VX::Rect(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

} // namespace

SpriteSceneNode::SpriteSceneNode()
{
    mSprite = spriteManager()->createSpriteFromTexture(nullptr);
    makeFrameAnimation();
    // The frame index starts without interpolation; updateDerived sets the flag from
    // mAnimFrameIndex afterwards.
    bindSpriteParameters(false);
}

SpriteSceneNode::SpriteSceneNode(const SpriteSceneNode& source, ISceneNode* parent)
    : ISceneNode(source, parent),
      mBlendMode(source.mBlendMode),
      mDistortion(source.mDistortion),
      mAnimFrameIndex(source.mAnimFrameIndex),
      mStencilMode(source.mStencilMode)
{
    // Has to come before mSrcRect is copied: a sprite taken from a table sets mSrcRect to its own
    // rectangle, which would overwrite the source's.
    remakeSprite();
    mSrcRect = source.mSrcRect;
    // Bindings are pointers to members, so the copy must bind its own and cannot share the
    // source's.
    bindSpriteParameters(mAnimFrameIndex);
    // addFrameRect writes into this animation, so it must exist before the loop. The loop reads
    // the source's mFrameList by rectangle index and so needs one number for each rectangle.
    makeFrameAnimation();
    for (std::size_t i = 0; i < source.getFrameCount(); ++i)
        addFrameRect(source.getFrameRect(i), source.mFrameList[i]);
}

SpriteSceneNode::~SpriteSceneNode()
{
    // The animation holds a pointer to mSrcRect, so it goes while that member still exists.
    mFrameAnimation.reset();
    mFrameList.clear();
    if (mSprite && spriteManager())
        spriteManager()->destroySprite(mSprite);
    // Without this, a later node allocated at the same address would pass for the mask already in
    // the stencil, and draw would not write its own.
    if (gRememberedMask == this)
        gRememberedMask = nullptr;
}

// The animation serves as an indexed list of rectangles. It binds the address of mSrcRect, so it
// belongs to this one node and cannot be handed to another.
void SpriteSceneNode::makeFrameAnimation()
{
    mFrameAnimation = std::make_unique<VX::Animation>();
    mFrameAnimation->bindParameter<VX::Rect>("srcRect", &mSrcRect);
}

void SpriteSceneNode::bindSpriteParameters(bool frameIndexInterpolates)
{
    mAnimation->bindParameter("blendMode", &mBlendMode, false);
    mAnimation->bindParameter("frameIndex", &mFrameIndex, frameIndexInterpolates);
    mAnimation->bindParameter<bool>("animFrameIndex", &mAnimFrameIndex);
    mAnimation->bindParameter<VX::Vector2<float>>("texPos", &mTexPos);
    // Points at the flag inside mAnimation. updateDerived writes mAnimFrameIndex through it, so a
    // keyed change of that value also switches the interpolation of the frame index. Needs
    // mAnimation and the "frameIndex" binding above.
    mFrameIndexInterpolation = mAnimation->getInterpolateFlag<std::int32_t>("frameIndex");
}

int SpriteSceneNode::getType() const { return kSprite; }

ISceneNode* SpriteSceneNode::clone(ISceneNode* parent) const { return new SpriteSceneNode(*this, parent); }

std::size_t SpriteSceneNode::getFrameCount() const { return mFrameAnimation->getFrameCount(); }

// The index must be below getFrameCount(); it is not checked here, so callers compare first, as
// updateDerived does.
VX::Rect SpriteSceneNode::getFrameRect(std::size_t index) const
{
    return mFrameAnimation->getKeyValue<VX::Rect>("srcRect", unsigned(index));
}

// Adds one key and one number together, which keeps mFrameList parallel to the rectangles. Frames
// 2, 4 and 6 of a sheet get indices 0, 1 and 2 here, with 2, 4 and 6 in mFrameList. All keys take
// time 0 because they are addressed by index.
void SpriteSceneNode::addFrameRect(const VX::Rect& rect, std::int32_t number)
{
    mFrameAnimation->addFrame(0.0f);
    mFrameAnimation->getKeyValue<VX::Rect>("srcRect", mFrameAnimation->getFrameCount() - 1) = rect;
    mFrameList.push_back(number);
}

void SpriteSceneNode::takeFirstRect() { mSrcRect = mSprite ? mSprite->getSrcRect() : VX::Rect(); }

// Takes ownership of the argument. It must not be the sprite the node already holds, since that
// one is destroyed first. With null, mSrcRect keeps its last value.
void SpriteSceneNode::setSprite(VX::Sprite* sprite)
{
    if (mSprite && spriteManager())
        spriteManager()->destroySprite(mSprite);
    mSprite = sprite;
    if (mSprite)
        takeFirstRect();
}

// Needs an existing sprite, as mSprite is used unchecked. The name is kept so that remakeSprite
// can load the same texture for a copy.
void SpriteSceneNode::setTexture(const std::string& name)
{
    mSprite->loadTexture(name, "default");
    mFileName = name;
    const VX::Vector2<float>& size = mSprite->getSize();
    // The size is known only after loading. A rectangle left from an earlier picture would
    // otherwise still be shown.
    mSrcRect = VX::Rect(0.0f, 0.0f, size.x, size.y);
}

void SpriteSceneNode::remakeSprite()
{
    if (mSprite && spriteManager())
        spriteManager()->destroySprite(mSprite);
    // setSpriteFromTable starts with setSprite(nullptr), which would destroy the same sprite a
    // second time if the pointer were still set.
    mSprite = nullptr;
    // The table name "default" stands for a whole texture; any other names a sprite in a sheet.
    if (mTableName != "default") {
        // The sheet form follows the scene format like a loaded node's, so copies of XML-sheet
        // sprites keep their picture.
        setSpriteFromTable(mTableName, mFileName, this);
        return;
    }
    // The file is looked up first, so an empty or missing name gives a sprite without texture and
    // no load is tried.
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    if (!mFileName.empty() && files && files->hasFile("default", mFileName))
        mSprite = spriteManager()->createSpriteWithTexture(mFileName, "default");
    else
        mSprite = spriteManager()->createSpriteFromTexture(nullptr);
}

// ---- Update and drawing

void SpriteSceneNode::updateDerived(float dt)
{
    // The base update goes first, so the bound values used below are read after it.
    ISceneNode::updateDerived(dt);
    if (!mSprite)
        return;
    // An index outside the list leaves mSrcRect alone. A node with no frames thus keeps showing
    // the whole texture that setTexture chose.
    if (mFrameIndex >= 0 && std::size_t(mFrameIndex) < getFrameCount())
        mSrcRect = getFrameRect(std::size_t(mFrameIndex));
    // The offset goes into a separate rectangle. Adding it to mSrcRect itself would make it grow
    // with every update when no frame resets that rectangle.
    mShownRect = moved(mSrcRect, mTexPos);
    mSprite->setBlendMode(mBlendMode);
    *mFrameIndexInterpolation = mAnimFrameIndex;
}

VX::Vector2<float> SpriteSceneNode::getWorldPosition() const
{
    // The translation sits in the third row of the matrix; hitTest relies on the same layout.
    return VX::Vector2<float>(mWorldMatrix.m20, mWorldMatrix.m21);
}

void SpriteSceneNode::forgetStencilMask() { gRememberedMask = nullptr; }

void SpriteSceneNode::drawStencilMask(SpriteSceneNode* mask)
{
    // Callers may pass any sprite ancestor, or null; one that is not in mask mode writes nothing.
    if (!mask || mask->mStencilMode != kMask || !mask->mSprite)
        return;
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    render->beginStencilWrite();
    mask->mSprite->transformVertices(mask->mWorldMatrix);
    mask->mSprite->draw();
    // The quad has to reach the device while stencil writing is still on, so the flush comes
    // before the state changes.
    render->flush();
    if (VX::gfx::Device* device = render->getDevice())
        device->setRenderState(VX::gfx::RenderState::StencilEnable, 0);
    // Puts back the colour write mask that the render system kept, so that later draws show again.
    const bool* previous = render->mPreviousColorWriteMask;
    render->setColorWriteMask(previous[0], previous[1], previous[2], previous[3]);
}

// Unlike draw, which uses just the nearest sprite ancestor, this walks up to the root. Must be
// paired with endAncestorMasks.
void SpriteSceneNode::beginAncestorMasks(ISceneNode& node)
{
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    render->clearStencil();
    // Every mask among the ancestors adds to the stencil.
    for (ISceneNode* up = node.getParent(); up; up = up->getParent())
        if (up->getType() == kSprite)
            drawStencilMask(static_cast<SpriteSceneNode*>(up));
    render->beginStencilTest();
}

void SpriteSceneNode::endAncestorMasks()
{
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    // Switching the test off flushes what was drawn under it first.
    render->disableStencil();
    render->clearStencil();
}

void SpriteSceneNode::draw()
{
    const std::uint8_t alpha = mWorldColor.a();
    // An alpha of 1 counts as invisible, the same as 0.
    if (!mSprite || !mEnabled || alpha == 0 || alpha == 1)
        return;
    mSprite->setSrcRect(0, mShownRect, true);
    // The world matrix given to transformVertices does the placing, so the sprite's own position
    // must be zero or it would be added on top.
    mSprite->setPositionXY(0.0f, 0.0f);
    applyCameraView();
    mSprite->setColor(mWorldColor);
    // For a mode outside 0 to 3 the sprite keeps the blend mode it has.
    if (mBlendMode >= 0 && mBlendMode <= 3)
        mSprite->setBlendMode(mBlendMode);
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    if (mStencilMode == kMasked) {
        SpriteSceneNode* mask = nullptr;
        // Stops at the nearest sprite ancestor, whatever its stencil mode. If that one is not a
        // mask, the search does not go on to a mask above it.
        for (ISceneNode* up = mParent; up && !mask; up = up->getParent())
            if (up->getType() == kSprite)
                mask = static_cast<SpriteSceneNode*>(up);
        // Siblings under one mask share its stencil: the first writes it and the following ones
        // skip the clear and the mask draw. A different ancestor starts from a cleared stencil.
        if (mask != gRememberedMask) {
            render->clearStencil();
            drawStencilMask(mask);
            gRememberedMask = mask;
        }
        render->beginStencilTest();
    }
    // Begins after the mask has been written, so the mask's quad stays outside the distortion
    // pass.
    if (mDistortion)
        render->beginDistortion();
    // A mask node gets its rectangle, colour and blend mode set above but is not drawn in colour;
    // its sprite is drawn by drawStencilMask when a masked descendant needs it.
    if (mStencilMode != kMask) {
        mSprite->transformVertices(mWorldMatrix);
        mSprite->draw();
    }
    if (mStencilMode == kMasked)
        render->disableStencil();
    if (mDistortion)
        render->endDistortion();
}

// Expresses the point in units of the sprite's two transformed edges. For a 100 by 50 sprite,
// unrotated and unscaled at (10, 20), the point (60.7, 45.2) is cut to (60, 45), so d is (50, 25)
// and a and b are both 0.5: a hit.
bool SpriteSceneNode::hitTest(float x, float y)
{
    const VX::Vector2<float> size = getSize();
    const VX::Vector2<float> axisX(mWorldMatrix.m00 * size.x, mWorldMatrix.m01 * size.x);
    const VX::Vector2<float> axisY(mWorldMatrix.m10 * size.y, mWorldMatrix.m11 * size.y);
    const VX::Vector2<float> d(float(std::int32_t(x)) - mWorldMatrix.m20, float(std::int32_t(y)) - mWorldMatrix.m21);
    const VX::Vector2<float> uv = VX::solveLinear2(axisX, axisY, d);
    // d = a * (w X) + b * (h Y): solveLinear2 gives b first.
    const float a = uv.y, b = uv.x;
    if (a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f)
        return true;
    return ISceneNode::hitTest(x, y);
}

VX::Vector2<float> SpriteSceneNode::getSize() const
{
    return mSprite ? mSprite->getSize() : VX::Vector2<float>(0.0f, 0.0f);
}

void SpriteSceneNode::setSize(const VX::Vector2<float>& size)
{
    if (mSprite)
        mSprite->setSize(size);
}

// ---- Key frames

void SpriteSceneNode::writeKeyFrameValues(float posX, float posY, float posZ, float rotation, float scaleX,
                                          float scaleY, VX::Color color, std::int32_t blendMode, float pivotX,
                                          float pivotY, std::int32_t frameIndex, float texX, float texY,
                                          const VX::Matrix3& shear, bool animFrameIndex, int frame)
{
    // All values below go to this one key index, which is found or added first.
    const int k = keyIndexAdding(frame);
    writeTransformKeys(k, posX, posY, rotation, scaleX, scaleY);
    SceneNodeAnimation& a = *mAnimation;
    a.getKeyValue<VX::Color>("color", k) = color;
    a.getKeyValue<std::int32_t>("blendMode", k) = blendMode;
    a.getKeyValue<VX::Vector2<float>>("pivotPoint", k) = VX::Vector2<float>(pivotX, pivotY);
    a.getKeyValue<float>("posZ", k) = posZ;
    a.getKeyValue<std::int32_t>("frameIndex", k) = frameIndex;
    a.getKeyValue<VX::Vector2<float>>("texPos", k) = VX::Vector2<float>(texX, texY);
    a.getKeyValue<bool>("animFrameIndex", k) = animFrameIndex;
    writeShearKeys(k, shear);
}

// Stores the node's current values, whatever the animation holds at that frame.
void SpriteSceneNode::setKeyFrame(int frame)
{
    writeKeyFrameValues(mPosX, mPosY, mPosZ, mRotation, mScaleX, mScaleY, mColor, mBlendMode, mPivot.x, mPivot.y,
                        mFrameIndex, mTexPos.x, mTexPos.y, mShear, mAnimFrameIndex, frame);
}

void SpriteSceneNode::setKeyFrameData(int frame, const IFrameData& data)
{
    // The base stores its share of the record first; the sprite's three values follow.
    ISceneNode::setKeyFrameData(frame, data);
    SpriteFrameData current;
    current.blendMode = mBlendMode;
    current.frameIndex = mFrameIndex;
    current.texPos = mTexPos;
    // The record's animFrameIndex is not taken.
    storeKindValues(*this, frame, data, current, [this](int k, const SpriteFrameData& v) {
        mAnimation->getKeyValue<std::int32_t>("blendMode", k) = v.blendMode;
        mAnimation->getKeyValue<std::int32_t>("frameIndex", k) = v.frameIndex;
        mAnimation->getKeyValue<VX::Vector2<float>>("texPos", k) = v.texPos;
    });
}

void SpriteSceneNode::copyKeyFrame(int from, int to)
{
    // An existing key at the target is never overwritten, and the source must be a key because the
    // record is read from its stored values.
    if (isKeyFrame(to) || !isKeyFrame(from))
        return;
    // The record is owned here. Local values are asked for, not world ones, since they are written
    // back as this node's own keys.
    std::unique_ptr<IFrameData> record(createFrameData(from, false));
    const auto& v = static_cast<const SpriteFrameData&>(*record);
    writeKeyFrameValues(v.position.x, v.position.y, v.posZ, v.rotation, v.scale.x, v.scale.y, v.color, v.blendMode,
                        v.pivot.x, v.pivot.y, v.frameIndex, v.texPos.x, v.texPos.y, v.shear, v.animFrameIndex, to);
}

// Adds a key by copying a whole existing one, without blending between neighbours. With keys at 0,
// 10 and 20 and findKeyIndex() returning 1, a key inserted at 15 gets the values of frame 10. A
// negative index falls back to the first key; with no keys at all, the current values are stored.
void SpriteSceneNode::insertKeyFrame(int frame)
{
    if (isKeyFrame(frame))
        return;
    const int index = mAnimation->findKeyIndex();
    const std::vector<std::uint32_t>& keys = mAnimation->getKeyFrames();
    if (keys.empty()) {
        setKeyFrame(frame);
        return;
    }
    std::unique_ptr<IFrameData> record(createFrameData(int(keys[std::size_t(index < 0 ? 0 : index)]), false));
    const auto& v = static_cast<const SpriteFrameData&>(*record);
    writeKeyFrameValues(v.position.x, v.position.y, v.posZ, v.rotation, v.scale.x, v.scale.y, v.color, v.blendMode,
                        v.pivot.x, v.pivot.y, v.frameIndex, v.texPos.x, v.texPos.y, v.shear, v.animFrameIndex, frame);
}

// The caller owns the result. copyKeyFrame and insertKeyFrame cast it to SpriteFrameData, so an
// override must return that type or one derived from it.
IFrameData* SpriteSceneNode::createFrameData(int frame, bool world)
{
    return makeFrameData<SpriteFrameData>(*this, frame, world);
}

// The frame should be a key frame, and the node's animation must have the parameters that
// bindSpriteParameters binds.
void SpriteFrameData::capture(ISceneNode& node, int frame, bool world)
{
    IFrameData::capture(node, frame, world);
    SceneNodeAnimation& a = node.getAnimation();
    const int k = a.findKeyFrame(std::uint32_t(frame));
    blendMode = a.getKeyValue<std::int32_t>("blendMode", k);
    frameIndex = a.getKeyValue<std::int32_t>("frameIndex", k);
    animFrameIndex = a.getKeyValue<bool>("animFrameIndex", k);
    texPos = a.getKeyValue<VX::Vector2<float>>("texPos", k);
}

// ---- Snapshots

ISceneNodeData* SpriteSceneNode::createNodeData(bool world) const
{
    return makeNodeData<SpriteSceneNodeData>(*this, world);
}

void SpriteSceneNode::fillNodeData(ISceneNodeData* data, bool world) const
{
    ISceneNode::fillNodeData(data, world);
    // Data of another kind gets the base values only.
    auto* sprite = dynamic_cast<SpriteSceneNodeData*>(data);
    if (!sprite)
        return;
    sprite->blendMode = mBlendMode;
    sprite->frameIndex = mFrameIndex;
    sprite->texPos = mTexPos;
    sprite->srcRect = mSrcRect;
    sprite->shownRect = mShownRect;
    sprite->frameCount = std::int32_t(getFrameCount());
    sprite->stencilMode = mStencilMode;
    sprite->distortion = mDistortion;
    sprite->frames.clear();
    for (std::size_t i = 0; i < getFrameCount(); ++i)
        sprite->frames.push_back(getFrameRect(i));
}

void SpriteSceneNode::applyNodeData(const ISceneNodeData& data)
{
    ISceneNode::applyNodeData(data);
    const auto* sprite = dynamic_cast<const SpriteSceneNodeData*>(&data);
    if (!sprite)
        return;
    mBlendMode = sprite->blendMode;
    mFrameIndex = sprite->frameIndex;
    mTexPos = sprite->texPos;
    mSrcRect = sprite->srcRect;
    mShownRect = sprite->shownRect;
    mStencilMode = sprite->stencilMode;
    mDistortion = sprite->distortion;
    // The old frames go first because addFrameRect appends. Snapshots carry no frame numbers, so
    // the rectangles are numbered 0, 1, 2 and so on by position.
    mFrameAnimation->clearFrames();
    mFrameList.clear();
    for (std::size_t i = 0; i < sprite->frames.size(); ++i)
        addFrameRect(sprite->frames[i], std::int32_t(i));
}

// ---- Stream

void SpriteSceneNode::save(IBinaryStream& stream, bool world) const
{
    // The order and widths of these writes are the format that load reads back, so a change here
    // needs the same change there. Flags are stored as one byte and the rectangle count as 32
    // bits.
    ISceneNode::save(stream, world);
    stream.writeValue(mBlendMode);
    stream.writeValue(std::uint8_t(mDistortion));
    stream.writeValue(std::uint32_t(getFrameCount()));
    for (std::size_t i = 0; i < getFrameCount(); ++i)
        stream.writeValue(getFrameRect(i));
    stream.writeValue(mFrameIndex);
    stream.writeValue(mTexPos);
    stream.writeValue(mSrcRect);
    stream.writeValue(mShownRect);
    writeList(stream, mFrameList);
    stream.writeValue(mStencilMode);
    stream.writeValue(std::uint8_t(mAnimFrameIndex));
}

void SpriteSceneNode::load(IBinaryStream& stream)
{
    ISceneNode::load(stream);
    stream.readValue(mBlendMode);
    std::uint8_t flag = 0;
    stream.readValue(flag);
    mDistortion = flag != 0;
    std::uint32_t count = 0;
    stream.readValue(count);
    mFrameAnimation->clearFrames();
    for (std::uint32_t i = 0; i < count; ++i) {
        VX::Rect rect;
        // Ends the loop when the stream runs out, however large the stored count is.
        if (!stream.readValue(rect))
            break;
        // addFrameRect is not used here, as it would also append a number; the numbers come from
        // the stream further down.
        mFrameAnimation->addFrame(0.0f);
        mFrameAnimation->getKeyValue<VX::Rect>("srcRect", mFrameAnimation->getFrameCount() - 1) = rect;
    }
    stream.readValue(mFrameIndex);
    stream.readValue(mTexPos);
    stream.readValue(mSrcRect);
    stream.readValue(mShownRect);
    readList(stream, mFrameList);
    stream.readValue(mStencilMode);
    stream.readValue(flag);
    mAnimFrameIndex = flag != 0;
    // The stream part above holds no sprite, so one is made from the file and table names.
    remakeSprite();
}

} // namespace AE
