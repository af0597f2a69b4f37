/*
 * Keeps a process-wide map from full path to the identity and load result of a rejected save file.
 * Loading consults it to skip a file that has not changed, and writing consults it to move the
 * noted file away first. The functions that touch the map take the same mutex.
 */
#include "game/save_game/unusable_save_files.h"

#include "core/log_system.h"
#include "core/mutex.h"
#include "game/save_game/save_game_files.h"

#include <sys/stat.h>

#include <map>
#include <tuple>

namespace {

using FileIdentity = std::tuple<dev_t, ino_t, off_t, long long>;

struct NotedFile {
    FileIdentity identity;
    int result = 0;
};

// A folder or pipe in the file's place has an identity as well; a missing file has none.
bool identityOf(const std::string& path, FileIdentity& identity)
{
    // lstat describes a symbolic link itself, not its target.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    // Seconds and nanoseconds form one number, so two writes within the same second can still
    // differ.
    identity = {info.st_dev, info.st_ino, info.st_size,
                static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
    return true;
}

VX::Mutex& notesMutex()
{
    static VX::Mutex mutex;
    return mutex;
}

std::map<std::string, NotedFile>& notes()
{
    static std::map<std::string, NotedFile> noted;
    return noted;
}

} // namespace

void noteUnusableSaveFile(const std::string& fileName, const std::string& path, int result)
{
    NotedFile noted;
    noted.result = result;
    // If this fails the identity stays zeroed, but the note is stored all the same, so
    // clearUnusableSaveFile still acts on the path.
    identityOf(path, noted.identity);
    {
        // The inner block releases the mutex before the log call.
        const VX::ScopedLock lock(notesMutex());
        notes()[path] = noted;
    }
    VX::logMessage("ERROR: Save file %s is damaged or cannot be read; it is kept and never written over",
                   fileName.c_str());
}

int unusableSaveFileResult(const std::string& path)
{
    const VX::ScopedLock lock(notesMutex());
    const auto it = notes().find(path);
    FileIdentity identity;
    if (it == notes().end() || !identityOf(path, identity) || identity != it->second.identity)
        return 0;
    return it->second.result;
}

void forgetUnusableSaveFile(const std::string& path)
{
    const VX::ScopedLock lock(notesMutex());
    notes().erase(path);
}

bool clearUnusableSaveFile(const std::string& fileName, const std::string& path)
{
    const VX::ScopedLock lock(notesMutex());
    const auto it = notes().find(path);
    if (it == notes().end())
        return true;
    // On failure the note stays, so the next write tries again. The lock is held throughout, so no
    // other thread can change the entry behind it.
    if (!keepSaveGameFileAside(fileName))
        return false;
    notes().erase(it);
    return true;
}

bool keepNotedSaveFileAside(const std::string& fileName)
{
    std::string path;
    return getSaveGamePath(fileName, path) && clearUnusableSaveFile(fileName, path);
}
