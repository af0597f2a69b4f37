// List views: rows added by game code, their names and places, selection by the pointer and after
// deletions, and the built-in scroll area.
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scroll_area.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace VX::test {
namespace {

class UIListViewTest : public UIInputFixture
{
protected:
    UIListView* loadList()
    {
        addFile("test_ui", R"(
            List = { id = "list", class = "UIListView", position = { 100, 100 }, size = { 200, 100 }, lineHeight = 30,
                     modal = 0, initialState = "onIdle",
                     states = { { id = "onIdle", propertyChanges = { { target = "list", property = "transparency", value = 1 } } } } }
        )");
        startUI();
        return dynamic_cast<UIListView*>(mUI->loadUI("test_ui", "List", nullptr, "default"));
    }
    // The list (view 200 x 100 at (100, 100), rows of 30) in a window beside its scroll bar "sb";
    // each call loads another.
    UIListView* loadListWithBar()
    {
        if (!mWindowFileAdded) {
            mWindowFileAdded = true;
            addFile("test_ui", R"(
            Window = { id = "w", class = "UIWidget", modal = 0, initialState = "onIdle",
                states = { { id = "onIdle", propertyChanges = { { target = "w", property = "transparency", value = 1 } } } },
                childs = {
                    { id = "list", class = "UIListView", position = { 100, 100 }, size = { 200, 100 }, lineHeight = 30,
                      progressBar = "sb", modal = 0 },
                    { id = "sb", class = "UIProgressBar", position = { 320, 100 }, orientation = 1 } } }
            )");
            startUI();
        }
        UIWidget* window = mUI->loadUI("test_ui", "Window", nullptr, "default");
        return window ? dynamic_cast<UIListView*>(window->findChild("list")) : nullptr;
    }
    void click(float x, float y)
    {
        frame(x, y, true);
        frame(x, y, true, true);
        frame(x, y, false, true);
    }

    bool mWindowFileAdded = false;
};

TEST_F(UIListViewTest, RowsAreNamedPlacedAndSelectedAsTheyAreAdded)
{
    UIListView* list = loadList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getScrollArea(), nullptr);
    EXPECT_EQ(list->getChildren().back(), list->getScrollArea()) << "the built-in area is the last child";
    EXPECT_EQ(list->getScrollArea()->mViewSize, Vector2<float>(200, 100)) << "read from the list's table";
    EXPECT_EQ(list->getSelectedItem(), nullptr);

    for (int i = 0; i < 3; ++i) {
        UILabel* row = list->addItem();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getName(), "label_0" + std::to_string(i + 1));
        EXPECT_EQ(row->mPosition, Vector2<float>(0, 30.0f * i));
        EXPECT_EQ(row->mSize, Vector2<float>(200, 30));
        EXPECT_NE(row->getFont(), nullptr) << "the default row style";
        EXPECT_EQ(list->getSelectedItem(), row);
    }
    UIWidget* last = list->getScrollArea()->getChildren().back();
    list->getScrollArea()->deleteChild(last);
    ASSERT_NE(list->getSelectedItem(), nullptr);
    EXPECT_EQ(list->getSelectedItem()->getName(), "label_02") << "the new last row";
    EXPECT_EQ(list->mSelectedIndex, 1);

    list->getScrollArea()->deleteChild(list->getScrollArea()->getChildren().front());
    list->layoutItems();
    EXPECT_EQ(list->getSelectedItem()->mPosition.y, 0.0f);
    EXPECT_EQ(list->addItem()->getName(), "label_04") << "the counter counts every row ever added";
}

TEST_F(UIListViewTest, ARowAddedToAShownListIsSeenAndOneAddedToAHiddenListShowsWithIt)
{
    // Game code fills the list again while its window is open (a new player): those rows must be
    // drawn, not wait in their hidden state for a show that never comes.
    UIListView* list = loadList();
    ASSERT_EQ(list->getStateName(), "onIdle");
    UILabel* seen = list->addItem();
    EXPECT_EQ(seen->getStateName(), "onIdle");
    EXPECT_EQ(seen->mTransparency, 1.0f);

    list->hideForcibly();
    UILabel* waiting = list->addItem();
    EXPECT_EQ(waiting->getStateName(), "onHide");
    EXPECT_EQ(waiting->mTransparency, 0.0f);
    list->show();
    list->update(1.0f);
    for (UILabel* row : {seen, waiting}) {
        EXPECT_EQ(row->getStateName(), "onIdle") << row->getName();
        EXPECT_EQ(row->mTransparency, 1.0f) << row->getName();
    }
}

TEST_F(UIListViewTest, ARowRemovedOrAddedWhileScrolledShowsTheListFromAWholeFirstRow)
{
    // The players list scrolled to its end: removing a player deletes the row, lays the rest out and
    // measures again; adding one adds a row. Either way the list starts again at its first row.
    for (const bool removing : {true, false}) {
        SCOPED_TRACE(removing ? "removed" : "added");
        UIListView* list = loadListWithBar();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < 6; ++i)
            list->addItem();
        UIScrollArea* area = list->getScrollArea();
        mUI->update();
        ASSERT_NE(area->mScrollBar, nullptr);
        area->mScrollBar->setValue(1.0f);
        mUI->update();
        const auto& rows = area->getChildren();
        ASSERT_FLOAT_EQ(rows.front()->getAbsolutePosition().y, 20.0f) << "content 180, view 100";

        if (removing) {
            area->deleteChild(rows[2]);
            list->layoutItems();
            EXPECT_FLOAT_EQ(rows[2]->getAbsolutePosition().y, 80.0f) << "laid out where the scrolling shows it";
            area->updateContentSize();
        } else {
            list->addItem();
        }
        for (int i = 0; i < 3; ++i)
            mUI->update();

        EXPECT_EQ(area->mScrollBar->mValue, 0.0f);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->mPosition.y, 30.0f * float(i)) << rows[i]->getName();
        EXPECT_EQ(rows.front()->getAbsolutePosition().y, rows.front()->mClipRect.top) << "the first row whole";
        mUI->removeWidget(list->getParent());
    }
}

TEST_F(UIListViewTest, ReleasingOverARowSelectsItAndBetweenRowsKeepsTheSelection)
{
    UIListView* list = loadList();
    for (int i = 0; i < 3; ++i)
        list->addItem();
    mUI->update();
    ASSERT_EQ(list->mSize, Vector2<float>(200, 100)) << "the list takes its area's view size";

    click(150, 135);
    EXPECT_EQ(list->mSelectedIndex, 1);
    EXPECT_EQ(controller().mDeliveryResult, 1);
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);
    click(150, 105);
    EXPECT_EQ(list->mSelectedIndex, 0);
    click(150, 195);  // inside the list, below the last row
    EXPECT_EQ(list->mSelectedIndex, 0);
    click(150, 400);  // outside
    EXPECT_EQ(list->mSelectedIndex, 0);
}

} // namespace
} // namespace VX::test
