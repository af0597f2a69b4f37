// Program entry: one instance per user, the process-wide objects in a fixed order, the main
// window, the message loop, and the shut-down in reverse.
#include "application/game_application.h"
#include "application/main_window.h"
#include "application/program_start.h"
#include "core/data_root.h"
#include "core/memory_manager.h"
#include "core/user_data_folder.h"
#include "game/profiles_system/game_properties.h"
#include "game/rank_system/rank_system.h"
#include "game/save_game/save_game_files.h"
#include "game/top_system/top_system.h"
#include "platform/event_translator.h"
#include "platform/native_window.h"
#include "platform/single_instance.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* kInstanceName = "TarnhexApplicationInterprocessMutex";

// True when another instance runs; it has then been asked to bring its window forward.
bool checkSingleInstance(VX::SingleInstance& instance)
{
    if (!instance.anotherInstanceRuns())
        return false;
    instance.wakeRunningInstance();
    return true;
}

// The save folder: the lock lives there, since that folder is what two copies must not share.
std::string saveFolder()
{
    std::string folder;
    if (VX::getUserDataFolder(kSaveGameSubFolder, folder) != 0)
        folder.clear();
    return folder;
}

} // namespace

int main()
{
    // Before the lock: whoever sees the lock taken may ask this instance to end at once, and the
    // default action would kill it instead of letting it leave cleanly.
    VX::installQuitSignals();
    // Kept for the life of the process: the lock is the proof that this instance runs.
    static VX::SingleInstance instance(kInstanceName, saveFolder());
    if (checkSingleInstance(instance)) {
        std::fprintf(stderr, "Tarnhex: another copy of the game uses %s (or its lock cannot be taken)\n",
                     instance.lockPath().c_str());
        return 1;
    }
    // Only now, with the lock held, is no other copy in the middle of a write.
    sweepInterruptedSaves();

    if (!VX::MemoryManager::getSingletonPtr())
        new VX::MemoryManager();
    // Every data file is found below the executable's own folder.
    gDataRoot = VX::computeDataRoot();

    // Only what the window needs starts here; the rest, the sound device and the profiles (with
    // the full-screen choice in them) come once it shows its colour.
    auto* app = new GameApplication(true);
    gApplication = app;

    auto window = std::make_unique<VX::MainWindow>(*app, VX::createSdlWindow());
    window->setSingleInstance(&instance);
    int result = 0;
    if (VX::startProgram(*app, *window, [] { (new GameProperties())->load(false); })) {
        if (!RankSystem::getSingletonPtr())
            new RankSystem();
        if (!TopSystem::getSingletonPtr())
            new TopSystem();
        RankSystem::getSingleton()->loadConfig();

        window->runMessageLoop();
    } else {
        std::fprintf(stderr, "Tarnhex: the main window cannot be opened (is a display available?)\n");
        result = 1;
    }

    delete RankSystem::getSingletonPtr();
    delete TopSystem::getSingletonPtr();
    // The quit request leaves the loop without closing the window: the game saves here then.
    app->quitApplication();
    app->shutdownEngine();
    window.reset();
    delete app;
    gApplication = nullptr;
    // Saved by the quit above; the entry made the profiles, so it deletes them.
    delete GameProperties::getSingletonPtr();
    delete VX::MemoryManager::getSingletonPtr();
    return result;
}
