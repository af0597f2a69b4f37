#pragma once
// A private per-user folder for the tests that read and write save files: XDG_DATA_HOME points
// to a new temporary folder for the fixture's life (and back to its old value afterwards), so no
// test ever touches a real player's files.
#include "core/user_data_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace game_test {

class ScopedUserFolder {
public:
    ScopedUserFolder()
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            mOldValue = old;
        char dir[] = "/tmp/tarnhex_saves_XXXXXX";
        if (::mkdtemp(dir) != nullptr)
            mHome = dir;
        ::setenv("XDG_DATA_HOME", mHome.c_str(), 1);
    }
    ~ScopedUserFolder()
    {
        if (mOldValue)
            ::setenv("XDG_DATA_HOME", mOldValue->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }
    ScopedUserFolder(const ScopedUserFolder&) = delete;
    ScopedUserFolder& operator=(const ScopedUserFolder&) = delete;

    const std::string& home() const { return mHome; }
    // The game's save folder inside it, ending in '/'.
    std::string saveFolder() const
    {
        std::string folder;
        VX::getUserDataFolder("Tarnhex", folder);
        return folder;
    }
    std::string path(const std::string& fileName) const { return saveFolder() + fileName; }
    bool exists(const std::string& fileName) const { return std::filesystem::exists(path(fileName)); }

    std::string readBytes(const std::string& fileName) const
    {
        std::ifstream in(path(fileName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeBytes(const std::string& fileName, const std::string& bytes) const
    {
        std::ofstream(path(fileName), std::ios::binary) << bytes;
    }
    // The names in the save folder, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string mHome;
    std::optional<std::string> mOldValue;
};

} // namespace game_test
