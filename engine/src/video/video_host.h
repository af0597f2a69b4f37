#pragma once
// What the movie player asks of the application above it: the player's pointer this frame and
// where a click's virtual position goes. The application installs it for as long as it exists
// (VideoPlayer::setHost); without one a movie cannot be skipped by a click.
// Thread: main thread.
#include <cstdint>

namespace VX {

struct PointerState
{
    std::int32_t x = 0;  // window pixels
    std::int32_t y = 0;
    bool leftDown = false;
    bool rightDown = false;
    bool leftWasDown = false;  // in the previous frame
    bool rightWasDown = false;
};

class VideoHost
{
public:
    // False when there is no pointer.
    virtual bool getPointer(PointerState& state) = 0;
    // The pointer's position on the virtual screen, handed back to the mouse.
    virtual void storeVirtualMouse(std::int32_t x, std::int32_t y) = 0;

protected:
    ~VideoHost() = default;
};

} // namespace VX
