/*
 * Exercises the main window's message handling and loop with no real window manager: the host
 * counts what it is told, and the fake window records what is asked of it. A test sends a message
 * or runs the loop, then compares the counters and the sizes both sides hold. The wanted mode
 * lives in the global gFullscreen, which messages change and the loop later applies, so the tests
 * look before and after a loop run. The last tests pass translated input events through the window
 * and read them back from the keyboard and mouse.
 */
#include "application/main_window.h"

#include "core/timer_manager.h"
#include "fake_window.h"
#include "input/keyboard_device.h"
#include "platform/event_translator.h"
#include "platform/mouse_state.h"
#include "platform/sdl_window_handle.h"

#include "offscreen_gl.h"

#include <gtest/gtest.h>

namespace {

using VX::WindowMessage;
using VX::WindowMessageType;

// Counters only go up, so a test that cares about one step saves the value before it and checks
// the difference. The defaults describe a running, active program that asks to quit after its
// first tick.
struct FakeHost : VX::WindowHost
{
    bool running = true, active = true, quitRequested = false;
    int activations = 0, deactivations = 0, paints = 0, ticks = 0, frames = 0, deviceResets = 0, quits = 0;
    std::vector<bool> stored;
    VX::WindowInfo info;
    std::string title = "Tarnhex";
    VX::IntPair render{1024, 768};
    std::int32_t fitType = 0;
    // With 1, a single runMessageLoop() gives one tick and one frame. The quit request stays set
    // afterwards, so a second run needs quitRequested and running put back first.
    int quitAfterTicks = 1;
    // frameWaitMilliseconds' answers, first to last; 0 once they are used up.
    std::vector<int> waits;
    // The -1 remains if the last entry of waits is never asked for, and also when waits is empty,
    // because waitCalls is already 1 at the first comparison with the size 0.
    int waitCalls = 0, ticksBeforeWaitsEnded = -1;

    bool isRunning() const override { return running; }
    void setRunning(bool r) override { running = r; }
    bool isActive() const override { return active; }
    bool isQuitRequested() const override { return quitRequested; }
    void onActivate() override { ++activations; active = true; }
    void onDeactivate() override { ++deactivations; active = false; }
    int frameWaitMilliseconds() override
    {
        // With waits = {3, 2, 1} the first three calls answer 3, 2 and 1, and the third also notes
        // how many ticks had run by then. The fourth call answers 0, which lets the frame go
        // ahead.
        const int wait = waitCalls < int(waits.size()) ? waits[size_t(waitCalls)] : 0;
        if (++waitCalls == int(waits.size()))
            ticksBeforeWaitsEnded = ticks;
        return wait;
    }
    void tick() override
    {
        if (++ticks >= quitAfterTicks)
            quitRequested = true;
    }
    void renderFrame() override { ++frames; }
    void paint() override { ++paints; }
    void resetDevice() override { ++deviceResets; }
    void quitApplication() override { ++quits; }
    void storeFullscreenSetting(bool f) override { stored.push_back(f); }
    VX::WindowInfo& getWindowInfo() override { return info; }
    const std::string& getTitle() const override { return title; }
    void getWindowConfig(VX::IntPair& r, std::int32_t& f, float& a) override
    {
        r = render;
        f = fitType;
        a = 1.33f;
    }
};

// Each test gets a fresh host and window and starts in windowed mode. The global gFullscreen
// outlives a test, so it is cleared both before the window is built and again in the destructor.
class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest()
    {
        gFullscreen = false;
        auto w = std::make_unique<FakeWindow>();
        // The raw pointer has to be taken before the move. The main window owns the fake from then
        // on, so this pointer is good only as long as window lives.
        fake = w.get();
        window = std::make_unique<VX::MainWindow>(host, std::move(w));
    }
    ~MainWindowTest() override { gFullscreen = false; }

    void send(WindowMessageType type, std::uintptr_t w = 0, std::intptr_t l = 0)
    {
        window->mainWindowProc(WindowMessage{type, w, l});
    }
    // Follows the order of a real loss of focus. From the mask 0xE, NcActivate only drops 0x8,
    // Activate then causes the deactivation, and ActivateApp finds the window already deactivated,
    // so the host hears of it once.
    void loseFocus()
    {
        send(WindowMessageType::NcActivate, 0);
        send(WindowMessageType::Activate, 0);
        send(WindowMessageType::ActivateApp, 0);
    }
    // NcActivate comes last, so the mask becomes complete, and the host is activated, only at the
    // third message.
    void gainFocus()
    {
        send(WindowMessageType::Activate, 1);
        send(WindowMessageType::ActivateApp, 1);
        send(WindowMessageType::NcActivate, 1);
    }

    // Declared before window on purpose: members are destroyed in reverse order, so the host is
    // still there while the main window is taken down.
    FakeHost host;
    FakeWindow* fake = nullptr;
    std::unique_ptr<VX::MainWindow> window;
};

TEST_F(MainWindowTest, ActivationNeedsAllThreeBitsAndAnyInactiveOneDeactivates)
{
    EXPECT_EQ(window->getActivationMask(), 0xE);
    loseFocus();
    EXPECT_EQ(host.deactivations, 1);
    EXPECT_EQ(window->getActivationMask(), 0);

    send(WindowMessageType::Activate, 1);
    send(WindowMessageType::ActivateApp, 1);
    EXPECT_EQ(host.activations, 0) << "the frame is not yet active";
    send(WindowMessageType::NcActivate, 1);
    EXPECT_EQ(host.activations, 1);
    EXPECT_EQ(window->getActivationMask(), 0xE);

    // Dropping only the frame's bit takes 0xE to 0x6, which leaves the bits of Activate and
    // ActivateApp in place.
    send(WindowMessageType::NcActivate, 0);
    EXPECT_EQ(host.deactivations, 1) << "NcActivate never deactivates";
    EXPECT_TRUE(host.active);
    EXPECT_EQ(window->getActivationMask(), 0x6);

    // The frame's bit is put back first, so that the following 0x8 shows exactly which bits
    // ActivateApp removed: both others, 0x6, and not this one.
    send(WindowMessageType::NcActivate, 1);
    send(WindowMessageType::ActivateApp, 0);
    EXPECT_EQ(window->getActivationMask(), 0x8) << "ActivateApp clears its bit and Activate's";
    EXPECT_EQ(host.deactivations, 2);
}

TEST_F(MainWindowTest, LosingActivationMinimisesOnlyInFullScreen)
{
    loseFocus();
    EXPECT_EQ(fake->minimizeCalls, 0);

    gainFocus();
    gFullscreen = true;
    // Activate alone is enough here. It is the second deactivation, after the one in windowed mode
    // that minimised nothing.
    send(WindowMessageType::Activate, 0);
    EXPECT_EQ(host.deactivations, 2);
    EXPECT_EQ(fake->minimizeCalls, 1);
    EXPECT_TRUE(host.stored.back()) << "the minimise command stores the wanted mode";
}

TEST_F(MainWindowTest, AltEnterTogglesTheWantedModeAndTheLoopAppliesIt)
{
    ASSERT_TRUE(window->createMainWindow());
    EXPECT_FALSE(fake->fullscreen);
    host.active = false; // Alt+Enter while inactive still toggles
    send(WindowMessageType::SysCommand, VX::SysCommandKeyMenu, VX::kAltEnterParam);
    EXPECT_TRUE(gFullscreen);
    EXPECT_TRUE(host.stored.back());
    EXPECT_FALSE(fake->fullscreen) << "applied by the loop, not at once";

    host.active = true;
    // Creation may reset the device as well, so only the difference from here on is checked.
    const int resets = host.deviceResets;
    EXPECT_EQ(window->runMessageLoop(), 0);
    EXPECT_TRUE(fake->fullscreen);
    EXPECT_EQ(fake->size, (VX::IntPair{1920, 1080}));
    EXPECT_EQ(host.info.width, 1920);
    EXPECT_EQ(host.info.height, 1080);
    EXPECT_EQ(host.deviceResets, resets + 1);
    EXPECT_FALSE(fake->screenSaverAllowed);
    EXPECT_FALSE(window->isAppliedWindowed());
    EXPECT_FALSE(host.running) << "the quit request clears the running flag";

    send(WindowMessageType::SysCommand, VX::SysCommandKeyMenu, VX::kAltEnterParam);
    EXPECT_FALSE(gFullscreen);
    // The first run ended with the quit request set and the running flag cleared. Both are put
    // back so that the second run starts like the first and reaches the step that applies the
    // mode.
    host.quitRequested = false;
    host.running = true;
    window->runMessageLoop();
    EXPECT_FALSE(fake->fullscreen);
    EXPECT_EQ(fake->size, (VX::IntPair{1024, 768}));
    EXPECT_TRUE(fake->screenSaverAllowed);
}

TEST_F(MainWindowTest, APacedHostIsNeitherTickedNorDrawnUntilItsWaitIsOver)
{
    ASSERT_TRUE(window->createMainWindow());
    // Three waits and the final 0 make four calls, and only after that fourth one come the single
    // tick and frame.
    host.waits = {3, 2, 1};
    EXPECT_EQ(window->runMessageLoop(), 0);
    EXPECT_EQ(host.ticksBeforeWaitsEnded, 0) << "no frame while the host waits";
    EXPECT_EQ(host.waitCalls, 4) << "asked again after each wait, and once more before the frame";
    EXPECT_EQ(host.ticks, 1);
    EXPECT_EQ(host.frames, 1);
}

TEST_F(MainWindowTest, StartingInFullScreenAppliesItAtCreationWithoutADeviceReset)
{
    gFullscreen = true;
    // While the host is not running, creation goes to full screen but leaves the device alone.
    // Once running is set, the loop applies the mode again and this time resets the device.
    host.running = false;
    ASSERT_TRUE(window->createMainWindow());
    EXPECT_TRUE(fake->fullscreen);
    EXPECT_EQ(fake->fullscreenCalls, 1) << "the desktop's size is known before the activation compares it";
    EXPECT_EQ(host.deviceResets, 0);
    host.running = true;
    window->runMessageLoop();
    EXPECT_EQ(host.deviceResets, 1) << "the loop applies it once more, with a reset";
}

TEST_F(MainWindowTest, AFullScreenNobodyGrantsDrawsForTheWindowsOwnSizeUntilItIsGranted)
{
    // The fake then reports full screen but keeps its 1024 x 768. The main window first resets for
    // the 1920 x 1080 it asked for, then sees the size it really has and resets back to that.
    fake->grantsFullscreen = false;
    ASSERT_TRUE(window->createMainWindow());
    gFullscreen = true;
    const int resets = host.deviceResets;
    window->runMessageLoop();
    EXPECT_TRUE(fake->fullscreen);
    EXPECT_EQ(host.info.width, 1024) << "the window kept its size: drawing and the pointer follow it";
    EXPECT_EQ(host.info.height, 768);
    EXPECT_EQ(host.deviceResets, resets + 2) << "once for the desktop asked for, once for the size it has";

    // A window manager that grants it later.
    fake->size = fake->desktop;
    host.quitRequested = false;
    host.running = true;
    window->runMessageLoop();
    EXPECT_EQ(host.info.width, 1920);
    EXPECT_EQ(host.info.height, 1080);
    EXPECT_EQ(host.deviceResets, resets + 3);
}

TEST_F(MainWindowTest, MaximiseResetsToTheComputedSizeKeepingThePosition)
{
    ASSERT_TRUE(window->createMainWindow());
    fake->pos = {300, 200};
    // The maximised size is not kept. The window returns to its computed 1024 x 768 and, unlike at
    // creation, is not centred again but stays at 300, 200.
    send(WindowMessageType::Size, VX::SizeMaximized, VX::makeSizeParam(1920, 1040));
    EXPECT_EQ(fake->size, (VX::IntPair{1024, 768}));
    EXPECT_EQ(fake->pos, (VX::IntPair{300, 200}));
    EXPECT_EQ(host.info.width, 1024);
    EXPECT_EQ(host.info.height, 768);

    host.running = false;
    send(WindowMessageType::Size, VX::SizeMaximized, VX::makeSizeParam(1600, 900));
    EXPECT_EQ(host.info.width, 1600) << "not running: only the size is stored";

    // One zero dimension is enough for the message to be dropped: the width is 0, the height a
    // plausible 500, and the stored 1600 stays.
    send(WindowMessageType::Size, VX::SizeRestored, VX::makeSizeParam(0, 500));
    EXPECT_EQ(host.info.width, 1600) << "a zero size is ignored";
}

TEST_F(MainWindowTest, CreationCentresAndShrinksToTheWorkArea)
{
    // 1024 x 768 does not fit into 1000 x 700. The height is the tighter limit, 700 / 768, so the
    // width becomes 1024 * 700 / 768 = 933, rounded down. Half of that in whole numbers is 466,
    // which puts the left edge at 500 - 466 = 34 and the top at 0.
    fake->work = {0, 0, 1000, 700};
    host.fitType = 0;
    ASSERT_TRUE(window->createMainWindow());
    EXPECT_EQ(host.info.width, 933);
    EXPECT_EQ(host.info.height, 700);
    EXPECT_EQ(fake->pos, (VX::IntPair{500 - 466, 350 - 350}));
    EXPECT_EQ(window->getMaxTrackingSize(), (VX::IntPair{933, 700}));
    EXPECT_EQ(fake->maxSize, (VX::IntPair{933, 700}));
    EXPECT_EQ(fake->colourAtCreate, host.startColour()) << "the window is made in the host's start colour";
}

TEST_F(MainWindowTest, TheWindowIsCreatedOnEveryProcessorTheFrameClocksPinTookAway)
{
    // The GL driver starts with the window and sizes its rasteriser by the creating thread's
    // processors: held to the frame clock's one, it started none.
    const cpu_set_t wide = VX::test::threadMask();
    if (CPU_COUNT(&wide) < 2)
        GTEST_SKIP() << "one processor: nothing to take away";
    // Declared outside the block because it is filled while the timer manager exists but compared
    // after it is gone.
    cpu_set_t after;
    {
        // Its construction pins this thread to one processor, so wide has to be read before it.
        // Creating the window must lift the pin for the fake to see the wide mask, and set it
        // again before returning.
        VX::TimerManager timers;
        ASSERT_TRUE(window->createMainWindow());
        after = VX::test::threadMask();
    }
    EXPECT_TRUE(CPU_EQUAL(&fake->maskAtCreate, &wide))
        << "created on " << CPU_COUNT(&fake->maskAtCreate) << " of " << CPU_COUNT(&wide) << " processors";
    EXPECT_EQ(CPU_COUNT(&after), 1) << "the pin holds again once the window exists";
}

TEST_F(MainWindowTest, AFrameReportedOnceTheWindowIsShownFitsItIntoTheWorkAreaAgain)
{
    // A 1024 x 768 screen whose window manager frames a window only after it is shown: the first
    // fit sees no caption and takes the whole screen.
    fake->desktop = {1024, 768};
    fake->work = {0, 0, 1024, 768};
    ASSERT_TRUE(window->createMainWindow());
    ASSERT_EQ(fake->size, (VX::IntPair{1024, 768}));
    const int resets = host.deviceResets;
    // Reads the frame and caption at the time of the call. With 1 and 19, the two vertical checks
    // leave room for one position only: y at least 20 and y + 747 + 1 at most 768, so exactly 20.
    const auto fitsOnScreen = [&] {
        EXPECT_EQ(fake->size, (VX::IntPair{996, 747})) << "1024 x 768 into 1022 x 747, aspect kept";
        EXPECT_EQ(host.info.width, 996);
        EXPECT_EQ(host.info.height, 747);
        EXPECT_GE(fake->pos.y - fake->caption - fake->frame, 0) << "the caption on the screen";
        EXPECT_LE(fake->pos.y + fake->size.y + fake->frame, 768) << "the bottom edge on the screen";
        EXPECT_GE(fake->pos.x - fake->frame, 0);
        EXPECT_LE(fake->pos.x + fake->size.x + fake->frame, 1024);
    };

    // As a window manager with a 20-pixel title bar reports it: a 1-pixel frame, a 19-pixel caption.
    fake->frame = 1;
    fake->caption = 19;
    // A paint is enough to make the window look at its frame again. A frame of 1 on each side and
    // a caption of 19 leave 1024 - 2 = 1022 by 768 - 21 = 747, and 1024 * 747 / 768 = 996.
    send(WindowMessageType::Paint);
    fitsOnScreen();
    EXPECT_EQ(host.deviceResets, resets + 1);
    const int placed = fake->windowedCalls;
    send(WindowMessageType::Paint);
    send(WindowMessageType::Activate, 1);
    EXPECT_EQ(fake->windowedCalls, placed) << "the same frame: nothing to do";

    // Full screen and back: a full-screen window has no frame, and none is reported yet when the
    // windowed size is computed; the one seen before still counts.
    gFullscreen = true;
    fake->frame = fake->caption = 0;
    window->resetWindow(true, true);
    EXPECT_EQ(fake->size, (VX::IntPair{1024, 768}));
    gFullscreen = false;
    window->resetWindow(true, true);
    // Set without sending a message, so nothing is fitted again. The values are here only because
    // the checks below compute the outer edges from them.
    fake->frame = 1;
    fake->caption = 19;
    fitsOnScreen();
}

TEST_F(MainWindowTest, AFrameThatLeavesTheClientSizeMovesTheWindowWithoutADeviceReset)
{
    ASSERT_TRUE(window->createMainWindow());
    // Half of the 1920 - 1024 = 896 pixels left over puts the left edge at 448, with no frame
    // known yet.
    ASSERT_EQ(fake->pos, (VX::IntPair{448, 136}));
    const int resets = host.deviceResets;
    fake->frame = 4;
    fake->caption = 20;
    send(WindowMessageType::Paint);
    // The window centred with its frame and caption: the client area inside the frame, under the
    // caption, 4 to the right and 14 lower than before.
    EXPECT_EQ(fake->pos, (VX::IntPair{452, 150}));
    EXPECT_EQ(fake->size, (VX::IntPair{1024, 768}));
    EXPECT_EQ(host.deviceResets, resets);
}

TEST_F(MainWindowTest, DesktopChangeIsNoticedOnActivation)
{
    ASSERT_TRUE(window->createMainWindow());
    const int before = fake->windowedCalls;
    const int resets = host.deviceResets;
    gainFocus();
    EXPECT_EQ(fake->windowedCalls, before) << "same desktop: nothing to do";
    fake->desktop = {1280, 1024};
    // The mask is already complete, yet a repeated Activate still compares the desktop's size. One
    // placement and one reset follow from the change.
    send(WindowMessageType::Activate, 1);
    EXPECT_EQ(fake->windowedCalls, before + 1);
    EXPECT_EQ(host.deviceResets, resets + 1);
}

TEST_F(MainWindowTest, ScreenSaverSwallowedOnlyInFullScreen)
{
    send(WindowMessageType::SysCommand, VX::SysCommandScreenSave);
    // In windowed mode the command passes through and stores the mode once. The count staying at 1
    // after the second command is what shows that full screen swallowed it.
    EXPECT_EQ(host.stored.size(), 1u);
    gFullscreen = true;
    send(WindowMessageType::SysCommand, VX::SysCommandScreenSave);
    EXPECT_EQ(host.stored.size(), 1u);
}

TEST_F(MainWindowTest, CustomCursorHidesTheSystemCursorOverTheClientArea)
{
    host.info.customCursor = 1;
    send(WindowMessageType::SetCursor, 0, VX::HitClient);
    EXPECT_FALSE(fake->cursorVisible);
    send(WindowMessageType::SetCursor, 0, VX::HitNowhere);
    EXPECT_TRUE(fake->cursorVisible);
    // Hides the cursor again first, so the last check sees it really come back once the custom
    // cursor is switched off.
    send(WindowMessageType::SetCursor, 0, VX::HitClient);
    host.info.customCursor = 0;
    send(WindowMessageType::SetCursor, 0, VX::HitClient);
    EXPECT_TRUE(fake->cursorVisible);
}

TEST_F(MainWindowTest, ClosingTheWindowQuitsThroughTheApplication)
{
    send(WindowMessageType::Destroy);
    EXPECT_EQ(host.quits, 1);
    EXPECT_TRUE(window->isQuitPosted());
    // A posted quit does not stop message handling: a paint that arrives after Destroy still
    // reaches the host.
    send(WindowMessageType::Paint);
    EXPECT_EQ(host.paints, 1);
}

TEST_F(MainWindowTest, TypedTextReachesTheKeyboardOnceInTypingOrder)
{
    VX::TranslatedEvent first, second, other;
    first.text = u"G\u00e9";
    second.text = u"o";
    other.wheel = 120;
    window->dispatchEvent(first);
    // An event without text in between must neither split nor reorder the characters.
    window->dispatchEvent(other);
    window->dispatchEvent(second);

    // The keyboard is made only after the events were dispatched, so the text has to wait outside
    // the device until an update() collects it. The second update() finds nothing left.
    VX::KeyboardDevice keyboard;
    keyboard.update();
    EXPECT_EQ(keyboard.getTypedText(), u"G\u00e9o");
    keyboard.update();
    EXPECT_TRUE(keyboard.getTypedText().empty()) << "a frame's characters are handed over once";
}

TEST_F(MainWindowTest, MouseButtonPressesReachTheNextReadOnce)
{
    SDL_Window* sdl = VX::test::OffscreenWindow::create(64, 48);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    VX::PlatformWindow* handle = VX::toPlatformWindow(sdl);
    VX::readMouseState(handle);  // whatever an earlier test left
    VX::TranslatedEvent left, right, motion;
    left.pressedButtons = VX::kMouseLeftBit;
    right.pressedButtons = VX::kMouseRightBit;
    motion.messages.push_back({WindowMessageType::SetCursor, 0, VX::HitClient});
    // The motion between the two presses carries no button and must not wipe out the left press
    // that is still waiting to be read.
    for (const VX::TranslatedEvent* e : {&left, &motion, &right})
        window->dispatchEvent(*e);

    const VX::RawMouseState first = VX::readMouseState(handle);
    ASSERT_TRUE(first.valid);
    EXPECT_TRUE(first.leftPressed);
    EXPECT_TRUE(first.rightPressed);
    EXPECT_FALSE(first.left) << "the buttons themselves are up again";
    const VX::RawMouseState second = VX::readMouseState(handle);
    EXPECT_FALSE(second.leftPressed) << "a frame's presses are handed over once";
    EXPECT_FALSE(second.rightPressed);
    SDL_DestroyWindow(sdl);
}

TEST_F(MainWindowTest, KeyPressesReachTheKeyboardOnceWithTheirCharacters)
{
    VX::TranslatedEvent pressA, typedA, pressBack, pressB, typedB;
    pressA.pressedKey = 'A';
    typedA.text = u"a";
    pressBack.pressedKey = VX::VK_BACK;
    pressB.pressedKey = 'B';
    typedB.text = u"b";
    for (const VX::TranslatedEvent* e : {&pressA, &typedA, &pressBack, &pressB, &typedB})
        window->dispatchEvent(*e);

    VX::KeyboardDevice keyboard;
    keyboard.update();
    EXPECT_EQ(keyboard.getTypedText(), u"ab");
    // The second number is the length of the typed text when the key went down. A comes before any
    // character, so 0; backspace and B both come after the a, so 1. Backspace is reported as a
    // press only and does not shorten the text, which stays "ab".
    const std::vector<std::pair<int, std::size_t>> expected = {{'A', 0}, {VX::VK_BACK, 1}, {'B', 1}};
    std::vector<std::pair<int, std::size_t>> presses;
    for (const VX::KeyPress& p : keyboard.getKeyPresses())
        presses.emplace_back(p.key, p.typedAt);
    EXPECT_EQ(presses, expected) << "each press, with where the characters typed after it begin";
    EXPECT_TRUE(keyboard.isKeyDown(VX::VK_BACK)) << "a tap shows down for the frame it came in";
    keyboard.update();
    EXPECT_TRUE(keyboard.getKeyPresses().empty()) << "a frame's presses are handed over once";
    EXPECT_FALSE(keyboard.isKeyDown(VX::VK_BACK)) << "and up in the next";
}

} // namespace
