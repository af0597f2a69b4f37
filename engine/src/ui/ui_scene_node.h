#pragma once
// A widget that shows one animated scene node: owned (loaded for the widget, drawn by it) or
// borrowed (a node of a scene that an enclosing scene widget draws). The widget's transparency,
// position, offset and visibility reach the node, hit tests go through the node, and each visual
// state plays the node's marker of the same name.
//
// Description keys before construction: `scene` (a scene resource name, or "@parent" followed by
// a node path looked up in the scenes of the enclosing scene widgets, nearest first), `scale`.
// Ownership: deletes an owned node with the widget or when it is replaced. Threads: widget tree;
// drawing on the main thread.
#include "ui/ui_widget.h"

namespace AE {
class ISceneNode;
}

namespace VX {

// The node a description's `scene` text names for a widget under `parent`: a scene resource
// loaded for it (`owns` set), or with "@parent" the node at the path after those seven characters
// in the scene of the nearest enclosing scene node widget that has it (borrowed). Logs
// "ERROR: Can't load scene node from %s!" and answers null when there is none.
AE::ISceneNode* resolveWidgetScene(const std::string& scene, UIWidget* parent, bool& owns);

class UISceneNode : public UIWidget
{
public:
    // The widget's size becomes the node's bounding size; the node starts playing.
    UISceneNode(const std::string& name, UIWidget* parent, AE::ISceneNode* node, bool ownsNode);
    ~UISceneNode() override;

    // Logs "ERROR: Can't load scene node from %s!" and builds a widget without node when the
    // `scene` text gives none.
    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    bool hitTest(const Vector2<float>& point) override;
    // Also enables or disables the node and all its descendants.
    void setVisible(bool visible) override;
    std::int32_t getType() const override { return kSceneNode; }
    void draw() override;
    void onUpdate(float dt) override;
    void onStateChanged(UIState& state) override;

    // The widget owns `node` from now on; an owned node it replaces is deleted.
    void setSceneNode(AE::ISceneNode* node);
    AE::ISceneNode* getSceneNode() const { return mNode; }
    bool ownsSceneNode() const { return mOwnsNode; }

private:
    AE::ISceneNode* mNode;
    bool mOwnsNode;
};

} // namespace VX
