// A new player's first start in the real program on a private X server without a window manager:
// full screen is asked for and nobody grants it, so the program stays a window of its own size and
// draws for that size; the name dialog's OK takes a click where it is drawn, Enter in its field
// confirms the name typed there, and on the mode page the hint under the pointer shows, no other.
#include "support/program_window_fixture.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using program_test::ended;
using program_test::waitFor;
using program_test::waitStatus;

class FirstStartWindow : public program_test::ProgramWindow
{
protected:
    void SetUp() override
    {
        ProgramWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Nobody has played here yet: no profiles, so the first start asks for full screen.
        std::filesystem::remove_all(mLaunch.runtime() + "/CorvennaEntertainment");
    }

    // The name of the profile the player named, as the program has saved it; empty while only the
    // first start's "Player" is there.
    std::u16string savedPlayer()
    {
        setenv("XDG_DATA_HOME", mLaunch.runtime().c_str(), 1);
        testing::internal::CaptureStdout(); // a missing or half-written list is reported there
        GameProperties profiles;
        profiles.load(false);
        testing::internal::GetCapturedStdout();
        unsetenv("XDG_DATA_HOME");
        return profiles.getSettings().mData.mUserCreated == 1 ? profiles.getCurrentProfileName() : u"";
    }
    bool savedUserCreated() { return !savedPlayer().empty(); }

    // Pixels of the virtual box (x, y, w, h) that `kind` takes, and the box's size in the window.
    template <class Kind>
    int pixelsIn(Window window, int x, int y, int w, int h, Kind kind, int* area = nullptr)
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        toWindow(window, x, y, left, top);
        toWindow(window, x + w, y + h, right, bottom);
        if (area)
            *area = (right - left) * (bottom - top);
        XImage* image =
            XGetImage(mDisplay, window, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap);
        if (!image)
            return -1;
        int n = 0;
        for (int py = 0; py < bottom - top; ++py)
            for (int px = 0; px < right - left; ++px) {
                const unsigned long p = XGetPixel(image, px, py);
                n += kind(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
            }
        XDestroyImage(image);
        return n;
    }
    // Near-white pixels (a hint's text) in the virtual box (x, y, w, h) of the window.
    int brightPixels(Window window, int x, int y, int w, int h)
    {
        return pixelsIn(window, x, y, w, h, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    }
    // Gold pixels (the name's text) in the middle of the name dialog's field.
    int fieldText(Window window)
    {
        return pixelsIn(window, 540, 455, 200, 40,
                        [](int r, int g, int b) { return r > 180 && g > 120 && g < 220 && b < 130; });
    }
    // Waits until the dialog for the first name shows.
    void waitForNameDialog(pid_t program, Window& window)
    {
        ASSERT_TRUE(waitFor([&] { return (window = windowOf(program)) != 0 || ended(program); })) << "no window";
        ASSERT_NE(window, 0u) << "the program ended without a window";
        // The logo, then the menu under the name dialog: input waits for the dialog's panel.
        ASSERT_TRUE(waitFor([&] { return readLook(window).warm > 0.02 || ended(program); })) << "no logo";
        ASSERT_TRUE(waitFor([&] { return panelShare(window) > 0.8 || ended(program); }))
            << "no name dialog: " << panelShare(window);
        ASSERT_FALSE(ended(program));
    }
    // The share of the dialog's dark panel fill at the middle of its text, above its OK button.
    double panelShare(Window window)
    {
        int area = 0;
        // The panel's dark teal fill over the blurred menu; not the black of a fade.
        const int panel = pixelsIn(
            window, 360, 440, 60, 60,
            [](int r, int g, int b) { return r >= 10 && r < 32 && g >= 25 && g < 48 && b >= 40 && b < 64; }, &area);
        return panel > 0 && area > 0 ? double(panel) / area : 0.0;
    }
};

TEST_F(FirstStartWindow, FullScreenNotGrantedStaysAScaledWindowWhoseNameDialogTakesTheClickOnOk)
{
    const pid_t program = start();
    ASSERT_GT(program, 0);
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(waitForNameDialog(program, window));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
    EXPECT_LT(attributes.width, 1600) << "a bare X server grants no full screen";

    // OK saves the named profile at once. A busy machine may miss a click: click until it is saved.
    bool named = false;
    for (int i = 0; i < 5 && !named && !ended(program); ++i) {
        click(window, 640, 558);
        for (int wait = 0; wait < 50 && !(named = savedUserCreated()); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(named) << "OK took no click";

    closeWindow(window);
    EXPECT_EQ(waitStatus(program), 0);
    EXPECT_TRUE(savedUserCreated()) << "the named profile was not kept";
}

// The mode tiles' places on the virtual screen (the mode page's layout) and their hints' bubbles,
// 20 units left of the tile and right under it.
struct Tile {
    const char* name;
    int x, y;
};
constexpr Tile kTiles[] = {{"quest", 210, 170},  {"relax", 510, 170},     {"puzzle", 810, 170}, {"fireflies", 60, 420},
                           {"queue", 360, 420}, {"lines", 660, 420}, {"timer", 960, 420}};

TEST_F(FirstStartWindow, TheNameTypedAndEnteredIsSavedAndTheModePageHintsOnlyTheTileUnderThePointer)
{
    const pid_t program = start();
    ASSERT_GT(program, 0);
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(waitForNameDialog(program, window));

    // The field holds "Player" in gold: erased until no gold is left (keys pressed while the
    // dialog still rises may go before it takes them), "ann" typed, Enter.
    pointAt(window, 100, 900); // the game's gold pointer away from the field
    // The word alone in gold, twice half a second apart: not the golden logo before the menu.
    auto nameShown = [&] {
        const int gold = fieldText(window);
        return gold > 50 && gold < 1500;
    };
    ASSERT_TRUE(waitFor([&] {
        if (ended(program))
            return true;
        if (!nameShown())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return nameShown();
    })) << "no name in the field";
    // Empty for a second on end: the dialog may still fade in again as the menu settles.
    for (int i = 0, empty = 0; i < 80 && empty < 5 && !ended(program); ++i) {
        if (fieldText(window) > 0) {
            empty = 0;
            pressKey(XK_BackSpace);
        } else {
            ++empty;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    EXPECT_EQ(fieldText(window), 0) << "Backspace left the name";
    // A busy machine may show a frame late: a letter still in the field looks erased. Extra
    // presses on an empty field change nothing.
    for (int i = 0; i < 8; ++i)
        pressKey(XK_BackSpace);
    for (KeySym key : {XK_a, XK_n, XK_n})
        pressKey(key);
    pressKey(XK_Return);
    EXPECT_TRUE(waitFor([&] { return savedUserCreated() || ended(program); })) << "Enter confirmed no name";
    EXPECT_EQ(savedPlayer(), u"ann");

    // Play, until the mode page shows (the Quest tile's white caption, where the title page has
    // none); the point clicked lies between the tiles on the mode page.
    // A tile's bubble is centred under it, moved in where it would leave the screen's 40-unit margin;
    // the bubbles are wider than the tiles' spacing, so only the middle of each is read.
    auto hintText = [&](const Tile& tile) {
        return brightPixels(window, std::clamp(tile.x - 40, 40, 1240 - 340) + 60, tile.y + 150 + 12, 220, 88);
    };
    auto onModePage = [&] { return brightPixels(window, kTiles[0].x + 60, kTiles[0].y + 50, 140, 50) > 100; };
    bool turned = false;
    for (int i = 0; i < 5 && !turned && !ended(program); ++i) {
        click(window, 640, 348);
        for (int wait = 0; wait < 40 && !(turned = onModePage()); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(turned) << "Play did not turn to the mode page";
    const Tile& relax = kTiles[1];

    // The pointer on a tile of each row, then off every tile: only the hint of the tile under it.
    const struct {
        int x, y;
        const char* shows;
    } rests[] = {{relax.x + 130, relax.y + 75, "relax"}, {kTiles[3].x + 130, kTiles[3].y + 75, "fireflies"},
                 {1200, 900, nullptr}};
    for (const auto& rest : rests) {
        pointAt(window, rest.x, rest.y);
        // The hints fade in 0.25 s; a slow build takes longer to draw it: wait until the picture
        // is the one asked for, then read it again to say what differs.
        auto shows = [&](const Tile& tile) { return rest.shows && std::string(rest.shows) == tile.name; };
        auto onlyItsHint = [&] {
            for (const Tile& tile : kTiles) {
                const int text = hintText(tile);
                if (shows(tile) ? text <= 150 : text >= 20)
                    return false;
            }
            return true;
        };
        for (int wait = 0; wait < 100 && !onlyItsHint() && !ended(program); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const Tile& tile : kTiles) {
            const int text = hintText(tile);
            if (shows(tile))
                EXPECT_GT(text, 150) << "pointer at " << rest.x << "," << rest.y << ": no hint on " << tile.name;
            else
                EXPECT_LT(text, 20) << "pointer at " << rest.x << "," << rest.y << ": hint on " << tile.name;
        }
    }

    closeWindow(window);
    EXPECT_EQ(waitStatus(program), 0);
}

} // namespace
