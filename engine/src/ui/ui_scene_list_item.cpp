/*
 * Turns specially named nodes of a scene tree into elements that react to the cursor. Construction
 * walks the tree once to collect the elements and reads the item's size from a root marker. From
 * then on step() is fed the cursor and the left button, and moves at most one element, mActive,
 * between regular, select and pressed; its result tells the caller whether an element was entered
 * or left. The look follows from setState(), which plays the marker named after the old and the
 * new state.
 */
#include "ui/ui_scene_list_item.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace VX {

namespace {

const std::string kButtonPrefix = "#btn:";
const std::string kTextPrefix = "#text:";
const std::string kIconPrefix = "#icon:";
const std::string kSizePrefix = "#size:";

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// Parsing stops at the first character that cannot belong to the number, so "120/80" gives 120.
// The text "inf" parses successfully as well, which is why the value must also be finite.
float leadingNumber(const std::string& text)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() && std::isfinite(value) ? value : 0.0f;
}

const char* sceneStateName(std::int32_t state)
{
    switch (state) {
    case UISceneListItem::kSelect:
        return "select";
    case UISceneListItem::kPressed:
        return "pressed";
    default:
        return "regular";
    }
}

bool nodeHolds(AE::ISceneNode* node, const Vector2<float>& cursor)
{
    return node && node->hitTest(std::trunc(cursor.x), std::trunc(cursor.y));
}

UISceneListItem::Element::Element(std::string name, AE::ISceneNode* node) : mName(std::move(name)), mNode(node)
{
    // An element with neither marker is passed over by step(), so a plain caption never becomes
    // active.
    mHasTransitions = node->findMarker("regular>select") || node->findMarker("select>pressed");
    // Shown in its resting look from the start.
    if (AE::Marker* regular = node->findMarker("regular"))
        regular->finish();
}

void UISceneListItem::Element::setState(std::int32_t state)
{
    if (state == mState)
        return;
    mNode->stopMarkers(false, false);
    // Built before mState changes, since it needs both states: kSelect to kPressed gives
    // "select>pressed". Without such a marker the state still changes, only with no animation.
    const std::string transition = std::string(sceneStateName(mState)) + ">" + sceneStateName(state);
    if (AE::Marker* marker = mNode->findMarker(transition))
        marker->play(true);
    mState = state;
}

UISceneListItem::UISceneListItem(const std::string& sceneName, const std::string& id)
    : UISceneListItem(AE::loadScene(sceneName.c_str()), id)
{
}

UISceneListItem::UISceneListItem(AE::ISceneNode* node, const std::string& id) : mNode(node), mName(id)
{
    // An item without a node keeps the given name, the default size and no elements, so step()
    // finds nothing to activate.
    if (!mNode)
        return;
    if (mName.empty())
        mName = mNode->getName();
    collect();
    // The first size marker wins: "#size:120/80" gives 120 x 80, and "#size:64" gives 64 x 64.
    for (const AE::Marker* marker : mNode->getMarkers()) {
        const std::string& name = marker->getName();
        if (!startsWith(name, kSizePrefix))
            continue;
        const std::string value = name.substr(kSizePrefix.size());
        const std::size_t slash = value.find('/');
        const float width = leadingNumber(value);
        mSize = Vector2<float>(width, slash == std::string::npos ? width : leadingNumber(value.substr(slash + 1)));
        break;
    }
}

UISceneListItem::~UISceneListItem()
{
    for (Element* element : mElements)
        delete element;
    if (!mList)
        delete mNode;
}

void UISceneListItem::collect()
{
    std::vector<AE::ISceneNode*> nodes;
    mNode->collectNodes(nodes);
    for (AE::ISceneNode* node : nodes) {
        const std::string& name = node->getName();
        // The button prefix is accepted on a node of any class, while texts and icons also need
        // the matching node class; a "#text:" name on a sprite yields no element. The template
        // argument matters later: step() recognises a button by TElement<AE::ISceneNode>.
        if (startsWith(name, kButtonPrefix))
            mElements.push_back(new TElement<AE::ISceneNode>(name.substr(kButtonPrefix.size()), node));
        else if (auto* text = dynamic_cast<AE::TextSceneNode*>(node); text && startsWith(name, kTextPrefix))
            mElements.push_back(new TElement<AE::TextSceneNode>(name.substr(kTextPrefix.size()), text));
        else if (auto* icon = dynamic_cast<AE::SpriteSceneNode*>(node); icon && startsWith(name, kIconPrefix))
            mElements.push_back(new TElement<AE::SpriteSceneNode>(name.substr(kIconPrefix.size()), icon));
    }
}

// With duplicate names the element collected first is returned.
UISceneListItem::Element* UISceneListItem::findElement(const std::string& name) const
{
    for (Element* element : mElements) {
        if (element->mName == name)
            return element;
    }
    return nullptr;
}

void UISceneListItem::removeListener(UISceneListItemListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

// Makes at most one transition per call. Pressing over an idle element therefore takes two steps:
// the first selects it and returns kActivated, the next, with the button still down, presses it
// and notifies the listeners.
UISceneListItem::Event UISceneListItem::step(const Vector2<float>& cursor, bool leftDown)
{
    if (mActive) {
        Element& element = *mActive;
        if (nodeHolds(element.mNode, cursor)) {
            if (leftDown && element.mState != kPressed) {
                element.setState(kPressed);
                if (dynamic_cast<TElement<AE::ISceneNode>*>(&element)) {
                    // A listener may remove itself.
                    const std::vector<UISceneListItemListener*> listeners = mListeners;
                    for (UISceneListItemListener* listener : listeners)
                        listener->onButtonPressed(*this, element.mName);
                }
            } else if (!leftDown && element.mState == kPressed) {
                element.setState(kSelect);
            }
            return kNoEvent;
        }
        // While the button is held, an element the cursor has left stays active and keeps its
        // state, and no other can be activated. It is dropped on the first step with the button
        // up.
        if (leftDown)
            return kNoEvent;
        deactivate();
        return kDeactivated;
    }
    // Where elements overlap, the first one collected gets the cursor.
    for (Element* element : mElements) {
        if (element->mHasTransitions && element->mState != kInert && nodeHolds(element->mNode, cursor)) {
            element->setState(kSelect);
            mActive = element;
            return kActivated;
        }
    }
    return kNoEvent;
}

void UISceneListItem::deactivate()
{
    if (!mActive)
        return;
    mActive->setState(kRegular);
    mActive = nullptr;
}

} // namespace VX
