#pragma once
// Small scene trees built in code for the scene tests.
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_node.h"

#include <memory>
#include <string>

namespace AE::test {

// A plain node named `name`, attached to parent when given.
inline ISceneNode* makeNode(const std::string& name, ISceneNode* parent = nullptr)
{
    auto* node = new ISceneNode();
    node->setName(name);
    if (parent)
        parent->addChild(node, true);
    return node;
}

// Key frames at `frames` whose posX is the frame number: the position shows the timeline's place.
inline void keyPositionsByFrame(ISceneNode& node, std::initializer_list<int> frames)
{
    for (int frame : frames)
        node.writeKeyFrame(frame, float(frame), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, VX::Color(0xFFFFFFFFu),
                           VX::Matrix3(), 0.0f, 0.0f);
}

// Sets the process-wide scene format for one test and puts the old value back.
class ScopedSceneFormat {
public:
    explicit ScopedSceneFormat(std::int32_t version) : mOld(sceneFormatVersion) { sceneFormatVersion = version; }
    ~ScopedSceneFormat() { sceneFormatVersion = mOld; }

private:
    std::int32_t mOld;
};

} // namespace AE::test
