#include "platform/stand_in_window.h"

#include "platform/x11_colour.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cerrno> // program_invocation_short_name
#include <cstdlib>
#include <cstring>

namespace VX {

namespace {

// The first monitor as SDL counts them (the primary one, else the first listed); the whole
// screen when the server does not list monitors.
IntPair firstMonitorSize(Display* display, ::Window root)
{
    IntPair size{DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    int event = 0, error = 0, count = 0;
    if (!XRRQueryExtension(display, &event, &error))
        return size;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (!monitors)
        return size;
    const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
    for (int i = 0; i < count; ++i)
        if (monitors[i].primary) {
            chosen = &monitors[i];
            break;
        }
    if (chosen && chosen->width > 0 && chosen->height > 0)
        size = {chosen->width, chosen->height};
    XRRFreeMonitors(monitors);
    return size;
}

} // namespace

bool videoRunsOnX11()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !driver || !*driver || std::strncmp(driver, "x11", 3) == 0;
}

StandInWindow::StandInWindow(const std::string& title, IntPair size, std::uint32_t argb)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    mDisplay = display;
    const int screen = DefaultScreen(display);
    const ::Window root = RootWindow(display, screen);
    // Where the main window asks to open: centred on the first monitor.
    const IntPair monitor = firstMonitorSize(display, root);
    const IntPair pos{(monitor.x - size.x) / 2, (monitor.y - size.y) / 2};
    // A simple window takes the root's visual and colour map.
    XWindowAttributes rootAttributes{};
    unsigned long pixel = BlackPixel(display, screen);
    if (XGetWindowAttributes(display, root, &rootAttributes))
        x11BackgroundPixel(display, rootAttributes, argb, pixel);
    const ::Window window =
        XCreateSimpleWindow(display, root, pos.x, pos.y, unsigned(size.x), unsigned(size.y), 0, pixel, pixel);

    // As the main window tells the window manager: its place, and a size nobody drags.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = pos.x;
        hints->y = pos.y;
        hints->width = hints->min_width = hints->max_width = size.x;
        hints->height = hints->min_height = hints->max_height = size.y;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }
    XClassHint* names = XAllocClassHint();
    if (names) {
        names->res_name = program_invocation_short_name;
        names->res_class = program_invocation_short_name;
        XSetClassHint(display, window, names);
        XFree(names);
    }
    XStoreName(display, window, title.c_str());
    // Asked to close, a window without this protocol has its connection cut by the window
    // manager, and Xlib ends the process when a connection breaks.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    XMapWindow(display, window);
    XFlush(display);
    mWindow = window;
}

StandInWindow::~StandInWindow()
{
    auto* display = static_cast<Display*>(mDisplay);
    if (!display)
        return;
    if (mWindow)
        XDestroyWindow(display, mWindow);
    // Closing sends the destroy before the connection goes.
    XCloseDisplay(display);
}

} // namespace VX
