/*
 * Turns one SDL event at a time into a TranslatedEvent. pollPlatformEvent takes an event off SDL's
 * queue and hands it to translateEvent, which fills only the fields that the event's type
 * concerns. Quit signals take a separate path: the handler raises a flag that quitSignalReceived
 * reads. Polling and waiting both check first that SDL's events are up.
 */
#include "platform/sdl_event_translator.h"

#include "platform/keyboard_table.h"
#include "platform/mouse_state.h"

#include <utf8.h>

#include <csignal>
#include <iterator>
#include <string>

namespace VX {

namespace {

// A handler may interrupt the program anywhere, and this type can be written whole from there.
// Nothing here sets it back to 0, so a quit request stays in force.
volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void onQuitSignal(int)
{
    gQuitSignal = 1;
}

void activity(TranslatedEvent& out, bool active)
{
    const std::uintptr_t a = active ? 1 : 0;
    if (active) {
        // Windows activates the window, then the application, then draws the frame active.
        out.messages.push_back({WindowMessageType::Activate, a, 0});
        out.messages.push_back({WindowMessageType::ActivateApp, a, 0});
        out.messages.push_back({WindowMessageType::NcActivate, a, 0});
    } else {
        // Losing activation keeps an order of its own: the frame first, then the window, then the
        // application.
        out.messages.push_back({WindowMessageType::NcActivate, a, 0});
        out.messages.push_back({WindowMessageType::Activate, a, 0});
        out.messages.push_back({WindowMessageType::ActivateApp, a, 0});
    }
}

std::u16string toUtf16(const char* text)
{
    // utf8to16 throws on malformed input, so broken bytes become U+FFFD first and are dropped
    // after the conversion. The bytes 'a', 0xFF, 'b' come out as "ab". A U+FFFD that was really
    // typed goes too.
    std::string valid;
    const std::string bytes(text);
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(valid), 0xFFFDu);
    std::u16string out;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    // A broken sequence is not a character the player typed.
    std::erase(out, u'\xFFFD');
    return out;
}

} // namespace

TranslatedEvent translateEvent(const SDL_Event& e, int windowWidth, int windowHeight)
{
    TranslatedEvent out;
    switch (e.type) {
    case SDL_QUIT:
        out.messages.push_back({WindowMessageType::Destroy, 0, 0});
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            activity(out, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        // Minimising counts as losing activation; if SDL also reports the lost focus, the three
        // messages are sent for each event.
        case SDL_WINDOWEVENT_MINIMIZED:
            activity(out, false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.messages.push_back({WindowMessageType::Size, SizeRestored,
                                    makeSizeParam(e.window.data1, e.window.data2)});
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // SDL puts no size into this event, unlike SIZE_CHANGED, so the caller's client size
            // is used.
            out.messages.push_back({WindowMessageType::Size, SizeMaximized,
                                    makeSizeParam(windowWidth, windowHeight)});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            out.messages.push_back({WindowMessageType::Paint, 0, 0});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.messages.push_back({WindowMessageType::Destroy, 0, 0});
            break;
        case SDL_WINDOWEVENT_ENTER:
            out.messages.push_back({WindowMessageType::SetCursor, 0, HitClient});
            break;
        case SDL_WINDOWEVENT_LEAVE:
            out.messages.push_back({WindowMessageType::SetCursor, 0, HitNowhere});
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // Either Alt key matches, and holding the keys sends a single command. Return is still
        // reported as pressedKey below.
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat)
            out.messages.push_back({WindowMessageType::SysCommand, SysCommandKeyMenu, kAltEnterParam});
        if (!e.key.repeat)
            out.pressedKey = virtualKeyFromScancode(e.key.keysym.scancode);
        break;
    case SDL_TEXTINPUT:
        out.text = toUtf16(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        out.messages.push_back({WindowMessageType::SetCursor, 0, HitClient});
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            out.pressedButtons = kMouseLeftBit;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            out.pressedButtons = kMouseRightBit;
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports its movement negated, so the sign is turned back: flipped with y
        // = -2 gives 2 notches, a wheel of 240.
        const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        out.wheel = y * 120;
        break;
    }
    default:
        break;
    }
    return out;
}

// Has to run before SDL starts its events, or SDL installs its own handlers for these signals
// first.
void installQuitSignals()
{
    struct sigaction sa{};
    sa.sa_handler = onQuitSignal;
    // System calls that the signal interrupts are resumed instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    // SDL leaves handlers that are already installed alone.
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool quitSignalReceived()
{
    return gQuitSignal != 0;
}

void waitPlatformEvent(int ms)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        // SDL_Delay takes an unsigned time: -1 unclamped would sleep for about 49 days.
        SDL_Delay(Uint32(ms > 0 ? ms : 0));
        return;
    }
    SDL_WaitEventTimeout(nullptr, ms);
}

bool pollPlatformEvent(TranslatedEvent& out, int windowWidth, int windowHeight)
{
    SDL_Event event;
    if (!SDL_WasInit(SDL_INIT_EVENTS) || SDL_PollEvent(&event) != 1)
        return false;
    // Replaces the whole of out, so nothing is left from the event before. The result is true even
    // for an event that translates to nothing; on false, out is untouched.
    out = translateEvent(event, windowWidth, windowHeight);
    return true;
}

} // namespace VX
