// The blur behind windows, without a window: which windows start it, how its strength follows
// them and which of them are drawn sharp over the blurred frame.
#include "application/post_processing/widget_blur_post_process_renderer.h"

#include "core/function.h"
#include "test_game.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WidgetBlurTest : public ::testing::Test
{
protected:
    // The renderer is registered as a listener for the fixture's whole life, so the tests only
    // show and hide windows and never tell it directly.
    WidgetBlurTest() { VX::UIManager::getSingleton()->addEventListener(&mBlur); }
    ~WidgetBlurTest() override { VX::UIManager::getSingleton()->removeEventListener(&mBlur); }

    // A hidden root window that fades out over 0.2 s.
    VX::UIWidget* window(const std::string& name)
    {
        auto* w = new VX::UIWidget(name, nullptr);
        w->mHideDuration = 0.2f;
        w->createIdleState();
        w->createHideState();
        w->hideForcibly();
        // Nothing in this fixture deletes the window; the tests keep using the raw pointer after
        // handing it to the manager.
        VX::UIManager::getSingleton()->addWidget(w);
        return w;
    }
    // Frames of 0.05 s for the windows' fades and the blur.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Windows go first, so the blur sees the fade state of the same frame. Only windows
            // listed in mWindows advance; one left out would never finish its fade here.
            for (VX::UIWidget* w : mWindows)
                w->update(0.05f);
            mBlur.update(0.05f);
        }
    }
    std::vector<std::string> sharp() const
    {
        std::vector<std::string> names;
        for (auto* entry : mBlur.sharpEntries())
            names.push_back(entry->widget->getName());
        return names;
    }

    // Declared first, so the game is built before the blur renderer and destroyed after it.
    test::TestGame mGame;
    WidgetBlurPostProcessRenderer mBlur;
    std::vector<VX::UIWidget*> mWindows;
};

TEST_F(WidgetBlurTest, AWatchedWindowRampsTheBlurInAndOutAndAnUnwatchedOneNever)
{
    VX::UIWidget* plain = window("plain");
    VX::UIWidget* watched = window("watched");
    mWindows = {plain, watched};
    mBlur.pushWidget(watched);

    plain->show();
    frames(4);
    EXPECT_EQ(mBlur.getStrength(), 0.0f);
    EXPECT_TRUE(mBlur.getShownStack().empty());

    watched->show();
    // Two frames are 0.1 s of the 0.2 s ramp, which gives 0.5.
    frames(2);
    EXPECT_FLOAT_EQ(mBlur.getStrength(), 0.5f);
    frames(2);
    EXPECT_FLOAT_EQ(mBlur.getStrength(), 1.0f) << "0.2 s to appear";
    frames(2);
    EXPECT_FLOAT_EQ(mBlur.getStrength(), 1.0f);

    watched->hide();
    frames(2);
    EXPECT_FLOAT_EQ(mBlur.getStrength(), 0.5f);
    EXPECT_EQ(mBlur.getShownStack().size(), 1u) << "kept while it fades out";
    // With the two frames before, this makes 0.25 s, one frame more than the fade out takes.
    frames(3);
    EXPECT_EQ(mBlur.getStrength(), 0.0f);
    EXPECT_TRUE(mBlur.getShownStack().empty()) << "gone once transparent";
}

TEST_F(WidgetBlurTest, OnlyTheTopmostShownWindowAndTheOnesFadingAboveItAreSharp)
{
    VX::UIWidget* lower = window("lower");
    VX::UIWidget* upper = window("upper");
    mWindows = {lower, upper};
    mBlur.pushWidget(lower);
    mBlur.pushWidget(upper);
    // The push order now ends with lower, yet upper is the sharp one below: the order of showing
    // decides, not the order of pushing.
    mBlur.pushWidget(lower); // a second push only moves it

    lower->show();
    upper->show();
    frames(4);
    EXPECT_EQ(sharp(), (std::vector<std::string>{"upper"}));

    upper->hide();
    // After 0.05 s of its 0.2 s fade, upper is still on the stack and is listed above lower.
    frames(1);
    EXPECT_EQ(sharp(), (std::vector<std::string>{"lower", "upper"})) << "sharp again as soon as the upper one hides";
    frames(4);
    EXPECT_EQ(sharp(), (std::vector<std::string>{"lower"}));

    // Shown again, a window's entry moves to the top; nothing shown leaves the bottom entry sharp.
    upper->show();
    lower->show();
    EXPECT_EQ(sharp(), (std::vector<std::string>{"lower"}));
    ASSERT_EQ(mBlur.getShownStack().size(), 2u);
    // No frame runs after these calls, so neither window has faded and both entries remain. The
    // last show() put lower on top, which leaves upper as the bottom entry.
    lower->hide();
    upper->hide();
    EXPECT_EQ(sharp(), (std::vector<std::string>{"upper", "lower"}));
}

TEST_F(WidgetBlurTest, CallbacksBelongToTheCurrentShowingAndRemovalForgetsTheWindow)
{
    VX::UIWidget* w = window("w");
    mWindows = {w};
    mBlur.pushWidget(w);
    int calls = 0;
    // Counts callback runs; the test ends by expecting none, since the callbacks it adds are
    // either dropped or cleared by a new showing.
    struct Count
    {
        int* calls;
        void run() { ++*calls; }
    } count{&calls};

    // Not on the stack: the callback is dropped.
    mBlur.addWidgetListener(w, new VX::Function<Count>(&count, &Count::run), true);
    w->show();
    ASSERT_EQ(mBlur.getShownStack().size(), 1u);
    EXPECT_TRUE(mBlur.getShownStack()[0]->after.empty());

    // The last argument picks the list: true adds to after, false to before.
    mBlur.addWidgetListener(w, new VX::Function<Count>(&count, &Count::run), true);
    mBlur.addWidgetListener(w, new VX::Function<Count>(&count, &Count::run), false);
    EXPECT_EQ(mBlur.getShownStack()[0]->after.size(), 1u);
    EXPECT_EQ(mBlur.getShownStack()[0]->before.size(), 1u);
    // The window was not hidden in between: calling show() again is enough to start a new showing,
    // and the stack still has its entry.
    w->show();
    EXPECT_TRUE(mBlur.getShownStack()[0]->after.empty()) << "a new showing starts without callbacks";

    // Emptied before the removal so that a later frames() does not update a window the manager no
    // longer holds.
    mWindows.clear();
    VX::UIManager::getSingleton()->removeWidget(w);
    EXPECT_TRUE(mBlur.getShownStack().empty());
    VX::UIWidget* again = window("again");
    mWindows = {again};
    again->show();
    frames(1);
    EXPECT_EQ(mBlur.getStrength(), 0.0f) << "a new window is not watched";
    EXPECT_EQ(calls, 0);
}

} // namespace
