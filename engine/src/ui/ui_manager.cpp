/*
 * Keeps the game's widget trees in a root list and its shown windows in a stack, and works on both
 * every frame. An update first lets the controller deliver input, then updates the roots; a render
 * draws the stack from bottom to top. Showing a widget moves it to the end of the stack, which
 * getTopWidget and isWidgetAccessible walk backwards. Removal takes a tree off the stack and out
 * of the event queue before deleting it, and waits in mDeferred while flushEvents runs handlers.
 * Locking methods call each other, so mMutex has to be recursive.
 */
#include "ui/ui_manager.h"

#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/timer_manager.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_event_handlers.h"
#include "ui/ui_owner_updates.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_widget.h"

#include <algorithm>

namespace VX {

namespace {

using Command = void (UIManager::*)(std::string);

// One table serves both the constructor and the destructor, so a command added here is registered
// and taken back without further code.
struct CommandEntry
{
    const char* name;
    Command method;
};

// Registration order as the registry sees it: a taken name keeps its first binder.
constexpr CommandEntry kCommands[] = {
    {"hide", &UIManager::hide},
    {"hideForcibly", &UIManager::hideForcibly},
    {"show", &UIManager::show},
    {"showForcibly", &UIManager::showForcibly},
};

// In seconds: after a 0.5 s stall the widgets advance by 0.1 s only, so animations do not jump.
constexpr float kMaxFrameTime = 0.1f;

// Removes every equal entry and does nothing when there is none. The value must not refer to an
// element of the list itself, because std::remove shifts the elements while it compares.
template <class T>
void eraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

UIManager::UIManager()
    : mController(std::make_unique<UIPCController>()), mClickSoundName("button_clicked_sound")
{
    LexBindedFunctionManager* registry = LexBindedFunctionManager::getSingleton();
    for (const CommandEntry& command : kCommands)
        registry->addBinder(command.name, new LexBinder1<std::string, UIManager>(this, command.method));
}

UIManager::~UIManager()
{
    {
        ScopedLock lock(mMutex);
        std::vector<UIWidget*> roots;
        // With the lists emptied first, a lookup made while the trees are being deleted finds none
        // of them.
        roots.swap(mRoots);
        mShownStack.clear();
        mEventQueue.clear();
        mCapturedWidget = nullptr;
        for (UIWidget* root : roots) {
            setUpdatedByOwner(root, false);
            delete root;
        }
        mController.reset();
    }
    // The commands point at this manager: a later "show" must not reach a deleted one.
    if (LexBindedFunctionManager* registry = LexBindedFunctionManager::getSingletonPtr()) {
        for (const CommandEntry& command : kCommands)
            registry->removeBinder(command.name, this);
    }
}

bool UIManager::isRoot(const UIWidget* widget) const
{
    return std::find(mRoots.begin(), mRoots.end(), widget) != mRoots.end();
}

void UIManager::addWidget(UIWidget* widget)
{
    ScopedLock lock(mMutex);
    mRoots.push_back(widget);
    if (widget->mShown)
        bringToFront(widget);
}

std::int32_t UIManager::removeWidget(UIWidget* widget)
{
    ScopedLock lock(mMutex);
    if (!widget)
        return 1;
    // Worked out before the removal, since the pointer is dead afterwards. A postponed removal
    // returns the same result although the widget still exists.
    const std::int32_t result = isRoot(widget) ? 0 : 1;
    if (mFlushDepth > 0) {
        // A handler of this widget's tree may still be running.
        if (std::find(mDeferred.begin(), mDeferred.end(), widget) == mDeferred.end())
            mDeferred.push_back(widget);
        return result;
    }
    removeNow(widget);
    return result;
}

void UIManager::removeNow(UIWidget* widget)
{
    // Listeners hear of it first, while the widget and its children are still alive and linked.
    notifyWidgetRemoved(widget);
    // Dropped whoever holds it, so a capture held outside this tree ends too.
    mCapturedWidget = nullptr;
    forgetTree(widget);
    if (isRoot(widget)) {
        eraseValue(mRoots, widget);
        // A later root may be made at the same address.
        setUpdatedByOwner(widget, false);
        delete widget;
        return;
    }
    // A child still linked to its parent would leave the parent's list pointing at freed memory.
    if (widget->mParent)
        widget->mParent->detachChild(widget);
    delete widget;
}

// Must run before the delete, because containsWidget needs the living tree. A queued event left
// behind would run handlers for a deleted owner.
void UIManager::forgetTree(const UIWidget* widget)
{
    auto inTree = [widget](const UIWidget* entry) { return entry == widget || widget->containsWidget(entry); };
    mShownStack.erase(std::remove_if(mShownStack.begin(), mShownStack.end(), inTree), mShownStack.end());
    mEventQueue.erase(std::remove_if(mEventQueue.begin(), mEventQueue.end(),
                                     [&](const QueuedEvent& event) { return inTree(event.owner); }),
                      mEventQueue.end());
}

void UIManager::removeDeferred()
{
    while (!mDeferred.empty()) {
        std::vector<UIWidget*> pending;
        pending.swap(mDeferred);
        // One that lies inside another pending widget goes with it; decided before anything goes.
        std::vector<UIWidget*> outermost;
        // With a button and its window both pending, only the window is kept: deleting it deletes
        // the button, and a second delete would hit freed memory.
        for (UIWidget* widget : pending) {
            if (std::none_of(pending.begin(), pending.end(),
                             [widget](UIWidget* other) { return other != widget && other->containsWidget(widget); }))
                outermost.push_back(widget);
        }
        for (UIWidget* widget : outermost)
            removeNow(widget);
    }
}

void UIManager::update()
{
    ScopedLock lock(mMutex);
    mController->update();
    float dt = 0.0f;
    if (TimerManager* timers = TimerManager::getSingletonPtr())
        dt = std::min(timers->getFrameTime(), kMaxFrameTime);
    // A copy, because an update may add roots and so reallocate mRoots; a root added here gets its
    // first update in the next frame.
    const std::vector<UIWidget*> roots = mRoots;
    for (UIWidget* root : roots)
        if (!isUpdatedByOwner(root))
            root->update(dt);
}

void UIManager::render()
{
    ScopedLock lock(mMutex);
    // The drawn marks are cleared only after the whole stack is done. A child that has its own
    // stack entry besides its window's would otherwise be drawn twice.
    for (UIWidget* widget : mShownStack)
        widget->render(false);
    for (UIWidget* root : mRoots)
        root->clearRenderedTree();
    // A shown widget outside the registered trees (built under an unregistered parent) too.
    for (UIWidget* widget : mShownStack)
        widget->clearRendered(false);
}

void UIManager::bringToFront(UIWidget* widget)
{
    ScopedLock lock(mMutex);
    // Erasing before appending keeps one entry per widget: A, B, C becomes B, C, A when A is shown
    // again.
    eraseValue(mShownStack, widget);
    mShownStack.push_back(widget);
    mController->setActiveWidget(widget);
    notifyWidgetShown(widget);
}

UIWidget* UIManager::getTopWidget()
{
    ScopedLock lock(mMutex);
    for (auto it = mShownStack.rbegin(); it != mShownStack.rend(); ++it) {
        if ((*it)->mShown)
            return *it;
    }
    return nullptr;
}

// Walks down from the top and tests containment before modality, so a modal window's own content
// stays reachable. With map, modal dialog and hint from bottom to top, the hint and the dialog are
// accessible and the map is not; once the dialog is hidden, the map is too.
bool UIManager::isWidgetAccessible(const UIWidget* widget)
{
    ScopedLock lock(mMutex);
    for (auto it = mShownStack.rbegin(); it != mShownStack.rend(); ++it) {
        const UIWidget* entry = *it;
        if (!entry->mShown)
            continue;
        if (entry == widget || entry->containsWidget(widget))
            return true;
        if (entry->mModal)
            return false;
    }
    return false;
}

void UIManager::setParent(UIWidget* widget, UIWidget* parent)
{
    ScopedLock lock(mMutex);
    UIWidget* previous = widget->mParent;
    // Moving under the parent it has would detach it below and leave it nowhere.
    if (parent && parent == previous)
        return;
    if (parent) {
        const auto& children = parent->getChildren();
        if (std::find(children.begin(), children.end(), widget) == children.end()) {
            widget->mParent = parent;
            parent->mChildren.push_back(widget);
        }
    } else {
        widget->mParent = nullptr;
        addWidget(widget);
    }
    if (previous) {
        previous->detachChild(widget);
    } else {
        // Once a parent owns the widget, an entry left in mRoots would get it deleted twice.
        const auto it = std::find(mRoots.begin(), mRoots.end(), widget);
        if (it != mRoots.end())
            mRoots.erase(it);
    }
}

void UIManager::hideAll()
{
    ScopedLock lock(mMutex);
    const std::vector<UIWidget*> roots = mRoots;
    for (UIWidget* root : roots)
        root->hideForcibly();
}

UIWidget* UIManager::findInRoots(const std::string& name) const
{
    for (UIWidget* root : mRoots) {
        if (UIWidget* found = root->findChild(name))
            return found;
    }
    return nullptr;
}

// The name is taken by value because the Command pointer type in kCommands demands that signature.
// A name no root knows is ignored.
void UIManager::show(std::string name)
{
    ScopedLock lock(mMutex);
    if (UIWidget* widget = findInRoots(name))
        widget->show();
}

void UIManager::showForcibly(std::string name)
{
    ScopedLock lock(mMutex);
    if (UIWidget* widget = findInRoots(name))
        widget->showForcibly();
}

void UIManager::hide(std::string name)
{
    ScopedLock lock(mMutex);
    if (UIWidget* widget = findInRoots(name))
        widget->hide();
}

void UIManager::hideForcibly(std::string name)
{
    ScopedLock lock(mMutex);
    if (UIWidget* widget = findInRoots(name))
        widget->hideForcibly();
}

// The list is walked in place, so a listener must not add or remove listeners from its callback.
void UIManager::notifyWidgetShown(UIWidget* widget)
{
    for (UIEventListenerInterface* listener : mListeners)
        listener->onWidgetShown(widget);
}

void UIManager::notifyWidgetHidden(UIWidget* widget)
{
    for (UIEventListenerInterface* listener : mListeners)
        listener->onWidgetHidden(widget);
}

void UIManager::notifyWidgetRemoved(UIWidget* widget)
{
    for (UIEventListenerInterface* listener : mListeners)
        listener->onWidgetRemoved(widget);
}

void UIManager::addEventListener(UIEventListenerInterface* listener)
{
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void UIManager::removeEventListener(UIEventListenerInterface* listener)
{
    eraseValue(mListeners, listener);
}

// Only the pointer is stored: the handler list has to live until the flush, or be dropped by
// forgetTree together with its owner.
void UIManager::queueEvent(UIWidget* owner, const UIEventHandlers* handlers)
{
    mEventQueue.push_back({owner, handlers});
}

void UIManager::flushEvents()
{
    ScopedLock lock(mMutex);
    // Counts down in its destructor, so the depth stays right even if a handler throws. A flush
    // started by a handler raises it to 2 and leaves the removals to the outer flush.
    struct Depth
    {
        std::int32_t& depth;
        explicit Depth(std::int32_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    {
        Depth depth(mFlushDepth);
        while (!mEventQueue.empty()) {
            // Taken off the queue before its handlers run, as they may queue more events or flush
            // again.
            const QueuedEvent event = mEventQueue.front();
            mEventQueue.pop_front();
            // A handler may connect further handlers to the same list.
            const std::vector<IFunction*> handlers = event.handlers->handlers();
            for (IFunction* handler : handlers)
                handler->callBound();
        }
    }
    // Checked after the inner block has ended, because the depth could not be 0 while Depth still
    // exists.
    if (mFlushDepth == 0)
        removeDeferred();
}

void UIManager::captureWidget(UIWidget* widget)
{
    // A second widget cannot take over a held capture, and its attempt leaves the exclusive flag
    // as it was.
    if (!mCapturedWidget) {
        mCapturedWidget = widget;
        mCaptureExclusive = false;
    }
}

void UIManager::releaseWidget(UIWidget* widget)
{
    if (mCapturedWidget == widget)
        mCapturedWidget = nullptr;
}

void UIManager::playClickSound() const
{
    if (SoundManager* sound = SoundManager::getSingletonPtr())
        sound->playSound(mClickSoundName);
}

} // namespace VX
