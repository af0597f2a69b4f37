#pragma once
// A window that records what the window code asks of it, on a made-up screen.
#include "platform/native_window.h"

#include "thread_mask.h"

#include <functional>
#include <string>
#include <vector>

struct FakeWindow : VX::NativeWindow
{
    VX::IntPair desktop{1920, 1080};
    VX::WorkArea work{0, 0, 1920, 1040};
    std::int32_t frame = 0, caption = 0;
    bool created = false;
    bool minimized = false;
    bool fullscreen = false;
    // False: as without a window manager, full screen is asked for and the window keeps its size.
    bool grantsFullscreen = true;
    bool screenSaverAllowed = true;
    bool cursorVisible = true;
    VX::IntPair pos{10, 20};
    VX::IntPair size;
    VX::IntPair maxSize;
    // The processors the creating thread could run on while it created the window.
    cpu_set_t maskAtCreate{};
    std::uint32_t colourAtCreate = 0;
    std::string title;
    // Called as the window is made, before it shows: what the program has started by then.
    std::function<void()> onCreate;
    int windowedCalls = 0, fullscreenCalls = 0, minimizeCalls = 0, restoreCalls = 0, raiseCalls = 0;

    // The stand-in's colour and size, and how many times the screen had been asked about and
    // whether the window existed as it showed; -1: never shown.
    std::uint32_t standInColour = 0;
    VX::IntPair standInSize;
    int desktopCalls = 0, desktopCallsAtStandIn = -1;
    bool createdAtStandIn = false;

    VX::IntPair desktopSize() override
    {
        ++desktopCalls;
        return desktop;
    }
    void showStandIn(const std::string&, VX::IntPair s, std::uint32_t colour) override
    {
        standInColour = colour;
        standInSize = s;
        desktopCallsAtStandIn = desktopCalls;
        createdAtStandIn = created;
    }
    VX::WorkArea workArea() override { return work; }
    void frameAndCaption(std::int32_t& f, std::int32_t& c) override { f = frame; c = caption; }
    bool create(const std::string& t, VX::IntPair p, VX::IntPair s, std::uint32_t colour) override
    {
        if (onCreate)
            onCreate();
        created = true;
        title = t;
        colourAtCreate = colour;
        maskAtCreate = VX::test::threadMask();
        pos = p;
        size = s;
        return true;
    }
    bool exists() const override { return created; }
    void setTitle(const std::string& t) override { title = t; }
    void setWindowed(VX::IntPair p, VX::IntPair s) override
    {
        ++windowedCalls;
        fullscreen = false;
        pos = p;
        size = s;
    }
    void setFullscreen(VX::IntPair s) override
    {
        ++fullscreenCalls;
        fullscreen = true;
        if (!grantsFullscreen)
            return;
        pos = {0, 0};
        size = s;
    }
    VX::IntPair position() override { return pos; }
    VX::IntPair clientSize() override { return size; }
    void setMinimumSize(VX::IntPair) override {}
    void setMaximumSize(VX::IntPair s) override { maxSize = s; }
    void restore() override { ++restoreCalls; minimized = false; }
    void minimize() override { ++minimizeCalls; minimized = true; }
    void raise() override { ++raiseCalls; }
    bool isMinimized() override { return minimized; }
    void setScreenSaverAllowed(bool allowed) override { screenSaverAllowed = allowed; }
    void setSystemCursorVisible(bool visible) override { cursorVisible = visible; }
};
