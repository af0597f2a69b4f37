#pragma once
// The program's start in the order that shows the player something soonest: the window in the
// host's start colour first, windowed; then the rest of the engine (file locations, texts), the
// window's title, the render device and its first frame, the sound device; then the game's own
// settings, whose full-screen choice (gFullscreen) the window takes before the game is created.
//
// Thread: main thread. The application must have been made with `windowFirst`.
#include <functional>

namespace VX {

class Application;
class MainWindow;

// False when no window can be opened; nothing after the window has started then. `readSettings`
// reads what the game keeps for the player (it may set gFullscreen).
bool startProgram(Application& app, MainWindow& window, const std::function<void()>& readSettings);

} // namespace VX
