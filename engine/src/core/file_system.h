// The resource file system: maps (package, resource name) to a path through the package lists
// that filelist.lua names, then asks its readers in order for that path: the pack archive
// "data.vxp", the zip archive "data.zip", loose files under the data root.
//
// The package "localization" stands for the current language of VX::ConfigManager; a name the
// package lacks is looked up in "default". Until loadFileLocations has run, only the built-in
// entries exist: ("default", "config") -> "/config.lua" and ("default", "filelist.lua") ->
// "/filelist.lua".
//
// Errors: a missing or malformed filelist.lua and a malformed package list are fatal engine
// errors; a package list that cannot be loaded is skipped; a listed resource that no reader has
// gives null and a "WARNING:" line.
// Threads: every public operation holds the recursive mutex for its whole run (loading jobs call
// in from their own threads). Reading an opened file does not take it.
#pragma once

#include "core/file.h"
#include "core/mutex.h"
#include "core/singleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX {

class FileSystem : public Singleton<FileSystem>
{
public:
    // Adds the pack, zip and loose-file readers (the pack archive is opened and indexed now).
    FileSystem();
    ~FileSystem() override;

    void init();
    // Takes ownership; appended after the readers already there.
    void addReader(FileReader* reader);

    // An open file positioned at byte 0, owned by the caller, or null.
    File* openFile(const std::string& package, const std::string& name);
    // True when `package` itself lists `name`: no language substitution, no fallback.
    bool hasFile(const std::string& package, const std::string& name);
    // The path openFile would ask the readers for; empty when the name is unknown.
    std::string getFilePath(const std::string& package, const std::string& name);
    // Resource `name` of "default", whole, followed by one 0 byte. 0 on success; 1, with the
    // buffer empty, when the file is missing or empty. A buffer already held is freed first.
    int readFile(const std::string& name, std::unique_ptr<char[]>& buffer);

    // Enters (package, name) -> path into the package map, replacing an entry of that name; for
    // files that are named at run time rather than listed.
    void mapFile(const std::string& package, const std::string& name, const std::string& path);

    // Rebuilds the package map from filelist.lua for the current platform's directories.
    void loadFileLocations();
    void loadDirectory(const std::string& directory);
    void loadPackageList(const std::string& path);

private:
    void setBuiltInEntries();
    // The path of (package, name) after substitution and fallback; null when unknown.
    const std::string* findPath(const std::string& package, const std::string& name, std::string* usedPackage);

    std::vector<std::unique_ptr<FileReader>> mReaders;
    std::map<std::string, std::map<std::string, std::string>> mPackages;
    Mutex mMutex;
};

}  // namespace VX
