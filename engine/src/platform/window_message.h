#pragma once
// The messages the main window procedure answers. SDL events are turned into these so that the
// procedure keeps one case per message and can be driven by hand in tests.
#include <cstdint>

namespace VX {

enum class WindowMessageType
{
    Destroy,        // the window is closed: the application quits
    Size,           // wParam: SizeRestored or SizeMaximized; lParam: low word width, high word height
    Activate,       // wParam: nonzero when the window becomes active
    ActivateApp,    // wParam: nonzero when the application becomes active
    NcActivate,     // wParam: nonzero when the frame is drawn active
    Paint,          // the client area needs redrawing
    SetCursor,      // lParam: HitClient over the client area, HitNowhere elsewhere
    SysCommand,     // wParam: a SysCommand value; lParam: 13 for Alt+Enter
    PowerBroadcast, // never produced on this platform (there is no suspend query to refuse)
    Quit,           // ends the message loop
};

enum : std::uintptr_t
{
    SizeRestored = 0,
    SizeMaximized = 2,
};

enum : std::intptr_t
{
    HitNowhere = 0,
    HitClient = 1,
};

enum : std::uintptr_t
{
    SysCommandKeyMenu = 0xF100,
    SysCommandScreenSave = 0xF140,
    SysCommandMinimize = 0xF020,
    SysCommandRestore = 0xF120,
};

// The lParam that comes with SysCommandKeyMenu when Alt+Enter was pressed.
inline constexpr std::intptr_t kAltEnterParam = 13;

struct WindowMessage
{
    WindowMessageType type = WindowMessageType::Paint;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

inline constexpr std::intptr_t makeSizeParam(std::int32_t width, std::int32_t height)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(width) & 0xFFFFu) |
                                      ((static_cast<std::uint32_t>(height) & 0xFFFFu) << 16));
}
inline constexpr std::int32_t lowWord(std::intptr_t v) { return static_cast<std::int32_t>(v & 0xFFFF); }
inline constexpr std::int32_t highWord(std::intptr_t v) { return static_cast<std::int32_t>((v >> 16) & 0xFFFF); }

} // namespace VX
