#include "platform/message_box.h"

#include "platform/event_translator.h"

#include <SDL.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace VX {

namespace {

MessageBoxAnswer toStderr(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "[%s]\n%s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    const char* answer = std::getenv("VX_MESSAGEBOX_ANSWER");
    return answer && std::strcmp(answer, "cancel") == 0 ? MessageBoxAnswer::Cancel : MessageBoxAnswer::Ok;
}

// A box nobody may be there to answer: the program was asked to end (a logout, a shutdown).
MessageBoxAnswer unanswered(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "[%s]\n%s\n(not answered: the program was asked to end)\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    return MessageBoxAnswer::Ok;
}

// The library shows a box from a process of its own (a copy of this one, or a dialog program); the
// program starts no other children, so every child of it is the box.
void endBoxProcesses()
{
    const pid_t self = getpid();
    DIR* all = opendir("/proc");
    if (!all)
        return;
    while (const dirent* entry = readdir(all)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state parent ...: the name may hold spaces and parentheses.
        const std::size_t close = line.rfind(')');
        char state = 0;
        long parent = 0;
        if (close != std::string::npos && std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 &&
            parent == self)
            kill(pid_t(pid), SIGKILL);
    }
    closedir(all);
}

} // namespace

MessageBoxAnswer showMessageBox(const std::string& title, const std::string& text,
                                MessageBoxButtons buttons, MessageBoxIcon icon)
{
    const char* mode = std::getenv("VX_MESSAGEBOX");
    if (mode && std::strcmp(mode, "stderr") == 0)
        return toStderr(title, text);
    if (quitSignalReceived())
        return unanswered(title, text);

    SDL_MessageBoxButtonData data[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    SDL_MessageBoxData box{};
    box.flags = icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = buttons == MessageBoxButtons::OkCancel ? 2 : 1;
    box.buttons = data;

    // A box waits for a click, but a request to end may not: a watch closes the box when one comes.
    struct Watch {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
    } watch;
    std::thread watcher([&watch] {
        std::unique_lock<std::mutex> lock(watch.mutex);
        while (!watch.answered.wait_for(lock, std::chrono::milliseconds(50), [&] { return watch.done; })) {
            if (quitSignalReceived()) {
                endBoxProcesses();
                return;
            }
        }
    });
    int pressed = -1;
    const int status = SDL_ShowMessageBox(&box, &pressed);
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.done = true;
    }
    watch.answered.notify_all();
    watcher.join();
    if (quitSignalReceived())
        return unanswered(title, text);
    if (status != 0)
        return toStderr(title, text);
    return pressed == 1 ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
}

} // namespace VX
