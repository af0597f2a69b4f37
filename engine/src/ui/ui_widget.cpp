/*
 * Runs the widget tree: state changes, clip rectangles, updates, drawing and hit tests pass from a
 * widget down to its children, while positions are summed up through the parents. The show, hide,
 * enable and disable calls pick a state name, enterState adapts it to the enabled flag, and
 * enterOwnedState starts or finishes the state's changes. In a frame, update advances those
 * changes and render draws what they left; clearRendered must come before the next render, or
 * nothing is drawn.
 */
#include "ui/ui_widget.h"

#include "core/function.h"
#include "core/lua_script.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_manager.h"
#include "ui/ui_script_keys.h"

#include <algorithm>

namespace VX {

namespace {

const std::string kIdle = "onIdle";
const std::string kHide = "onHide";
const std::string kDisable = "onDisable";
const std::string kSelect = "onSelect";

} // namespace

// Only the parent pointer is stored. The widget joins the parent's child list, and so its
// ownership, through addChild.
UIWidget::UIWidget(const std::string& name, UIWidget* parent) : mName(name), mParent(parent) {}

UIWidget::~UIWidget()
{
    // States first: their changes point into this widget and its children.
    mCurrentState = nullptr;
    mStates.clear();
    deleteChildren();
}

void UIWidget::connect(const std::string&, IFunction* handler)
{
    delete handler;
}

UIWidget* UIWidget::findChild(const std::string& name)
{
    if (mName == name)
        return this;
    for (UIWidget* child : mChildren) {
        if (UIWidget* found = child->findChild(name))
            return found;
    }
    return nullptr;
}

std::int32_t UIWidget::addChild(UIWidget* child, std::int32_t index)
{
    // Only this widget's list is searched for duplicates. A child moved from another parent must
    // be detached there first, or both parents would delete it.
    if (index < 0 || std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end())
        return 1;
    child->mParent = this;
    if (std::size_t(index) >= mChildren.size())
        mChildren.push_back(child);
    else
        mChildren.insert(mChildren.begin() + index, child);
    return 0;
}

std::int32_t UIWidget::detachChild(UIWidget* child)
{
    const auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return 1;
    mChildren.erase(it);
    return 0;
}

std::int32_t UIWidget::deleteChild(UIWidget* child)
{
    if (detachChild(child) != 0)
        return 1;
    delete child;
    return 0;
}

void UIWidget::deleteChildren()
{
    // A child's destructor must not find itself in a half-emptied list.
    std::vector<UIWidget*> children;
    children.swap(mChildren);
    for (UIWidget* child : children)
        delete child;
}

bool UIWidget::containsWidget(const UIWidget* widget) const
{
    for (const UIWidget* child : mChildren) {
        if (child == widget || child->containsWidget(widget))
            return true;
    }
    return false;
}

Vector2<float> UIWidget::getAbsolutePosition() const
{
    // Position and offset are both relative to the parent: a parent at (100, 50) and a child at
    // (10, 20) with offset (0, 5) give (110, 75).
    Vector2<float> position = mPosition + mOffset;
    if (mParent)
        position += mParent->getAbsolutePosition();
    return position;
}

Vector2<float> UIWidget::getContentSize() const
{
    const Vector2<float> origin = getAbsolutePosition();
    // Uses the plain mSize, not the virtual getSize. A widget at x 100, 50 wide, with a child at x
    // 30 that is 40 wide reaches max(150, 170), so its content is 70 wide. Children sticking out
    // to the left or above add nothing.
    Vector2<float> far = origin + mSize;
    for (const UIWidget* child : mChildren) {
        const Vector2<float> end = child->getAbsolutePosition() + child->getContentSize();
        far.x = std::max(far.x, end.x);
        far.y = std::max(far.y, end.y);
    }
    return far - origin;
}

bool UIWidget::isClippedOut() const
{
    if (!mClipping)
        return false;
    const Vector2<float> a = getAbsolutePosition();
    const Vector2<float> b = a + getContentSize();
    // Strict comparisons: a box that just touches the clip edge does not count as clipped out.
    return mClipRect.left > b.x || mClipRect.right < a.x || mClipRect.top > b.y || mClipRect.bottom < a.y;
}

Rect UIWidget::hitRect() const
{
    const Vector2<float> a = getAbsolutePosition();
    // The custom rectangle is relative to the widget and replaces its size for hit tests.
    if (mCustomContentEnabled) {
        return Rect(a.x + mCustomContentRect.left, a.y + mCustomContentRect.top, a.x + mCustomContentRect.right,
                    a.y + mCustomContentRect.bottom);
    }
    const Vector2<float> size = getSize();
    return Rect(a.x, a.y, a.x + size.x, a.y + size.y);
}

bool UIWidget::hitTest(const Vector2<float>& point)
{
    // Takes the whole subtree out of the test, not just this widget.
    if (mNotSelecting)
        return false;
    const Rect r = hitRect();
    const bool clipHolds =
        !mClipping || (mClipRect.left <= r.right && r.left <= mClipRect.right && mClipRect.top <= r.bottom &&
                       r.top <= mClipRect.bottom && mClipRect.containsPoint(point));
    if (r.containsPoint(point) && clipHolds)
        return true;
    // A custom rectangle is the only area that counts. Without one, a child lying outside its
    // parent's box can still be hit.
    if (mCustomContentEnabled)
        return false;
    return std::any_of(mChildren.begin(), mChildren.end(), [&](UIWidget* child) { return child->hitTest(point); });
}

void UIWidget::setClipRect(const Rect& rect)
{
    mClipRect = rect;
    mClipping = true;
    // The rectangle replaces each child's own clip; the two are not intersected. The subtree is
    // already updated when onClipRectChanged runs.
    for (UIWidget* child : mChildren)
        child->setClipRect(mClipRect);
    onClipRectChanged();
}

void UIWidget::enterOwnedState(UIState& state, bool animated)
{
    mCurrentState = &state;
    onStateChanged(state);
    if (animated)
        state.start();
    else
        state.finish();
    // Changes at once, even while an animated hide is still fading. A widget that owns no onHide
    // state never gets here on hide and keeps its old value.
    mShown = state.getName() != kHide;
}

void UIWidget::enterState(const std::string& requested, bool animated)
{
    std::string name = requested;
    // A disabled widget asked for onIdle enters onDisable instead and ignores onSelect; other
    // names go through unchanged.
    if (!mEnabled) {
        if (name == kIdle)
            name = kDisable;
        else if (name == kSelect)
            return;
    }
    if (name != kSelect)
        mSelected = false;
    if (UIState* state = findState(name))
        enterOwnedState(*state, animated);
    // Only these two states spread, and they do so even if this widget does not own them. Each
    // child then checks its own enabled flag. An onIdle turned into onDisable above stops here.
    if (name == kIdle || name == kHide) {
        for (UIWidget* child : mChildren)
            child->enterState(name, animated);
    }
}

void UIWidget::setState(const std::string& name)
{
    enterState(name, true);
}

void UIWidget::setStateForcibly(const std::string& name)
{
    enterState(name, false);
}

void UIWidget::enterStateForcibly(UIState* state)
{
    // Unlike enterState, a disabled widget ignores the call entirely, whatever the state.
    if (!state || !mEnabled)
        return;
    if (state->getName() != kSelect)
        mSelected = false;
    enterOwnedState(*state, false);
    if (state->getName() == kIdle || state->getName() == kHide) {
        for (UIWidget* child : mChildren)
            child->setStateForcibly(state->getName());
    }
}

bool UIWidget::addState(const std::string& name, UIState* state)
{
    // Must come before the index operator, which would itself create an entry for the name.
    if (mStates.count(name))
        return false;
    mStates[name].reset(state);
    enterStateForcibly(state);
    return true;
}

UIState* UIWidget::findState(const std::string& name) const
{
    const auto it = mStates.find(name);
    return it == mStates.end() ? nullptr : it->second.get();
}

std::string UIWidget::getStateName() const
{
    return mCurrentState ? mCurrentState->getName() : std::string();
}

void UIWidget::createIdleState()
{
    auto* state = new UIState(kIdle);
    state->addPropertyChange(new UIState::PropertyChange<float>(this, 0.25f, &mTransparency, 1.0f));
    // addState refuses a taken name without taking the state, so it has to be freed here.
    if (!addState(kIdle, state))
        delete state;
}

void UIWidget::createHideState()
{
    // A widget that already has the state also ends the descent, so its children are left as they
    // are.
    if (mStates.count(kHide))
        return;
    auto* state = new UIState(kHide);
    state->addPropertyChange(new UIState::PropertyChange<float>(this, mHideDuration, &mTransparency, 0.0f));
    // Adding enters the state, so an enabled widget is at transparency 0 and not shown from here
    // until another state brings it back.
    addState(kHide, state);
    for (UIWidget* child : mChildren) {
        // Copied first, because the child's change takes its duration when it is built.
        child->mHideDuration = mHideDuration;
        child->createHideState();
    }
}

void UIWidget::show()
{
    setState(mEnabled ? kIdle : kDisable);
    if (UIManager* manager = UIManager::getSingletonPtr())
        manager->bringToFront(this);
}

void UIWidget::showForcibly()
{
    setStateForcibly(mEnabled ? kIdle : kDisable);
    if (UIManager* manager = UIManager::getSingletonPtr())
        manager->bringToFront(this);
}

void UIWidget::hide()
{
    // Comes first so that mShown is already up to date when the manager is asked for the top
    // widget.
    setState(kHide);
    if (UIManager* manager = UIManager::getSingletonPtr()) {
        manager->getController()->setActiveWidget(manager->getTopWidget());
        manager->notifyWidgetHidden(this);
    }
}

void UIWidget::hideForcibly()
{
    setStateForcibly(kHide);
    if (UIManager* manager = UIManager::getSingletonPtr()) {
        manager->getController()->setActiveWidget(manager->getTopWidget());
        manager->notifyWidgetHidden(this);
    }
}

void UIWidget::enable()
{
    // The flag must be set first, or enterState would turn onIdle back into onDisable.
    mEnabled = true;
    setStateForcibly(kIdle);
}

void UIWidget::disable()
{
    // onDisable does not spread: the children keep their own states and enabled flags.
    setStateForcibly(kDisable);
    mEnabled = false;
}

void UIWidget::update(float dt)
{
    // The state moves its properties before onUpdate and the children run, so they see this
    // frame's values. Code called from here must not add or remove children of this widget, which
    // would invalidate the loop below.
    if (mCurrentState)
        mCurrentState->update(dt);
    onUpdate(dt);
    for (UIWidget* child : mChildren)
        child->update(dt);
}

void UIWidget::render(bool force)
{
    // Skips the children too, and leaves mRendered unset, so a later forced call can still draw a
    // manually rendered widget.
    if ((mManualRendering && !force) || !mVisible || mRendered)
        return;
    // Transparency 0 skips only the widget's own drawing; the children are still visited and go by
    // their own transparency.
    if (mTransparency > 0.0f)
        draw();
    for (UIWidget* child : mChildren)
        child->render(force);
    if (mTransparency > 0.0f)
        drawAfterChildren();
    mRendered = true;
}

void UIWidget::clearRendered(bool recursive)
{
    mRendered = false;
    if (recursive) {
        for (UIWidget* child : mChildren)
            child->clearRendered(true);
    }
}

void UIWidget::loadCommonProperties(LuaScript& script)
{
    readKey(script, "position", mPosition);
    readFlag(script, "modal", mModal);
    // Reaches only the direct children that exist when the key is read; createHideState carries
    // the value further down.
    if (readKey(script, "hideStateDuration", mHideDuration)) {
        for (UIWidget* child : mChildren)
            child->mHideDuration = mHideDuration;
    }
    bool enabled = mEnabled;
    if (readFlag(script, "enabled", enabled)) {
        // Goes through disable and enable so that the matching state is entered, and only on a
        // real change, so an unchanged flag does not restart anything.
        if (!enabled && mEnabled)
            disable();
        else if (enabled && !mEnabled)
            enable();
    }
    readFlag(script, "notSelecting", mNotSelecting);
    // Never inherited from an instance: absent means 0.
    mProcessMessageReturnValue = 0;
    readKey(script, "processMessageReturnValue", mProcessMessageReturnValue);
    readFlag(script, "enableCustomContentRect", mCustomContentEnabled);
    readKey(script, "customContentRect", mCustomContentRect);
}

} // namespace VX
