#pragma once
// The application as the main window sees it, doing nothing: it gives the window a render size,
// a title and a start colour, and answers that it is active. Tests derive from it for the one
// thing they watch. Thread: the test's main thread.
#include "application/window_host.h"

#include <cstdint>
#include <string>
#include <utility>

namespace VX::test {

struct StubWindowHost : WindowHost
{
    StubWindowHost(int width, int height, std::string title) : width(width), height(height), title(std::move(title)) {}

    bool isRunning() const override { return running; }
    void setRunning(bool) override {}
    bool isActive() const override { return true; }
    bool isQuitRequested() const override { return true; }
    void onActivate() override {}
    void onDeactivate() override {}
    void tick() override {}
    void renderFrame() override {}
    void paint() override {}
    void resetDevice() override {}
    void quitApplication() override {}
    void storeFullscreenSetting(bool) override {}
    WindowInfo& getWindowInfo() override { return info; }
    const std::string& getTitle() const override { return title; }
    std::uint32_t startColour() const override { return colour; }
    void getWindowConfig(IntPair& renderSize, std::int32_t& fitType, float& minimalAspect) override
    {
        renderSize = {width, height};
        fitType = 0;
        minimalAspect = 1.33f;
    }

    int width, height;
    std::string title;
    bool running = false;
    std::uint32_t colour = 0xFF000000u;
    WindowInfo info;
};

} // namespace VX::test
