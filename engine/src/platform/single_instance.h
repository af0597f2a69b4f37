#pragma once
// Keeps the program to one running instance per user. The first instance holds an advisory lock
// on a per-user lock file for its whole life (the kernel drops it when the process ends, so no
// stale lock survives a crash) and listens on an abstract local socket; a later instance finds the
// lock taken, sends one byte to that socket so that the first brings its window forward, and
// leaves. Thread: main thread.
#include <string>

namespace VX {

class SingleInstance
{
public:
    // `name` names both the lock file and the socket.
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another instance holds the lock. Otherwise this object now holds it and listens
    // for wake-up requests. A lock file that cannot be opened at all lets this instance run.
    bool anotherInstanceRuns();

    // Asks the running instance to bring its window forward; false when it could not be reached.
    bool wakeRunningInstance();

    // True once for every wake-up request received since the last call; never blocks.
    bool pollWakeRequest();

    // Where the lock file lives: $XDG_RUNTIME_DIR, else the temporary folder with the user id.
    std::string lockPath() const;

private:
    std::string mName;
    int mLockFd = -1;
    int mListenFd = -1;
};

} // namespace VX
