#pragma once
// The UI manager: builds user interfaces and turns the frame's input into UI messages. For now it
// holds no interface; the application creates it in its place in the start-up and updates it
// every frame in which no job runs and no movie plays.
// Thread: main thread.
#include "core/singleton.h"

namespace VX {

class UIManager : public Singleton<UIManager>
{
public:
    UIManager() = default;
    ~UIManager() override = default;

    // One frame of the UI: nothing to update while no interface exists.
    void update() {}
};

} // namespace VX
