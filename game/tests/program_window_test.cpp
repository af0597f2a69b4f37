// The program in a real X11 window on a private X server: the window shows the logo, then the main
// menu; a second start brings it above another window and leaves with 1, and closing the window
// ends the first cleanly with 0.
#include "support/program_window_fixture.h"

namespace {

using program_test::ended;
using program_test::waitFor;
using program_test::waitStatus;
using ProgramWindow = program_test::ProgramWindow;

TEST_F(ProgramWindow, ShowsTheLogoThenTheMenuAndASecondStartRaisesItAndLeavesWithOne)
{
    const pid_t first = start();
    ASSERT_GT(first, 0);
    Window window = 0;
    // A start on a machine busy with other test programs can take far longer than usual.
    ASSERT_TRUE(waitFor([&] { return (window = windowOf(first)) != 0 || ended(first); })) << "no window";
    ASSERT_NE(window, 0u) << "the program ended without a window";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
    EXPECT_GE(attributes.width, 480);
    EXPECT_GE(attributes.height, 320);

    // The logo fades in, then gives way to the main menu's backdrop (under the game's small gold
    // cursor). Frames longer than 0.1 s advance the game by 0.1 s, so a loaded machine shows the
    // logo's four seconds in slow motion.
    Look look;
    ASSERT_TRUE(waitFor([&] { return (look = readLook(window)).warm > 0.02 || ended(first); })) << "no logo";
    ASSERT_FALSE(ended(first)) << "the program ended during the logo";
    ASSERT_TRUE(waitFor([&] {
        look = readLook(window);
        return (look.warm < 0.002 && look.backdrop > 0.5) || ended(first);
    })) << "no menu: warm " << look.warm << ", backdrop " << look.backdrop;
    ASSERT_FALSE(ended(first)) << "the program ended before the menu";

    // A window of ours over a corner of the program's, where the pointer is not.
    const Window cover = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), attributes.x, attributes.y, 32,
                                             32, 0, 0, 0);
    XMapRaised(mDisplay, cover);
    XSync(mDisplay, False);
    ASSERT_GT(stackIndex(cover), stackIndex(window));

    EXPECT_EQ(waitStatus(start()), 1);
    ASSERT_TRUE(waitFor([&] { return stackIndex(window) > stackIndex(cover) || ended(first); }))
        << "the first window was not raised";
    ASSERT_FALSE(ended(first)) << "the first instance keeps running";
    EXPECT_GT(stackIndex(window), stackIndex(cover)) << "the first window was raised";

    // Closing the window as a window manager does; it saves the profiles on the way out.
    const std::string profileList = mLaunch.runtime() + "/CorvennaEntertainment/Vexmoor/Tarnhex/profiles.dat";
    ASSERT_EQ(unlink(profileList.c_str()), 0);
    closeWindow(window);
    EXPECT_EQ(waitStatus(first), 0);
    EXPECT_EQ(access(profileList.c_str(), F_OK), 0) << "closing the window did not save the profiles";
}

} // namespace
