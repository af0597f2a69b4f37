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

#include "bench_renderer.h"
#include "core/random.h"
#include "render/texture.h"

namespace {

using VX::bench::kHeight;
using VX::bench::kWidth;
constexpr int kWarmUp = 20;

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
    SDL_Window* window = VX::bench::openWindow("sprite_frames_bench", offscreen);
    if (!window)
        return 1;
    auto env = std::make_unique<VX::bench::Renderer>();
    if (!env->start(window))
        return 1;
    VX::RenderSystem* render = &env->render();
    VX::TextureManager* textures = &env->textures();
    VX::SpriteManager<VX::Sprite>* sprites = &env->sprites();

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
    const double ms = env->meanFrameMs(frames, frame);
    std::printf("sprites N=%d frames=%d textures=%d mean_frame_ms=%.3f\n", count, frames, twoTextures ? 2 : 1, ms);

    env.reset();
    VX::bench::closeWindow(window);
    return 0;
}
