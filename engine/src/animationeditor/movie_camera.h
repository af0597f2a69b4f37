#pragma once
// A camera node: its animated position, rotation and scale become the render view with which the
// whole tree is drawn. Cameras take effect as direct children of a tree's root; among several, the
// one that passed an activation frame last holds the view (the tree's update chooses it). Drawing
// nodes divide the camera offset by |posZ| x parallaxCoef when parallax is on.
// Threads: main thread, like every node.
#include "animationeditor/scene_node.h"

#include <cstdint>
#include <vector>

namespace AE {

class MovieCamera : public ISceneNode {
public:
    MovieCamera();
    MovieCamera(const MovieCamera& source, ISceneNode* parent);
    ~MovieCamera() override;

    int getType() const override;
    // The view from the node's values; activation bookkeeping while playing in a tree whose
    // cameras are enabled. The base work (world colour, markers) is not done for cameras.
    void updateDerived(float dt) override;
    void setRotation(float degrees) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    bool moveKeyFrame(int from, int to) override;
    bool hitTest(float x, float y) override;
    // Always 0.5 x 0.5.
    VX::Vector2<float> getSize() const override;
    void setKeyFrame(int frame) override;
    void removeKeyFrame(int frame) override;
    void setPosition(const VX::Vector2<float>& position) override;
    // Restarts the activation bookkeeping at t and chooses the active camera by frame.
    void setTime(float seconds, bool recursive) override;
    ISceneNode* clone(ISceneNode* parent) const override;
    void applyNodeData(const ISceneNodeData& data) override;
    ISceneNodeData* createNodeData(bool world) const override;
    void fillNodeData(ISceneNodeData* data, bool world) const override;
    void save(IBinaryStream& stream, bool world) const override;
    void load(IBinaryStream& stream) override;

    // Adds the key frame when missing and writes the transform; an active camera also claims the
    // frame as an activation frame.
    void writeCameraKeyFrame(float rotation, int frame, float posX, float posY, float scaleX, float scaleY);
    // Only key frames not listed yet; the list stays ascending.
    void addActivationFrame(int frame);
    void removeActivationFrame(int frame);
    std::vector<std::int32_t> getActivationFrames() const { return mActivationFrames; }
    // Makes the parent's active camera the camera child whose latest activation frame at or before
    // the current frame is nearest (none when no camera has passed one).
    void selectByActivation();

    const VX::Vector2<float>& getViewOffset() const { return mViewOffset; }
    const VX::Vector2<float>& getViewScale() const { return mViewScale; }
    float getViewRotation() const { return mViewRotation; }
    float getElapsed() const { return mElapsed; }
    float getLastActivationTime() const { return mLastActivationTime; }
    float getNextActivationTime() const { return mNextActivationTime; }
    float getParallaxCoef() const { return mParallaxCoef; }
    void setParallaxCoef(float coef) { mParallaxCoef = coef; }
    bool isParallaxEnabled() const { return mParallaxEnable; }
    void setParallaxEnabled(bool enabled) { mParallaxEnable = enabled; }

private:
    // The active camera of the tree this camera would be compared in.
    MovieCamera* treeActiveCamera() const;
    // Last and next activation from the time t: frames before t have passed.
    void restartActivation(float t);
    float frameToTime(std::int32_t frame) const;

    VX::Vector2<float> mViewOffset;
    VX::Vector2<float> mViewScale{1.0f, 1.0f};
    float mViewRotation = 0.0f;
    float mElapsed = 0.0f;
    float mNextActivationTime = 0.0f;
    float mNextActivationIndex = 0.0f;
    float mLastActivationTime = 0.0f;
    std::vector<std::int32_t> mActivationFrames;
    float mParallaxCoef = 1.0f;
    bool mParallaxEnable = false;
};

} // namespace AE
