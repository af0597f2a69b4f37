#pragma once
// One item of a scene list: a scene tree whose marked nodes are its interactive elements. A node
// named "#btn:<name>" is a button, "#text:<name>" a text, "#icon:<name>" an icon; an element whose
// node has a marker "regular>select" or "select>pressed" reacts to the cursor, playing the markers
// "<old>><new>" as it moves between regular, select and pressed. A marker of the item's root named
// "#size:<w>/<h>" (or "#size:<s>") gives the item's size, 100 x 100 without one.
//
// Ownership: owns its elements; owns its node until it is added to a list (the node then belongs
// to the list's "#list" node). Listeners are not owned. Threads: main thread.
#include "core/vector2.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace AE {
class ISceneNode;
class SpriteSceneNode;
class TextSceneNode;
}

namespace VX {

class UISceneList;
class UISceneListItem;

class UISceneListItemListener
{
public:
    virtual ~UISceneListItemListener() = default;
    virtual void onButtonPressed(UISceneListItem& item, const std::string& element) = 0;
};

class UISceneListItem
{
public:
    enum State : std::int32_t { kRegular = 0, kSelect = 1, kPressed = 2, kInert = 3 };
    // What one input step did to the item.
    enum Event : std::int32_t { kNoEvent = 0, kActivated = 1, kDeactivated = 2 };

    class Element
    {
    public:
        Element(std::string name, AE::ISceneNode* node);
        virtual ~Element() = default;
        // Stops the node's markers and plays "<old>><new>"; nothing when the state stays.
        void setState(std::int32_t state);
        std::string mName;
        AE::ISceneNode* mNode;
        std::int32_t mState = kRegular;
        bool mHasTransitions = false;
    };
    template <class Node>
    class TElement : public Element
    {
    public:
        TElement(std::string name, Node* node) : Element(std::move(name), node) {}
    };

    // The scene resource `sceneName`, loaded for the item (no node when it cannot be loaded).
    UISceneListItem(const std::string& sceneName, const std::string& id);
    // An existing node, owned by the item until it is added to a list.
    UISceneListItem(AE::ISceneNode* node, const std::string& id);
    ~UISceneListItem();
    UISceneListItem(const UISceneListItem&) = delete;
    UISceneListItem& operator=(const UISceneListItem&) = delete;

    // One step of the cursor over the item's elements (positions in virtual-screen coordinates).
    Event step(const Vector2<float>& cursor, bool leftDown);
    // The active element goes back to regular and is dropped.
    void deactivate();

    void addListener(UISceneListItemListener* listener) { mListeners.push_back(listener); }
    void removeListener(UISceneListItemListener* listener);

    AE::ISceneNode* getNode() const { return mNode; }
    const std::string& getName() const { return mName; }
    UISceneList* getList() const { return mList; }
    const std::vector<Element*>& getElements() const { return mElements; }
    Element* getActiveElement() const { return mActive; }
    Element* findElement(const std::string& name) const;
    const Vector2<float>& getSize() const { return mSize; }

private:
    friend class UISceneList;
    void collect();

    AE::ISceneNode* mNode;
    std::string mName;
    UISceneList* mList = nullptr;
    std::vector<Element*> mElements;
    Element* mActive = nullptr;
    std::vector<UISceneListItemListener*> mListeners;
    Vector2<float> mSize{100.0f, 100.0f};
};

// The number at the start of `text` (C locale), 0 when there is none.
float leadingNumber(const std::string& text);
// A state marker's name part: "regular", "select" or "pressed" ("regular" for any other state).
const char* sceneStateName(std::int32_t state);
// Whether the cursor lies on the node (its hit test at the truncated position).
bool nodeHolds(AE::ISceneNode* node, const Vector2<float>& cursor);

} // namespace VX
