// The puzzle mode in the real program's window on a private X server: a player clicks through the
// main menu to the puzzle mode, picks the first stage and a level, and the level's field fills the
// window with chips.
//
// The program may see a press and its release in one frame on a busy machine and miss the click,
// so the player clicks the whole way again until the field shows. Every click lands where it does
// no harm on the other screens of the way.
#include "support/program_window_fixture.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <utility>

namespace {

using program_test::ended;
using program_test::waitFor;

class PuzzleWindow : public program_test::ProgramWindow
{
protected:
    void SetUp() override
    {
        ProgramWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A player with a name of their own (the menu opens without the name editor) who may play
        // the puzzles.
        savePlayer([](GameProperties& profiles) {
            profiles.getSettings().mData.mFullscreen = 0;
            profiles.getSettings().mData.mUserCreated = 1;
            profiles.getStats().mData.mAvailablePuzzleMode = true;
        });
    }

    // A left click at a point of the 1280 x 960 virtual screen, which fills the window: the
    // server's own pointer moves and its button goes down and up, as a player's would.
    void click(Window window, int x, int y)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, window, &attributes);
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), x * attributes.width / 1280,
                              y * attributes.height / 960, &rootX, &rootY, &child);
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XTestFakeButtonEvent(mDisplay, Button1, True, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        XTestFakeButtonEvent(mDisplay, Button1, False, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }

    // The share of strongly coloured pixels: the chips' six colours; the menus are dark with gold.
    double chipShare(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, window, &attributes);
        XImage* image = XGetImage(mDisplay, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return 0.0;
        long coloured = 0;
        for (int y = 0; y < attributes.height; y += 2)
            for (int x = 0; x < attributes.width; x += 2) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
                const int top = std::max({r, g, b}), bottom = std::min({r, g, b});
                coloured += top > 150 && top - bottom > 110;
            }
        XDestroyImage(image);
        return double(coloured) / (double(attributes.width / 2) * double(attributes.height / 2));
    }
};

TEST_F(PuzzleWindow, APlayerClicksThroughTheMenusToAPuzzleLevelAndItsFieldShows)
{
    const pid_t program = start();
    ASSERT_GT(program, 0);
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = windowOf(program)) != 0 || ended(program); })) << "no window";
    ASSERT_NE(window, 0u) << "the program ended without a window";
    Look look;
    ASSERT_TRUE(waitFor([&] {
        look = readLook(window);
        return (look.warm < 0.002 && look.backdrop > 0.5) || ended(program);
    })) << "no menu";
    const double menuShare = chipShare(window);

    // Play (title page), the puzzle tile (mode page), the first stage's island and its fifth level
    // (puzzle menu). None of these points holds a button of another screen of the way that leads
    // elsewhere: on the puzzle menu the tile's point is the fourth level, which the fifth replaces
    // while the shade closes.
    double share = 0.0;
    ASSERT_TRUE(waitFor([&] {
        if (ended(program))
            return true;
        for (const auto& [x, y] : {std::pair{640, 348}, std::pair{940, 230}, std::pair{560, 900}, std::pair{250, 500}})
            click(window, x, y);
        // The level loads behind the shade, then the field fills.
        for (int look = 0; look < 20 && (share = chipShare(window)) < 0.08; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return share >= 0.08;
    })) << "no level: coloured share " << share << " (menu " << menuShare << ")";
    ASSERT_FALSE(ended(program)) << "the program ended on the way to the level";
    EXPECT_LT(menuShare, 0.02);
}

} // namespace
