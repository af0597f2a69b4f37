#pragma once
// A continuous strip: dragging inside "#mask" and the wheel move "#list" within the list's ends
// (plus its `outside` margin), and an optional "#scroll_bar" shows the position as the time of
// its "#thumbs" entries; its optional "#thumb" can be dragged along the bar. The strip ignores all
// input while its content fits in the mask.
//
// The scroll bar's timeline has 2 to 4 key frames: with 2 the thumbs run from time 0 to the last
// key frame, with more from key frame 1 to the last (the frames before and after are the stretch
// shown while the list is dragged past its ends).
// Errors: a bar without 2 to 4 key frames or without thumbs is a fatal engine error.
#include "core/vector2.h"
#include "ui/scrolling_helper.h"

#include <memory>
#include <utility>
#include <vector>

namespace VX {

class StripScrollingHelper : public ScrollingHelper
{
public:
    class ScrollBar
    {
    public:
        ScrollBar(StripScrollingHelper& helper, AE::ISceneNode* node);
        // The thumbs follow the list position; then the thumb reacts to the cursor.
        void update();

        StripScrollingHelper& mHelper;
        AE::ISceneNode* mNode;
        // Entries of the bar's "#thumbs" markers: node and recursive flag.
        std::vector<std::pair<AE::ISceneNode*, bool>> mThumbs;
        float mStartTime = 0.0f;
        float mEndTime = 0.0f;
        // Null without "#thumb", or when its key frames 0 and 1 do not move it.
        AE::ISceneNode* mThumb = nullptr;
        float mThumbOrigin = 0.0f;
        float mThumbTravel = 0.0f;
        Vector2<float> mPressPosition;
        std::int32_t mThumbState = 0;

    private:
        float thumbTime(float p) const;
        void handleThumb();
    };

    StripScrollingHelper(UISceneList& list, AE::ISceneNode* scene);

    void update(float dt) override;
    void onWheel(bool back) override;

    std::unique_ptr<ScrollBar> mScrollBar;
    Vector2<float> mDragStartCursor;
    Vector2<float> mDragStartPosition;
};

} // namespace VX
