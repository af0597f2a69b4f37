// A new player's first start in the real program on a private X server without a window manager:
// full screen is asked for and nobody grants it, so the program stays a window of its own size and
// draws for that size; the name dialog's OK takes a click where it is drawn.
#include "support/program_window_fixture.h"

#include <filesystem>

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

    // The point of the 1280 x 960 virtual screen letterboxed into the window's own size, in root
    // coordinates.
    void toRoot(Window window, int x, int y, int& rootX, int& rootY)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(mDisplay, window, &a);
        const double scale = std::min(a.width / 1280.0, a.height / 960.0);
        const int left = int((a.width - 1280 * scale) / 2), top = int((a.height - 960 * scale) / 2);
        Window child = 0;
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), left + int(x * scale),
                              top + int(y * scale), &rootX, &rootY, &child);
    }
    void click(Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        toRoot(window, x, y, rootX, rootY);
        clickRoot(rootX, rootY);
    }
    // Whether the program has saved a profile the player named (the first start's "Player" is not).
    bool savedUserCreated()
    {
        setenv("XDG_DATA_HOME", mLaunch.runtime().c_str(), 1);
        testing::internal::CaptureStdout(); // a missing or half-written list is reported there
        GameProperties profiles;
        profiles.load(false);
        testing::internal::GetCapturedStdout();
        unsetenv("XDG_DATA_HOME");
        return profiles.getSettings().mData.mUserCreated == 1;
    }
    // The share of the dialog's dark panel fill at the middle of its text, above its OK button.
    double panelShare(Window window)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(mDisplay, window, &a);
        const double scale = std::min(a.width / 1280.0, a.height / 960.0);
        const int left = int((a.width - 1280 * scale) / 2), top = int((a.height - 960 * scale) / 2);
        const int x0 = left + int(360 * scale), y0 = top + int(440 * scale), w = int(60 * scale), h = int(60 * scale);
        XImage* image = XGetImage(mDisplay, window, x0, y0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        int panel = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
                // The panel's dark teal fill over the blurred menu; not the black of a fade.
                panel += r >= 10 && r < 32 && g >= 25 && g < 48 && b >= 40 && b < 64;
            }
        XDestroyImage(image);
        return double(panel) / (w * h);
    }
};

TEST_F(FirstStartWindow, FullScreenNotGrantedStaysAScaledWindowWhoseNameDialogTakesTheClickOnOk)
{
    const pid_t program = start();
    ASSERT_GT(program, 0);
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = windowOf(program)) != 0 || ended(program); })) << "no window";
    ASSERT_NE(window, 0u) << "the program ended without a window";

    // The logo, then the menu under the name dialog: clicks wait for the dialog's panel.
    ASSERT_TRUE(waitFor([&] { return readLook(window).warm > 0.02 || ended(program); })) << "no logo";
    ASSERT_TRUE(waitFor([&] { return panelShare(window) > 0.8 || ended(program); }))
        << "no name dialog: " << panelShare(window);
    ASSERT_FALSE(ended(program));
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

} // namespace
