#pragma once
// A temporary data root for game tests that read configuration resources: each resource given
// to add() is written as a loose file and listed in the package "default"; start() builds the
// file system over it, and texts() the localized texts from an in-memory strings document.
#include "core/data_root.h"
#include "core/file_system.h"
#include "text/text_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace game_test {

class GameDataRoot {
public:
    GameDataRoot()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                ("tarnhex_data_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
        mOldRoot = gDataRoot;
        gDataRoot = mPath.string() + "/";
    }
    ~GameDataRoot()
    {
        mTexts.reset();
        mFileSystem.reset();
        gDataRoot = mOldRoot;
        std::filesystem::remove_all(mPath);
    }
    GameDataRoot(const GameDataRoot&) = delete;
    GameDataRoot& operator=(const GameDataRoot&) = delete;

    // A resource of the package "default" with these bytes.
    void add(const std::string& resource, const std::string& bytes)
    {
        const std::string file = "/" + resource + ".data";
        std::ofstream(mPath.string() + file, std::ios::binary) << bytes;
        mEntries.emplace_back(resource, file);
    }

    void start()
    {
        std::string list = "name = \"default\"\nfilelist = {\n";
        for (const auto& [resource, file] : mEntries)
            list += "{ name = \"" + resource + "\", filename = \"" + file + "\" },\n";
        list += "}\n";
        std::ofstream(mPath / "list.lua") << list;
        std::ofstream(mPath / "filelist.lua") << "directories = { pc = { {'/list.lua'} } }";
        mFileSystem = std::make_unique<VX::FileSystem>();
        mFileSystem->loadDirectory("pc");
    }

    // Localized texts from "<root><string><text>KEY</text><translate>...</translate></string></root>".
    void texts(const std::string& document)
    {
        mTexts = std::make_unique<VX::TextManager>();
        mTexts->loadStrings(document.data(), document.size());
    }

private:
    std::filesystem::path mPath;
    std::string mOldRoot;
    std::vector<std::pair<std::string, std::string>> mEntries;
    std::unique_ptr<VX::FileSystem> mFileSystem;
    std::unique_ptr<VX::TextManager> mTexts;
};

} // namespace game_test
