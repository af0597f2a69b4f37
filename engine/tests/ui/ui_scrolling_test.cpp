// Progress bars and scroll areas: values and kinetic easing, dragging, following the bar, springing
// back, snapping, item paging and the wheel.
#include "ui/ui_progress_bar.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_sprite.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace VX::test {
namespace {

// Fixture for bars and areas. Both builders hang their widget under a new window named "root" and
// return it before any update, so sprites, scroll bar and content size are not resolved yet: a
// test calls update() first. Tests that build one area per case remove its window at the end of
// the case.
class UIScrollingTest : public UIInputFixture
{
protected:
    // A shown, non-modal root holding a horizontal bar at (100, 50): a 200 x 20 track sprite and a
    // 20 x 20 thumb sprite.
    UIProgressBar* bar(bool kinetic = false)
    {
        auto* root = window("root", {0, 0, 1000, 1000}, nullptr, false);
        auto* made = new UIProgressBar("bar", root);
        root->addChild(made, 0);
        made->mPosition = Vector2<float>(100, 50);
        made->mKinetic = kinetic;
        // The bar refers to its sprites by name and looks them up during an update, so the names
        // can be set before the sprites exist.
        made->mBarName = "track";
        made->mThumbName = "thumb";
        for (const char* name : {"track", "thumb"}) {
            auto* sprite = new UISprite(name, made, nullptr);
            // These sizes give the numbers the tests expect: a value v puts the thumb's left edge
            // at v * 200 - 10, half a thumb before the value's point.
            sprite->mSize = Vector2<float>(std::string(name) == "track" ? 200.0f : 20.0f, 20.0f);
            made->addChild(sprite, 9);
        }
        return made;
    }

    // A vertical area with a view of 100 x 100 at (0, 0) under a root, holding `rows` rows of 100 x 50
    // one under the other, and optionally a non-kinetic scroll bar named "sb" beside it.
    UIScrollArea* area(int rows, bool withBar, bool kinetic = false)
    {
        auto* root = window("root", {0, 0, 1000, 1000}, nullptr, false);
        auto* made = new UIScrollArea("area", root);
        root->addChild(made, 0);
        made->mViewSize = Vector2<float>(100, 100);
        made->mKinetic = kinetic;
        made->mKineticSpeed = 1000.0f;
        for (int i = 0; i < rows; ++i) {
            auto* row = new ProbeWidget("row" + std::to_string(i), made);
            // The content is rows * 50 high, so the scroll range is rows * 50 - 100: 8 rows give
            // 400 of content and a range of 300.
            row->mPosition = Vector2<float>(0, 50.0f * i);
            row->mSize = Vector2<float>(100, 50);
        }
        if (withBar) {
            // The bar is a sibling of the area, found by name in the area's update; mScrollBar can
            // be used from then on. It has no sprites, as the tests set its value directly.
            auto* scroll = new UIProgressBar("sb", root);
            root->addChild(scroll, 9);
            scroll->mPosition = Vector2<float>(200, 0);
            made->mScrollBarName = "sb";
        }
        return made;
    }
};

TEST_F(UIScrollingTest, ValuesAreClampedAndAKineticBarEasesTowardItsTarget)
{
    UIProgressBar* plain = bar();
    plain->setValue(1.5f);
    EXPECT_EQ(plain->mValue, 1.0f);
    plain->setValue(-0.2f);
    EXPECT_EQ(plain->mValue, 0.0f);

    UIProgressBar* kinetic = bar(true);
    // On a kinetic bar setValue() moves just the target, clamped like a plain value; the shown
    // value follows in update().
    kinetic->setValue(1.5f);
    EXPECT_EQ(kinetic->mTarget, 1.0f);
    EXPECT_EQ(kinetic->mValue, 0.0f) << "no jump";
    float previous = 0.0f;
    // Two tiny steps must each make progress without arriving, then a long one must land exactly
    // on the target. The strict comparison would fail if an earlier step had already reached 1.
    for (float dt : {0.001f, 0.001f, 0.1f}) {
        kinetic->update(dt);
        EXPECT_GT(kinetic->mValue, previous);
        EXPECT_LE(kinetic->mValue, 1.0f) << "never past the target, even in a long frame";
        previous = kinetic->mValue;
    }
    EXPECT_EQ(kinetic->mValue, 1.0f);
    kinetic->update(0.1f);
    EXPECT_EQ(kinetic->mValue, 1.0f) << "stays at the target";
    // Value and target have to change together, otherwise the next update would ease the bar back
    // toward the old target of 1.
    kinetic->setValueImmediately(0.25f);
    EXPECT_EQ(kinetic->mValue, 0.25f);
    EXPECT_EQ(kinetic->mTarget, 0.25f);
}

TEST_F(UIScrollingTest, DraggingSetsTheValueFromTheCursorAndPlacesTheThumb)
{
    UIProgressBar* made = bar();
    made->update(0.0f);  // finds the sprites, measures the track
    ASSERT_EQ(made->mTrackLength, 200.0f);

    // The last two arguments are the button now and in the frame before: a press is (true, false),
    // a hold (true, true) and a release (false, true).
    frame(150, 60, true);
    frame(150, 60, true, true);
    EXPECT_TRUE(made->mDragging);
    EXPECT_EQ(mUI->getCapturedWidget(), made);
    // The track starts at x = 100 and is 200 long, so the cursor gives (250 - 100) / 200 = 0.75,
    // whatever its height.
    frame(250, 400, true, true);  // off the bar: captured, the drag goes on
    mUI->update();
    EXPECT_FLOAT_EQ(made->mValue, 0.75f);
    EXPECT_FLOAT_EQ(made->findChild("thumb")->mPosition.x, 0.75f * 200 - 10);
    // Left of the track the raw value would be (0 - 100) / 200 = -0.5, clamped to 0. The thumb
    // would then stand at -10 and is held at 0 instead.
    frame(0, 60, true, true);
    made->update(0.0f);
    EXPECT_EQ(made->mValue, 0.0f);
    EXPECT_EQ(made->findChild("thumb")->mPosition.x, 0.0f) << "kept inside the track";
    frame(0, 60, false, true);
    EXPECT_FALSE(made->mDragging);
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);

    made->mLocked = true;
    // The same press started a drag above, so the lock alone makes the difference; a locked bar
    // must not take the capture either.
    frame(150, 60, true);
    frame(150, 60, true, true);
    EXPECT_FALSE(made->mDragging) << "a locked bar ignores dragging";
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);
}

// A window built as it opens draws its bars after one update: that first one must show the value.
TEST_F(UIScrollingTest, TheFirstUpdatePlacesTheThumbAtTheValue)
{
    for (const bool kinetic : {false, true}) {
        SCOPED_TRACE(kinetic ? "kinetic" : "plain");
        UIProgressBar* made = bar(kinetic);
        made->setValueImmediately(0.5f);
        // One update has to find the sprites, measure the track and place the thumb, in that
        // order: the position needs the measured length, 0.5 * 200 - 10 = 90.
        made->update(0.0f);
        EXPECT_EQ(made->mTrackLength, 200.0f);
        EXPECT_FLOAT_EQ(made->findChild("thumb")->mPosition.x, 0.5f * 200 - 10);
    }
}

TEST_F(UIScrollingTest, AThumbPressedAndMovedOffTheBarInOneFrameIsDragged)
{
    UIProgressBar* made = bar();
    made->update(0.0f);
    made->update(0.0f);
    frame(110, 60, true);  // on the track's left end
    EXPECT_TRUE(made->mDragging) << "the press takes the bar";
    EXPECT_EQ(mUI->getCapturedWidget(), made);
    // The track covers y from 50 to 70, so a drag that began with the first held frame would miss
    // the bar. The capture taken at the press keeps the cursor's x counting: (250 - 100) / 200 =
    // 0.75.
    frame(250, 90, true, true);  // below the track: the first held frame no longer hits the bar
    mUI->update();
    EXPECT_FLOAT_EQ(made->mValue, 0.75f);
    frame(250, 90, false, true);
    EXPECT_FALSE(made->mDragging);
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);
    frame(600, 60, true);
    EXPECT_FALSE(made->mDragging) << "pressed elsewhere";
}

TEST_F(UIScrollingTest, AnAreaFollowsItsBarAndMovesItsChildren)
{
    UIScrollArea* made = area(4, true);  // content 200, view 100: range 100
    made->update(0.0f);
    ASSERT_NE(made->mScrollBar, nullptr);
    EXPECT_EQ(made->getRange(), 100.0f);
    EXPECT_TRUE(made->findChild("row0")->mClipping) << "the view clips the rows";
    EXPECT_EQ(made->findChild("row3")->mClipRect.bottom, 100.0f);

    // The area reads the bar in its own update: 0.6 * 100 = 60 of scrolling. Row 1 moves from 50
    // to -10, and row 0 now spans -60 to -10, wholly above the view.
    made->mScrollBar->setValue(0.6f);
    made->update(0.0f);
    EXPECT_FLOAT_EQ(made->getScrollPosition(), 60.0f);
    EXPECT_FLOAT_EQ(made->findChild("row1")->mPosition.y, -10.0f);
    EXPECT_TRUE(made->findChild("row0")->isClippedOut());
}

TEST_F(UIScrollingTest, TheViewsClipFollowsTheAreaWhenItsWindowMoves)
{
    // A window slides in by its offset after its list was filled: the clip set then must not stay
    // behind, cutting the top rows off, nor may the move reset the scrolling.
    UIScrollArea* made = area(4, true);
    made->update(0.0f);
    made->mScrollBar->setValue(0.6f);
    made->update(0.0f);
    ASSERT_FLOAT_EQ(made->getScrollPosition(), 60.0f);

    UIWidget* window = made->getParent();
    // The window alone is moved and updated, so the new clip has to reach the area and its rows
    // from above: the 100 x 100 view becomes 30 to 130 across and 24 to 124 down.
    window->mOffset = Vector2<float>(30, 24);
    window->update(0.0f);
    for (const char* name : {"area", "row0", "row3"}) {
        const Rect clip = window->findChild(name)->mClipRect;
        EXPECT_EQ(clip.left, 30.0f) << name;
        EXPECT_EQ(clip.top, 24.0f) << name;
        EXPECT_EQ(clip.right, 130.0f) << name;
        EXPECT_EQ(clip.bottom, 124.0f) << name;
    }
    EXPECT_FLOAT_EQ(made->getScrollPosition(), 60.0f);
    // Row 1 stands at 50 - 60 + 24 = 14 and reaches down to 64. The point at y = 30 is inside both
    // row and clip; y = 20 is inside the row but above the clip's top of 24, so it must miss.
    EXPECT_FLOAT_EQ(made->findChild("row1")->getAbsolutePosition().y, 14.0f);
    EXPECT_TRUE(made->findChild("row1")->hitTest(Vector2<float>(80, 30))) << "seen, so it takes the pointer";
    EXPECT_FALSE(made->findChild("row1")->hitTest(Vector2<float>(80, 20))) << "above the view";

    window->mOffset = Vector2<float>(0, 0);
    window->update(0.0f);
    EXPECT_EQ(made->findChild("row0")->mClipRect.top, 0.0f) << "and back";
}

TEST_F(UIScrollingTest, ContentSmallerThanTheViewKeepsTheBarAtZero)
{
    UIScrollArea* made = area(1, true);
    made->update(0.0f);
    // One row of 50 in a view of 100 leaves nothing to scroll, so the area's update has to push
    // the bar's value back to 0.
    made->mScrollBar->setValue(0.6f);
    made->update(0.0f);
    EXPECT_EQ(made->mScrollBar->mValue, 0.0f);
    EXPECT_EQ(made->getScrollPosition(), 0.0f);
    EXPECT_EQ(made->findChild("row0")->mPosition.y, 0.0f);
}

TEST_F(UIScrollingTest, ContentChangedWhileScrolledShowsItsFirstRowWholeAtTheTop)
{
    // Scrolled to the end, then game code changes the rows and measures again: the bar goes back
    // to 0, and the rows must go with it, not keep the old offset and cut the first row.
    const std::vector<std::tuple<const char*, int>> cases = {
        {"shrinks", 5}, {"grows", 12}, {"becomes shorter than the view", 1}};
    for (const auto& [what, rows] : cases) {
        SCOPED_TRACE(what);
        UIScrollArea* made = area(8, true);  // content 400, view 100: range 300
        made->update(0.0f);
        made->mScrollBar->setValue(1.0f);
        made->update(0.0f);
        ASSERT_FLOAT_EQ(made->findChild("row0")->mPosition.y, -300.0f);

        // Rows go from the end, which keeps row 0 for the checks and lets the loop below continue
        // the numbering. For a given case at most one of the two loops does any work.
        while (int(made->getChildren().size()) > rows)
            made->deleteChild(made->getChildren().back());
        for (int i = int(made->getChildren().size()); i < rows; ++i) {
            auto* row = new ProbeWidget("row" + std::to_string(i), made);
            // The rows already present are shifted by the scrolling, so a new one must be placed
            // with the same shift. Scrolled by 300, row 8 belongs at 400 - 300 = 100; without the
            // shift the measured content would come out too tall.
            row->mPosition = Vector2<float>(0, 50.0f * i - made->getChildOffset());
            row->mSize = Vector2<float>(100, 50);
        }
        made->updateContentSize();
        for (int i = 0; i < 3; ++i)
            made->getParent()->update(0.02f);

        EXPECT_EQ(made->mScrollBar->mValue, 0.0f);
        EXPECT_EQ(made->getScrollPosition(), 0.0f);
        EXPECT_EQ(made->mContentExtent.y, 50.0f * rows) << "measured from the content's own top";
        const UIWidget* first = made->findChild("row0");
        EXPECT_EQ(first->mPosition.y, 0.0f);
        EXPECT_EQ(first->getAbsolutePosition().y, first->mClipRect.top);

        made->mScrollBar->setValue(1.0f);
        made->update(0.0f);
        // The end: the last row's bottom at the view's, or where it stands in a short list.
        const UIWidget* last = made->getChildren().back();
        // Five rows end at the view's bottom, 100, while a single row cannot scroll and ends at
        // 50.
        EXPECT_FLOAT_EQ(last->getAbsolutePosition().y + 50.0f, std::min(50.0f * rows, 100.0f));
        // The next case builds another window with the same names, so this one is taken out of the
        // UI first.
        mUI->removeWidget(made->getParent());
    }
}

TEST_F(UIScrollingTest, AKineticBarBackAtTheTopBringsTheFirstRowBackWhole)
{
    // In a fast frame the bar eases by a fraction of the way; its last steps fall within the
    // follow threshold and must still move the rows.
    UIScrollArea* made = area(8, true);
    UIWidget* window = made->getParent();
    window->update(0.0f);
    UIProgressBar* scroll = made->mScrollBar;
    // Set after the first update, because the area has no pointer to its bar before that.
    scroll->mKinetic = true;
    scroll->mKineticSpeed = 10.0f;  // half the way in a frame of 5 ms
    for (float to : {1.0f, 0.0f}) {
        scroll->setValue(to);
        for (int i = 0; i < 200; ++i)
            window->update(0.005f);
        made->update(0.005f);  // the area follows what the bar did last
        EXPECT_NEAR(made->findChild("row0")->mPosition.y, -300.0f * to, 1e-3f) << to;
    }
}

TEST_F(UIScrollingTest, ItemsArePagedByTheStep)
{
    UIScrollArea* made = area(10, false);  // content 500, view 100: range 400
    made->update(0.0f);
    // Replaces the measured 500 with an extent that is no multiple of the step. No update of this
    // area follows, so the assigned number stays in force for the checks.
    made->mContentExtent.y = 490.0f;  // range 390
    made->mItemStep = 100.0f;
    EXPECT_EQ(made->getItemCount(), 4);
    // Position 95 with a step of 100 counts as item 1: the nearer item is reported, where cutting
    // 0.95 down would give 0.
    made->setScrollPosition(95.0f);
    EXPECT_EQ(made->getCurrentItem(), 1);

    made->mItemStep = 120.0f;
    made->scrollToItem(2);
    EXPECT_EQ(made->getScrollPosition(), 240.0f);
    // Item 9 would be at 9 * 120 = 1080. The limit is the whole extent of 490, not the range of
    // 390.
    made->scrollToItem(9);
    EXPECT_EQ(made->getScrollPosition(), 490.0f) << "clamped to the content extent";

    UIScrollArea* kinetic = area(10, false, true);
    kinetic->update(0.0f);
    kinetic->mItemStep = 120.0f;
    kinetic->scrollToItem(2);
    EXPECT_EQ(kinetic->mScrollTarget, 240.0f);
    EXPECT_EQ(kinetic->getScrollPosition(), 0.0f);
    float previous = 0.0f;
    // The cap of 100 frames makes an area that stops short fail the check after the loop instead
    // of hanging the test. The loop ends on arrival, since a resting area would break the strict
    // growth check.
    for (int i = 0; i < 100 && kinetic->getScrollPosition() < 240.0f; ++i) {
        kinetic->update(0.05f);
        EXPECT_GT(kinetic->getScrollPosition(), previous);
        EXPECT_LE(kinetic->getScrollPosition(), 240.0f);
        previous = kinetic->getScrollPosition();
    }
    EXPECT_EQ(kinetic->getScrollPosition(), 240.0f);
    EXPECT_FLOAT_EQ(kinetic->findChild("row0")->mPosition.y, -240.0f);
}

TEST_F(UIScrollingTest, AnAreaScrolledPastItsContentSpringsBack)
{
    UIScrollArea* made = area(4, false);
    made->update(0.0f);
    const float extent = made->mContentExtent.y;
    for (float start : {-40.0f, extent + 40.0f}) {
        // Written straight to the field so that the area starts 40 outside its content on either
        // side: at -40, or at 240 for an extent of 200.
        made->mScrollPosition = start;
        float distance = 40.0f;
        for (int i = 0; i < 5; ++i) {
            made->update(0.02f);
            // The overshoot as a positive distance on both sides: -(-40) = 40 before the top and
            // 240 - 200 = 40 past the end.
            const float now = start < 0 ? -made->getScrollPosition() : made->getScrollPosition() - extent;
            EXPECT_LT(now, distance) << start;
            distance = now;
        }
        EXPECT_LT(distance, 40.0f * 0.2f) << start;
    }
}

TEST_F(UIScrollingTest, LettingGoOfTheBarSnapsToTheNearerItem)
{
    // Each pair is a position in items and where the area must settle, with a step of 100: 0.44
    // falls back to 0, while exactly half goes on to 100.
    const std::vector<std::tuple<float, float>> cases = {{0.44f, 0.0f}, {0.5f, 100.0f}, {0.56f, 100.0f}};
    for (const auto& [value, snapped] : cases) {
        UIScrollArea* made = area(8, true);  // content 400, view 100: range 300
        made->mItemStep = 100.0f;
        made->update(0.0f);
        UIProgressBar* scroll = made->mScrollBar;
        // The flag is set by hand instead of through cursor frames. The area needs one update with
        // the bar held and one after the release, as the change between them triggers the snap.
        scroll->mDragging = true;
        // Turns items into a bar value over the range of 300: 0.44 * 100 / 300 is about 0.147,
        // which scrolls to 44.
        scroll->setValue(value * 100.0f / 300.0f);  // half an item is value 0.5 here
        made->update(0.0f);
        scroll->mDragging = false;
        made->update(0.0f);  // snaps
        made->update(0.0f);  // follows
        EXPECT_FLOAT_EQ(made->getScrollPosition(), snapped) << value;
        mUI->removeWidget(made->getParent());
    }
}

TEST_F(UIScrollingTest, TheWheelMovesTheBarByItsStepUnlessTurnedOff)
{
    UIScrollArea* made = area(8, true);
    made->update(0.0f);
    frame(50, 50);
    // The frame before put the cursor over the area, so this notch goes there. A wheel of -1
    // scrolls down and raises the bar by its default step, 0.15 here.
    controller().step([] { UIPCController::Frame f; f.x = 50; f.y = 50; f.wheel = -1; return f; }());
    EXPECT_FLOAT_EQ(made->mScrollBar->mValue, 0.15f);
    made->processMessage(UIPCController::kWheelForward);
    EXPECT_FLOAT_EQ(made->mScrollBar->mValue, 0.0f);

    made->mWheelEnabled = false;
    // The bar is at 0, so the check needs the direction that would raise it; a forward notch would
    // leave 0 in any case.
    made->processMessage(UIPCController::kWheelBack);
    EXPECT_EQ(made->mScrollBar->mValue, 0.0f);

    UIScrollArea* bare = area(8, false);
    bare->update(0.0f);
    bare->processMessage(UIPCController::kWheelBack);
    EXPECT_EQ(bare->getScrollPosition(), 0.0f) << "no bar, no wheel";
}

TEST_F(UIScrollingTest, DescriptionsSetTheKeys)
{
    // The area is described before the bar it names, so the link cannot depend on the order of the
    // children. Orientation appears once as a word and once as a number, and the switches are
    // given as 1.
    addFile("test_ui", R"(
        Window = { id = "w", class = "UIWidget", initialState = "onIdle",
            states = { { id = "onIdle", propertyChanges = { { target = "w", property = "transparency", value = 1 } } } },
            childs = {
                { id = "area", class = "UIScrollArea", progressBar = "sb", size = { 300, 200 }, orientation = "hor",
                  kinetic = 1, kineticSpeed = 40 },
                { id = "sb", class = "UIProgressBar", bar = "track", thumb = "knob", lrOffsets = { 4, 6 },
                  orientation = 1, kinetic = 1, kineticSpeed = 3, step = 0.25, locked = 1 } } }
    )");
    startUI();
    UIWidget* window = mUI->loadUI("test_ui", "Window", nullptr, "default");
    auto* scroll = dynamic_cast<UIProgressBar*>(window->findChild("sb"));
    auto* made = dynamic_cast<UIScrollArea*>(window->findChild("area"));
    ASSERT_TRUE(scroll && made);
    EXPECT_EQ(scroll->mBarName, "track");
    EXPECT_EQ(scroll->mThumbName, "knob");
    EXPECT_EQ(scroll->mOffsets, Vector2<float>(4, 6));
    EXPECT_TRUE(scroll->isVertical());
    EXPECT_TRUE(scroll->mKinetic && scroll->mLocked);
    EXPECT_EQ(scroll->mKineticSpeed, 3.0f);
    EXPECT_EQ(scroll->mStep, 0.25f);
    EXPECT_EQ(made->mViewSize, Vector2<float>(300, 200));
    EXPECT_TRUE(made->mHorizontal);
    EXPECT_TRUE(made->mKinetic);
    EXPECT_EQ(made->mKineticSpeed, 40.0f);
    // The scroll bar is looked up by its id during an update, so the link is checked after this
    // one and not straight after loading.
    window->update(0.0f);
    EXPECT_EQ(made->mScrollBar, scroll) << "found in the parent's subtree";
}

} // namespace
} // namespace VX::test
