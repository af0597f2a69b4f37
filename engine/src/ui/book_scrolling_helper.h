#pragma once
// A book: "#list" turns page by page (a page is the mask's size along the list's axis), easing
// from page to page. Dragging inside "#mask" moves the pages with the cursor and, on release,
// turns to the page shown past `toScrolling` of a page; the wheel turns one page; the buttons
// "#btn_next", "#btn_prev", "#btn_begin" and "#btn_end" turn to the next, previous, first and last
// page; the entries "#page1", "#page2", ... of "#page_bar" show the current page and turn to their
// page when clicked. Markers of "#list" named "#listTime:<s>" (seconds per page, 0.18) and
// "#toScrolling:<f>" (0.45) tune it.
#include "core/vector2.h"
#include "ui/scrolling_helper.h"

#include <memory>
#include <utility>
#include <vector>

namespace VX {

class BookScrollingHelper : public ScrollingHelper
{
public:
    struct Button
    {
        AE::ISceneNode* mNode;
        std::int32_t mState = 0;
    };
    struct PageEntry
    {
        AE::ISceneNode* mNode;
        std::int32_t mState = 0;
        std::int32_t mNumber;
    };
    class PageBar
    {
    public:
        explicit PageBar(AE::ISceneNode* node);
        // Plays the bar's marker "#page<i + 1>" from its start.
        void showPage(std::int32_t page);

        AE::ISceneNode* mNode;
        std::int32_t mCurrentPage = -1;
        // Index into mEntries, or -1.
        std::int32_t mHovered = -1;
        std::vector<PageEntry> mEntries;
    };

    BookScrollingHelper(UISceneList& list, AE::ISceneNode* scene);

    void update(float dt) override;
    void onWheel(bool back) override;

    // The mask's size along the list's axis.
    float getPageSize() const;
    // P: the page shown, fractional (0 without a page size).
    float getPagePosition() const;
    // L: the index of the last page.
    std::int32_t getLastPage() const;
    void turnToPage(std::int32_t page);
    void nextPage();
    void previousPage();
    void turnStep(float dt);

    float mToScrolling = 0.45f;
    float mListTime = 0.18f;
    float mTurnTimer = 0.0f;
    float mTurnStart = 0.0f;
    float mTurnTarget = 0.0f;
    std::unique_ptr<PageBar> mPageBar;
    // Next, previous, first and last, those the scene has.
    std::vector<std::pair<Button, void (BookScrollingHelper::*)()>> mButtons;
    Vector2<float> mDragStartCursor;
    Vector2<float> mDragStartPosition;

private:
    void startTurn(float target);
    void updateButtons();
    void updatePageBar();
    void firstPage() { turnToPage(0); }
    void lastPage() { turnToPage(getLastPage()); }
};

} // namespace VX
