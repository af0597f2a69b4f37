#pragma once
// The base of every UI element: a named node of a widget tree with a position, an offset, a size,
// a transparency, a colour, a clip rectangle, visibility, enabling and modality flags, and named
// visual states. The toolkit's own state names are "onIdle" (normal), "onHide" (hidden),
// "onDisable", "onSelect" (pointer over it) and "onPress"; a widget reacts only to the states it
// owns.
//
// Widget classes derive from it and override the virtual operations; the description loader
// (UIManager::loadUI) builds trees, the UI manager orders, updates and draws them, and the input
// controller feeds them messages (kind in the low 16 bits, key code in the high 16 bits).
//
// Ownership: a widget owns its children and its states; the UI manager owns the roots. Deleting a
// widget deletes its states first, then its children in list order.
// Threads: no lock of its own. A tree is built on the thread that loads it and, once registered
// with the UI manager, used on the main thread inside the manager's locked operations.
// Errors: tree operations report misuse by the result 1 and change nothing.
#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"
#include "ui/ui_state.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LuaScript;

namespace VX {

class IFunction;

class UIWidget
{
public:
    // Kinds returned by getType (8 is not used).
    enum Type : std::int32_t {
        kPlain = 0,
        kButton = 1,
        kCheckBox = 2,
        kLabel = 3,
        kListView = 4,
        kParticleFX = 5,
        kProgressBar = 6,
        kSceneNode = 7,
        kSprite = 9,
        kTextEdit = 10,
        kSceneList = 11,
    };

    UIWidget(const std::string& name, UIWidget* parent);
    virtual ~UIWidget();
    UIWidget(const UIWidget&) = delete;
    UIWidget& operator=(const UIWidget&) = delete;

    virtual Vector2<float> getSize() const { return mSize; }
    // Attaches an owned handler to a named event; the base accepts none and deletes it.
    virtual void connect(const std::string& event, IFunction* handler);
    virtual std::int32_t processMessage(std::uint32_t message) { (void)message; return mProcessMessageReturnValue; }
    virtual bool hitTest(const Vector2<float>& point);
    virtual void setClipRect(const Rect& rect);
    virtual void setVisible(bool visible) { mVisible = visible; }
    virtual std::int32_t getType() const { return kPlain; }
    // Own drawing before and after the children.
    virtual void draw() {}
    virtual void drawAfterChildren() {}
    virtual void onUpdate(float dt) { (void)dt; }
    // Reads the description keys of the current table; the base reads the common keys.
    virtual void load(LuaScript& script) { loadCommonProperties(script); }
    // A state became current, before its changes start or finish.
    virtual void onStateChanged(UIState& state) { (void)state; }
    virtual void onClipRectChanged() {}

    // Tree and geometry.
    // The widget itself when the name matches, else the first match depth first.
    UIWidget* findChild(const std::string& name);
    // 0, or 1 for a negative index or a widget that is a child already. Appends when the index
    // is not below the child count.
    std::int32_t addChild(UIWidget* child, std::int32_t index);
    // Removes without deleting and without touching the child's parent pointer; 1 when no child.
    std::int32_t detachChild(UIWidget* child);
    // Removes and deletes; 1, and nothing happens, when no child.
    std::int32_t deleteChild(UIWidget* child);
    void deleteChildren();
    // A child or a descendant; the widget itself does not count.
    bool containsWidget(const UIWidget* widget) const;
    Vector2<float> getAbsolutePosition() const;
    // From the absolute position to the far corner of the widget and its subtree.
    Vector2<float> getContentSize() const;
    // Clipping is on and the clip rectangle lies wholly beside the widget's content box.
    bool isClippedOut() const;
    const std::vector<UIWidget*>& getChildren() const { return mChildren; }
    UIWidget* getParent() const { return mParent; }
    const std::string& getName() const { return mName; }

    // States.
    void setState(const std::string& name);
    void setStateForcibly(const std::string& name);
    void enterStateForcibly(UIState* state);
    // Takes the state and enters it at once; false, and the state stays with the caller, when the
    // name is taken.
    bool addState(const std::string& name, UIState* state);
    UIState* findState(const std::string& name) const;
    std::string getStateName() const;
    void createIdleState();
    void createHideState();
    void show();
    void showForcibly();
    void hide();
    void hideForcibly();
    void enable();
    void disable();

    // Frame.
    void update(float dt);
    // Draws the widget and its subtree once per frame; `force` also draws a manually rendered one.
    void render(bool force);
    void clearRendered(bool recursive);
    void clearRenderedTree() { clearRendered(true); }

    // The keys every class reads (position, modal, hideStateDuration, enabled, notSelecting,
    // processMessageReturnValue, enableCustomContentRect, customContentRect).
    void loadCommonProperties(LuaScript& script);

    std::string mName;
    UIWidget* mParent;
    std::vector<UIWidget*> mChildren;
    Vector2<float> mPosition;
    Vector2<float> mOffset;
    Vector2<float> mSize;
    float mTransparency = 1.0f;
    bool mSelected = false;
    bool mShown = true;
    bool mModal = true;
    Rect mClipRect;
    bool mClipping = false;
    float mHideDuration = 0.25f;
    bool mNotSelecting = false;
    std::map<std::string, std::unique_ptr<UIState>> mStates;
    UIState* mCurrentState = nullptr;
    bool mVisible = true;
    bool mEnabled = true;
    Color mColor{0xFFFFFFFFu};
    bool mRendered = false;
    std::int32_t mProcessMessageReturnValue = 0;
    bool mManualRendering = false;
    Rect mCustomContentRect;
    bool mCustomContentEnabled = false;

private:
    void enterState(const std::string& name, bool animated);
    void enterOwnedState(UIState& state, bool animated);
    // The widget's rectangle for hit tests (custom content or size).
    Rect hitRect() const;
};

} // namespace VX
