#pragma once
// What the post-processing draws under its windows: the running game, known to it only through
// this interface so that it never reaches for the state manager, which installs itself here while
// it lives. Main thread only; the source outlives its installation.

class FrameSource
{
public:
    // The installed source, null when none is.
    static FrameSource* installed() { return sInstalled; }
    // Null uninstalls.
    static void install(FrameSource* source) { sInstalled = source; }

    // Draws one frame of the game.
    virtual void renderFrame() = 0;
    // Tells the game that the device was reset.
    virtual void resetDevice() = 0;

protected:
    ~FrameSource() = default;

private:
    static inline FrameSource* sInstalled = nullptr;
};
