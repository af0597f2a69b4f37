#pragma once
// A list of scene items laid out inside an animated scene. The scene holds "#list" (the items'
// parent, moved to scroll), "#item" (a template that gives the first item's place, then deleted)
// and "#mask" (the visible area and the page size); markers of "#list" named "#indent:<n>",
// "#outside:<n>", "#correctionTime:<n>" and "#padding:<a>/<b>" (or "#padding:<a>") set the layout.
// A scrolling helper (a strip or a book) moves "#list"; the list springs back past either end,
// activates the item element under the cursor and tells its listeners.
//
// Description keys before construction: `scene` (as for scene node widgets), `type` ("book", else
// a strip); after it: `items` (entries {scene, id}: a scene starting with "/" is a node path in the
// list's own scene, any other a scene resource), `scrolling` (bit 0 wheel, bit 1 dragging; 3 when
// absent), `orient` ("hor" horizontal, else vertical; vertical when absent).
//
// Ownership: owns its items, its helper and an owned scene; listeners are not owned.
// Threads: widget tree; drawing on the main thread.
// Errors: a scene without "#list", "#item" or "#mask" is a fatal engine error.
#include "core/vector2.h"
#include "ui/ui_widget.h"

#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}

namespace VX {

class ScrollingHelper;
class UISceneList;
class UISceneListItem;

class UISceneListListener
{
public:
    virtual ~UISceneListListener() = default;
    virtual void onItemActivated(UISceneList& list, UISceneListItem& item) = 0;
    virtual void onItemDeactivated(UISceneList& list, UISceneListItem& item) = 0;
};

class UISceneList : public UIWidget
{
public:
    enum Kind : std::int32_t { kStrip = 0, kBook = 1 };
    enum Scrolling : std::int32_t { kWheel = 1, kDragging = 2 };

    UISceneList(const std::string& name, UIWidget* parent, AE::ISceneNode* scene, Kind kind, bool ownsScene);
    ~UISceneList() override;

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    // The wheel goes to the helper; returns 0.
    std::int32_t processMessage(std::uint32_t message) override;
    bool hitTest(const Vector2<float>& point) override;
    void setVisible(bool visible) override;
    std::int32_t getType() const override { return kSceneList; }
    void draw() override;
    void onUpdate(float dt) override;
    void onStateChanged(UIState& state) override;

    // Takes the item and lays it out after the others.
    void addItem(UISceneListItem* item);
    void addListener(UISceneListListener* listener) { mListeners.push_back(listener); }
    void removeListener(UISceneListListener* listener);

    // Along the list's axis (y when vertical, x when horizontal).
    float alongAxis(const Vector2<float>& v) const { return mVertical ? v.y : v.x; }
    // p: the position of "#list" along the axis; setting it keeps the other coordinate.
    float getListPosition() const;
    void setListPosition(float p);
    // p clamped to [last page - outside, outside], the correction stopped, then set.
    void applyDragPosition(float p);
    // Whether there is something to scroll: items, and content longer than the mask.
    bool isScrollable() const;

    AE::ISceneNode* getScene() const { return mScene; }
    AE::ISceneNode* getListNode() const { return mListNode; }
    AE::ISceneNode* getMaskNode() const { return mMaskNode; }
    const std::vector<UISceneListItem*>& getItems() const { return mItems; }
    UISceneListItem* getActiveItem() const { return mActiveItem; }
    ScrollingHelper* getHelper() const { return mHelper.get(); }
    Kind getKind() const { return mKind; }

    Vector2<float> mPadding;
    float mIndent = 0.0f;
    Vector2<float> mMaskSize;
    Vector2<float> mContentLength;
    std::int32_t mScrolling = kWheel | kDragging;
    std::int32_t mVertical = 1;
    float mOutside = 0.0f;
    float mCorrectionTime = 0.25f;
    float mCorrectionTimer = 0.0f;
    float mCorrectionStart = 0.0f;
    float mCorrectionTarget = 0.0f;
    float mLastPage = 0.0f;

private:
    void readParameters();
    void springBack(float dt);
    void tellDeactivated(UISceneListItem& item);

    Kind mKind;
    AE::ISceneNode* mScene;
    // Holds an owned scene; set before anything can fail, so a fatal error loses nothing.
    std::unique_ptr<AE::ISceneNode> mOwnedScene;
    AE::ISceneNode* mListNode = nullptr;
    AE::ISceneNode* mMaskNode = nullptr;
    std::unique_ptr<ScrollingHelper> mHelper;
    std::vector<UISceneListItem*> mItems;
    UISceneListItem* mActiveItem = nullptr;
    std::vector<UISceneListListener*> mListeners;
};

} // namespace VX
