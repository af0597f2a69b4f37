#pragma once
// The base of every node of an animated scene: a named node in a tree with a 2-D transform, a
// colour, a timeline of key-frame tracks and named play lists (markers). A plain node draws nothing;
// it groups and moves its children. The node kinds (sprite, text, particle, sound, camera) derive
// from it and override the virtual operations.
//
// Transforms are row-vector matrices (core/matrix3.h): world = local x parent's world. The local
// matrix is rebuilt only when a value moved by more than 0.001; a rebuilt node makes its descendants
// recompute their world matrices in the same pass.
//
// Ownership: a node owns its children, its timeline and its markers. An attached node belongs to
// its parent; a root belongs to whoever made it (the caller of AE::loadScene). Marker entries point
// at nodes of the owner's subtree; removing a node from its parent removes the entries pointing at
// it from the markers of the parent and every ancestor.
// Threads: main thread; a tree under construction on a loading job is touched by that job alone.
// Errors: lookups answer null; the key accessors end the process on a missing track or key
// (scene_node_animation.h); everything else on a node out of place does nothing.
#include "animationeditor/scene_node_animation.h"
#include "animationeditor/scene_node_data.h"
#include "core/color.h"
#include "core/matrix3.h"
#include "core/vector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AE {

class IBinaryStream;
class IFrameData;
class ISceneNodeData;
class Marker;
class MovieCamera;

class ISceneNode {
public:
    enum Type { kPlain = 0, kSprite = 1, kParticle = 2, kSound = 3, kText = 4, kCamera = 5 };

    // Name and table name "default", scale 1, opaque white, enabled, not playing; binds the twelve
    // transform and colour tracks.
    ISceneNode();
    // Deep copy attached to parent (null: a new root): values, timeline and key frames, children
    // (cloned kind by kind) and markers (re-resolved by name in the copy). The copy is not playing.
    ISceneNode(const ISceneNode& source, ISceneNode* parent);
    ISceneNode& operator=(const ISceneNode&) = delete;
    // Deletes the children, the markers and the timeline, leaves the parent and the list of loaded
    // roots.
    virtual ~ISceneNode();

    // ---- Virtual operations (the node kinds override them)
    virtual int getType() const;
    // World colour from the parent's and the own colour, then the markers' update.
    virtual void updateDerived(float dt);
    // The translation of the first child's world matrix when there are children, else the own one.
    virtual VX::Vector2<float> getWorldPosition() const;
    virtual void setRotation(float degrees);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    // Pauses or resumes: playing as given, the timeline running; time and range untouched.
    virtual void setPlaying(bool playing, bool recursive);
    virtual bool moveKeyFrame(int from, int to);
    // A child (in list order) is hit; a plain node itself never is.
    virtual bool hitTest(float x, float y);
    // 64 x 64 times the scale for a node with a parent, 0 x 0 for a root.
    virtual VX::Vector2<float> getSize() const;
    // The box from the world origin over every node's world position and size.
    virtual VX::Vector2<float> getBoundingSize() const;
    virtual void setSize(const VX::Vector2<float>& size);
    // Writes the current values into key frame `frame` (added when missing).
    virtual void setKeyFrame(int frame);
    virtual void setKeyFrameData(int frame, const IFrameData& data);
    virtual void removeKeyFrame(int frame);
    virtual void setFrame(int frame);
    // Stores posX, posY; the transform follows at the next update.
    virtual void setPosition(const VX::Vector2<float>& position);
    // Time max(seconds, 0), tracks applied, then update(0) of this subtree; with recursive also each
    // child's setTime.
    virtual void setTime(float seconds, bool recursive);
    virtual ISceneNode* clone(ISceneNode* parent) const;
    virtual void copyKeyFrame(int from, int to);
    virtual void insertKeyFrame(int frame);
    // New records; the caller owns them.
    virtual IFrameData* createFrameData(int frame, bool world);
    virtual void applyNodeData(const ISceneNodeData& data);
    virtual ISceneNodeData* createNodeData(bool world) const;
    virtual void fillNodeData(ISceneNodeData* data, bool world) const;
    virtual void stopDerived();
    virtual void save(IBinaryStream& stream, bool world) const;
    virtual void load(IBinaryStream& stream);
    virtual void draw();

    // ---- Tree
    void setParent(ISceneNode* parent, bool keepLocal);
    void addChild(ISceneNode* child, bool keepLocal);
    // The child is not deleted: the caller owns it afterwards.
    void removeChild(ISceneNode* child, bool keepLocal);
    ISceneNode* findChild(const char* name) const;
    // Path of names separated by "/" whose first segment is matched against this node; a segment is
    // accepted when the name begins with it, only the last must equal a whole name.
    ISceneNode* findByPath(const char* path);
    ISceneNode* getParent() const { return mParent; }
    const std::vector<ISceneNode*>& getChildren() const { return mChildren; }
    // This node and its descendants in pre-order.
    void collectNodes(std::vector<ISceneNode*>& list);

    // ---- Names
    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    const std::string& getFileName() const { return mFileName; }
    void setFileName(const std::string& name) { mFileName = name; }
    const std::string& getTableName() const { return mTableName; }
    void setTableName(const std::string& name) { mTableName = name; }

    // ---- Enabling and colour
    // On the node and all its descendants.
    void setEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }
    void enableChildren();
    void disableChildren();
    // Own colour; the world colour becomes parent's world colour x colour (the colour on a root).
    void setColor(VX::Color color);
    VX::Color getColor() const { return mColor; }
    VX::Color getWorldColor() const { return mWorldColor; }

    // ---- Transform
    VX::Vector2<float> getPosition() const { return {mPosX, mPosY}; }
    float getPosZ() const { return mPosZ; }
    void setPosZ(float z) { mPosZ = z; }
    float getRotation() const { return mRotation; }
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    const VX::Vector2<float>& getPivot() const { return mPivot; }
    void setPivot(const VX::Vector2<float>& pivot) { mPivot = pivot; }
    const VX::Matrix3& getShear() const { return mShear; }
    void setShear(const VX::Matrix3& shear) { mShear = shear; }
    const VX::Matrix3& getLocalMatrix() const { return mLocalMatrix; }
    const VX::Matrix3& getWorldMatrix() const { return mWorldMatrix; }
    // (posX, posY) through the parent's world matrix as of the last transform update.
    const VX::Vector2<float>& getStoredWorldPosition() const { return mWorldPosition; }
    bool isChanged() const { return mChanged; }
    // Places the node's origin on a world point (through the inverse of the parent's world matrix).
    void setWorldPosition(const VX::Vector2<float>& point);
    void setWorldX(float x);
    void setWorldY(float y);
    // Rebuilds matrices of this subtree where needed.
    void updateTransform();
    // Rebuilds this node's local and world matrices unconditionally (not recursive).
    void recalcTransform();
    VX::Matrix3 getWorldMatrixAtFrame(int frame);

    // ---- Playing (recursive: the same operation on every descendant)
    void play(bool recursive);
    void playDirected(bool reverse, bool recursive);
    void playRange(int from, int to, bool reverse, bool recursive);
    // Not playing, timeline stopped at time 0, then stopDerived; range and direction stay.
    void stop(bool recursive);
    void setFrameRecursive(int frame);
    float getMaxCurrentTime() const;
    bool isPlaying() const { return mPlaying; }
    bool isReverse() const { return mReverse; }
    bool isLooped() const { return mLooped; }
    void setLooped(bool looped) { mLooped = looped; }
    int getRangeLower() const { return mRangeLower; }
    int getRangeUpper() const { return mRangeUpper; }
    SceneNodeAnimation& getAnimation() { return *mAnimation; }
    const SceneNodeAnimation& getAnimation() const { return *mAnimation; }

    // ---- Update: advance the timelines, update the transforms, updateDerived, choose the camera.
    void update(float dt);
    // The same, advancing and deriving only nodes with zMin <= posZ < zMax.
    void updateRange(float dt, float zMin, float zMax);

    // ---- Markers
    // Takes ownership.
    void addMarker(Marker* marker);
    Marker* findMarker(const std::string& name) const;
    // As findMarker, logging "ERROR: Can't find marker ..." when there is none.
    Marker* getMarker(const std::string& name) const;
    void playMarker(const char* name, bool restart);
    void stopMarkers(bool recursive, bool rewind);
    const std::vector<Marker*>& getMarkers() const { return mMarkers; }

    // ---- Cameras
    // Among the playing camera children, the one that claimed the view last becomes active.
    void selectActiveCamera();
    // The active camera of the node's root.
    MovieCamera* getActiveCamera() const;
    void setActiveCamera(MovieCamera* camera) { mActiveCamera = camera; }
    void setCamerasEnabled(bool enabled);
    bool getCamerasEnabled() const;
    // Sets the render view for drawing this node from the tree's active camera.
    void applyCameraView();
    void extendBounds(VX::Vector2<float>& min, VX::Vector2<float>& max) const;

    // ---- Key frames
    bool isKeyFrame(int frame) const;
    void writeKeyFrame(int frame, float posX, float posY, float posZ, float rotation, float scaleX, float scaleY,
                       VX::Color color, const VX::Matrix3& shear, float pivotX, float pivotY);
    std::vector<std::uint32_t> getKeyFrameNumbers() const { return mAnimation->getKeyFrames(); }
    // The stored value of a track at the current key index (before the first key: the first).
    template <class T> T getCurrentKeyValue(const std::string& name)
    {
        return mAnimation->getKeyValue<T>(name, currentKeyIndex());
    }
    // The key index of the current key frame (the first before it).
    int currentKeyIndex() const;
    // The four animated shear entries of key k (the rest those of the identity), and back.
    VX::Matrix3 readShearKeys(int k);
    void writeShearKeys(int k, const VX::Matrix3& shear);
    void writeTransformKeys(int k, float posX, float posY, float rotation, float scaleX, float scaleY);

protected:
    // Runs instead of updateDerived on a disabled node (nothing on most kinds).
    virtual void updateDisabled() {}
    // Binds the twelve transform and colour fields to their tracks.
    void bindBaseParameters();
    // The key index of a key frame, adding the frame first when missing.
    int keyIndexAdding(int frame);
    // Key k's twelve common values written into key frame `frame`.
    void writeKeyFrameFrom(int k, int frame);
    // Position, rotation, scale and shear of this node relative to its parent, as decomposed from
    // the matrices (the node's own values on a root).
    struct LocalParts {
        VX::Vector2<float> position;
        float rotation = 0.0f;
        VX::Vector2<float> scale;
        VX::Matrix3 shear;
    };
    LocalParts decomposeRelativeToParent() const;

    std::string mFileName;
    std::string mName = "default";
    std::string mTableName = "default";
    std::vector<ISceneNode*> mChildren;
    ISceneNode* mParent = nullptr;
    float mPosZ = 0.0f;
    float mPosX = 0.0f;
    float mPosY = 0.0f;
    VX::Vector2<float> mWorldPosition;
    float mRotation = 0.0f;
    VX::Vector2<float> mPivot;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    // The values the local matrix was last built from: posX, posY, rotation, pivot x, y, scale x, y.
    std::array<float, 7> mBuilt{};
    VX::Matrix3 mBuiltShear;
    bool mChanged = true;
    ISceneNode* mBuiltParent = nullptr;
    VX::Matrix3 mLocalMatrix;
    std::uint32_t mReserved[2] = {0, 0};
    VX::Color mColor = VX::Color(0xFFFFFFFFu);
    VX::Color mWorldColor = VX::Color(0xFFFFFFFFu);
    MovieCamera* mActiveCamera = nullptr;
    bool mPlaying = false;
    bool mEnabled = true;
    std::unique_ptr<SceneNodeAnimation> mAnimation;
    bool mLooped = false;
    std::uint8_t mReservedFlags[5] = {0, 0, 0, 1, 0};
    bool mReverse = false;
    std::int32_t mRangeLower = 0;
    std::int32_t mRangeUpper = 0;
    bool mCamerasEnabled = true;
    VX::Matrix3 mWorldMatrix;
    VX::Matrix3 mShear;
    std::vector<Marker*> mMarkers;

private:
    void advanceTimelines(float dt, bool ranged, float zMin, float zMax);
    void advanceOwnTimeline(float dt);
    void updateDerivedTree(float dt);
    void updateDerivedInRange(float dt, float zMin, float zMax);
    void applyLocalParts(const LocalParts& parts);
    void removeMarkerEntriesFor(ISceneNode* node);
};

// Breadth-first from root (root first): the first node with exactly that name, or null.
ISceneNode* findNode(ISceneNode* root, const char* name);

// A new record of the node kind's type, filled from the node; the caller owns it. A frame record is
// owned until filled: capture ends the program (or, in tests, throws) on a missing key.
template <class Record>
Record* makeFrameData(ISceneNode& node, int frame, bool world)
{
    auto data = std::make_unique<Record>();
    data->capture(node, frame, world);
    return data.release();
}
template <class Record>
Record* makeNodeData(const ISceneNode& node, bool world)
{
    auto* data = new Record();
    node.fillNodeData(data, world);
    return data;
}

// After the common values of a record went into key frame `frame`, the kind's own values: those of
// a record of the kind, else those of the key frame before, else (the first key frame) `current`.
// write(k, values) stores them into key k.
template <class Record, class Write>
void storeKindValues(ISceneNode& node, int frame, const IFrameData& data, const Record& current, Write&& write)
{
    const int k = node.getAnimation().findKeyFrame(std::uint32_t(frame));
    if (const auto* own = dynamic_cast<const Record*>(&data)) {
        write(k, *own);
    } else if (k > 0) {
        Record previous;
        previous.capture(node, int(node.getAnimation().getKeyFrames()[std::size_t(k - 1)]), false);
        write(k, previous);
    } else {
        write(k, current);
    }
}

} // namespace AE
