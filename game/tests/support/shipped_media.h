#pragma once
// The built media (build/bin/media) read the way the game reads it, without the game's application:
// the data root on it, its file system and configuration, the localized texts, textures and
// sprites. ShippedMediaTest::SetUp fails the test while the content is not built; TearDown fails
// it for every "ERROR" or "WARNING" line logged after acceptLog(). A derived SetUp calls
// ShippedMediaTest::SetUp() first and returns on HasFatalFailure(); a derived TearDown releases
// its own objects first, then calls ShippedMediaTest::TearDown().
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file.h"
#include "core/file_system.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "text/text_manager.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game_test {

inline const std::string kShippedMedia = VX_BINARY_DIR "/bin/media/";

inline bool shippedMediaBuilt() { return std::filesystem::exists(kShippedMedia + "config.lua"); }

// A listed resource's text through the file system the game reads; empty when it is not listed.
inline std::string resourceText(const std::string& name)
{
    std::unique_ptr<VX::File> file(VX::FileSystem::getSingleton()->openFile("default", name));
    if (!file)
        return {};
    std::string text(std::size_t(file->size()), '\0');
    text.resize(std::size_t(std::max(0, VX::readFully(*file, text.data(), file->size()))));
    return text;
}

class ShippedMediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!shippedMediaBuilt())
            GTEST_FAIL() << "no content in " << kShippedMedia << " (build the content target)";
        mOldRoot = gDataRoot;
        gDataRoot = kShippedMedia;
        mRootSet = true;
        mFiles = std::make_unique<VX::FileSystem>();
        mConfig = std::make_unique<VX::ConfigManager>();
        mTexts = std::make_unique<VX::TextManager>();
        mTextures = std::make_unique<VX::TextureManager>();
        mSprites = std::make_unique<VX::SpriteManager<VX::Sprite>>();
        mConfig->load();
        mFiles->loadFileLocations();
        mTexts->loadLocalization();
    }
    void TearDown() override
    {
        expectQuietLog(log.lines());
        mSprites.reset();
        mTextures.reset();
        mTexts.reset();
        mConfig.reset();
        mFiles.reset();
        if (mRootSet)
            gDataRoot = mOldRoot;
    }

    // The lines logged so far were the test's own to check.
    void acceptLog() { mExpectedLines = log.lines().size(); }
    // The media load and play without a complaint: no line from the accepted ones on is an error or a
    // warning, but those holding `tolerated`.
    void expectQuietLog(const std::vector<std::string>& lines, const char* tolerated = nullptr) const
    {
        for (std::size_t i = mExpectedLines; i < lines.size(); ++i) {
            if (tolerated && lines[i].find(tolerated) != std::string::npos)
                continue;
            EXPECT_NE(lines[i].rfind("ERROR", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].rfind("WARNING", 0), 0u) << lines[i];
        }
    }

    VX::test::ScopedLogCapture log;
    VX::test::ScopedFatalCapture fatal;
    std::string mOldRoot;
    bool mRootSet = false;
    std::unique_ptr<VX::FileSystem> mFiles;
    std::unique_ptr<VX::ConfigManager> mConfig;
    std::unique_ptr<VX::TextManager> mTexts;
    std::unique_ptr<VX::TextureManager> mTextures;
    std::unique_ptr<VX::SpriteManager<VX::Sprite>> mSprites;
    std::size_t mExpectedLines = 0;
};

} // namespace game_test
