#pragma once
// The records scene nodes hand out and take back: one key frame's values with their bezier settings
// (IFrameData) and a snapshot of a node's transform and flags (ISceneNodeData). The node kinds
// derive their own records from these, adding their values after the common ones.
#include "core/color.h"
#include "core/matrix3.h"
#include "core/vector2.h"

namespace AE {

class ISceneNode;

class IFrameData {
public:
    virtual ~IFrameData() = default;
    // Reads the key frame `frame` of the node (which must be one of its key frames: a missing key
    // is the fatal "Bad frameIndex specified"). With world, position, rotation, scale and shear are
    // those of the node's world matrix at that frame relative to nothing, i.e. through its parents'
    // matrices at the same frame.
    virtual void capture(ISceneNode& node, int frame, bool world);

    VX::Vector2<float> position;
    VX::Vector2<float> positionBezier;
    VX::Vector2<float> positionBezierCoeff;
    bool positionBezierEnabled = false;
    VX::Vector2<float> pivot;
    float rotation = 0.0f;
    float rotationBezier = 0.0f;
    float rotationBezierCoeff = 0.0f;
    bool rotationBezierEnabled = false;
    VX::Vector2<float> scale;
    VX::Vector2<float> scaleBezier;
    VX::Vector2<float> scaleBezierCoeff;
    bool scaleBezierEnabled = false;
    float posZ = 0.0f;
    VX::Color color;
    VX::Matrix3 shear;
};

class ISceneNodeData {
public:
    virtual ~ISceneNodeData() = default;

    VX::Vector2<float> position;
    float rotation = 0.0f;
    VX::Vector2<float> pivot;
    VX::Vector2<float> scale;
    float posZ = 0.0f;
    VX::Color color;
    VX::Color worldColor;
    VX::Matrix3 worldMatrix;
    VX::Matrix3 shear;
    bool enabled = false;
    bool looped = false;
};

} // namespace AE
