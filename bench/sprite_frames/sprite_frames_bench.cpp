// Sprite throughput of the renderer, comparable with other 2D engines' equivalents on one machine:
// a 1024 x 768 window (or an off-screen target of that size with --offscreen), N alpha-blended
// 32 x 32 textured sprites at fixed pseudo-random positions drawn through Sprite and the batch each
// frame, 20 warm-up frames, then F measured frames with vertical sync off. Prints one line:
//   sprites N=<n> frames=<f> textures=<1|2> mean_frame_ms=<t>
// Usage: sprite_frames_bench [N] [F] [--offscreen] [--two-textures]
//   --two-textures takes every second sprite from a second texture (a texture switch per sprite).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/config_manager.h"
#include "core/random.h"
#include "platform/device/device.h"
#include "render/render_host.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kWarmUp = 20;

struct Host : VX::RenderHost {
    VX::WindowInfo window;
    VX::WindowInfo& getWindowInfo() override { return window; }
    void adjustSceneBlit(VX::Vector2<float>&, VX::Vector2<float>&) override {}
    void drawCursor(float) override {}
};

// A round 32 x 32 sprite image with soft translucent edges, tinted.
std::vector<uint8_t> spriteImage(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgba(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            const float d = dx * dx + dy * dy;
            const float a = d > 256.0f ? 0.0f : 1.0f - d / 256.0f;
            uint8_t* p = &rgba[size_t(y * 32 + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = uint8_t(a * 255.0f);
        }
    return rgba;
}

} // namespace

int main(int argc, char** argv)
{
    int count = 2000, frames = 200;
    bool offscreen = false, twoTextures = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (std::strcmp(argv[i], "--two-textures") == 0)
            twoTextures = true;
        else if (positional == 0 && std::atoi(argv[i]) > 0)
            count = std::atoi(argv[i]), ++positional;
        else if (positional == 1 && std::atoi(argv[i]) > 0)
            frames = std::atoi(argv[i]), ++positional;
        else {
            std::fprintf(stderr, "usage: %s [N] [F] [--offscreen] [--two-textures]\n", argv[0]);
            return 2;
        }
    }
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s (try --offscreen)\n", SDL_GetError());
        return 1;
    }
    VX::gfx::prepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("sprite_frames_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, VX::gfx::windowFlags() | (offscreen ? SDL_WINDOW_HIDDEN : 0));
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }

    VX::ConfigManager config;
    auto platform = std::make_unique<VX::PlatformConfig>();
    platform->name = "bench";
    platform->width = kWidth;
    platform->height = kHeight;
    config.mCurrentPlatform = platform.get();
    config.mPlatforms.push_back(std::move(platform));
    VX::setClientSizeQuery([](uint32_t& w, uint32_t& h) {
        w = kWidth;
        h = kHeight;
    });
    auto textures = std::make_unique<VX::TextureManager>();
    auto sprites = std::make_unique<VX::SpriteManager<VX::Sprite>>();
    Host host;
    host.window.width = kWidth;
    host.window.height = kHeight;
    host.window.window = window;
    auto render = std::make_unique<VX::RenderSystem>(&host);
    render->init();
    if (!render->getDevice()) {
        std::fprintf(stderr, "no render device\n");
        return 1;
    }
    render->getDevice()->setVerticalSync(false);

    VX::Texture* texture[2] = {textures->createEmptyTexture(32, 32, 1), textures->createEmptyTexture(32, 32, 1)};
    render->beginFrame();
    render->renderFrame();  // creates the device textures
    const auto imageA = spriteImage(255, 200, 80), imageB = spriteImage(80, 160, 255);
    texture[0]->copyPixels(imageA.data(), 0, 32, 32);
    texture[1]->copyPixels(imageB.data(), 0, 32, 32);

    VX::seedRand15(12345);
    std::vector<VX::Sprite*> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        VX::Sprite* s = sprites->createSpriteFromTexture(texture[twoTextures ? i % 2 : 0]);
        const float x = float(VX::rand15() % (kWidth - 32)), y = float(VX::rand15() % (kHeight - 32));
        s->setPositionXY(x, y);
        s->updateVertices();
        list.push_back(s);
    }

    auto frame = [&] {
        render->beginFrame();
        for (VX::Sprite* s : list) s->draw();
        render->renderFrame();
        render->present();
    };
    for (int i = 0; i < kWarmUp; ++i) frame();
    // Drain the pipeline before and after, so the measured frames are the only work timed.
    std::vector<uint32_t> pixels;
    VX::gfx::Surface* backBuffer = nullptr;
    render->getDevice()->getBackBuffer(0, &backBuffer);
    render->getDevice()->readPixels(backBuffer, &pixels, nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    render->getDevice()->readPixels(backBuffer, &pixels, nullptr, nullptr);
    const auto end = std::chrono::steady_clock::now();
    backBuffer->release();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
    std::printf("sprites N=%d frames=%d textures=%d mean_frame_ms=%.3f\n", count, frames, twoTextures ? 2 : 1, ms);

    render->releaseBatches();
    sprites.reset();
    textures.reset();
    render.reset();
    VX::setClientSizeQuery(nullptr);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
