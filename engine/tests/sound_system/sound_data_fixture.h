#pragma once
// A sound manager fixture over a temporary data root: sound files and scripts are written loose
// and listed in package "default" through the built-in package list "filelist.lua".
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "core/data_root.h"
#include "core/file_system.h"
#include "sound_fixture.h"

namespace VX::test {

class SoundDataFixture : public SoundFixture {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        mRoot = std::filesystem::temp_directory_path() /
                ("vx_sound_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::create_directories(mRoot);
        mOldRoot = gDataRoot;
        gDataRoot = mRoot.string() + "/";
        SoundFixture::SetUp();
    }

    void TearDown() override {
        SoundFixture::TearDown();
        mFileSystem.reset();
        gDataRoot = mOldRoot;
        std::filesystem::remove_all(mRoot);
    }

    // Writes a resource of package "default" loose under the data root.
    void addFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        mFiles[name] = "/files/" + name;
        std::filesystem::create_directories(mRoot / "files");
        std::ofstream(mRoot / "files" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void addFile(const std::string& name, const std::string& text) {
        addFile(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // Lists every added file and starts the file system.
    void startFileSystem() {
        std::string list = "name = \"default\"\nfilelist = {\n";
        for (const auto& [name, path] : mFiles) {
            list += "  { name = \"" + name + "\", filename = \"" + path + "\" },\n";
        }
        list += "}\n";
        std::ofstream(mRoot / "filelist.lua") << list;
        mFileSystem = std::make_unique<FileSystem>();
        mFileSystem->loadPackageList("filelist.lua");
    }

    std::filesystem::path mRoot;
    std::string mOldRoot;
    std::map<std::string, std::string> mFiles;
    std::unique_ptr<FileSystem> mFileSystem;
};

} // namespace VX::test
