#pragma once
// What the frame benchmarks share: a 1024 x 768 window (or a hidden off-screen one), a render
// system over the GL device with vertical sync off, and the timing of a run of frames with the
// GPU pipeline drained before and after, so only the measured frames are timed.
#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/sdl_window_handle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/application_host.h"
#include "core/config_manager.h"
#include "platform/device/device.h"
#include "render/render_host.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"

namespace VX::bench {

inline constexpr int kWidth = 1024, kHeight = 768;

// Opens the benchmark's window; null (with a message) when there is no video.
inline SDL_Window* openWindow(const char* title, bool offscreen)
{
    if (offscreen)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s (try --offscreen)\n", SDL_GetError());
        return nullptr;
    }
    gfx::prepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          gfx::windowFlags() | (offscreen ? SDL_WINDOW_HIDDEN : 0));
    if (!window)
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return window;
}

inline void closeWindow(SDL_Window* window)
{
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// The current platform at the benchmark size; the texture and sprite managers and the render
// system come with start(), once whatever else the benchmark needs (file system...) exists.
class Renderer {
public:
    Renderer()
    {
        auto platform = std::make_unique<PlatformConfig>();
        platform->name = "bench";
        platform->width = kWidth;
        platform->height = kHeight;
        mConfig.mCurrentPlatform = platform.get();
        mConfig.mPlatforms.push_back(std::move(platform));
        setApplicationHost(&mScreen);
    }
    ~Renderer()
    {
        if (mRender)
            mRender->releaseBatches();
        mSprites.reset();
        mTextures.reset();
        mRender.reset();
        setApplicationHost(nullptr);
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False (with a message) when no render device could be made.
    bool start(SDL_Window* window)
    {
        mTextures = std::make_unique<TextureManager>();
        mSprites = std::make_unique<SpriteManager<Sprite>>();
        mHost.window.width = kWidth;
        mHost.window.height = kHeight;
        mHost.window.window = VX::toPlatformWindow(window);
        mRender = std::make_unique<RenderSystem>(&mHost);
        mRender->init();
        if (!mRender->getDevice()) {
            std::fprintf(stderr, "no render device\n");
            return false;
        }
        mRender->getDevice()->setVerticalSync(false);
        mWindow = window;
        mContext = SDL_GL_GetCurrentContext();
        return true;
    }

    // Makes the device's GL context current again after another context drew into the window.
    void makeCurrent() { SDL_GL_MakeCurrent(mWindow, mContext); }

    RenderSystem& render() { return *mRender; }
    TextureManager& textures() { return *mTextures; }
    SpriteManager<Sprite>& sprites() { return *mSprites; }

    // Mean milliseconds per frame over `frames` calls of frame().
    template <class Frame>
    double meanFrameMs(int frames, Frame&& frame)
    {
        makeCurrent();
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            frame();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(end - start).count() / frames;
    }

private:
    struct Host : RenderHost {
        WindowInfo window;
        WindowInfo& getWindowInfo() override { return window; }
        void adjustSceneBlit(Vector2<float>&, Vector2<float>&) override {}
        void drawCursor(float) override {}
    };

    ConfigManager mConfig;
    // The bench window's size for the screen fit.
    struct Screen final : ApplicationHost {
        void getClientSize(uint32_t& w, uint32_t& h) const override
        {
            w = kWidth;
            h = kHeight;
        }
        bool isActive() const override { return false; }
    } mScreen;
    Host mHost;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    std::unique_ptr<TextureManager> mTextures;
    std::unique_ptr<SpriteManager<Sprite>> mSprites;
    std::unique_ptr<RenderSystem> mRender;
};

} // namespace VX::bench
