// The program in a real X11 window on a private X server: the window shows the logo, then the main
// menu; a second start brings it above another window and leaves with 1, and closing the window
// ends the first cleanly with 0; a SIGTERM ends it also while a box waits for the player.
#include "support/program_window_fixture.h"

#include <filesystem>
#include <fstream>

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

namespace {

// The save folder cannot be written at quit, so the window's close brings the box that says the
// game was not saved, and it waits for OK. A logout's SIGTERM then is not held up by it: the
// program ends cleanly within 3 s and takes the box along. The desktop's dialog program, which the
// library runs for the box, is a stand-in here that notes its start and waits for ever.
TEST_F(ProgramWindow, ASigtermIsNotHeldUpByTheNotSavedBox)
{
    const std::string bin = mLaunch.runtime() + "/bin";
    const std::string shown = mLaunch.runtime() + "/box_shown";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/zenity") << "#!/bin/sh\n"
                                      "case \"$*\" in *--version*) echo 3.44.0; exit 0;; esac\n"
                                      "echo $$ \"$@\" > " << shown << ".part && mv " << shown << ".part " << shown
                                   << "\nexec sleep 1000\n";
    std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
    std::vector<std::string>& env = mLaunch.env;
    env.erase(std::remove(env.begin(), env.end(), "VX_MESSAGEBOX=stderr"), env.end());
    const char* path = std::getenv("PATH");
    std::erase_if(env, [](const std::string& entry) { return entry.rfind("PATH=", 0) == 0; });
    env.push_back("PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"));

    const pid_t game = start();
    ASSERT_GT(game, 0);
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = windowOf(game)) != 0 || ended(game); })) << "no window";
    ASSERT_NE(window, 0u) << "the program ended without a window";
    ASSERT_TRUE(waitFor([&] { return readLook(window).warm > 0.02 || ended(game); })) << "no logo";

    // A folder in the list's place: the save at quit fails.
    const std::string list = mLaunch.runtime() + "/CorvennaEntertainment/Vexmoor/Tarnhex/profiles.dat";
    std::filesystem::remove(list);
    std::filesystem::create_directories(list + "/inside");
    closeWindow(window);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(shown) || ended(game); })) << "no box";
    ASSERT_TRUE(std::filesystem::exists(shown)) << "the program ended without its box";
    pid_t box = 0;
    std::string asked;
    std::ifstream(shown) >> box;
    std::getline(std::ifstream(shown), asked);
    EXPECT_NE(asked.find("The game was not saved"), std::string::npos) << asked;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(ended(game)) << "the box waits for the player";

    const auto sent = std::chrono::steady_clock::now();
    kill(game, SIGTERM);
    ASSERT_TRUE(waitFor([&] {
        return ended(game) || std::chrono::steady_clock::now() - sent > std::chrono::seconds(10);
    }));
    const auto took = std::chrono::steady_clock::now() - sent;
    if (!ended(game))
        kill(box, SIGKILL);
    ASSERT_TRUE(ended(game)) << "still running 10 s after SIGTERM";
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(waitStatus(game), 0);
    EXPECT_TRUE(waitFor([&] { return kill(box, 0) != 0; })) << "the box outlived the program";
}

} // namespace
