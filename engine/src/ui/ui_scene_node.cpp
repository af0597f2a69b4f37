/*
 * Ties one animated scene node to a widget. The description's scene text is resolved to a node,
 * the constructor takes its size and starts it, and each update then pushes the widget's opacity
 * and placement into it. The ownership flag steers the rest: an owned node is positioned, advanced
 * in time, drawn and deleted here, while a borrowed one is only tinted and nudged inside the scene
 * it belongs to. A widget without a node is valid, so the methods that use the node check for null
 * first.
 */
#include "ui/ui_scene_node.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "ui/ui_script_keys.h"
#include "ui/ui_state.h"

#include <algorithm>
#include <cmath>

namespace VX {

namespace {

// "@parent/path": the node at `path` in the scene of the nearest enclosing scene widget that has it.
AE::ISceneNode* borrowFromAncestors(const std::string& path, UIWidget* from)
{
    // The search starts at `from` itself. A scene widget that lacks the path does not end it; the
    // next one further up is tried. The type check is what makes the static_cast valid.
    for (UIWidget* up = from; up; up = up->getParent()) {
        if (up->getType() != UIWidget::kSceneNode)
            continue;
        if (AE::ISceneNode* scene = static_cast<UISceneNode*>(up)->getSceneNode()) {
            if (AE::ISceneNode* found = scene->findByPath(path.c_str()))
                return found;
        }
    }
    return nullptr;
}

} // namespace

UISceneNode::UISceneNode(const std::string& name, UIWidget* parent, AE::ISceneNode* node, bool ownsNode)
    : UIWidget(name, parent), mNode(node), mOwnsNode(ownsNode)
{
    if (mNode) {
        mSize = mNode->getBoundingSize();
        mNode->play(true);
    }
}

UISceneNode::~UISceneNode()
{
    if (mOwnsNode)
        delete mNode;
}

AE::ISceneNode* resolveWidgetScene(const std::string& scene, UIWidget* parent, bool& owns)
{
    AE::ISceneNode* node = nullptr;
    owns = false;
    if (scene.find("@parent") != std::string::npos) {
        // "@parent/a/b" leaves "/a/b" to look up; a bare "@parent" names no node and ends in the
        // logged error.
        node = scene.size() > 7 ? borrowFromAncestors(scene.substr(7), parent) : nullptr;
    } else if (!scene.empty()) {
        node = AE::loadScene(scene.c_str());
        owns = node != nullptr;
    }
    if (!node)
        logMessage("ERROR: Can't load scene node from %s!", scene.c_str());
    return node;
}

UIWidget* UISceneNode::create(LuaScript& script, const std::string& id, UIWidget* parent)
{
    Vector2<float> scale(1.0f, 1.0f);
    readKey(script, "scale", scale);
    bool owns = false;
    AE::ISceneNode* node = resolveWidgetScene(readText(script, "scene"), parent, owns);
    if (node) {
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    }
    return new UISceneNode(id, parent, node, owns);
}

void UISceneNode::setSceneNode(AE::ISceneNode* node)
{
    // Passing the present node only takes ownership of it. Going on would delete an owned node and
    // then store the dangling pointer.
    if (node == mNode) {
        mOwnsNode = true;
        return;
    }
    // Replaced by null too: nothing else holds an owned node, so keeping it would lose it.
    if (mOwnsNode)
        delete mNode;
    mNode = node;
    mOwnsNode = true;
    if (mNode)
        mNode->play(true);
}

bool UISceneNode::hitTest(const Vector2<float>& point)
{
    if (!mNode)
        return false;
    // Parts of the node outside the clip rectangle do not react to the cursor.
    if (mClipping && !mClipRect.containsPoint(point))
        return false;
    return mNode->hitTest(std::trunc(point.x), std::trunc(point.y));
}

void UISceneNode::setVisible(bool visible)
{
    mVisible = visible;
    if (mNode)
        mNode->setEnabled(visible);
}

void UISceneNode::onUpdate(float dt)
{
    if (!mNode)
        return;
    // The node keeps its own red, green and blue; only the last byte comes from the widget, 0.5
    // giving 127. The clamp keeps values outside 0 to 1 from leaving the byte's range.
    const Color own = mNode->getColor();
    mNode->setColor(Color::fromBytes(own.r(), own.g(), own.b(), std::uint8_t(std::clamp(mTransparency, 0.0f, 1.0f) * 255.0f)));
    if (mOwnsNode) {
        mNode->setPosition(getAbsolutePosition());
        mNode->update(dt);
        return;
    }
    // A borrowed node keeps its own place in its scene; the widget's offset only nudges it.
    const Vector2<float> ownPosition = mNode->getPosition();
    mNode->setPosition(ownPosition + mOffset);
    // Zero time applies the shifted position without advancing the animation. The old position is
    // put back afterwards, or an offset of 5 would add up to 15 after three updates.
    mNode->update(0.0f);
    mNode->setPosition(ownPosition);
}

void UISceneNode::draw()
{
    if (mNode && mOwnsNode)
        AE::drawScene(mNode);
}

void UISceneNode::onStateChanged(UIState& state)
{
    if (!mNode)
        return;
    // A state without a marker of its name leaves the node's current animation alone.
    if (AE::Marker* marker = mNode->findMarker(state.getName()))
        marker->play(true);
}

} // namespace VX
