#pragma once
// The UI manager: every user interface of the running game. It builds widget trees from UI
// descriptions (`_ui` Lua tables, see loadUI), keeps the root widgets, the shown stack that orders
// windows for drawing and modality, the input controller, the queue of fired event handlers, the
// listeners told about shown, hidden and removed widgets, and the click sound of buttons.
//
// It publishes the script commands "show", "showForcibly", "hide" and "hideForcibly" (argument: a
// widget name, searched in the roots in order) and takes them back when it goes.
//
// The shown stack holds every widget ever shown (a root or not) once, at the place of its latest
// show; hiding leaves it there, only removeWidget takes it out. A widget is accessible to input
// when it lies in a shown window at or above the topmost shown modal window.
//
// Event handlers run after the frame's message has been delivered (flushEvents). A handler may
// show, hide, load and remove any widget, its own window included: removal asked for while
// handlers run waits until the last queued list has run.
//
// Ownership: owns the roots (and so every registered tree) and the controller; listeners are not
// owned. removeWidget deletes what it removes.
// Threads: loading jobs build trees and register roots while the main thread updates and draws,
// so each public operation marked "locks" holds the recursive mutex for its whole run. loadUI
// builds without the lock and takes it only to register the root.
// Errors: description faults are fatal engine errors (source "ui_manager"); see loadUI.
#include "core/mutex.h"
#include "core/singleton.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class LuaScript;

namespace VX {

class UIEventHandlers;
class UIPCController;
class UIState;
class UIWidget;

class UIEventListenerInterface
{
public:
    virtual ~UIEventListenerInterface() = default;
    virtual void onWidgetShown(UIWidget* widget) { (void)widget; }
    virtual void onWidgetHidden(UIWidget* widget) { (void)widget; }
    virtual void onWidgetRemoved(UIWidget* widget) { (void)widget; }
};

class UIManager : public Singleton<UIManager>
{
public:
    UIManager();
    ~UIManager() override;

    // Building from descriptions (ui_manager_loader.cpp).
    //
    // A description is a global table of a Lua script: `related` (further roots to load), `id`
    // and `class` (required), `instance` ("#script:table", a copy of another table overridden key
    // by key), the common and class keys, `childs`, the class's built-in children, `states`,
    // `events` (element, slot, command "name[:arg,arg...]") and `initialState` (without it the
    // widget starts hidden).
    // Fatal errors: "Failed to load ui script %s", "Failed to load UI table %s from %s",
    // "Failed to read UI identity", "Failed to read UI class name", "Bad url specified in UI",
    // "Unknown UI class %s in %s", "UI description %s nests too deeply" and
    // "UI description %s builds too many widgets" (a table that contains itself).
    // Logged and skipped: a state change with a bad target or property.
    //
    // The widget built from `table` of `script`; with a null parent it becomes a root.
    UIWidget* loadUI(const std::string& script, const std::string& table, UIWidget* parent,
                     const std::string& package);
    // The widget of the script's current table, owned by `parent` when there is one.
    UIWidget* createWidget(LuaScript& script, UIWidget* parent);
    void createChildren(LuaScript& script, UIWidget* parent);
    void createBuiltInChildren(LuaScript& script, const std::string& className, UIWidget* widget);
    void createStates(LuaScript& script, UIWidget* widget);
    void createState(UIState& state, LuaScript& script, UIWidget* widget);
    void createEvents(LuaScript& script, UIWidget* widget);
    void bindEvent(UIWidget* widget, const std::string& element, const std::string& slot,
                   const std::string& command);
    void loadRelated(LuaScript& script);
    void applyInitialState(LuaScript& script, UIWidget* widget);

    // Locks. Appends a root (no duplicate check); a shown one goes on top of the stack.
    void addWidget(UIWidget* widget);
    // Locks. Tells the listeners, drops the capture, takes the widget and its subtree off the
    // shown stack and deletes it: 0 for a root; 1 for null and for a widget that is no root,
    // which is first detached from its parent.
    std::int32_t removeWidget(UIWidget* widget);
    // Locks. Input (message delivery, queued handlers), then the widgets with the frame time
    // capped at 0.1 s.
    void update();
    // Locks. Draws the shown stack bottom to top, each widget once per frame.
    void render();
    // Locks. Moves the widget to the top of the shown stack and tells the listeners.
    void bringToFront(UIWidget* widget);
    // Locks. The topmost shown entry of the stack, or null.
    UIWidget* getTopWidget();
    // Locks.
    bool isWidgetAccessible(const UIWidget* widget);
    // Locks. Moves a widget under a new parent, or to the roots for null.
    void setParent(UIWidget* widget, UIWidget* parent);
    // Locks. hideForcibly on every root.
    void hideAll();
    // Locks. The script commands: the first widget of that name in the roots, in roots order.
    void show(std::string name);
    void showForcibly(std::string name);
    void hide(std::string name);
    void hideForcibly(std::string name);

    void notifyWidgetShown(UIWidget* widget);
    void notifyWidgetHidden(UIWidget* widget);
    void notifyWidgetRemoved(UIWidget* widget);
    void addEventListener(UIEventListenerInterface* listener);
    void removeEventListener(UIEventListenerInterface* listener);

    // Queues a fired event's handlers, run by the next flushEvents.
    void queueEvent(UIWidget* owner, const UIEventHandlers* handlers);
    // Runs and removes the queued lists in order, lists queued meanwhile included; then carries
    // out the removals asked for while they ran.
    void flushEvents();

    // Capture: the captured widget takes all input; exclusive keeps it from its children.
    // captureWidget takes the slot (not exclusive) only when it is free; releaseWidget frees it
    // only when the widget holds it.
    UIWidget* getCapturedWidget() const { return mCapturedWidget; }
    void setCapturedWidget(UIWidget* widget) { mCapturedWidget = widget; }
    bool isCaptureExclusive() const { return mCaptureExclusive; }
    void setCaptureExclusive(bool exclusive) { mCaptureExclusive = exclusive; }
    void captureWidget(UIWidget* widget);
    void releaseWidget(UIWidget* widget);

    UIPCController* getController() const { return mController.get(); }
    const std::vector<UIWidget*>& getRoots() const { return mRoots; }
    const std::vector<UIWidget*>& getShownStack() const { return mShownStack; }
    bool isRoot(const UIWidget* widget) const;
    const std::string& getClickSoundName() const { return mClickSoundName; }
    void setClickSoundName(const std::string& name) { mClickSoundName = name; }
    // Plays the click sound through the sound manager, when there is one.
    void playClickSound() const;

private:
    struct QueuedEvent
    {
        UIWidget* owner;
        const UIEventHandlers* handlers;
    };

    // The first widget of that name in the roots, in roots order.
    UIWidget* findInRoots(const std::string& name) const;
    void removeNow(UIWidget* widget);
    // Drops the widget and its subtree from the shown stack and the event queue.
    void forgetTree(const UIWidget* widget);
    void removeDeferred();

    std::vector<UIWidget*> mRoots;
    std::vector<UIWidget*> mShownStack;
    std::unique_ptr<UIPCController> mController;
    std::deque<QueuedEvent> mEventQueue;
    UIWidget* mCapturedWidget = nullptr;
    bool mCaptureExclusive = true;
    std::string mClickSoundName;
    Mutex mMutex;
    std::vector<UIEventListenerInterface*> mListeners;
    // Handlers are running: removals wait in mDeferred.
    std::int32_t mFlushDepth = 0;
    std::vector<UIWidget*> mDeferred;
};

} // namespace VX
