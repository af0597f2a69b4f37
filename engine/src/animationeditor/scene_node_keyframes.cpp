// Key-frame editing, frame records, node snapshots and the node stream of the base node.
#include "animationeditor/scene_node.h"

#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_node_data.h"

namespace AE {

namespace {

// The transform part of the stream: position, rotation, pivot, scale, shear.
void writeMatrix(IBinaryStream& stream, const VX::Matrix3& m) { stream.write(&m, sizeof m); }
// The nine or so lines of transform data travel as raw memory, so both sides must agree on the
// layout and size of Matrix3.
void readMatrix(IBinaryStream& stream, VX::Matrix3& m) { stream.read(&m, sizeof m); }

// The byte starts at 0, so a read that stores nothing gives false. Any nonzero byte counts as
// true.
bool readFlag(IBinaryStream& stream)
{
    std::uint8_t byte = 0;
    stream.readValue(byte);
    return byte != 0;
}

} // namespace

// The sign is tested before the cast: -1 would otherwise be looked up as frame 4294967295.
bool ISceneNode::isKeyFrame(int frame) const { return frame >= 0 && mAnimation->findKeyFrame(std::uint32_t(frame)) >= 0; }

// Turns a frame number into the key index that the typed track accessors need. The index is looked
// up after adding rather than taken as the last one, because tracks sort their keys by frame and
// the new key can land in the middle. The frame must not be negative, since the cast would wrap
// it.
int ISceneNode::keyIndexAdding(int frame)
{
    mAnimation->addKeyFrame(std::uint32_t(frame));
    return mAnimation->findKeyFrame(std::uint32_t(frame));
}

// The shear is keyed as four separate float tracks holding the upper 2x2 part; the other matrix
// elements are not stored. An index outside a track ends in the fatal "Bad frameIndex specified".
void ISceneNode::writeShearKeys(int k, const VX::Matrix3& shear)
{
    SceneNodeAnimation& a = *mAnimation;
    a.getKeyValue<float>("shear00", k) = shear.m00;
    a.getKeyValue<float>("shear01", k) = shear.m01;
    a.getKeyValue<float>("shear10", k) = shear.m10;
    a.getKeyValue<float>("shear11", k) = shear.m11;
}

// Elements outside the 2x2 part keep what a default-constructed matrix holds, as writeShearKeys
// stores no keys for them.
VX::Matrix3 ISceneNode::readShearKeys(int k)
{
    SceneNodeAnimation& a = *mAnimation;
    VX::Matrix3 shear;
    shear.m00 = a.getKeyValue<float>("shear00", k);
    shear.m01 = a.getKeyValue<float>("shear01", k);
    shear.m10 = a.getKeyValue<float>("shear10", k);
    shear.m11 = a.getKeyValue<float>("shear11", k);
    return shear;
}

// The accessors return references into the track's key, so these assignments change the values in
// place and leave its handles, coefficient and bezier flag as they were.
void ISceneNode::writeTransformKeys(int k, float posX, float posY, float rotation, float scaleX, float scaleY)
{
    SceneNodeAnimation& a = *mAnimation;
    a.getKeyValue<float>("posX", k) = posX;
    a.getKeyValue<float>("posY", k) = posY;
    a.getKeyValue<float>("rotation", k) = rotation;
    a.getKeyValue<float>("scaleX", k) = scaleX;
    a.getKeyValue<float>("scaleY", k) = scaleY;
}

// Adds the key when needed, then overwrites its values; on an existing key the bezier settings
// survive. Only the base node's tracks are written here.
void ISceneNode::writeKeyFrame(int frame, float posX, float posY, float posZ, float rotation, float scaleX,
                               float scaleY, VX::Color color, const VX::Matrix3& shear, float pivotX, float pivotY)
{
    const int k = keyIndexAdding(frame);
    writeTransformKeys(k, posX, posY, rotation, scaleX, scaleY);
    SceneNodeAnimation& a = *mAnimation;
    a.getKeyValue<VX::Vector2<float>>("pivotPoint", k) = VX::Vector2<float>(pivotX, pivotY);
    a.getKeyValue<float>("posZ", k) = posZ;
    a.getKeyValue<VX::Color>("color", k) = color;
    writeShearKeys(k, shear);
}

// Keys the node's live local fields, not its world matrix or world colour, so changes made to the
// node since the last evaluation become the key.
void ISceneNode::setKeyFrame(int frame)
{
    writeKeyFrame(frame, mPosX, mPosY, mPosZ, mRotation, mScaleX, mScaleY, mColor, mShear, mPivot.x, mPivot.y);
}

// Copies values only; the bezier settings of key k do not travel. Every value is copied out before
// writeKeyFrame adds the new key. That order matters, because adding can reallocate the key lists
// and shift k to another key.
void ISceneNode::writeKeyFrameFrom(int k, int frame)
{
    SceneNodeAnimation& a = *mAnimation;
    const VX::Vector2<float> pivot = a.getKeyValue<VX::Vector2<float>>("pivotPoint", k);
    writeKeyFrame(frame, a.getKeyValue<float>("posX", k), a.getKeyValue<float>("posY", k),
                  a.getKeyValue<float>("posZ", k), a.getKeyValue<float>("rotation", k),
                  a.getKeyValue<float>("scaleX", k), a.getKeyValue<float>("scaleY", k),
                  a.getKeyValue<VX::Color>("color", k), readShearKeys(k), pivot.x, pivot.y);
}

// A negative result from the timeline falls back to the first key. With no keys at all, index 0
// still fails in the accessors.
int ISceneNode::currentKeyIndex() const
{
    const int index = mAnimation->findKeyIndex();
    return index < 0 ? 0 : index;
}

// The new key repeats the current key's stored values; it is not a blend at the inserted frame. An
// existing key is left alone.
void ISceneNode::insertKeyFrame(int frame)
{
    if (!isKeyFrame(frame))
        writeKeyFrameFrom(currentKeyIndex(), frame);
}

// Never overwrites: nothing happens when the target already has a key or the source has none,
// which also covers copying a frame onto itself.
void ISceneNode::copyKeyFrame(int from, int to)
{
    if (!isKeyFrame(to) && isKeyFrame(from))
        writeKeyFrameFrom(mAnimation->findKeyFrame(std::uint32_t(from)), to);
}

// The timeline removes by key index, so the frame number is translated first. A frame without a
// key is ignored.
void ISceneNode::removeKeyFrame(int frame)
{
    if (isKeyFrame(frame))
        mAnimation->removeKeyFrameAt(std::uint32_t(mAnimation->findKeyFrame(std::uint32_t(frame))));
}

// Negative frames are refused before the casts could wrap them into large unsigned numbers.
bool ISceneNode::moveKeyFrame(int from, int to)
{
    return from >= 0 && to >= 0 && mAnimation->moveKeyFrame(std::uint32_t(from), std::uint32_t(to));
}

// Stores the record as given, creating the key if needed. Nothing is converted back from world
// space, so a record captured with world set would put its world values into the local tracks.
void ISceneNode::setKeyFrameData(int frame, const IFrameData& data)
{
    const int k = keyIndexAdding(frame);
    SceneNodeAnimation& a = *mAnimation;
    // Each axis has its own track and therefore its own handle and coefficient, but a vector's two
    // axes receive the same enabled flag.
    auto bezierKey = [&](const char* name, float value, float handle, float coefficient, bool enabled) {
        a.getKeyValue<float>(name, k) = value;
        a.getKeyBezier<float>(name, k) = handle;
        a.getKeyBezierCoeff<float>(name, k) = coefficient;
        a.getKeyBezierEnabled<float>(name, k) = enabled;
    };
    bezierKey("posX", data.position.x, data.positionBezier.x, data.positionBezierCoeff.x, data.positionBezierEnabled);
    bezierKey("posY", data.position.y, data.positionBezier.y, data.positionBezierCoeff.y, data.positionBezierEnabled);
    bezierKey("rotation", data.rotation, data.rotationBezier, data.rotationBezierCoeff, data.rotationBezierEnabled);
    bezierKey("scaleX", data.scale.x, data.scaleBezier.x, data.scaleBezierCoeff.x, data.scaleBezierEnabled);
    bezierKey("scaleY", data.scale.y, data.scaleBezier.y, data.scaleBezierCoeff.y, data.scaleBezierEnabled);
    // From here on only values are written; the record has no bezier settings for these tracks, so
    // those of the key stay unchanged.
    a.getKeyValue<VX::Vector2<float>>("pivotPoint", k) = data.pivot;
    a.getKeyValue<float>("posZ", k) = data.posZ;
    a.getKeyValue<VX::Color>("color", k) = data.color;
    a.getKeyValue<float>("shear00", k) = data.shear.m00;
    a.getKeyValue<float>("shear01", k) = data.shear.m01;
    a.getKeyValue<float>("shear10", k) = data.shear.m10;
    a.getKeyValue<float>("shear11", k) = data.shear.m11;
}

IFrameData* ISceneNode::createFrameData(int frame, bool world)
{
    return makeFrameData<IFrameData>(*this, frame, world);
}

void IFrameData::capture(ISceneNode& node, int frame, bool world)
{
    SceneNodeAnimation& a = node.getAnimation();
    // A missing key gives a negative index, which the first accessor call below turns into the
    // fatal error, so no separate check is needed.
    const int k = a.findKeyFrame(std::uint32_t(frame));
    auto bezierKey = [&](const char* name, float& value, float& handle, float& coefficient) {
        value = a.getKeyValue<float>(name, k);
        handle = a.getKeyBezier<float>(name, k);
        coefficient = a.getKeyBezierCoeff<float>(name, k);
    };
    bezierKey("posX", position.x, positionBezier.x, positionBezierCoeff.x);
    bezierKey("posY", position.y, positionBezier.y, positionBezierCoeff.y);
    bezierKey("rotation", rotation, rotationBezier, rotationBezierCoeff);
    bezierKey("scaleX", scale.x, scaleBezier.x, scaleBezierCoeff.x);
    bezierKey("scaleY", scale.y, scaleBezier.y, scaleBezierCoeff.y);
    // One flag stands for both axes and is read from the X track, matching setKeyFrameData, which
    // writes it to both.
    positionBezierEnabled = a.getKeyBezierEnabled<float>("posX", k);
    rotationBezierEnabled = a.getKeyBezierEnabled<float>("rotation", k);
    scaleBezierEnabled = a.getKeyBezierEnabled<float>("scaleX", k);
    pivot = a.getKeyValue<VX::Vector2<float>>("pivotPoint", k);
    posZ = a.getKeyValue<float>("posZ", k);
    color = a.getKeyValue<VX::Color>("color", k);
    shear = node.readShearKeys(k);
    // The world step below replaces only position, rotation, scale and shear. Handles,
    // coefficients, pivot, posZ and colour remain the node's own in either mode.
    if (!world)
        return;
    // The local matrix is the first factor and the parent's world matrix the second; swapping them
    // would apply the parent's transform first.
    VX::Matrix3 m = buildTransformMatrix(shear, scale, pivot, position, rotation);
    if (ISceneNode* parent = node.getParent())
        m = VX::Matrix3::multiply(m, parent->getWorldMatrixAtFrame(frame));
    // The decomposition overwrites shear, position and scale with the world parts, and takes the
    // pivot so that the position it returns fits the same pivot.
    float angle = rotation;
    VX::Matrix3::decompose(angle, m, shear, position, scale, pivot.x, pivot.y);
    // The angle comes back in radians while the rotation field is in degrees: 1.5708 becomes about
    // 90.
    rotation = angle * VX::kRadToDeg;
}

// ---- Snapshots

ISceneNodeData* ISceneNode::createNodeData(bool world) const
{
    return makeNodeData<ISceneNodeData>(*this, world);
}

// Fills in the local values first and then replaces the four transform parts if a world snapshot
// is wanted.
void ISceneNode::fillNodeData(ISceneNodeData* data, bool world) const
{
    data->position = VX::Vector2<float>(mPosX, mPosY);
    data->rotation = mRotation;
    data->pivot = mPivot;
    data->scale = VX::Vector2<float>(mScaleX, mScaleY);
    data->posZ = mPosZ;
    data->color = mColor;
    data->worldColor = mWorldColor;
    data->worldMatrix = mWorldMatrix;
    data->shear = mShear;
    data->enabled = mEnabled;
    data->looped = mLooped;
    // Without a parent the local values stand. The pivot is not replaced in either case.
    if (world && mParent) {
        const LocalParts parts = decomposeRelativeToParent();
        data->position = parts.position;
        data->rotation = parts.rotation;
        data->shear = parts.shear;
        data->scale = parts.scale;
    }
}

// Plain copy back, including the cached world colour and matrix. Nothing is recomputed here, so
// those two are as old as the snapshot.
void ISceneNode::applyNodeData(const ISceneNodeData& data)
{
    mPosX = data.position.x;
    mPosY = data.position.y;
    mRotation = data.rotation;
    mPivot = data.pivot;
    mScaleX = data.scale.x;
    mScaleY = data.scale.y;
    mPosZ = data.posZ;
    mColor = data.color;
    mWorldColor = data.worldColor;
    mWorldMatrix = data.worldMatrix;
    mShear = data.shear;
    mEnabled = data.enabled;
    mLooped = data.looped;
}

// ---- Stream

void ISceneNode::save(IBinaryStream& stream, bool world) const
{
    // The order of these writes is the format: load reads the same fields in the same order and
    // sizes, so a change here needs the same change there.
    writeStreamString(stream, mFileName);
    writeStreamString(stream, mName);
    writeStreamString(stream, mTableName);
    // The converted parts are written only when the node has a parent; otherwise the world request
    // has no effect.
    const bool relative = world && mParent;
    const LocalParts parts = decomposeRelativeToParent();
    stream.writeValue(relative ? parts.position : VX::Vector2<float>(mPosX, mPosY));
    stream.writeValue(relative ? parts.rotation : mRotation);
    stream.writeValue(mPivot);
    stream.writeValue(relative ? parts.scale.x : mScaleX);
    stream.writeValue(relative ? parts.scale.y : mScaleY);
    writeMatrix(stream, relative ? parts.shear : mShear);
    stream.writeValue(mPosZ);
    stream.writeValue(mReserved);
    stream.writeValue(mColor.argb);
    stream.writeValue(mWorldColor.argb);
    // Flags take one byte each, which is what readFlag consumes.
    stream.writeValue(std::uint8_t(mPlaying));
    stream.writeValue(std::uint8_t(mEnabled));
    stream.writeValue(std::uint8_t(mLooped));
    stream.writeValue(mReservedFlags);
    stream.writeValue(std::uint8_t(mReverse));
    stream.writeValue(mRangeLower);
    stream.writeValue(mRangeUpper);
    stream.writeValue(std::uint8_t(mCamerasEnabled));
    writeMatrix(stream, mWorldMatrix);
    mAnimation->write(stream);
    // Records whether the transform above was converted.
    stream.writeValue(std::uint8_t(relative));
}

// Assigns the fields directly in the order save wrote them. The parent link is not part of the
// stream and stays as it is.
void ISceneNode::load(IBinaryStream& stream)
{
    readStreamString(stream, mFileName);
    readStreamString(stream, mName);
    readStreamString(stream, mTableName);
    // Position is streamed as one vector but kept in two floats, hence the temporary.
    VX::Vector2<float> position;
    stream.readValue(position);
    mPosX = position.x;
    mPosY = position.y;
    stream.readValue(mRotation);
    stream.readValue(mPivot);
    stream.readValue(mScaleX);
    stream.readValue(mScaleY);
    readMatrix(stream, mShear);
    stream.readValue(mPosZ);
    stream.readValue(mReserved);
    stream.readValue(mColor.argb);
    stream.readValue(mWorldColor.argb);
    mPlaying = readFlag(stream);
    mEnabled = readFlag(stream);
    mLooped = readFlag(stream);
    stream.readValue(mReservedFlags);
    mReverse = readFlag(stream);
    stream.readValue(mRangeLower);
    stream.readValue(mRangeUpper);
    mCamerasEnabled = readFlag(stream);
    readMatrix(stream, mWorldMatrix);
    mAnimation->read(stream);
    // The trailing flag is read only to move past it; without this, whatever follows the node in
    // the stream would be read one byte early.
    readFlag(stream);
}

} // namespace AE
