#pragma once
// Scenes over real engine services: a temporary data root whose package "default" lists what a test
// writes (scene XML, sprite sheets, textures), the engine allocators, the file system, and a render
// system over the recording device (or, for pixel tests, the GL device on an off-screen window)
// with its texture and sprite managers.
#include "../render/reference_image.h"
#include "../render/render_fixture.h"
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "core_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace AE::test {

class SceneFiles {
public:
    // window: an SDL window for the GL device; null for the recording device.
    explicit SceneFiles(void* window = nullptr, int width = 1024, int height = 768)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mRoot = std::filesystem::temp_directory_path() /
                ("vx_scenes_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot / "packages");
        mOldRoot = gDataRoot;
        gDataRoot = mRoot.string() + "/";
        writeFile("filelist.lua", "directories = { test = { { \"/packages/test.lua\" } } }\n");
        allocators = std::make_unique<VX::EngineAllocators>();
        allocators->init();
        files = std::make_unique<VX::FileSystem>();
        render = std::make_unique<VX::test::RenderEnvironment>(width, height, width, height, 21, window);
        listPackage();
    }
    ~SceneFiles()
    {
        AE::clearSpriteXmlCache();
        render.reset();
        files.reset();
        allocators.reset();
        gDataRoot = mOldRoot;
        std::filesystem::remove_all(mRoot);
    }

    // Writes the file under the data root and lists it as `name` in the package "default".
    void add(const std::string& name, const std::string& path, const std::string& bytes)
    {
        writeFile(path, bytes);
        mListed[name] = "/" + path;
        listPackage();
    }
    // A PNG texture of 0xAARRGGBB pixels, top row first.
    void addTexture(const std::string& name, const std::string& path, const std::vector<uint32_t>& argb, uint32_t w,
                    uint32_t h)
    {
        ASSERT_TRUE(VX::test::writeArgbPng((mRoot / path).string(), argb, w, h));
        mListed[name] = "/" + path;
        listPackage();
    }
    // A w x h texture of one colour.
    void addPlainTexture(const std::string& name, uint32_t argb, uint32_t w = 16, uint32_t h = 16)
    {
        addTexture(name, name + ".png", std::vector<uint32_t>(size_t(w) * h, argb), w, h);
    }

    const std::filesystem::path& root() const { return mRoot; }

    VX::test::ScopedLogCapture log;
    std::unique_ptr<VX::EngineAllocators> allocators;
    std::unique_ptr<VX::FileSystem> files;
    std::unique_ptr<VX::test::RenderEnvironment> render;

private:
    void writeFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories((mRoot / path).parent_path());
        std::ofstream(mRoot / path, std::ios::binary) << bytes;
    }
    void listPackage()
    {
        std::string list = "name = \"default\"\nfilelist = {\n";
        for (const auto& [name, path] : mListed)
            list += "  { name = \"" + name + "\", filename = \"" + path + "\" },\n";
        writeFile("packages/test.lua", list + "}\n");
        files->loadDirectory("test");
    }

    std::filesystem::path mRoot;
    std::string mOldRoot;
    std::map<std::string, std::string> mListed;
};

// The built media folder as the data root, its package lists read as the game reads them.
class MediaRoot {
public:
    MediaRoot()
    {
        mOldRoot = gDataRoot;
        gDataRoot = std::string(VX_BINARY_DIR) + "/bin/media/";
        allocators = std::make_unique<VX::EngineAllocators>();
        allocators->init();
        files = std::make_unique<VX::FileSystem>();
        files->loadDirectory("common");
    }
    ~MediaRoot()
    {
        files.reset();
        allocators.reset();
        gDataRoot = mOldRoot;
    }
    static bool built() { return std::filesystem::exists(std::string(VX_BINARY_DIR) + "/bin/media/config.lua"); }

    std::unique_ptr<VX::EngineAllocators> allocators;
    std::unique_ptr<VX::FileSystem> files;

private:
    std::string mOldRoot;
};

} // namespace AE::test
