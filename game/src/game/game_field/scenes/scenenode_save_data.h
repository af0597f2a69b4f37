#pragma once
// The play state of a scene-node tree for save games: per node its name, transform, colour, play
// flags, play range and time, the play state of its markers, and the same for its children.
// Game code captures it from a live tree, saves and loads it through the save archive, and
// restores it onto a freshly loaded tree of the same scene file, matching children by name.
//
// Names are cut to 63 characters (a longer name cannot be matched again on restore).
// Ownership: a record owns its child records; it keeps no pointer into the tree it came from.
// Threads: the main thread, or a job thread loading a save while the main thread leaves the same
// scene alone.
// Errors: a saved marker missing from the restored tree is logged ("ERROR: Can't find marker ...")
// and skipped; missing archive elements are reported by the archive and leave the fields as
// they were; records nested deeper than kMaxDepth are logged and left unread.
#include "core/color.h"
#include "core/vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class ScenenodeSaveData
{
public:
    static constexpr std::size_t kMaxNameLength = 63;
    // Records nested deeper than this in a save are not read (no scene is that deep).
    static constexpr int kMaxDepth = 128;

    class MarkerData
    {
    public:
        virtual ~MarkerData() = default;
        virtual int save(SaveGameOutputSerializer& out);
        virtual int load(SaveGameInputSerializer& in);

        std::string name;
        bool mPlaying = false;
        float mElapsed = 0.0f; // how long it had played (0 from an older save)
    };

    // An empty record, for loading.
    ScenenodeSaveData() = default;
    // An empty record, then capture(node).
    explicit ScenenodeSaveData(AE::ISceneNode* node);
    virtual ~ScenenodeSaveData() = default;
    ScenenodeSaveData(const ScenenodeSaveData&) = delete;
    ScenenodeSaveData& operator=(const ScenenodeSaveData&) = delete;

    virtual int save(SaveGameOutputSerializer& out);
    virtual int load(SaveGameInputSerializer& in);

    // Appends to the lists: capturing twice without clearChildren duplicates children and markers.
    void capture(AE::ISceneNode* node);
    // Onto a tree of the same scene; each child gets every record of its exact name, after the
    // parent's recursive play or stop, so each node ends with its own saved state.
    void restore(AE::ISceneNode* node) const;
    // Deletes the child records (the markers stay).
    void clearChildren() { mChilds.clear(); }

    std::string name;
    VX::Vector2<float> mPosition;
    VX::Vector2<float> mPivot;
    VX::Vector2<float> mScale;
    float mAngle = 0.0f;
    float mZPosition = 0.0f;
    VX::Color mColor;
    std::int32_t mPlay = 0;
    std::int32_t mReverseAnimation = 0;
    std::int32_t mLoopPlay = 0;
    std::int32_t mEnable = 0;
    std::int32_t mBeginFrame = 0;
    std::int32_t mEndFrame = 0;
    float mCurrentAnimTime = 0.0f;
    std::vector<std::unique_ptr<ScenenodeSaveData>> mChilds;
    std::vector<MarkerData> mMarkers;

private:
    // The node's own transform and colour as captured.
    void restoreLook(AE::ISceneNode& node) const;
};
