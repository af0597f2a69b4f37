// The engine's frame cost against its floor, on one machine in one run: a 1024 x 768 window (or
// an off-screen one with --offscreen), N alpha-blended 32 x 32 textured sprites at fixed
// pseudo-random positions, vertical sync off. For each N the same sprites are drawn two ways into
// the same window: by the engine (Sprite, the batch, the frame end and present) and by a few lines
// of bare OpenGL (bare_sprites.h). The two alternate in R rounds of F frames after 20 warm-up
// frames each, so that load on the machine falls on both alike; each side's time is the median of
// its rounds. Prints one line per N:
//   sprites N=<n> frames=<f> rounds=<r> textures=<1|2> bare_ms=<t> engine_ms=<t> ratio=<engine/bare>
//           bare_range=<fastest>..<slowest> engine_range=<fastest>..<slowest>
// The ranges are the rounds' spread: on a loaded machine they say how far one figure can be trusted.
// Usage: sprite_frames_bench [--frames F] [--rounds R] [--offscreen] [--two-textures] [--full-frame] [N...]
//   N defaults to 0 1000 10000; --two-textures takes every second sprite from a second texture
//   (a texture switch per sprite for the engine; the floor draws each texture's sprites at once);
//   --full-frame turns the render system's frame shortcuts off (scene texture, clear and blit).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bare_sprites.h"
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
    int frames = 150, rounds = 5;
    bool offscreen = false, twoTextures = false, fullFrame = false;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (std::strcmp(argv[i], "--two-textures") == 0)
            twoTextures = true;
        else if (std::strcmp(argv[i], "--full-frame") == 0)
            fullFrame = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            rounds = std::atoi(argv[++i]);
        else if (argv[i][0] >= '0' && argv[i][0] <= '9')
            counts.push_back(std::atoi(argv[i]));
        else {
            std::fprintf(stderr,
                         "usage: %s [--frames F] [--rounds R] [--offscreen] [--two-textures] [--full-frame] [N...]\n",
                         argv[0]);
            return 2;
        }
    }
    if (counts.empty())
        counts = {0, 1000, 10000};
    const int most = *std::max_element(counts.begin(), counts.end());

    SDL_Window* window = VX::bench::openWindow("sprite_frames_bench", offscreen);
    if (!window)
        return 1;
    // The floor's context first: the engine's device keeps its own context current from here on.
    const std::vector<uint8_t> images[2] = {spriteImage(255, 200, 80), spriteImage(80, 160, 255)};
    VX::seedRand15(12345);
    std::vector<bare::Placement> placements;
    placements.reserve(size_t(most));
    for (int i = 0; i < most; ++i) {
        const float x = float(VX::rand15() % (kWidth - 32)), y = float(VX::rand15() % (kHeight - 32));
        placements.push_back({x, y, twoTextures ? i % 2 : 0});
    }
    auto floor = std::make_unique<bare::SpriteFrames>();
    if (!floor->start(window, kWidth, kHeight, images, placements)) {
        std::fprintf(stderr, "bare OpenGL set-up failed\n");
        return 1;
    }

    auto env = std::make_unique<VX::bench::Renderer>();
    if (!env->start(window))
        return 1;
    VX::RenderSystem* render = &env->render();
    render->mFrameShortcuts = !fullFrame;
    VX::TextureManager* textures = &env->textures();
    VX::SpriteManager<VX::Sprite>* sprites = &env->sprites();

    VX::Texture* texture[2] = {textures->createEmptyTexture(32, 32, 1), textures->createEmptyTexture(32, 32, 1)};
    render->beginFrame();
    render->renderFrame();  // creates the device textures
    texture[0]->copyPixels(images[0].data(), 0, 32, 32);
    texture[1]->copyPixels(images[1].data(), 0, 32, 32);

    std::vector<VX::Sprite*> list;
    list.reserve(size_t(most));
    for (const bare::Placement& p : placements) {
        VX::Sprite* s = sprites->createSpriteFromTexture(texture[p.texture]);
        s->setPositionXY(p.x, p.y);
        s->updateVertices();
        list.push_back(s);
    }

    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (const int count : counts) {
        auto frame = [&] {
            render->beginFrame();
            for (int i = 0; i < count; ++i) list[size_t(i)]->draw();
            render->renderFrame();
            render->present();
        };
        floor->makeCurrent();
        for (int i = 0; i < kWarmUp; ++i) floor->frame(count);
        env->makeCurrent();
        for (int i = 0; i < kWarmUp; ++i) frame();
        std::vector<double> bareMs, engineMs;
        for (int r = 0; r < rounds; ++r) {
            bareMs.push_back(floor->meanFrameMs(count, frames));
            engineMs.push_back(env->meanFrameMs(frames, frame));
        }
        const double b = median(bareMs), e = median(engineMs);
        const auto [bareLow, bareHigh] = std::minmax_element(bareMs.begin(), bareMs.end());
        const auto [engineLow, engineHigh] = std::minmax_element(engineMs.begin(), engineMs.end());
        std::printf("sprites N=%d frames=%d rounds=%d textures=%d bare_ms=%.3f engine_ms=%.3f ratio=%.3f "
                    "bare_range=%.3f..%.3f engine_range=%.3f..%.3f\n",
                    count, frames, rounds, twoTextures ? 2 : 1, b, e, e / b, *bareLow, *bareHigh, *engineLow,
                    *engineHigh);
        std::fflush(stdout);
    }

    env.reset();
    floor.reset();
    VX::bench::closeWindow(window);
    return 0;
}
