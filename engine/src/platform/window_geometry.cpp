/*
 * Works out where the main window goes and how large it is, from plain numbers alone. Full screen
 * takes the desktop size at once; otherwise the render size is compared with the work area less
 * its frame and caption, and is shrunk along one side if it does not fit. The resulting client
 * size is then centred, and the client origin is clamped separately from the outer position.
 */
#include "platform/window_geometry.h"

#include <algorithm>

namespace VX {

WindowGeometry computeWindowGeometry(const WindowGeometryInput& in)
{
    WindowGeometry out;
    if (in.fullscreen) {
        out.clientSize = in.desktopSize;
        out.windowSize = in.desktopSize;
        out.position = {0, 0};
        out.clientPosition = {0, 0};
        return out;
    }

    const std::int32_t resW = in.renderSize.x;
    const std::int32_t resH = in.renderSize.y;
    const float aspect = static_cast<float>(resW) / static_cast<float>(resH);
    const std::int32_t availW = in.workArea.width - 2 * in.frame;
    const std::int32_t availH = in.workArea.height - 2 * in.frame - in.caption;
    std::int32_t w = std::min(availW, resW);
    std::int32_t h = std::min(availH, resH);
    // The shape of the box after each side is clipped on its own; comparing it with the wanted
    // aspect shows which side to shrink.
    const float fitted = static_cast<float>(w) / static_cast<float>(h);

    if (availW >= resW && availH >= resH) {
        w = resW;
        h = resH;
    } else if (in.fitType == 1) {
        // The aspect may shrink towards the minimal one, but never grow past the render aspect.
        const float b = std::min(std::max(fitted, in.minimalAspect), aspect);
        if (b > fitted)
            h = static_cast<std::int32_t>(static_cast<float>(w) / b);
        else
            w = static_cast<std::int32_t>(b * static_cast<float>(h));
    } else {
        // A 1600x900 render size in a 1000x800 space keeps w at 1000 and gives h = 562.
        if (aspect >= fitted)
            h = static_cast<std::int32_t>(static_cast<float>(w) / aspect);
        else
            w = static_cast<std::int32_t>(aspect * static_cast<float>(h));
    }

    out.clientSize = {w, h};
    out.position = {in.workArea.width / 2 + in.workArea.left - w / 2,
                    in.workArea.height / 2 - in.caption / 2 + in.workArea.top - h / 2};
    // The centring leaves the lower frame out and rounds down: the window is kept on the work area.
    const auto within = [](std::int32_t v, std::int32_t low, std::int32_t high) { return std::max(low, std::min(v, high)); };
    const WorkArea& a = in.workArea;
    out.clientPosition = {within(out.position.x + in.frame, a.left + in.frame, a.left + a.width - in.frame - w),
                          within(out.position.y + in.frame + in.caption, a.top + in.frame + in.caption,
                                 a.top + a.height - in.frame - h)};
    out.windowSize = out.clientSize;
    return out;
}

} // namespace VX
