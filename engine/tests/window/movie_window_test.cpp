// The shipped title movie played by the video player in a real X11 window on a private X server:
// frames advance, the picture is not blank, and a click on the skip label ends the movie. A test
// program of its own, so that no off-screen test shares its process and video driver.
#include "video/video_player.h"

#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"
#include "ui/text_manager.h"
#include "ui/ui_font_manager.h"
#include "video/video_surface.h"
#include "video/video_surface_streamer.h"

#include "../render/render_fixture.h"
#include "xvfb_server.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

// SDL's X11 driver starts the message bus library for its input methods; the library keeps a
// block past its own shut-down.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace VX::test {
namespace {

constexpr int kWindowW = 640, kWindowH = 480;
PointerState gPointer;

class MovieWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat st{};
        if (stat((VX_BINARY_DIR "/bin/media/config.lua"), &st) != 0)
            GTEST_SKIP() << "the content is not built";
        ASSERT_FALSE(mServer.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", mServer.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        gfx::prepareWindowAttributes();
        mWindow = SDL_CreateWindow("movie", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                   gfx::windowFlags() | SDL_WINDOW_SHOWN);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        mOldRoot = gDataRoot;
        gDataRoot = VX_BINARY_DIR "/bin/media/";
        mAllocators.init();
        mFiles = std::make_unique<FileSystem>();
        mEnv = std::make_unique<RenderEnvironment>(1024, 768, kWindowW, kWindowH, 23, mWindow);
        mEnv->config->load();
        mEnv->config->mVertexFormat = 23;
        mFiles->loadFileLocations();
        mEnv->render->init();
        ASSERT_NE(mEnv->render->getDevice(), nullptr);
        mFastSprites = std::make_unique<SpriteManager<FastSprite>>();
        mTexts = std::make_unique<TextManager>();
        mTexts->loadLocalization();
        mFonts = std::make_unique<UIFontManager>();
        mSounds = std::make_unique<SoundManager>();
        VideoSurfaceStreamer::setActivityQuery(nullptr);  // the test moves the video time itself
        mStreamer = std::make_unique<VideoSurfaceStreamer>();
        mPlayer = std::make_unique<VideoPlayer>();
        gPointer = PointerState{};
        VideoPlayer::setPointerQuery([](PointerState& state) { state = gPointer; return true; }, nullptr);
    }
    void TearDown() override
    {
        VideoPlayer::setPointerQuery(nullptr, nullptr);
        mPlayer.reset();
        mStreamer.reset();
        mSounds.reset();
        mFonts.reset();
        mTexts.reset();
        mFastSprites.reset();
        mEnv.reset();
        mFiles.reset();
        gDataRoot = mOldRoot;
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        // The video driver stays up, its libraries loaded, for the life of the process (one test):
        // unloaded, their process-wide allocations would be unreachable to the leak checker.
    }

    // Decodes up to the video time, renders two movie frames into the window (new frames reach the
    // device at the end of a frame, so the second shows them) and reads the scene drawn last.
    void renderAt(float time)
    {
        VideoSurface* surface = mPlayer->getSlot(0).surface;
        ASSERT_NE(surface, nullptr);
        for (int i = 0; i < 200 && surface->isPlaying(); ++i)
            surface->advanceTo(time);
        for (int pass = 0; pass < 2; ++pass) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            mPlayer->update();
            mPlayer->renderFrame();
        }
        gfx::Surface* level = nullptr;
        mEnv->render->mState->sceneTexture->getHandle()->getSurfaceLevel(0, &level);
        mPixels.clear();
        EXPECT_EQ(mEnv->render->getDevice()->readPixels(level, &mPixels, &mSceneW, &mSceneH), gfx::Ok);
        level->release();
    }

    // Distinct colours among the pixels of the last scene.
    std::size_t colours() const
    {
        std::vector<uint32_t> sorted(mPixels);
        for (uint32_t& p : sorted)
            p &= 0xFFFFFFu;
        std::sort(sorted.begin(), sorted.end());
        return std::size_t(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    }

    XvfbServer mServer;
    SDL_Window* mWindow = nullptr;
    std::string mOldRoot;
    EngineAllocators mAllocators;
    std::unique_ptr<RenderEnvironment> mEnv;
    std::unique_ptr<FileSystem> mFiles;
    std::unique_ptr<SpriteManager<FastSprite>> mFastSprites;
    std::unique_ptr<TextManager> mTexts;
    std::unique_ptr<UIFontManager> mFonts;
    std::unique_ptr<SoundManager> mSounds;
    std::unique_ptr<VideoSurfaceStreamer> mStreamer;
    std::unique_ptr<VideoPlayer> mPlayer;
    std::vector<uint32_t> mPixels;
    uint32_t mSceneW = 0, mSceneH = 0;
};

TEST_F(MovieWindow, TheTitleMoviePlaysInTheWindowAndASkipEndsIt)
{
    ASSERT_EQ(mPlayer->play("intro_movie_xml"), 0);
    mPlayer->update();
    ASSERT_EQ(mPlayer->getCurrent(), 0);
    MovieSlot& slot = mPlayer->getSlot(0);
    ASSERT_NE(slot.surface, nullptr);

    renderAt(0.2f);
    ASSERT_EQ(mPixels.size(), std::size_t(mSceneW) * mSceneH);
    ASSERT_GT(mPixels.size(), 0u);
    const std::vector<uint32_t> early = mPixels;
    EXPECT_GT(colours(), 64u) << "a picture, not a flat fill";

    renderAt(3.0f);
    EXPECT_GT(colours(), 64u);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < early.size(); ++i)
        changed += early[i] != mPixels[i];
    EXPECT_GT(changed, early.size() / 50) << "the picture moved on with the video time";
    EXPECT_EQ(mPlayer->getCount(), 1u);

    // A click on the skip label ends the movie at the next update.
    gPointer.x = int((slot.labelPosition.x + slot.labelSize.x * 0.5f) * kWindowW / 1024.0f);
    gPointer.y = int((slot.labelPosition.y + slot.labelSize.y * 0.5f) * kWindowH / 768.0f);
    gPointer.leftDown = true;
    mPlayer->update();
    EXPECT_EQ(mPlayer->getCount(), 0u);
    EXPECT_EQ(mStreamer->getSurfaceCount(), 0);
}

} // namespace
} // namespace VX::test
