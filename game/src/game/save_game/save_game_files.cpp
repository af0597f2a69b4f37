/*
 * Writes, reads, lists, renames and removes save files in the per-user folder. A write goes
 * through a temporary file that takes the final name by a rename, so a reader of that name finds
 * the old contents or the new, not a mixture. Files that could not be used are renamed to numbered
 * names, and sweepInterruptedSaves recognises leftover temporaries by the name pattern
 * writeFileAtomically gives them. Most paths come from getSaveGamePath, whose failure makes the
 * caller stop before touching the disk.
 */
#include "game/save_game/save_game_files.h"

#include "core/log_system.h"
#include "core/user_data_folder.h"
#include "game/save_game/unusable_save_files.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary names carry a prefix and suffix of the game's own, so the sweep can never take a
// player's file for one (a backup named "profile2.dat.backup" looks like mkstemp's pattern).
constexpr const char* kTemporaryPrefix = ".tarnhex-unsaved-";
// savedNameOfTemporary takes names apart by this suffix and the prefix; after a change to either,
// leftovers with the old pattern are no longer swept.
constexpr const char* kTemporarySuffix = ".part";

// Writes everything, resuming after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes)
{
    // A short write only moves the start forward: 60 of 100 bytes written leaves 40 for the next
    // round.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The slash is kept, so a file name can be appended directly: "/d/a.dat" gives "/d/". A bare name
// gives the current folder.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The rename is only durable once the folder's entry is on disk too.
bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Atomic because saves may fail on several threads at once; nothing sets it back during a run.
std::atomic<unsigned> gFailedSaves{0};

// The message takes its reason from errno, so callers must arrive with the failed step's value
// still in it.
void reportWriteFailure(const std::string& path, const char* step)
{
    noteFailedSave();
    VX::logMessage("ERROR: Can't save %s: %s failed (%s); the previous file is kept", path.c_str(), step,
                   std::strerror(errno));
}

} // namespace

unsigned failedSaveCount()
{
    return gFailedSaves.load();
}

void noteFailedSave()
{
    ++gFailedSaves;
}

bool getSaveGamePath(const std::string& fileName, std::string& path)
{
    path.clear();
    std::string folder;
    // An empty folder counts as unknown too: the path would otherwise be a bare file name in the
    // current directory.
    if (VX::getUserDataFolder(kSaveGameSubFolder, folder) != 0 || folder.empty()) {
        VX::logMessage("ERROR: No per-user data folder (neither XDG_DATA_HOME nor HOME is set); %s is not used",
                       fileName.c_str());
        return false;
    }
    // Joined without a separator, so the folder has to end in a slash.
    path = folder + fileName;
    return true;
}

int writeFileAtomically(const std::string& path, std::string_view bytes)
{
    // With no slash in the path, npos + 1 wraps to 0 and the whole path is the name. The temporary
    // is placed in the target's own folder because a rename cannot cross file systems.
    const std::size_t slash = path.rfind('/') + 1;
    std::string temporary = path.substr(0, slash) + kTemporaryPrefix + path.substr(slash) + "-XXXXXX" + kTemporarySuffix;
    // The suffix length tells mkostemps where the six X's end; it replaces them in the string
    // itself, so temporary then holds the real name.
    const int fd = ::mkostemps(temporary.data(), static_cast<int>(std::strlen(kTemporarySuffix)), O_CLOEXEC);
    if (fd < 0) {
        reportWriteFailure(path, "creating the temporary file");
        return 1;
    }
    const char* failedStep = nullptr;
    // The flush comes before the rename: otherwise a power failure could leave the final name on a
    // file whose data never reached the disk.
    if (!writeAll(fd, bytes))
        failedStep = "writing";
    else if (::fsync(fd) != 0)
        failedStep = "flushing";
    // Closed after a failure as well, so the descriptor does not leak, but an earlier failed step
    // stays the one reported.
    if (::close(fd) != 0 && failedStep == nullptr)
        failedStep = "closing";
    if (failedStep == nullptr && ::rename(temporary.c_str(), path.c_str()) != 0)
        failedStep = "renaming";
    if (failedStep != nullptr) {
        // unlink may overwrite errno, which the report still needs.
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        reportWriteFailure(path, failedStep);
        return 1;
    }
    if (!syncFolder(folderOf(path))) {
        reportWriteFailure(path, "flushing the folder");
        return 1;
    }
    return 0;
}

FileReadStatus readWholeFile(const std::string& path, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    // Without O_NONBLOCK a named pipe in the file's place would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only ENOENT means absent; a file that exists but may not be opened, for example, must not be
    // taken for a first start.
    if (fd < 0)
        return errno == ENOENT ? FileReadStatus::Absent : FileReadStatus::Failed;
    struct stat info {};
    // Asked of the open descriptor, not the path, so the answer concerns the very file that is
    // read below.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A sparse or runaway file can claim more than memory holds: judged by its size alone.
    bool tooLarge = ok && static_cast<std::uintmax_t>(info.st_size) > limit;
    if (ok && !tooLarge)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    // Reads until the end of the file, not until st_size, which served only for the size test and
    // the reservation.
    while (ok && !tooLarge) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Zero is the end of the file and a success; a negative count is an error.
            ok = got == 0;
            break;
        }
        // The file may grow while it is read.
        tooLarge = bytes.size() + static_cast<std::size_t>(got) > limit;
        // The chunk that would cross the limit is dropped whole, so bytes never holds more than
        // limit.
        if (!tooLarge)
            bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok || tooLarge) {
        // No partial contents reach the caller, and the memory is given back, as clear alone would
        // keep it.
        bytes.clear();
        bytes.shrink_to_fit();
    }
    if (tooLarge)
        return FileReadStatus::TooLarge;
    return ok ? FileReadStatus::Read : FileReadStatus::Failed;
}

bool removeSaveGameFile(const std::string& fileName)
{
    std::string path;
    // Comes before the unlink: when a file noted as damaged cannot be kept aside, the function
    // ends here and does not delete it.
    if (!getSaveGamePath(fileName, path) || !clearUnusableSaveFile(fileName, path))
        return false;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    VX::logMessage("ERROR: Can't remove %s (%s)", path.c_str(), std::strerror(errno));
    return false;
}

bool keepSaveGameFileAside(const std::string& fileName)
{
    std::string path;
    if (!getSaveGamePath(fileName, path))
        return false;
    struct stat info {};
    // lstat looks at a symbolic link itself, so a dangling link still counts as occupying the
    // name. Errors other than ENOENT fall through to the attempts below.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return true;
    const std::string folder = folderOf(path);
    // Only this copy of the game writes the folder (the instance lock), so a name found free
    // stays free until the rename.
    for (int number = 1; number < 1000; ++number) {
        // The first try has no number: "a.dat.damaged", then "a.dat.damaged-2", up to 999.
        const std::string kept = fileName + ".damaged" + (number == 1 ? std::string() : "-" + std::to_string(number));
        if (::lstat((folder + kept).c_str(), &info) == 0)
            continue;
        // Only ENOENT proves the name free. rename replaces an existing file silently, so after an
        // unclear answer it is not attempted.
        if (errno != ENOENT || ::rename(path.c_str(), (folder + kept).c_str()) != 0)
            break;
        VX::logMessage("WARNING: %s could not be used; it is kept as %s", fileName.c_str(), kept.c_str());
        return true;
    }
    VX::logMessage("ERROR: Can't keep %s aside (%s); it is not written over", path.c_str(), std::strerror(errno));
    return false;
}

// Numbers its names as keepSaveGameFileAside does, giving "a.dat.damaged.handled" first. Here a
// missing source is a failure, since its rename fails.
bool markKeptFileHandled(const std::string& keptName)
{
    std::string from;
    if (!getSaveGamePath(keptName, from))
        return false;
    const std::string folder = folderOf(from);
    struct stat info {};
    // Only this copy of the game writes the folder (the instance lock): a free name stays free.
    for (int number = 1; number < 1000; ++number) {
        const std::string handled = keptName + ".handled" + (number == 1 ? std::string() : "-" + std::to_string(number));
        if (::lstat((folder + handled).c_str(), &info) == 0)
            continue;
        if (errno != ENOENT || ::rename(from.c_str(), (folder + handled).c_str()) != 0)
            break;
        return true;
    }
    VX::logMessage("ERROR: Can't rename %s as handled (%s)", keptName.c_str(), std::strerror(errno));
    return false;
}

std::vector<std::string> listSaveGameFolder()
{
    std::vector<std::string> names;
    std::string folder;
    if (VX::getUserDataFolder(kSaveGameSubFolder, folder) != 0 || folder.empty())
        return names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Other names starting with a dot must stay in the list, because the temporary files begin
        // with one. Sub-folders are listed too.
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Undoes the naming of writeFileAtomically by counting from both ends. For "a.dat" the name has 17
// + 5 + 7 + 5 = 34 characters; the '-' is at 34 - 5 - 7 = 22, and the 5 characters from 17 up to
// it are the answer.
std::string savedNameOfTemporary(const std::string& name)
{
    const std::size_t prefix = std::strlen(kTemporaryPrefix);
    const std::size_t suffix = std::strlen(kTemporarySuffix);
    constexpr std::size_t kUnique = 7; // '-' and the six letters or digits mkostemps picks
    // A name of exactly the fixed parts' length is refused as well: its saved name would be empty,
    // which is the answer for no match.
    if (name.size() <= prefix + kUnique + suffix || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0)
        return {};
    const std::size_t unique = name.size() - suffix - kUnique;
    if (name[unique] != '-')
        return {};
    // The cast matters: isalnum is undefined for negative values, which bytes of non-ASCII names
    // can be.
    for (std::size_t i = unique + 1; i < unique + kUnique; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return {};
    return name.substr(prefix, unique - prefix);
}

int sweepInterruptedSaves()
{
    int removed = 0;
    // The names are collected before the first removal, so deleting does not disturb a directory
    // scan in progress.
    for (const std::string& name : listSaveGameFolder()) {
        if (savedNameOfTemporary(name).empty())
            continue;
        std::string path;
        // The folder is the same for all names, so once it is unknown the rest are not tried.
        if (!getSaveGamePath(name, path))
            break;
        struct stat info {};
        // lstat keeps symbolic links out, and directories fail the regular-file test. A file that
        // cannot be removed is left uncounted for a later sweep.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    if (removed > 0)
        VX::logMessage("Removed %d unfinished save file(s) of an interrupted run", removed);
    return removed;
}
