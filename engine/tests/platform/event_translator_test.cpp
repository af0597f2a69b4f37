/*
 * Feeds hand-made SDL events to translateEvent and checks the result, so no window is opened. One
 * result carries window messages, text, a wheel distance, a pressed key and pressed mouse buttons,
 * and an event fills the parts that concern it. Two helpers build the window and key events; the
 * tests set the other kinds up in place.
 */
#include "platform/sdl_event_translator.h"

#include "platform/keyboard_table.h"
#include "platform/mouse_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using VX::WindowMessageType;

// For size events d1 and d2 are the width and height; the others here leave them 0.
SDL_Event windowEvent(Uint8 which, int d1 = 0, int d2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

// Sets the keycode, which the Alt+Enter check goes by, but no scancode; the test of pressedKey
// fills that in itself.
SDL_Event key(SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

TEST(EventTranslator, FocusGainedActivatesWindowThenAppThenFrame)
{
    const auto t = VX::translateEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_EQ(t.messages.size(), 3u);
    EXPECT_EQ(t.messages[0].type, WindowMessageType::Activate);
    EXPECT_EQ(t.messages[1].type, WindowMessageType::ActivateApp);
    EXPECT_EQ(t.messages[2].type, WindowMessageType::NcActivate);
    // wParam 1 stands for becoming active; the next test expects 0 for losing focus.
    for (const auto& m : t.messages)
        EXPECT_EQ(m.wParam, 1u);
}

TEST(EventTranslator, FocusLostAndMinimisingDeactivate)
{
    for (Uint8 ev : {Uint8(SDL_WINDOWEVENT_FOCUS_LOST), Uint8(SDL_WINDOWEVENT_MINIMIZED)}) {
        const auto t = VX::translateEvent(windowEvent(ev));
        ASSERT_EQ(t.messages.size(), 3u);
        // Unlike on gaining focus, the order is left open: the flags only note that both messages
        // came.
        bool sawActivate = false, sawApp = false;
        for (const auto& m : t.messages) {
            EXPECT_EQ(m.wParam, 0u);
            sawActivate |= m.type == WindowMessageType::Activate;
            sawApp |= m.type == WindowMessageType::ActivateApp;
        }
        EXPECT_TRUE(sawActivate && sawApp);
    }
}

TEST(EventTranslator, SizeCarriesTheClientSizeAndMaximiseIsFlagged)
{
    auto t = VX::translateEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].type, WindowMessageType::Size);
    EXPECT_EQ(t.messages[0].wParam, VX::SizeRestored);
    // One lParam holds both sizes, width in the low word and height in the high word.
    EXPECT_EQ(VX::lowWord(t.messages[0].lParam), 800);
    EXPECT_EQ(VX::highWord(t.messages[0].lParam), 600);

    // The maximise event is built without a size, so the client size comes in through the extra
    // arguments.
    t = VX::translateEvent(windowEvent(SDL_WINDOWEVENT_MAXIMIZED), 1280, 1000);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].wParam, VX::SizeMaximized);
    EXPECT_EQ(VX::lowWord(t.messages[0].lParam), 1280);
    EXPECT_EQ(VX::highWord(t.messages[0].lParam), 1000);
}

TEST(EventTranslator, CloseQuitAndExpose)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // at(0) throws on an empty list, so a lost message fails the test instead of reading past the
    // end.
    EXPECT_EQ(VX::translateEvent(quit).messages.at(0).type, WindowMessageType::Destroy);
    EXPECT_EQ(VX::translateEvent(windowEvent(SDL_WINDOWEVENT_CLOSE)).messages.at(0).type,
              WindowMessageType::Destroy);
    EXPECT_EQ(VX::translateEvent(windowEvent(SDL_WINDOWEVENT_EXPOSED)).messages.at(0).type,
              WindowMessageType::Paint);
}

TEST(EventTranslator, AltEnterBecomesTheSystemCommandOnce)
{
    auto t = VX::translateEvent(key(SDLK_RETURN, KMOD_LALT));
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].type, WindowMessageType::SysCommand);
    EXPECT_EQ(t.messages[0].lParam, VX::kAltEnterParam);
    EXPECT_EQ(VX::translateEvent(key(SDLK_RETURN, KMOD_RALT)).messages.size(), 1u);
    EXPECT_TRUE(VX::translateEvent(key(SDLK_RETURN, KMOD_LALT, 1)).messages.empty()) << "key repeat";
    // Neither half of the chord gives a command by itself: Enter without Alt here, Alt with
    // another key below.
    EXPECT_TRUE(VX::translateEvent(key(SDLK_RETURN, KMOD_NONE)).messages.empty());
    EXPECT_TRUE(VX::translateEvent(key(SDLK_a, KMOD_LALT)).messages.empty());
}

// The press itself, as the key tables may never show a key let go before the next frame.
TEST(EventTranslator, AKeyGoingDownGivesItsCodeOnceNotItsRepeats)
{
    // Leaves the keycode unknown, so the expected codes can come only from the scancode.
    auto press = [](SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event e = key(SDLK_UNKNOWN, mod, repeat);
        e.key.keysym.scancode = code;
        return e;
    };
    EXPECT_EQ(VX::translateEvent(press(SDL_SCANCODE_BACKSPACE, KMOD_NONE)).pressedKey, VX::VK_BACK);
    // Shift makes no difference to the code; 0 in the checks below means no key went down.
    EXPECT_EQ(VX::translateEvent(press(SDL_SCANCODE_A, KMOD_LSHIFT)).pressedKey, 'A');
    EXPECT_EQ(VX::translateEvent(press(SDL_SCANCODE_BACKSPACE, KMOD_NONE, 1)).pressedKey, 0) << "a held key's repeat";
    SDL_Event up = press(SDL_SCANCODE_BACKSPACE, KMOD_NONE);
    up.type = SDL_KEYUP;
    EXPECT_EQ(VX::translateEvent(up).pressedKey, 0);
}

TEST(EventTranslator, WheelIn120thsAwayFromTheUser)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // 120 a notch: 2 * 120 = 240. A flipped wheel reports the opposite sign, so the result is
    // negated.
    EXPECT_EQ(VX::translateEvent(e).wheel, 240);
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(VX::translateEvent(e).wheel, -240);
}

TEST(EventTranslator, AMouseButtonGoingDownGivesItsBit)
{
    auto button = [](Uint32 type, Uint8 which) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        return VX::translateEvent(e).pressedButtons;
    };
    EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), VX::kMouseLeftBit);
    EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), VX::kMouseRightBit);
    // The middle button has no bit, and letting a button go is not a press; both give 0.
    EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), 0);
    EXPECT_EQ(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), 0);
}

TEST(EventTranslator, PointerOverTheWindowAsksForTheCursor)
{
    EXPECT_EQ(VX::translateEvent(windowEvent(SDL_WINDOWEVENT_ENTER)).messages.at(0).lParam, VX::HitClient);
    EXPECT_EQ(VX::translateEvent(windowEvent(SDL_WINDOWEVENT_LEAVE)).messages.at(0).lParam, VX::HitNowhere);
}

TEST(EventTranslator, TextInputBecomesUtf16AndDropsBrokenBytes)
{
    struct Case
    {
        const char* utf8;
        std::u16string expected;
    };
    // For the pair, U+1F600 less 0x10000 is 0xF600: its top ten bits give the unit 0xD83D and its
    // low ten 0xDE00, two units from four bytes. 0xFF can never start a UTF-8 sequence, so nothing
    // is left of it.
    const Case cases[] = {
        {"a", u"a"},
        {"\xC3\xA9\xE2\x82\xAC", u"\u00e9\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // outside the basic plane: a surrogate pair
        {"x\xC3", u"x"},                          // a sequence cut short
        {"\xFF", u""},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof(e.text.text), "%s", c.utf8);
        const auto t = VX::translateEvent(e);
        EXPECT_EQ(t.text, c.expected) << c.utf8;
        EXPECT_TRUE(t.messages.empty());
    }
}

} // namespace
