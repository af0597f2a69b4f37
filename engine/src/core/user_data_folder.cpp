/*
 * Picks the data home from the environment, then makes each folder level from the top down,
 * because mkdir creates one level at a time. Its results are ignored, so folders that already
 * exist take the same path as new ones.
 */
#include "core/user_data_folder.h"

#include "core/raise_error.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace VX {

namespace {

// mkdir -p for the data home itself, which a fresh account may not have yet.
void createFolders(const std::string& path)
{
    // The search starts at 1 to skip the root slash: "/home/a/.local" makes "/home" and "/home/a"
    // here, and the call after the loop makes the full path.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

std::string dataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

}  // namespace

int getUserDataFolder(const std::string& subFolder, std::string& out)
{
    out.clear();
    std::string base = dataHome();
    if (base.empty())
        return 1;
    if (base.size() > 4095)
        raiseMissing("file_system_win", 65, "the per-user data folder's path is longer than 4095 bytes: " + base.substr(0, 64) + "...");
    // A value such as "/data/" loses its slash here, since the next level is joined with one.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    createFolders(base);
    std::string path = base + "/CorvennaEntertainment/";
    ::mkdir(path.c_str(), 0700);
    path += "Vexmoor/";
    ::mkdir(path.c_str(), 0700);
    path += subFolder + "/";
    ::mkdir(path.c_str(), 0700);
    out = path;
    return 0;
}

}  // namespace VX
