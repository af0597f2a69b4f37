#include "application/program_start.h"

#include "application/application.h"
#include "application/main_window.h"

namespace VX {

bool startProgram(Application& app, MainWindow& window, const std::function<void()>& readSettings)
{
    // Nobody has read the wanted mode yet: the window opens windowed, and the X server fills it
    // with its colour as it maps it.
    if (!window.createMainWindow())
        return false;
    app.startAfterWindow();
    // Frames wait for the game's create.
    app.setRunning(false);
    window.showTitle();
    app.createDevice();
    readSettings();
    // Not running yet: the window does not reset the device itself.
    if (window.applyWantedMode())
        app.resetDevice();
    app.create();
    app.setRunning(true);
    return true;
}

} // namespace VX
