#pragma once
// The engine pieces a movie plays on, over a window the test made: the file system on the built
// media, the render system (the shipped virtual screen, the game's vertex format), fast sprites, texts, UI fonts,
// sound, the streamer and the player. The test moves the video time itself, and the player's
// pointer is MovieStage::pointer. Build it in SetUp with start(), which asserts as it goes;
// MovieTest below does so over the test's own window.
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "text/ui_font_manager.h"
#include "video/video_player.h"
#include "video/video_surface.h"
#include "video/video_surface_streamer.h"

#include "../render/render_fixture.h"
#include "scene_pixels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace VX::test {

struct MovieStage {
    static inline PointerState pointer;
    // The player reads `pointer`.
    struct PointerHost final : VideoHost {
        bool getPointer(PointerState& state) override
        {
            state = pointer;
            return true;
        }
        void storeVirtualMouse(std::int32_t, std::int32_t) override {}
    } pointerHost;
    // The shipped config.lua's virtual screen.
    static constexpr float kVirtualW = 1280.0f, kVirtualH = 960.0f;

    void start(SDL_Window* window, int windowW, int windowH)
    {
        oldRoot = gDataRoot;
        started = true;
        windowSize = Vector2<float>(float(windowW), float(windowH));
        gDataRoot = VX_BINARY_DIR "/bin/media/";
        allocators.init();
        files = std::make_unique<FileSystem>();
        env = std::make_unique<RenderEnvironment>(int(kVirtualW), int(kVirtualH), windowW, windowH, kGameVertexFormat, window);
        env->config->load();
        env->config->mVertexFormat = kGameVertexFormat;
        files->loadFileLocations();
        env->render->init();
        // The movie tests read the scene texture once the frame has ended: it must hold the scene.
        env->render->mFrameShortcuts = false;
        ASSERT_NE(env->render->getDevice(), nullptr);
        fastSprites = std::make_unique<SpriteManager<FastSprite>>();
        texts = std::make_unique<TextManager>();
        texts->loadLocalization();
        fonts = std::make_unique<UIFontManager>();
        sounds = std::make_unique<SoundManager>();
        // The environment's application is inactive: the decoder's own thread leaves the clocks alone.
        env->appHost->active = false;
        streamer = std::make_unique<VideoSurfaceStreamer>();
        player = std::make_unique<VideoPlayer>();
        pointer = PointerState{};
        VideoPlayer::setHost(&pointerHost);
    }

    ~MovieStage()
    {
        if (!started)
            return;
        VideoPlayer::setHost(nullptr);
        player.reset();
        streamer.reset();
        sounds.reset();
        fonts.reset();
        texts.reset();
        fastSprites.reset();
        env.reset();
        files.reset();
        gDataRoot = oldRoot;
    }

    // Decodes the current movie up to the video time and renders two movie frames (new frames and
    // textures reach the device at the end of a frame, so the second shows them); between frames
    // the caller may pump the window's events.
    template <class BetweenFrames>
    void renderAt(float time, BetweenFrames&& betweenFrames)
    {
        VideoSurface* surface = player->getSlot(0).surface;
        ASSERT_NE(surface, nullptr);
        for (int i = 0; i < 200 && surface->isPlaying(); ++i)
            surface->advanceTo(time);
        for (int pass = 0; pass < 2; ++pass) {
            betweenFrames();
            player->update();
            player->renderFrame();
        }
    }
    void renderAt(float time)
    {
        renderAt(time, [] {});
    }

    // A press on the middle of the current movie's skip label, seen at the player's next update.
    void pressSkipLabel()
    {
        const MovieSlot& slot = player->getSlot(0);
        pointer.x = int((slot.labelPosition.x + slot.labelSize.x * 0.5f) * windowSize.x / kVirtualW);
        pointer.y = int((slot.labelPosition.y + slot.labelSize.y * 0.5f) * windowSize.y / kVirtualH);
        pointer.leftDown = true;
    }

    bool started = false;
    Vector2<float> windowSize;
    std::string oldRoot;
    EngineAllocators allocators;
    std::unique_ptr<RenderEnvironment> env;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<SpriteManager<FastSprite>> fastSprites;
    std::unique_ptr<TextManager> texts;
    std::unique_ptr<UIFontManager> fonts;
    std::unique_ptr<SoundManager> sounds;
    std::unique_ptr<VideoSurfaceStreamer> streamer;
    std::unique_ptr<VideoPlayer> player;
};

// A test that plays movies over a window of its own: SetUp makes mWindow and calls startStage;
// TearDown ends the stage before the window.
class MovieTest : public ::testing::Test {
protected:
    void startStage(int windowW, int windowH)
    {
        mStage = std::make_unique<MovieStage>();
        mStage->start(mWindow, windowW, windowH);
        mPlayer = mStage->player.get();
        mStreamer = mStage->streamer.get();
    }
    void TearDown() override
    {
        mStage.reset();
        if (mWindow)
            SDL_DestroyWindow(mWindow);
    }

    // Renders at the video time (MovieStage::renderAt) and reads the scene drawn last.
    template <class BetweenFrames>
    void renderAt(float time, BetweenFrames&& betweenFrames)
    {
        mStage->renderAt(time, betweenFrames);
        mPixels = readScene(*mStage->env->render, &mSceneW, &mSceneH);
    }
    void renderAt(float time)
    {
        renderAt(time, [] {});
    }

    // A click on the skip label ends the movie at the player's next update, its surface with it.
    void expectTheSkipLabelEndsTheMovie()
    {
        mStage->pressSkipLabel();
        mPlayer->update();
        EXPECT_EQ(mPlayer->getCount(), 0u);
        EXPECT_EQ(mStreamer->getSurfaceCount(), 0);
    }

    // Pixels that differ from the same place of the last scene.
    std::size_t changedSince(const std::vector<uint32_t>& earlier) const { return differingPixels(earlier, mPixels); }

    SDL_Window* mWindow = nullptr;
    std::unique_ptr<MovieStage> mStage;
    VideoPlayer* mPlayer = nullptr;
    VideoSurfaceStreamer* mStreamer = nullptr;
    std::vector<uint32_t> mPixels;
    uint32_t mSceneW = 0, mSceneH = 0;
};

} // namespace VX::test
