#include "game/game_field/scenes/scenenode_save_data.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_data.h"
#include "core/log_system.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <cmath>

namespace {

std::string cutName(const std::string& name) { return name.substr(0, ScenenodeSaveData::kMaxNameLength); }

// The saved name: a missing element is reported like the other members, a longer text is cut.
void loadName(SaveGameInputSerializer& in, std::string& name)
{
    if (in.loadString("name", name) != 0)
        SaveGameInputSerializer::reportMissingNode("name");
    name = cutName(name);
}

// The node's own enabled flag: setEnabled would overwrite every descendant, and a child without a
// record must keep its own flag.
void setOwnEnabled(AE::ISceneNode& node, bool enabled)
{
    const std::unique_ptr<AE::ISceneNodeData> data(node.createNodeData(false));
    data->enabled = enabled;
    node.applyNodeData(*data);
}

} // namespace

int ScenenodeSaveData::MarkerData::save(SaveGameOutputSerializer& out)
{
    out.saveString("name", name);
    out.saveBool("mPlaying", mPlaying);
    out.saveFloat("mMarkerElapsed", mElapsed);
    return 0;
}

int ScenenodeSaveData::MarkerData::load(SaveGameInputSerializer& in)
{
    loadName(in, name);
    in.loadBool("mPlaying", mPlaying);
    in.loadFloat("mMarkerElapsed", mElapsed);
    if (!std::isfinite(mElapsed) || mElapsed < 0.0f)
        mElapsed = 0.0f;
    return 0;
}

ScenenodeSaveData::ScenenodeSaveData(AE::ISceneNode* node) { capture(node); }

void ScenenodeSaveData::capture(AE::ISceneNode* node)
{
    if (!node)
        return;
    name = cutName(node->getName());
    mPosition = node->getPosition();
    mPivot = node->getPivot();
    mScale = VX::Vector2<float>(node->getScaleX(), node->getScaleY());
    mAngle = node->getRotation();
    mZPosition = node->getPosZ();
    mColor = node->getColor();
    mPlay = node->isPlaying() ? 1 : 0;
    mReverseAnimation = node->isReverse() ? 1 : 0;
    mLoopPlay = node->isLooped() ? 1 : 0;
    mEnable = node->isEnabled() ? 1 : 0;
    mBeginFrame = node->getRangeLower();
    mEndFrame = node->getRangeUpper();
    mCurrentAnimTime = node->getAnimation().mTime;
    for (const AE::Marker* marker : node->getMarkers()) {
        MarkerData data;
        data.name = cutName(marker->getName());
        data.mPlaying = marker->getState() == AE::Marker::kPlaying;
        // Only a playing marker is counted on at a restore; the others start from nothing.
        data.mElapsed = data.mPlaying ? marker->getElapsed() : 0.0f;
        mMarkers.push_back(std::move(data));
    }
    for (AE::ISceneNode* child : node->getChildren())
        mChilds.push_back(std::make_unique<ScenenodeSaveData>(child));
}

void ScenenodeSaveData::restoreLook(AE::ISceneNode& node) const
{
    node.setPosition(mPosition);
    node.setPivot(mPivot);
    node.setScaleX(mScale.x);
    node.setScaleY(mScale.y);
    node.setRotation(mAngle);
    node.setPosZ(mZPosition);
    node.setColor(mColor);
}

void ScenenodeSaveData::restore(AE::ISceneNode* node) const
{
    if (!node)
        return;
    restoreLook(*node);

    const bool reverse = mReverseAnimation != 0;
    // A stopped node keeps its range too: a turn that ended still shows where it ran.
    if (mBeginFrame != mEndFrame)
        node->playRange(mBeginFrame, mEndFrame, reverse, true);
    else if (mPlay != 0)
        node->playDirected(reverse, false); // free play: no range, this node alone
    if (mPlay == 0)
        node->stop(true);

    node->setLooped(mLoopPlay != 0);
    node->getAnimation().mLoop = mLoopPlay != 0;
    setOwnEnabled(*node, mEnable != 0);

    // The idle markers first: stopping one pauses its nodes, which a playing marker may share.
    for (const bool playing : {false, true})
        for (const MarkerData& saved : mMarkers) {
            if (saved.mPlaying != playing)
                continue;
            AE::Marker* marker = node->findMarker(saved.name);
            if (!marker) {
                VX::logMessage("ERROR: Can't find marker '%s' in node '%s'", saved.name.c_str(), node->getName().c_str());
                continue;
            }
            if (playing) {
                // Played from its start, then counted on to where it was: its ranges end when they would have.
                marker->play(false);
                marker->update(saved.mElapsed);
            } else
                marker->stop(false); // pauses ranged, unlooped entries; stopped or paused by elapsed time
        }
    // After the markers, which set their nodes to their starts: the node shows the frame it showed.
    node->setTime(mCurrentAnimTime, false);
    // A stop rewinds the time and leaves the look: a stopped node shows what it last showed, not
    // the frame of its time.
    if (mPlay == 0)
        restoreLook(*node);

    for (AE::ISceneNode* child : node->getChildren())
        for (const auto& record : mChilds)
            if (record && record->name == child->getName())
                record->restore(child);
}

int ScenenodeSaveData::save(SaveGameOutputSerializer& out)
{
    out.saveString("name", name);
    out.saveVector2("mPosition", mPosition);
    out.saveVector2("mPivot", mPivot);
    out.saveVector2("mScale", mScale);
    out.saveFloat("mAngle", mAngle);
    out.saveFloat("mZPosition", mZPosition);
    out.saveColor("mColor", mColor);
    out.saveInt("mPlay", mPlay);
    out.saveInt("mReverseAnimation", mReverseAnimation);
    out.saveInt("mLoopPlay", mLoopPlay);
    out.saveInt("mEnable", mEnable);
    out.saveInt("mBeginFrame", mBeginFrame);
    out.saveInt("mEndFrame", mEndFrame);
    out.saveFloat("mCurrentAnimTime", mCurrentAnimTime);
    out.saveVector("mChilds", mChilds);
    out.saveVector("mMarkers", mMarkers);
    return 0;
}

int ScenenodeSaveData::load(SaveGameInputSerializer& in)
{
    // A damaged file nesting records without end must not exhaust the stack.
    static thread_local int depth = 0;
    if (depth >= kMaxDepth) {
        VX::logMessage("ERROR: Scene save data nested deeper than %d levels; the rest is skipped", kMaxDepth);
        return 1;
    }
    ++depth;
    loadName(in, name);
    in.loadVector2("mPosition", mPosition);
    in.loadVector2("mPivot", mPivot);
    in.loadVector2("mScale", mScale);
    in.loadFloat("mAngle", mAngle);
    in.loadFloat("mZPosition", mZPosition);
    in.loadColor("mColor", mColor);
    in.loadInt("mPlay", mPlay);
    in.loadInt("mReverseAnimation", mReverseAnimation);
    in.loadInt("mLoopPlay", mLoopPlay);
    in.loadInt("mEnable", mEnable);
    in.loadInt("mBeginFrame", mBeginFrame);
    in.loadInt("mEndFrame", mEndFrame);
    in.loadFloat("mCurrentAnimTime", mCurrentAnimTime);
    in.loadVector("mChilds", mChilds);
    in.loadVector("mMarkers", mMarkers);
    --depth;
    return 0;
}
