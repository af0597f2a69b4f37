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
    ScopedLock lock(mMutex);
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

const std::string* FileSystem::findPath(const std::string& package, const std::string& name, std::string* usedPackage)
{
    std::string wanted = package;
    if (package == "localization")
    {
        if (ConfigManager* config = ConfigManager::getSingletonPtr())
            wanted = config->mCurrentLanguage;
    }
    auto found = mPackages.find(wanted);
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
    auto found = mPackages.find(package);
    return found != mPackages.end() && found->second.count(name) != 0;
}

std::string FileSystem::getFilePath(const std::string& package, const std::string& name)
{
    ScopedLock lock(mMutex);
    const std::string* path = findPath(package, name, nullptr);
    return path ? *path : std::string();
}

int FileSystem::readFile(const std::string& name, std::unique_ptr<char[]>& buffer)
{
    ScopedLock lock(mMutex);
    buffer.reset();
    std::unique_ptr<File> file(openFile("default", name));
    if (!file || file->size() <= 0)
        return 1;
    const std::int32_t size = file->size();
    std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size) + 1]);
    if (readFully(*file, bytes.get(), size) < size)
        return 1;
    bytes[size] = 0;
    buffer = std::move(bytes);
    return 0;
}

void FileSystem::loadFileLocations()
{
    ScopedLock lock(mMutex);
    const auto start = std::chrono::steady_clock::now();
    mPackages.clear();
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

void FileSystem::loadDirectory(const std::string& directory)
{
    ScopedLock lock(mMutex);
    LuaScript script;
    if (!script.loadScript("filelist.lua", "default"))
        VX_RAISE_ERROR("Failed to load filelist.lua");
    if (!script.openTable("directories"))
        VX_RAISE_ERROR("");
    if (!script.openTable(directory))
        VX_RAISE_ERROR(formatString("Can't find package %s", directory.c_str()));

    lua_State* state = script.getState();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0)
    {
        if (!script.openElementTable())
            VX_RAISE_ERROR("");
        std::string path;
        if (!script.getStringAt(1, &path))
            VX_RAISE_ERROR("");
        script.closeTable();
        mPackages["default"][path] = path;
        // The list runs in a state of its own, so this traversal is not disturbed.
        loadPackageList(path);
        lua_pop(state, 1);
    }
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
        if (lua_gettop(state) > 0 && lua_isstring(state, -1))
            logMessage("ERROR: Failed to run package list %s: %s", path.c_str(), lua_tostring(state, -1));
        return;
    }
    std::string package;
    if (!script.getString("name", &package))
        VX_RAISE_ERROR("");
    if (!script.openTable("filelist"))
        VX_RAISE_ERROR("");
    lua_State* state = script.getState();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0)
    {
        if (!script.openElementTable())
            VX_RAISE_ERROR("");
        std::string name;
        std::string filename;
        if (!script.getString("name", &name))
            VX_RAISE_ERROR("");
        if (!script.getString("filename", &filename))
            VX_RAISE_ERROR("");
        script.closeTable();
        lua_pop(state, 1);
        mPackages[package][name] = filename;
    }
    script.closeTable();
}

}  // namespace VX
