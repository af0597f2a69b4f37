#pragma once
// Keeps the program to one running instance per folder of its own (the game's save folder: two
// copies writing one folder would drop each other's changes). The first instance holds an advisory
// lock on a lock file in that folder for its whole life (the kernel drops it when the process ends,
// so no stale lock survives a crash) and listens on an abstract local socket; a later instance
// finds the lock taken, sends one byte to that socket so that the first brings its window forward,
// and leaves. Thread: main thread.
#include <string>

namespace VX {

class SingleInstance
{
public:
    // `name` names both the lock file and the socket; `folder` (ending in '/') holds the lock file.
    // An empty folder guards nothing: every instance runs.
    SingleInstance(std::string name, std::string folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another instance holds the lock, and also when the lock cannot be taken at all
    // (the file cannot be opened or locked): running then could overwrite another copy's saves.
    // Otherwise this object now holds it and listens for wake-up requests.
    bool anotherInstanceRuns();

    // Asks the running instance to bring its window forward; false when it could not be reached.
    bool wakeRunningInstance();

    // True once for every wake-up request received since the last call; never blocks.
    bool pollWakeRequest();

    // The folder followed by the name and ".lock"; empty without a folder.
    std::string lockPath() const;

private:
    std::string mName;
    std::string mFolder;
    int mLockFd = -1;
    int mListenFd = -1;
};

} // namespace VX
