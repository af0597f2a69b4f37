#pragma once
// UI font tests over a temporary data root: scripts of package "default" written loose, a
// 1024 x 768 virtual screen and a window size the test chooses.
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "text/ui_font_manager.h"

#include "core_capture.h"
#include "test_hosts.h"
#include "test_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace VX::test {

// Glyph 0 is "a" (10 x 20); "b" 12 x 20, space 4 x 20, "A" 14 x 22, "|" 3 x 25.
inline const char* kTestFontScript = R"(
Image = "test_font_image"
MIP2 = "test_font_big_image"
MIP2Scale = 2
CharList = { {97, 0, 0, 10, 20}, {98, 10, 0, 12, 20}, {32, 22, 0, 4, 20}, {65, 26, 0, 14, 22}, {124, 40, 0, 3, 25} }
CharList1 = { {97, 0, 0, 20, 40}, {98, 20, 0, 24, 40}, {32, 44, 0, 8, 40}, {65, 52, 0, 28, 44}, {124, 80, 0, 6, 50} }
)";

class FontFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        mRoot = std::filesystem::temp_directory_path() /
                ("vx_uifont_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot / "files");
        mOldRoot = gDataRoot;
        gDataRoot = mRoot.string() + "/";
        useTestPlatform(mConfig, "test", 1024, 768);
        mConfig.mCurrentLanguage = "xx";
        setWindowSize(1024, 768);
        addFile("test_font_fnt", kTestFontScript);
    }
    void TearDown() override
    {
        mFonts.reset();
        mFileSystem.reset();
        mHost.reset();
        gDataRoot = mOldRoot;
        std::filesystem::remove_all(mRoot);
    }

    void setWindowSize(std::uint32_t width, std::uint32_t height)
    {
        if (!mHost)
            mHost = std::make_unique<ScopedApplicationHost>(width, height, false);
        mHost->width = width;
        mHost->height = height;
        // Over any host a render environment of the test installed since.
        mHost->install();
    }

    void addFile(const std::string& name, const std::string& text, const std::string& package = "default")
    {
        mFiles[package][name] = "/files/" + package + "_" + name;
        std::ofstream(mRoot / "files" / (package + "_" + name), std::ios::binary) << text;
    }

    // Lists the added files by package and starts the file system and the font manager.
    void start()
    {
        mFileSystem.reset();
        mFileSystem = std::make_unique<FileSystem>();
        // Each list goes through the one built-in list name in turn.
        for (const auto& [package, files] : mFiles) {
            std::string list = "name = \"" + package + "\"\nfilelist = {\n";
            for (const auto& [name, path] : files)
                list += "  { name = \"" + name + "\", filename = \"" + path + "\" },\n";
            std::ofstream(mRoot / "filelist.lua") << list << "}\n";
            mFileSystem->loadPackageList("filelist.lua");
        }
        mFonts.reset();
        mFonts = std::make_unique<UIFontManager>();
    }

    std::filesystem::path mRoot;
    std::string mOldRoot;
    ConfigManager mConfig;
    std::map<std::string, std::map<std::string, std::string>> mFiles;
    std::unique_ptr<FileSystem> mFileSystem;
    std::unique_ptr<UIFontManager> mFonts;
    // The window's client size for the screen fit.
    std::unique_ptr<ScopedApplicationHost> mHost;
};

} // namespace VX::test
