/*
 * Resolves a package and a resource name to a path through a two-level map, then opens that path
 * with the first reader that has it. The constructor installs the readers and the built-in
 * entries. loadFileLocations later rebuilds the map: it runs loadDirectory for each directory of
 * the current platform, which in turn runs loadPackageList for each list named there. The
 * configuration must therefore be loaded before loadFileLocations, or only the built-in entries
 * remain.
 */
#include "core/file_system.h"

#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/local_file.h"
#include "core/log_system.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "core/vxp_reader.h"
#include "core/zip_reader.h"

#include <chrono>

extern "C" {
#include <lua.h>
}

namespace VX {

FileSystem::FileSystem()
{
    init();
}

FileSystem::~FileSystem()
{
    ScopedLock lock(mMutex);
    mReaders.clear();
    mPackages.clear();
}

void FileSystem::init()
{
    // addReader takes the same mutex again while it is held here, which works only because the
    // mutex is recursive.
    ScopedLock lock(mMutex);
    // The order sets precedence: openFile stops at the first reader that has the path, so a packed
    // file hides a loose one with the same path.
    addReader(new VXPReader);
    addReader(new ZipReader);
    addReader(new LocalReader);
    setBuiltInEntries();
}

void FileSystem::addReader(FileReader* reader)
{
    ScopedLock lock(mMutex);
    mReaders.emplace_back(reader);
}

void FileSystem::setBuiltInEntries()
{
    mPackages["default"]["config"] = "/config.lua";
    mPackages["default"]["filelist.lua"] = "/filelist.lua";
}

// Callers hold the mutex. The returned pointer refers to a string inside mPackages, so it must not
// be used after the lock is released or the entry is removed.
const std::string* FileSystem::findPath(const std::string& package, const std::string& name, std::string* usedPackage)
{
    std::string wanted = package;
    if (package == "localization")
    {
        // Without a ConfigManager the word "localization" is looked up as an ordinary package
        // name.
        if (ConfigManager* config = ConfigManager::getSingletonPtr())
            wanted = config->mCurrentLanguage;
    }
    auto found = mPackages.find(wanted);
    // An unknown package and a known package without the name are treated alike. With language
    // "de", a name listed only in "default" is found there, and usedPackage reports "default".
    if (found == mPackages.end() || found->second.count(name) == 0)
    {
        wanted = "default";
        found = mPackages.find(wanted);
        if (found == mPackages.end())
            return nullptr;
    }
    auto entry = found->second.find(name);
    if (entry == found->second.end())
        return nullptr;
    if (usedPackage)
        *usedPackage = wanted;
    return &entry->second;
}

File* FileSystem::openFile(const std::string& package, const std::string& name)
{
    ScopedLock lock(mMutex);
    std::string used;
    const std::string* path = findPath(package, name, &used);
    // An unlisted name returns null without a log line; the warning below is for names that are
    // listed but that no reader could open.
    if (path == nullptr)
        return nullptr;
    for (const auto& reader : mReaders)
    {
        if (File* file = reader->open(*path))
            return file;
    }
    logMessage("WARNING: Failed to find '%s' in package '%s'. Content directory: %s", name.c_str(), used.c_str(),
               gDataRoot.c_str());
    return nullptr;
}

bool FileSystem::hasFile(const std::string& package, const std::string& name)
{
    ScopedLock lock(mMutex);
    // Uses find because operator[] would add an empty package for every unknown name asked about.
    auto found = mPackages.find(package);
    return found != mPackages.end() && found->second.count(name) != 0;
}

std::string FileSystem::getFilePath(const std::string& package, const std::string& name)
{
    ScopedLock lock(mMutex);
    const std::string* path = findPath(package, name, nullptr);
    // Returns a copy, since the map may change once the lock is gone.
    return path ? *path : std::string();
}

int FileSystem::readFile(const std::string& name, std::unique_ptr<char[]>& buffer)
{
    ScopedLock lock(mMutex);
    buffer.reset();
    // Holding the file in a unique_ptr deletes it on every way out.
    std::unique_ptr<File> file(openFile("default", name));
    if (!file || file->size() <= 0)
        return 1;
    const std::int32_t size = file->size();
    // The size is widened before the 1 is added, so the sum cannot overflow a 32-bit integer.
    std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size) + 1]);
    // A short read counts as failure, and the caller's buffer stays empty because it is assigned
    // only after this check.
    if (readFully(*file, bytes.get(), size) < size)
        return 1;
    bytes[size] = 0;
    buffer = std::move(bytes);
    return 0;
}

void FileSystem::mapFile(const std::string& package, const std::string& name, const std::string& path)
{
    ScopedLock lock(mMutex);
    // Creates the package when it does not exist yet.
    mPackages[package][name] = path;
}

void FileSystem::loadFileLocations()
{
    ScopedLock lock(mMutex);
    const auto start = std::chrono::steady_clock::now();
    // This also drops entries added through mapFile, which have to be entered again afterwards.
    mPackages.clear();
    // Restored before any directory is read, because loadDirectory asks for "filelist.lua" in
    // "default".
    setBuiltInEntries();
    ConfigManager* config = ConfigManager::getSingletonPtr();
    const std::vector<std::string>* directories = config ? config->getCurrentPlatformDirectories() : nullptr;
    if (directories == nullptr)
        return;
    for (const std::string& directory : *directories)
        loadDirectory(directory);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    logMessage("Filesystem:: load files location info in %.2f msec", ms);
}

namespace {
// Reports name this source and the line of each check as the package readers know them.
constexpr const char* kSource = "file_system";
} // namespace

void FileSystem::loadDirectory(const std::string& directory)
{
    ScopedLock lock(mMutex);
    LuaScript script;
    if (!script.loadScript("filelist.lua", "default"))
        raiseError("VX", "Failed to load filelist.lua", kSource, 115);
    if (!script.openTable("directories"))
        raiseMissing(kSource, 116, "filelist.lua: no table 'directories'");
    if (!script.openTable(directory))
        raiseError("VX", formatString("Can't find package %s", directory.c_str()), kSource, 117);

    lua_State* state = script.getState();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0)
    {
        if (!script.openElementTable())
            raiseMissing(kSource, 121, "filelist.lua: an entry of '" + directory + "' is not a table");
        std::string path;
        // The first element of an entry is the path of a package list.
        if (!script.getStringAt(1, &path))
            raiseMissing(kSource, 123, "filelist.lua: an entry of '" + directory + "' has no package list path");
        script.closeTable();
        // Enters the list in "default" under its own path, because loadPackageList asks for it by
        // that name; this must come before the call.
        mPackages["default"][path] = path;
        // The list runs in a state of its own, so this traversal is not disturbed.
        loadPackageList(path);
        lua_pop(state, 1);
    }
    // Two tables were opened, the directory and the 'directories' table around it, so two are
    // closed.
    script.closeTable();
    script.closeTable();
}

void FileSystem::loadPackageList(const std::string& path)
{
    ScopedLock lock(mMutex);
    LuaScript script;
    if (!script.loadScript(path, "default"))
    {
        // A missing list is skipped silently; one that fails to run is skipped too, but said.
        lua_State* state = script.getState();
        // The stack is checked first, since index -1 is not valid on an empty one.
        if (lua_gettop(state) > 0 && lua_isstring(state, -1))
            logMessage("ERROR: Failed to run package list %s: %s", path.c_str(), lua_tostring(state, -1));
        return;
    }
    // The package name comes from the list itself, not from the directory, so several lists can
    // fill the same package.
    std::string package;
    if (!script.getString("name", &package))
        raiseMissing(kSource, 145, path + ": no text 'name'");
    if (!script.openTable("filelist"))
        raiseMissing(kSource, 146, path + ": no table 'filelist'");
    lua_State* state = script.getState();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0)
    {
        if (!script.openElementTable())
            raiseMissing(kSource, 152, path + ": an entry of 'filelist' is not a table");
        std::string name;
        std::string filename;
        if (!script.getString("name", &name))
            raiseMissing(kSource, 153, path + ": an entry of 'filelist' has no text 'name'");
        if (!script.getString("filename", &filename))
            raiseMissing(kSource, 154, path + ": entry '" + name + "' of 'filelist' has no text 'filename'");
        script.closeTable();
        lua_pop(state, 1);
        // A later entry replaces an earlier one with the same package and name. If two directories
        // both list "logo" for one package, the directory that comes later in the platform's list
        // wins.
        mPackages[package][name] = filename;
    }
    script.closeTable();
}

}  // namespace VX
