// The puzzle mode in the real program's window on a private X server: a player clicks through the
// main menu to the puzzle mode, picks the first stage and a level, and the level's field fills the
// window with chips.
//
// The program may see a press and its release in one frame on a busy machine and miss the click,
// and a loaded machine may still show the logo, so the player clicks the whole way again until
// the field shows. Every click lands where it does no harm on the other screens of the way.
#include "support/program_window_fixture.h"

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

    // The shares of bright blue and of bright green pixels: the chips have both, the logo (warm),
    // the menus (dark, with gold) none at all. The smaller of the two.
    double chipShare(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, window, &attributes);
        XImage* image = XGetImage(mDisplay, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return 0.0;
        long blue = 0, green = 0;
        for (int y = 0; y < attributes.height; y += 2)
            for (int x = 0; x < attributes.width; x += 2) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
                blue += b > 150 && b > r + 90 && b > g + 30;
                green += g > 150 && g > r + 60 && g > b + 40;
            }
        XDestroyImage(image);
        const double all = double(attributes.width / 2) * double(attributes.height / 2);
        return double(std::min(blue, green)) / all;
    }
};

TEST_F(PuzzleWindow, APlayerClicksThroughTheMenusToAPuzzleLevelAndItsFieldShows)
{
    const pid_t program = start();
    ASSERT_GT(program, 0);
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = windowOf(program)) != 0 || ended(program); })) << "no window";
    ASSERT_NE(window, 0u) << "the program ended without a window";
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
        for (int look = 0; look < 20 && (share = chipShare(window)) < 0.003; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return share >= 0.003;
    })) << "no level: chip colours " << share;
    ASSERT_FALSE(ended(program)) << "the program ended on the way to the level";
}

} // namespace
