/*
 * Builds a scrolling list from a scene: #list is the node that moves, #item gives the first item's
 * offset, #mask the visible window, and markers on #list tune it. Items are laid end to end under
 * #list, so scrolling changes one coordinate of that node, from 0 down to the negative mLastPage.
 * An update serves the active item, then looks for a new one; with none active the helper scrolls
 * and springBack undoes overshoot. Padding, indent and orientation must be set before addItem,
 * which fixes positions from them.
 */
#include "ui/ui_scene_list.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "ui/book_scrolling_helper.h"
#include "ui/strip_scrolling_helper.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_scene_list_item.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_script_keys.h"
#include "ui/ui_state.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <lua.h>
}

namespace VX {

namespace {

const char* kSource = "ui_scene_list";
// A mask thinner than this is one page: the last page is not searched in steps of it.
constexpr float kLeastMask = 1e-6f;

AE::ISceneNode* requireNode(AE::ISceneNode* scene, const char* name, int line)
{
    AE::ISceneNode* node = AE::findNode(scene, name);
    if (!node)
        raiseError("VX", formatString("Not found %s scene node!", name), kSource, line);
    return node;
}

// True when `node` is `inner` or one of its ancestors.
bool holds(const AE::ISceneNode* node, const AE::ISceneNode* inner)
{
    for (const AE::ISceneNode* at = inner; at; at = at->getParent())
        if (at == node)
            return true;
    return false;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Each {scene, id} entry of the list `items` of the current table, in list order.
void readItems(LuaScript& script, UISceneList& list)
{
    if (!script.openTable("items"))
        return;
    lua_State* state = script.getState();
    const int count = int(lua_objlen(state, -1));
    for (int i = 1; i <= count; ++i) {
        // Pushes the entry on the Lua stack; the pop at the end of the loop balances it whether or
        // not the entry was a table.
        lua_rawgeti(state, -1, i);
        if (script.openElementTable()) {
            const std::string scene = readText(script, "scene");
            const std::string id = readText(script, "id");
            script.closeTable();
            // A leading slash means a path inside the list's own scene. A path that finds nothing
            // gives an item without a node, which addItem deletes.
            if (!scene.empty() && scene[0] == '/') {
                AE::ISceneNode* node = list.getScene() ? list.getScene()->findByPath(scene.c_str()) : nullptr;
                list.addItem(new UISceneListItem(node, id));
            } else {
                list.addItem(new UISceneListItem(scene, id));
            }
        }
        lua_pop(state, 1);
    }
    script.closeTable();
}

} // namespace

UISceneList::UISceneList(const std::string& name, UIWidget* parent, AE::ISceneNode* scene, Kind kind, bool ownsScene)
    : UIWidget(name, parent), mKind(kind), mScene(scene), mOwnedScene(ownsScene ? scene : nullptr)
{
    if (mScene)
        mSize = mScene->getBoundingSize();
    mListNode = requireNode(mScene, "#list", 28);
    AE::ISceneNode* item = requireNode(mScene, "#item", 29);
    mMaskNode = requireNode(mScene, "#mask", 30);
    // The template is deleted below: a list or mask inside it would be used after that.
    if (holds(item, mListNode) || holds(item, mMaskNode))
        raiseError("VX", formatString("Scene list %s: #list and #mask must not lie inside #item", name.c_str()), kSource, 31);

    // The template's offset from the list becomes the padding: #item at (30, 40) and #list at (20,
    // 25) give (10, 15). It has to be read while the template still exists.
    mPadding = item->getStoredWorldPosition() - mListNode->getStoredWorldPosition();
    mMaskSize = mMaskNode->getSize();
    mListNode->setPosition(Vector2<float>(0.0f, 0.0f));
    mContentLength = mPadding * 2.0f;
    // Comes after the padding is measured, because a #padding marker replaces that value.
    readParameters();
    if (kind == kBook)
        mHelper = std::make_unique<BookScrollingHelper>(*this, mScene);
    else
        mHelper = std::make_unique<StripScrollingHelper>(*this, mScene);
    delete item;
}

UISceneList::~UISceneList()
{
    // The items go in the destructor's body, while the members, the scrolling helper among them,
    // are still alive.
    for (UISceneListItem* item : mItems)
        delete item;
}

UIWidget* UISceneList::create(LuaScript& script, const std::string& id, UIWidget* parent)
{
    bool owns = false;
    AE::ISceneNode* scene = resolveWidgetScene(readText(script, "scene"), parent, owns);
    const Kind kind = readText(script, "type") == "book" ? kBook : kStrip;
    auto* list = new UISceneList(id, parent, scene, kind, owns);
    // Deletes the half-built list if an exception leaves the reading below.
    std::unique_ptr<UISceneList> guard(list);
    readKey(script, "scrolling", list->mScrolling);
    // Before the items: they are placed along the axis.
    std::string orient;
    // Without the key the default stays; any text other than "hor" means vertical.
    if (readKey(script, "orient", orient))
        list->mVertical = orient == "hor" ? 0 : 1;
    readItems(script, *list);
    return guard.release();
}

void UISceneList::readParameters()
{
    for (const AE::Marker* marker : mListNode->getMarkers()) {
        const std::string& name = marker->getName();
        if (startsWith(name, "#indent:")) {
            mIndent = leadingNumber(name.substr(8));
        } else if (startsWith(name, "#outside:")) {
            mOutside = leadingNumber(name.substr(9));
        } else if (startsWith(name, "#correctionTime:")) {
            mCorrectionTime = leadingNumber(name.substr(16));
            // springBack divides by this time, so it must be above zero; the negated test catches
            // NaN as well.
            if (!(mCorrectionTime > 0.0f))
                mCorrectionTime = 0.25f;
        } else if (startsWith(name, "#padding:")) {
            const std::string value = name.substr(9);
            // "#padding:12" pads both axes by 12, while "#padding:12/8" gives 12 across and 8
            // down.
            const std::size_t slash = value.find('/');
            const float a = leadingNumber(value);
            if (slash == std::string::npos) {
                mPadding = Vector2<float>(a, a);
                break;
            }
            mPadding = Vector2<float>(a, leadingNumber(value.substr(slash + 1)));
        }
    }
    // An empty list is as long as its two paddings; addItem recomputes the length from there.
    mContentLength = mPadding * 2.0f;
}

void UISceneList::addItem(UISceneListItem* item)
{
    // The list takes ownership of the item on entry, so one without a node is deleted here and the
    // caller must not use it afterwards.
    if (!item->getNode()) {
        delete item;
        return;
    }
    // Hanging the list's own ancestor below it would close the tree into a loop. The name is
    // copied first because the item is gone by the time the message is built.
    if (holds(item->getNode(), mListNode)) {
        // The node is this list's own scene: it stays with the scene, the item goes.
        const std::string itemName = item->getName();
        item->mNode = nullptr;
        delete item;
        raiseError("VX", formatString("Scene list %s: item %s holds the list itself", mName.c_str(), itemName.c_str()),
                   kSource, 32);
    }
    // With padding 10, indent 5 and two items 40 long, a third of 40 lands at 10 + 80 + 10 = 100
    // and the content becomes 20 + 80 + 10 + 40 = 150.
    Vector2<float> length = mPadding * 2.0f;
    Vector2<float> offset;
    for (const UISceneListItem* existing : mItems) {
        length += existing->getSize();
        offset += existing->getSize();
    }
    const float gaps = float(mItems.size()) * mIndent;
    length += Vector2<float>(gaps, gaps);
    offset += Vector2<float>(gaps, gaps);
    length += item->getSize();
    mContentLength = length;
    // The sums grew on both axes; clearing the cross one keeps the items in a single row or column
    // at the padding.
    if (mVertical)
        offset.x = 0.0f;
    else
        offset.y = 0.0f;

    item->mNode->setPosition(mPadding + offset);
    mListNode->addChild(item->mNode, true);
    mItems.push_back(item);
    item->mList = this;

    const float mask = alongAxis(mMaskSize);
    const float content = alongAxis(mContentLength);
    if (content > mask && mask > kLeastMask) {
        // The first whole page (0, -m, -2m, ...) at which the content's end shows, counted rather
        // than stepped: a tiny mask under a huge item would step forever once -m no longer moves
        // the float.
        const double pages = std::ceil((double(content) - double(mask) - double(alongAxis(mPadding))) / double(mask));
        // Content 250, mask 100 and padding 10 give 1.4, rounded up to 2 pages, so the last page
        // is -200. The minimum lets a new item push the last page further but not bring it nearer.
        mLastPage = std::min(mLastPage, float(-std::max(pages, 0.0) * double(mask)));
    }
}

void UISceneList::removeListener(UISceneListListener* listener)
{
    // Removes every entry equal to the listener; one that was not registered changes nothing.
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

float UISceneList::getListPosition() const
{
    return alongAxis(mListNode->getPosition());
}

void UISceneList::setListPosition(float p)
{
    // Starts from the current position so that the cross axis keeps its value.
    Vector2<float> position = mListNode->getPosition();
    (mVertical ? position.y : position.x) = p;
    mListNode->setPosition(position);
}

void UISceneList::applyDragPosition(float p)
{
    // A drag may overshoot either end by mOutside: with 30 and a last page of -200, positions run
    // from -230 to 30. Clearing the timer drops a correction under way, which would otherwise
    // overwrite the dragged position.
    p = std::max(std::min(p, mOutside), mLastPage - mOutside);
    mCorrectionTimer = 0.0f;
    setListPosition(p);
}

bool UISceneList::isScrollable() const
{
    return !mItems.empty() && alongAxis(mContentLength) > alongAxis(mMaskSize);
}

std::int32_t UISceneList::processMessage(std::uint32_t message)
{
    switch (message & 0xFFFF) {
    case UIPCController::kWheelForward:
        mHelper->onWheel(false);
        break;
    case UIPCController::kWheelBack:
        mHelper->onWheel(true);
        break;
    default:
        break;
    }
    // Zero adds nothing to the result that the controller ORs together.
    return 0;
}

bool UISceneList::hitTest(const Vector2<float>& point)
{
    if (mClipping && !mClipRect.containsPoint(point))
        return false;
    return nodeHolds(mScene, point);
}

void UISceneList::setVisible(bool visible)
{
    // The flag stops the controller's mouse messages and the scene is disabled along with it, so
    // the two must change together.
    mVisible = visible;
    mScene->setEnabled(visible);
}

void UISceneList::draw()
{
    AE::drawScene(mScene);
}

void UISceneList::onStateChanged(UIState& state)
{
    // A state plays the scene marker of the same name, so "onSelect" and "onIdle" can animate
    // hover; a scene without that marker ignores the state.
    if (AE::Marker* marker = mScene->getMarker(state.getName()))
        marker->play(true);
}

void UISceneList::tellDeactivated(UISceneListItem& item)
{
    // Cleared before the calls, so listeners find no active item. The item itself still belongs to
    // mItems, which keeps the reference valid.
    mActiveItem = nullptr;
    // Iterates over a copy because a listener may call removeListener from inside the callback.
    const std::vector<UISceneListListener*> listeners = mListeners;
    for (UISceneListListener* listener : listeners)
        listener->onItemDeactivated(*this, item);
}

void UISceneList::onUpdate(float dt)
{
    const Color own = mScene->getColor();
    // Keeps the scene's own colour and replaces its alpha: transparency 0.5 gives 127.5, cut to
    // 127. The clamp keeps the conversion to a byte in range.
    mScene->setColor(Color::fromBytes(own.r(), own.g(), own.b(), std::uint8_t(std::clamp(mTransparency, 0.0f, 1.0f) * 255.0f)));
    // An owned scene follows the widget; a borrowed one stays where its own tree puts it.
    if (mOwnedScene)
        mScene->setPosition(getAbsolutePosition());
    mScene->update(dt);

    const UIPCController& controller = *UIManager::getSingleton()->getController();
    const Vector2<float> cursor = controller.mCursor;
    const bool onMask = nodeHolds(mMaskNode, cursor);
    if (mActiveItem) {
        // Leaving the mask ends the activation without asking the item, since its visible part
        // ends there too.
        if (!onMask) {
            mActiveItem->deactivate();
            tellDeactivated(*mActiveItem);
        } else if (mActiveItem->step(cursor, controller.mLeftDown) == UISceneListItem::kDeactivated) {
            tellDeactivated(*mActiveItem);
        }
    }
    // Reached in the same frame as a deactivation, so activity can pass straight to another item.
    // A running drag blocks it, so scrolling does not activate items passing under the cursor.
    if (!mActiveItem && !mHelper->mDragging && onMask) {
        for (UISceneListItem* item : mItems) {
            // The first item in list order to activate wins, and the ones after it are not stepped
            // this frame.
            if (item->step(cursor, controller.mLeftDown) != UISceneListItem::kActivated)
                continue;
            mActiveItem = item;
            const std::vector<UISceneListListener*> listeners = mListeners;
            for (UISceneListListener* listener : listeners)
                listener->onItemActivated(*this, *item);
            return;
        }
    }
    // An active item holds the list still: neither the helper nor the spring runs until it is
    // deactivated.
    if (mActiveItem)
        return;
    mHelper->update(dt);
    if (!mHelper->mDragging)
        springBack(dt);
}

void UISceneList::springBack(float dt)
{
    const float p = getListPosition();
    if (mCorrectionTimer > 0.0f) {
        mCorrectionTimer = std::max(mCorrectionTimer - dt, 0.0f);
        // Moves linearly as the timer falls: from 30 to 0 over 0.25 s, with 0.125 s left the
        // position is 15. At zero the second term vanishes and the list lands exactly on the
        // target.
        setListPosition(mCorrectionTarget - (mCorrectionTarget - mCorrectionStart) * mCorrectionTimer / mCorrectionTime);
        return;
    }
    // This call just arms the correction, and the next one moves the list. With a last page of
    // -200, 30 heads for 0 and -230 for -200.
    if (p > 0.0f || p < mLastPage) {
        mCorrectionStart = p;
        mCorrectionTarget = p > 0.0f ? 0.0f : mLastPage;
        mCorrectionTimer = mCorrectionTime;
    }
}

} // namespace VX
