// Scene lists: layout from the scene's nodes and parameter markers, item elements under the
// cursor, the spring back, the strip and book helpers, and the fatal errors of a broken scene.
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "ui/book_scrolling_helper.h"
#include "ui/strip_scrolling_helper.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_list_item.h"
#include "ui/ui_scene_node.h"

#include "fatal_reports.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VX::test {
namespace {

// A node hit inside its size at its world place (as a sprite node is).
struct BoxNode : AE::ISceneNode
{
    BoxNode(const std::string& name, Vector2<float> size) : mBox(size) { setName(name); }
    bool hitTest(float x, float y) override
    {
        // m20 and m21 are the node's world translation; scale and rotation play no part. The left
        // and top edges belong to the box and the right and bottom ones do not, so boxes that
        // touch never both answer. A 50 x 20 box at (0, 10) is hit for x from 0 to below 50 and y
        // from 10 to below 30.
        const Matrix3& m = getWorldMatrix();
        return x >= m.m20 && x < m.m20 + mBox.x && y >= m.m21 && y < m.m21 + mBox.y;
    }
    Vector2<float> getSize() const override { return mBox; }
    Vector2<float> mBox;
};

// Returns the node and not the parent, so that a call can be nested around the making of a node
// and its result used as the next parent.
AE::ISceneNode* child(AE::ISceneNode* parent, AE::ISceneNode* node, Vector2<float> at = {})
{
    node->setPosition(at);
    parent->addChild(node, true);
    return node;
}

AE::ISceneNode* plain(const std::string& name)
{
    auto* node = new AE::ISceneNode();
    node->setName(name);
    return node;
}

void mark(AE::ISceneNode* node, const std::string& name)
{
    node->addMarker(new AE::Marker(name));
}

// The default scene has a 200 x 100 mask and the "#item" template at (0, 10). Tests change fields
// before build(), and the three flags leave out one required node each for the fatal error cases.
struct ListScene
{
    Vector2<float> mask{200, 100};
    Vector2<float> item{0, 10};
    std::vector<std::string> listMarkers;
    bool withList = true, withItem = true, withMask = true;

    AE::ISceneNode* build() const
    {
        AE::ISceneNode* root = plain("root");
        if (withMask)
            child(root, new BoxNode("#mask", mask));
        if (withList) {
            // With the list at the origin, the place of "#item" is itself the padding that the
            // list reads.
            AE::ISceneNode* list = child(root, plain("#list"), {0, 0});
            for (const std::string& m : listMarkers)
                mark(list, m);
        }
        if (withItem)
            child(root, plain("#item"), item);
        root->update(0.0f);
        return root;
    }
};

// An item root of the given size with one button element "play" over its first 50 x 20.
UISceneListItem* makeItem(const std::string& id, Vector2<float> size, bool transitions = true)
{
    AE::ISceneNode* root = plain(id);
    // The size travels as marker text such as "#size:200/40". The casts drop fractions, so only
    // whole sizes come through unchanged.
    mark(root, "#size:" + std::to_string(int(size.x)) + "/" + std::to_string(int(size.y)));
    AE::ISceneNode* button = child(root, new BoxNode("#btn:play", {50, 20}));
    // Without these markers the button stays inert: it never activates its item, even under the
    // cursor.
    if (transitions) {
        mark(button, "regular>select");
        mark(button, "select>pressed");
    }
    return new UISceneListItem(root, id);
}

// One log serves both the list's and the item's listener, so the order between activation and
// button presses can be compared. Presses are recorded only for items it was added to.
struct Recorder : UISceneListListener, UISceneListItemListener
{
    void onItemActivated(UISceneList&, UISceneListItem& item) override { log.push_back("on " + item.getName()); }
    void onItemDeactivated(UISceneList&, UISceneListItem& item) override { log.push_back("off " + item.getName()); }
    void onButtonPressed(UISceneListItem& item, const std::string& element) override
    {
        log.push_back("press " + item.getName() + ":" + element);
    }
    std::vector<std::string> log;
};

class UISceneListTest : public UIInputFixture
{
protected:
    std::unique_ptr<UISceneList> makeList(const ListScene& scene, UISceneList::Kind kind = UISceneList::kStrip)
    {
        return std::make_unique<UISceneList>("list", nullptr, scene.build(), kind, true);
    }
    // A frame of input, then one update of the list.
    void step(UISceneList& list, float x, float y, bool left = false, bool previousLeft = false, float dt = 0.0f)
    {
        // Input has to be in place before the update that reads it. The pair of flags makes the
        // edges: left without previousLeft is a press, both together a hold, and previousLeft
        // alone a release.
        frame(x, y, left, previousLeft);
        list.update(dt);
    }
    ScopedLogCapture mLogCapture;
};

TEST_F(UISceneListTest, ItemsAreLaidOutAlongTheAxisWithPaddingAndIndent)
{
    ListScene scene;
    scene.listMarkers = {"#indent:5"};
    auto list = makeList(scene);
    EXPECT_EQ(list->mPadding, Vector2<float>(0, 10)) << "the template's place in the list";
    list->addItem(makeItem("first", {200, 100}));
    list->addItem(makeItem("second", {200, 50}));
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItems()[0]->getNode()->getPosition(), Vector2<float>(0, 10));
    // The padding of 10, the first item's 100 and the indent of 5 give 115.
    EXPECT_EQ(list->getItems()[1]->getNode()->getPosition(), Vector2<float>(0, 115));
    EXPECT_EQ(list->getItems()[1]->getNode()->getParent(), list->getListNode());
    // The padding counts at both ends and the indent only between items: 10 + 100 + 5 + 50 + 10 =
    // 175.
    EXPECT_FLOAT_EQ(list->mContentLength.y, 175.0f);
    // Pages are whole mask lengths. The content is 175 long under a mask of 100, so the last page
    // starts at -100 and not at -75, where the content's end would meet the mask's.
    EXPECT_FLOAT_EQ(list->mLastPage, -100.0f);
    EXPECT_EQ(AE::findNode(list->getScene(), "#item"), nullptr) << "the template is gone";

    ListScene wide;
    wide.item = {4, 6};
    auto row = makeList(wide);
    // The axis is set before any item is added, because the items are placed along it. The other
    // coordinate stays at the padding, here y = 6.
    row->mVertical = 0;
    row->addItem(makeItem("a", {120, 80}));
    row->addItem(makeItem("b", {120, 80}));
    EXPECT_EQ(row->getItems()[1]->getNode()->getPosition(), Vector2<float>(124, 6)) << "along x only";
    EXPECT_FLOAT_EQ(row->mContentLength.x, 248.0f);
    EXPECT_FLOAT_EQ(row->mLastPage, -200.0f) << "a mask 200 wide, content 248 long";
}

TEST_F(UISceneListTest, ParameterMarkersOfTheList)
{
    // The cases cover one padding number for both axes, two numbers, and values that don't parse
    // fully. "2.5px" is read as 2.5, "x" as 0, and a correction time of -1 leaves the default of
    // 0.25. Without a padding marker the template's place (0, 10) stays. In the third case the
    // indent comes after a single padding and is not read.
    const struct
    {
        std::vector<std::string> markers;
        Vector2<float> padding;
        float indent, outside, correction;
    } cases[] = {
        {{"#padding:8"}, {8, 8}, 0, 0, 0.25f},
        {{"#padding:3/7", "#outside:30", "#correctionTime:0.5"}, {3, 7}, 0, 30, 0.5f},
        {{"#padding:8", "#indent:5"}, {8, 8}, 0, 0, 0.25f},
        {{"#indent:2.5px", "#correctionTime:-1", "#outside:x"}, {0, 10}, 2.5f, 0, 0.25f},
    };
    for (const auto& c : cases) {
        ListScene scene;
        scene.listMarkers = c.markers;
        auto list = makeList(scene);
        EXPECT_EQ(list->mPadding, c.padding) << c.markers.front();
        EXPECT_FLOAT_EQ(list->mIndent, c.indent) << c.markers.front() << ": a single padding ends the reading";
        EXPECT_FLOAT_EQ(list->mOutside, c.outside) << c.markers.front();
        EXPECT_FLOAT_EQ(list->mCorrectionTime, c.correction) << c.markers.front();
    }
}

TEST_F(UISceneListTest, AMaskOfNoSizeIsOnePage)
{
    ListScene scene;
    // The mask has no length along the vertical axis, so there is no page length to divide the
    // content by.
    scene.mask = {200, 0};
    auto list = makeList(scene);
    list->addItem(makeItem("a", {200, 100}));
    EXPECT_FLOAT_EQ(list->mLastPage, 0.0f);
    step(*list, 10, 5, false, false, 0.1f);
    // A division by a zero page length would turn up here as a position that is not a number, and
    // every later frame would keep it.
    EXPECT_FALSE(std::isnan(list->getListPosition()));
}

TEST_F(UISceneListTest, ElementsReactToTheCursorAndTellTheListeners)
{
    auto list = makeList(ListScene{});
    UISceneListItem* item = makeItem("first", {200, 40});
    // Same size and place for its button as in the first item, but no transitions. The items lie
    // at y 10 to 50 and 50 to 90, which puts this button at y 50 to 70.
    UISceneListItem* inert = makeItem("second", {200, 40}, false);
    list->addItem(item);
    list->addItem(inert);
    Recorder recorder;
    list->addListener(&recorder);
    item->addListener(&recorder);
    list->update(0.0f);

    step(*list, 10, 52);  // over the inert item's button
    EXPECT_EQ(list->getActiveItem(), nullptr) << "an element without transitions never activates";
    // y = 15 falls in the first item's button, which covers y 10 to 30.
    step(*list, 10, 15);
    EXPECT_EQ(list->getActiveItem(), item);
    UISceneListItem::Element* button = item->findElement("play");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mState, UISceneListItem::kSelect);
    step(*list, 10, 15, true);
    EXPECT_EQ(button->mState, UISceneListItem::kPressed);
    // A frame with the button held, between the press and the release, must not count as another
    // press: the log below has a single "press" line.
    step(*list, 10, 15, true, true);
    step(*list, 10, 15, false, true);
    EXPECT_EQ(button->mState, UISceneListItem::kSelect);
    step(*list, 150, 15);  // on the mask, off the button
    EXPECT_EQ(list->getActiveItem(), nullptr);
    EXPECT_EQ(button->mState, UISceneListItem::kRegular);
    step(*list, 10, 15);
    step(*list, 500, 500);  // off the mask
    EXPECT_EQ(button->mState, UISceneListItem::kRegular);
    // Leaving the button for the bare mask and leaving the mask altogether both deactivate the
    // item, so each of the two visits gives its own "on" and "off".
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"on first", "press first:play", "off first", "on first", "off first"}));
}

TEST_F(UISceneListTest, ItsOwnedSceneFollowsTheWidgetAndItsStatesPlayMarkers)
{
    ListScene scene;
    auto list = makeList(scene);
    list->mPosition = Vector2<float>(300, 200);
    list->mTransparency = 0.5f;
    auto* marker = new AE::Marker("onSelect");
    list->getScene()->addMarker(marker);
    // Position and transparency are set on the widget alone; this update carries them over to the
    // scene.
    list->update(0.0f);
    EXPECT_EQ(list->getScene()->getPosition(), Vector2<float>(300, 200));
    // Half of 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(list->getScene()->getColor().a(), 127);
    // The 200 x 100 mask has moved with the widget and now starts at (300, 200), so (310, 210) is
    // inside and (10, 10) no longer is.
    EXPECT_TRUE(list->hitTest(Vector2<float>(310, 210))) << "through the scene's mask";
    EXPECT_FALSE(list->hitTest(Vector2<float>(10, 10)));
    // Adding the state is enough to start the scene marker of the same name, so the marker is put
    // on the scene first.
    list->addState("onSelect", new UIState("onSelect"));
    EXPECT_EQ(marker->getState(), AE::Marker::kPlaying);
    list->setVisible(false);
    EXPECT_FALSE(list->getListNode()->isEnabled());
}

TEST_F(UISceneListTest, TheListSpringsBackPastItsEnds)
{
    ListScene scene;
    scene.listMarkers = {"#outside:30", "#correctionTime:0.5"};
    auto list = makeList(scene);
    list->addItem(makeItem("a", {200, 300}));
    // 20 past the start is within the 30 allowed by "#outside", so the position is taken as it is
    // and left to the correction.
    list->setListPosition(20);
    // With no time passing, this step only sets the timer to the full 0.5 s. The cursor is kept
    // off the mask so that no drag can interfere.
    step(*list, 500, 500, false, false, 0.0f);  // starts the correction
    EXPECT_FLOAT_EQ(list->mCorrectionTimer, 0.5f);
    // Half of the correction time covers half of the way, from 20 to 10.
    step(*list, 500, 500, false, false, 0.25f);
    EXPECT_FLOAT_EQ(list->getListPosition(), 10.0f);
    // 0.25 s are left and 0.5 s pass: the surplus must not carry the list beyond 0.
    step(*list, 500, 500, false, false, 0.5f);
    EXPECT_FLOAT_EQ(list->getListPosition(), 0.0f);

    // The same at the other end, 12 past the last page, with one step longer than the whole
    // correction.
    list->setListPosition(list->mLastPage - 12);
    step(*list, 500, 500, false, false, 0.0f);
    step(*list, 500, 500, false, false, 1.0f);
    EXPECT_FLOAT_EQ(list->getListPosition(), list->mLastPage);
}

TEST_F(UISceneListTest, AStripDragIsClampedToTheEndsPlusOutside)
{
    ListScene scene;
    scene.mask = {200, 100};
    scene.listMarkers = {"#outside:30"};
    auto list = makeList(scene);
    for (int i = 0; i < 5; ++i)
        list->addItem(makeItem("i" + std::to_string(i), {200, 100}));
    // Padding and last page are set by hand after the layout, so the range is plainly 0 to -400,
    // and -430 to 30 with the 30 allowed outside.
    list->mPadding = Vector2<float>(0, 0);
    list->mLastPage = -400;
    // x = 50 is on the mask but just past the 50 wide buttons of the items, so the press takes
    // hold of the list itself.
    step(*list, 50, 50, true);
    EXPECT_TRUE(list->getHelper()->mDragging);
    step(*list, 50, 100, true, true);
    EXPECT_FLOAT_EQ(list->getListPosition(), 30.0f) << "50 down clamps to 30";
    // The cursor is now 500 above the place of the press and far off the mask, yet the drag goes
    // on while the button is held. The list stops at -400 - 30.
    step(*list, 50, -450, true, true);
    EXPECT_FLOAT_EQ(list->getListPosition(), -430.0f);
    step(*list, 50, -450, false, true);
    EXPECT_FALSE(list->getHelper()->mDragging);

    list->setListPosition(-100);
    // The wheel counts only with the cursor on the mask, so the cursor is brought back before the
    // messages are sent.
    frame(50, 50);
    // One notch is 24: back goes from -100 to -76, then two forward go to -124.
    list->processMessage(UIPCController::kWheelBack);
    EXPECT_FLOAT_EQ(list->getListPosition(), -76.0f);
    list->processMessage(UIPCController::kWheelForward);
    list->processMessage(UIPCController::kWheelForward);
    EXPECT_FLOAT_EQ(list->getListPosition(), -124.0f);
    // mScrolling holds a flag for each way of scrolling. With dragging alone, the wheel message
    // must leave the position untouched.
    list->mScrolling = UISceneList::kDragging;
    list->processMessage(UIPCController::kWheelForward);
    EXPECT_FLOAT_EQ(list->getListPosition(), -124.0f) << "wheel turned off";
    frame(500, 500);
    list->mScrolling = UISceneList::kWheel;
    list->processMessage(UIPCController::kWheelForward);
    EXPECT_FLOAT_EQ(list->getListPosition(), -124.0f) << "away from the mask";
    step(*list, 50, 50, true);
    EXPECT_FALSE(list->getHelper()->mDragging) << "dragging turned off";
}

TEST_F(UISceneListTest, AStripWhoseContentFitsIgnoresInput)
{
    ListScene scene;
    scene.listMarkers = {"#outside:30"};
    auto list = makeList(scene);
    // The content is 10 + 40 + 10 = 60 long under a mask of 100. The 30 of "#outside" gives no
    // play either when there is nothing to scroll.
    list->addItem(makeItem("a", {200, 40}));
    step(*list, 150, 50, true);
    step(*list, 150, 80, true, true);
    EXPECT_FALSE(list->getHelper()->mDragging);
    list->processMessage(UIPCController::kWheelBack);
    EXPECT_FLOAT_EQ(list->getListPosition(), 0.0f);
}

// A scroll bar: key frames `frames` on the bar (frame time 0.1 s), one thumb entry, and a "#thumb"
// moved from y = `from` to y = `to` by its key frames 0 and 1.
AE::ISceneNode* addScrollBar(AE::ISceneNode* root, std::vector<int> frames, float from, float to, bool thumbs = true)
{
    // The bar stands right of the 200 wide mask, at x 210 to 230, so a press on it can't be taken
    // for one on the list.
    AE::ISceneNode* bar = child(root, new BoxNode("#scroll_bar", {20, 100}), {210, 0});
    // At 0.1 s a frame, key frame 10 lies at 1 s, which is where the expected start and end times
    // come from.
    bar->getAnimation().mFrameTime = 0.1f;
    for (int f : frames)
        bar->setKeyFrame(f);
    // The "#thumbs" entry below plays this node, so its animation time is what shows the list's
    // position on the bar.
    AE::ISceneNode* track = child(bar, plain("track"));
    for (int f : {0, 10})
        track->setKeyFrame(f);
    AE::ISceneNode* thumb = child(bar, new BoxNode("#thumb", {20, 20}), {0, from});
    // A key frame stores the position the node has at that moment, so each one is set after a
    // move. The last setPosition puts the thumb back at its start.
    thumb->setKeyFrame(0);
    thumb->setPosition({0, to});
    thumb->setKeyFrame(1);
    thumb->setPosition({0, from});
    mark(thumb, "regular");
    // Without this marker the list refuses the bar with a fatal error, which one of the broken
    // scenes relies on.
    if (thumbs) {
        auto* marker = new AE::Marker("#thumbs");
        marker->addEntry(track, 0, 10, false, false);
        bar->addMarker(marker);
    }
    root->update(0.0f);
    return bar;
}

TEST_F(UISceneListTest, TheStripScrollBarShowsThePositionAndItsThumbDragsTheList)
{
    ListScene scene;
    // No padding, so five items of 100 fill exactly five pages and the last one starts at -400.
    scene.item = {0, 0};
    scene.listMarkers = {"#outside:30"};
    AE::ISceneNode* root = scene.build();
    // The bar is added before the list is made, because the list's constructor is what looks for
    // it.
    addScrollBar(root, {0, 10}, 0, 80);
    UISceneList list("list", nullptr, root, UISceneList::kStrip, true);
    for (int i = 0; i < 5; ++i)
        list.addItem(makeItem("i" + std::to_string(i), {200, 100}));
    ASSERT_FLOAT_EQ(list.mLastPage, -400.0f);
    auto* strip = dynamic_cast<StripScrollingHelper*>(list.getHelper());
    ASSERT_TRUE(strip && strip->mScrollBar);
    StripScrollingHelper::ScrollBar& bar = *strip->mScrollBar;
    EXPECT_FLOAT_EQ(bar.mStartTime, 0.0f);
    EXPECT_FLOAT_EQ(bar.mEndTime, 1.0f);
    EXPECT_FLOAT_EQ(bar.mThumbTravel, 80.0f);
    AE::ISceneNode* track = bar.mThumbs.at(0).first;

    // The bar's time is the position's share of the last page, spread over start to end: -400
    // gives 1 s and -200 gives 0.5 s.
    list.setListPosition(-400);
    step(list, 500, 500);
    EXPECT_NEAR(track->getAnimation().mTime, 1.0f, 1e-5f) << "the last page shows the end";
    list.setListPosition(-200);
    step(list, 500, 500);
    EXPECT_NEAR(track->getAnimation().mTime, 0.5f, 1e-5f);

    // Press on the thumb (bar at x 210, thumb at its y 0) and pull it to the bar's far end.
    list.setListPosition(0);
    // (215, 5) is inside the thumb, which covers x 210 to 230 and y 0 to 20. The thumb's state is
    // 1 under the cursor, 2 while pressed and 0 otherwise.
    step(list, 215, 5);
    EXPECT_EQ(bar.mThumbState, 1);
    step(list, 215, 5, true);
    EXPECT_EQ(bar.mThumbState, 2);
    EXPECT_TRUE(strip->mDragging);
    // The share is the cursor's place on the bar over the travel: 40 / 80 = 0.5. It is applied to
    // the range with the outside included, from 30 to -430, which gives 30 - 230 = -200.
    step(list, 215, 40, true, true);  // half the thumb's travel of 80
    EXPECT_FLOAT_EQ(list.getListPosition(), 30.0f + (-400.0f - 60.0f) * 0.5f);
    // 400 / 80 would be 5; cut to 1 it gives 30 - 460 = -430.
    step(list, 215, 400, true, true);
    EXPECT_FLOAT_EQ(list.getListPosition(), -430.0f) << "f is clamped to 1";
    step(list, 600, 600, false, true);
    EXPECT_EQ(bar.mThumbState, 0);
}

TEST_F(UISceneListTest, AThumbThatDoesNotMoveIsNoThumb)
{
    ListScene scene;
    AE::ISceneNode* root = scene.build();
    // Both key frames of the thumb lie at y 40, so its travel is 0 and can't serve as a divisor.
    // The three key frames move the start to the second of them, frame 5 at 0.1 s each, which is
    // 0.5 s.
    addScrollBar(root, {0, 5, 10}, 40, 40);
    UISceneList list("list", nullptr, root, UISceneList::kStrip, true);
    auto* strip = dynamic_cast<StripScrollingHelper*>(list.getHelper());
    ASSERT_TRUE(strip && strip->mScrollBar);
    EXPECT_EQ(strip->mScrollBar->mThumb, nullptr);
    EXPECT_FLOAT_EQ(strip->mScrollBar->mStartTime, 0.5f) << "key frame 1 with three key frames";
    for (int i = 0; i < 3; ++i)
        list.addItem(makeItem("i" + std::to_string(i), {200, 100}));
    // This presses where the thumb is drawn and pulls it. Since no thumb was accepted, the
    // position must stay a number.
    step(list, 215, 45, true);
    step(list, 215, 80, true, true);
    EXPECT_FALSE(std::isnan(list.getListPosition()));
}

TEST_F(UISceneListTest, ABrokenSceneIsAFatalError)
{
    // Returns a callable and builds nothing yet: the scene is made only when the case runs, and
    // each case gets a fresh one.
    auto missing = [](bool list, bool item, bool mask) {
        return [=] {
            ListScene scene;
            scene.withList = list;
            scene.withItem = item;
            scene.withMask = mask;
            UISceneList widget("list", nullptr, scene.build(), UISceneList::kStrip, true);
        };
    };
    // The scene itself is complete here, so the only thing that can fail is the scroll bar,
    // through its key frames or its missing thumbs.
    auto bar = [](std::vector<int> frames, bool thumbs) {
        return [=] {
            AE::ISceneNode* root = ListScene{}.build();
            addScrollBar(root, frames, 0, 80, thumbs);
            UISceneList widget("list", nullptr, root, UISceneList::kStrip, true);
        };
    };
    // Each case names the exact message expected. One and five key frames lie just outside what is
    // accepted; the test above loads a bar with three.
    expectFatalReports({
        {"no #list", missing(false, true, true), "Not found #list scene node!", "ui_scene_list", 28},
        {"no #item", missing(true, false, true), "Not found #item scene node!", "ui_scene_list", 29},
        {"no #mask", missing(true, true, false), "Not found #mask scene node!", "ui_scene_list", 30},
        {"one key frame", bar({0}, true), "Progress bar must be contains 2 or 4 key frames!", "strip_scrolling_helper", 34},
        {"five key frames", bar({0, 1, 2, 3, 4}, true), "Progress bar must be contains 2 or 4 key frames!",
         "strip_scrolling_helper", 34},
        {"no thumbs", bar({0, 10}, false), "Progress bar does not contain any thumbs!", "strip_scrolling_helper", 42},
    });
}

// A plain Object with every value its key frame needs.
std::string object(const std::string& name, int x, int y, const std::string& inner = "")
{
    // The inner text goes after the parameters and inside the object, so it may hold children,
    // markers or both, in that order.
    return "<Object type=\"Node\" name=\"" + name + "\"><Parameters X=\"" + std::to_string(x) + "\" Y=\"" +
           std::to_string(y) +
           "\" Z=\"0\" angle=\"0\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/>" + inner +
           "</Object>";
}

// The play lists stay empty because the list and its items read only the names. Their order is
// kept, which matters for markers such as "#padding".
std::string markers(const std::vector<std::string>& names)
{
    std::string xml = "<markers>";
    for (const std::string& name : names)
        xml += "<marker><name>" + name + "</name><playList></playList></marker>";
    return xml + "</markers>";
}

TEST_F(UISceneListTest, DescriptionsBuildListsWithTheirItemsAxisAndScrolling)
{
    // Here "#list" isn't at the origin: the padding is the template's place relative to it, (25 -
    // 20, 27 - 20) = (5, 7).
    addFile("list_xml", "<Scene>" + object("#mask", 0, 0) +
                            object("#list", 20, 20, "<Childs>" + object("kept", 0, 0) + "</Childs>" +
                                                        markers({"#indent:4"})) +
                            object("#item", 25, 27) + "</Scene>");
    addFile("row_xml", "<Scene>" + object("#btn:go", 0, 0) + markers({"#size:100/30"}) + "</Scene>");
    // The second item's path starts with a slash and picks a node from the list's own scene
    // instead of loading another one. Its empty id makes the item take the node's name.
    addFile("test_ui", R"(
        Strip = { id = "strip", class = "UISceneList", scene = "list_xml", scrolling = 1,
                  items = { { scene = "row_xml", id = "first" }, { scene = "/#list/kept", id = "" },
                            { scene = "row_xml", id = "third" } } }
        Book = { id = "book", class = "UISceneList", scene = "list_xml", type = "book", orient = "hor" }
        Lost = { id = "lost", class = "UISceneList", scene = "nowhere_xml" }
    )");
    startUI();
    auto* strip = dynamic_cast<UISceneList*>(mUI->loadUI("test_ui", "Strip", nullptr, "default"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getKind(), UISceneList::kStrip);
    EXPECT_EQ(strip->mScrolling, 1);
    EXPECT_EQ(strip->mVertical, 1) << "vertical when not told";
    EXPECT_EQ(strip->mPadding, Vector2<float>(5, 7));
    ASSERT_EQ(strip->getItems().size(), 3u);
    EXPECT_EQ(strip->getItems()[0]->getName(), "first");
    EXPECT_EQ(strip->getItems()[1]->getName(), "kept") << "named after its node";
    EXPECT_EQ(strip->getItems()[0]->getSize(), Vector2<float>(100, 30));
    EXPECT_NE(strip->getItems()[0]->findElement("go"), nullptr);
    // 30 high, then 100 x 100 without a size marker, then 30 again, 4 apart.
    EXPECT_EQ(strip->getItems()[2]->getNode()->getPosition(), Vector2<float>(5, 7 + 30 + 4 + 100 + 4));
    EXPECT_NE(dynamic_cast<StripScrollingHelper*>(strip->getHelper()), nullptr);

    auto* book = dynamic_cast<UISceneList*>(mUI->loadUI("test_ui", "Book", nullptr, "default"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->mVertical, 0);
    EXPECT_EQ(book->mScrolling, UISceneList::kWheel | UISceneList::kDragging) << "both when not told";
    EXPECT_NE(dynamic_cast<BookScrollingHelper*>(book->getHelper()), nullptr);

    // Turns the fatal error into an exception the test can catch. The log, captured since the
    // start of the test, then has to name the scene that couldn't be loaded.
    ScopedFatalCapture fatal;
    EXPECT_THROW(mUI->loadUI("test_ui", "Lost", nullptr, "default"), FatalError);
    EXPECT_TRUE(mLogCapture.contains("ERROR: Can't load scene node from nowhere_xml!"));
}

TEST_F(UISceneListTest, AHorizontalDescriptionPlacesItsItemsAlongX)
{
    addFile("list_xml", "<Scene>" + object("#mask", 0, 0) + object("#list", 20, 20) + object("#item", 25, 27) +
                            "</Scene>");
    addFile("row_xml", "<Scene>" + object("#btn:go", 0, 0) + markers({"#size:100/30"}) + "</Scene>");
    addFile("test_ui", R"(
        Row = { id = "row", class = "UISceneList", scene = "list_xml", orient = "hor",
                items = { { scene = "row_xml", id = "a" }, { scene = "row_xml", id = "b" } } }
    )");
    startUI();
    auto* row = dynamic_cast<UISceneList*>(mUI->loadUI("test_ui", "Row", nullptr, "default"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getItems().size(), 2u);
    // The list has no indent marker, so the second item follows the first directly: padding 5 plus
    // a width of 100. y stays at the padding of 7.
    EXPECT_EQ(row->getItems()[1]->getNode()->getPosition(), Vector2<float>(5 + 100, 7));
    // Padding, two items of 100 and the padding again make 210. This holds only if the axis was
    // set from the description before the items were placed.
    EXPECT_FLOAT_EQ(row->mContentLength.x, 5 + 100 + 100 + 5);
}

// A tiny mask under a huge item: the last page is where the item's end shows, found at once.
TEST_F(UISceneListTest, AHugeItemUnderATinyMaskEndsOnItsLastPage)
{
    ListScene scene;
    // There are about 78 million mask lengths in this content, so a search for the last page that
    // goes page by page would take far too long.
    scene.mask = {200, 0.00128f};
    auto list = makeList(scene);
    list->addItem(makeItem("tall", {100, 100000}));
    // Near 100000 a float moves in steps of about 0.008, so the result can't be expected to the
    // last digit.
    EXPECT_NEAR(list->mLastPage, -100010.0f, 0.02f) << "content 100020 long, padding 10";
}

TEST_F(UISceneListTest, ImpossibleRelationsInADescriptionAreFatal)
{
    addFile("list_xml", "<Scene>" + object("#mask", 0, 0) + object("#list", 20, 20) + object("#item", 25, 27) +
                            "</Scene>");
    // The template is taken out of the scene once it has been read, so a mask or list inside it
    // would go with it.
    addFile("mask_in_item_xml", "<Scene>" + object("#list", 20, 20) +
                                    object("#item", 25, 27, "<Childs>" + object("#mask", 0, 0) + "</Childs>") +
                                    "</Scene>");
    addFile("list_in_item_xml", "<Scene>" + object("#mask", 0, 0) +
                                    object("#item", 25, 27, "<Childs>" + object("#list", 20, 20) + "</Childs>") +
                                    "</Scene>");
    // The first two tables use scenes that are wrong in themselves. The other two use a sound
    // scene but name an item that contains the list or is the list: hung under "#list", such a
    // node would become its own ancestor.
    addFile("test_ui", R"(
        MaskInItem = { id = "maskInItem", class = "UISceneList", scene = "mask_in_item_xml" }
        ListInItem = { id = "listInItem", class = "UISceneList", scene = "list_in_item_xml" }
        Root = { id = "rootItem", class = "UISceneList", scene = "list_xml", items = { { scene = "/", id = "all" } } }
        Itself = { id = "itself", class = "UISceneList", scene = "list_xml", items = { { scene = "/#list", id = "" } } }
    )");
    startUI();
    // Keeps only the pointer to the table name, which is fine for the string literals passed
    // below, as they live as long as the program.
    auto load = [this](const char* table) { return [this, table] { mUI->loadUI("test_ui", table, nullptr, "default"); }; };
    // The messages name the list by its id. In the last case the item's id is empty, so the
    // message carries the node's name, "#list".
    expectFatalReports({
        {"#mask inside #item", load("MaskInItem"), "Scene list maskInItem: #list and #mask must not lie inside #item",
         "ui_scene_list", 31},
        {"#list inside #item", load("ListInItem"), "Scene list listInItem: #list and #mask must not lie inside #item",
         "ui_scene_list", 31},
        {"the scene's root", load("Root"), "Scene list rootItem: item all holds the list itself", "ui_scene_list", 32},
        {"#list itself", load("Itself"), "Scene list itself: item #list holds the list itself", "ui_scene_list", 32},
    });
}

// A book of pages 400 high: "#mask" 200 x 400, items 400 high, no padding.
std::unique_ptr<UISceneList> makeBook(int pages, std::vector<std::string> buttons = {})
{
    ListScene scene;
    scene.mask = {200, 400};
    scene.item = {0, 0};
    AE::ISceneNode* root = scene.build();
    // The buttons stand in a row right of the mask, 40 wide and 50 apart: the first covers x 300
    // to 340, the fourth 450 to 490.
    float x = 300;
    for (const std::string& name : buttons) {
        child(root, new BoxNode(name, {40, 40}), {x, 0});
        x += 50;
    }
    auto list = std::make_unique<UISceneList>("book", nullptr, root, UISceneList::kBook, true);
    for (int i = 0; i < pages; ++i)
        list->addItem(makeItem("p" + std::to_string(i), {200, 400}, false));
    return list;
}

TEST_F(UISceneListTest, ABookTurnsToThePageShownPastItsThreshold)
{
    auto list = makeBook(4);
    auto* book = dynamic_cast<BookScrollingHelper*>(list->getHelper());
    ASSERT_NE(book, nullptr);
    EXPECT_FLOAT_EQ(book->getPageSize(), 400.0f);
    EXPECT_EQ(book->getLastPage(), 3);

    list->setListPosition(-200);  // P = 0.5
    // The page position is the scrolled length over the page size: 200 / 400.
    EXPECT_FLOAT_EQ(book->getPagePosition(), 0.5f);
    book->nextPage();
    // The page shown is the integer part of the position plus 0.55, so a page counts as shown once
    // a little under half of the turn is done.
    EXPECT_FLOAT_EQ(book->mTurnTarget, 2.0f) << "shows page 1 (1.05), so the next is 2";
    // Counts from the page shown, which is still 1, and not from the pending target of 2, so the
    // result is 0.
    book->previousPage();
    EXPECT_FLOAT_EQ(book->mTurnTarget, 0.0f);

    // Dragged to P = 1.4 and let go: page 1 (integer part of 1.95).
    list->setListPosition(0);
    step(*list, 50, 350, true);
    // Pulls the list up by 560, which is 560 / 400 = 1.4 pages.
    step(*list, 50, 350 - 560, true, true);
    EXPECT_FLOAT_EQ(book->getPagePosition(), 1.4f);
    step(*list, 50, -210, false, true);
    EXPECT_FALSE(book->mDragging);
    EXPECT_FLOAT_EQ(book->mTurnTarget, 1.0f);
    // Half a second in ten steps is enough for the turn, which has to end exactly on page 1 at
    // -400.
    for (int i = 0; i < 10; ++i)
        step(*list, 500, 500, false, false, 0.05f);
    EXPECT_FLOAT_EQ(list->getListPosition(), -400.0f);
}

TEST_F(UISceneListTest, BookButtonsAndTheWheelTurnPages)
{
    auto list = makeBook(4, {"#btn_next", "#btn_prev", "#btn_begin", "#btn_end"});
    auto* book = dynamic_cast<BookScrollingHelper*>(list->getHelper());
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->mButtons.size(), 4u);
    // Lets a turn run out over 2 s, with the cursor away from both the mask and the buttons so
    // that nothing else is set off.
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i)
            step(*list, 500, 500, false, false, 0.05f);
    };
    // x = 460 falls in the fourth button. The press shows as state 2; the turn is checked only
    // after the release.
    step(*list, 460, 10, true);  // "#btn_end"
    EXPECT_EQ(book->mButtons[3].first.mState, 2);
    step(*list, 460, 10, true, true);
    step(*list, 460, 10, false, true);
    settle();
    EXPECT_FLOAT_EQ(list->getListPosition(), -1200.0f) << "the last page";
    // x = 360 is in the second button, 350 to 390, and one page back from -1200 is -800.
    step(*list, 360, 10, true);  // "#btn_prev"
    step(*list, 360, 10, false, true);
    settle();
    EXPECT_FLOAT_EQ(list->getListPosition(), -800.0f);
    // x = 410 is in the third button, 400 to 440, which goes to the first page from wherever the
    // book is.
    step(*list, 410, 10, true);  // "#btn_begin"
    step(*list, 410, 10, false, true);
    settle();
    EXPECT_FLOAT_EQ(list->getListPosition(), 0.0f);

    // The cursor goes onto the mask before the wheel message. The same message moves a strip
    // toward its start, so the two helpers must not be taken as alike here.
    frame(50, 50);
    list->processMessage(UIPCController::kWheelBack);
    settle();
    EXPECT_FLOAT_EQ(list->getListPosition(), -400.0f) << "the wheel toward the user turns to the next page";
}

TEST_F(UISceneListTest, ABookWithoutPageSizeIsOnePage)
{
    ListScene scene;
    // The page size comes from the mask, and a height of 0 leaves nothing to divide the position
    // by.
    scene.mask = {200, 0};
    UISceneList list("book", nullptr, scene.build(), UISceneList::kBook, true);
    list.addItem(makeItem("p", {200, 400}));
    auto* book = dynamic_cast<BookScrollingHelper*>(list.getHelper());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getLastPage(), 0);
    // With page 0 as the last there is nowhere to turn. The update after it must still leave a
    // position that is a number.
    book->nextPage();
    step(list, 50, 50, false, false, 0.1f);
    EXPECT_FALSE(std::isnan(list.getListPosition()));
}

} // namespace
} // namespace VX::test
