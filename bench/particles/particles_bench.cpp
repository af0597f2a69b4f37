// Particle throughput of the engine, in a form other engines' particle systems can be set beside
// on one machine. A 1024 x 768 window (or an off-screen target of that size with --offscreen),
// vertical sync off; two scenes, each warmed up and then measured over F frames:
//   scene "20x250":  20 effects at fixed positions, about 250 live particles each
//   scene "1x10000": one effect with about 10,000 live particles
// Every effect is one point emitter drawing the content's "glow" sprite additively: particles
// live 1 to 2 s, colour and scale follow curves over their life, one gravity affector pulls them
// down. The simulation steps 1/60 s per frame, whatever the frame really took.
// The floor beside it is a bare update loop over plain records doing the same work (see
// bare_particles.h), one loop per effect. Engine and floor alternate in R rounds of F frames, so
// that load on the machine falls on both alike; each figure is the median of its rounds.
// Prints, per scene, the mean live count, the engine's and the floor's update time per live
// particle (ns), their ratio, and the engine's mean frame time (update, draw, frame end and
// present; ms).
//
//   particles_bench [--frames F] [--warmup W] [--rounds R] [--offscreen]
#include <SDL.h>

#include "bare_particles.h"
#include "bench_renderer.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "particles/particle_emitter_shapes.h"
#include "particles/particle_fx.h"
#include "particles/particle_motion_affectors.h"
#include "particles/particle_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

VX::TimedValueInterval<float> curve(std::initializer_list<std::pair<int, float>> keys)
{
    VX::TimedValueInterval<float> c;
    c.mLinesCount = 1;
    for (auto [t, v] : keys)
        c.addKey(0, t, v);
    return c;
}

// A looped point emitter holding about `live` particles: births at live / 1.5 per second, lives
// from 1 s to 2 s over each second of the emitter's clock.
VX::ParticleFX* makeEffect(int live, VX::Vector2<float> position)
{
    auto* fx = new VX::ParticleFX;
    fx->mPosition = position;
    auto* e = new VX::ParticlePointEmitter;
    e->mMaxParticlesCount = live + live / 5;
    e->mEmitRate = curve({{0, live / 1.5f}, {100, live / 1.5f}});
    e->mInitialLifeTime = curve({{0, 1.0f}, {50, 2.0f}, {100, 1.0f}});
    e->mEmitterLifeTime = 1.0f;
    e->mLooped = true;
    e->mBlendMode = 2;
    e->mSpriteFileName = "particle_sprites_lua";
    e->mSpriteTableName = "glow";
    e->mParticleColor.mLinesCount = 1;
    e->mParticleColor.addKey(0, 0, VX::Color::fromBytes(255, 230, 120, 255));
    e->mParticleColor.addKey(0, 60, VX::Color::fromBytes(255, 120, 40, 200));
    e->mParticleColor.addKey(0, 100, VX::Color::fromBytes(120, 40, 20, 0));
    e->mInitialScaleX = curve({{0, 0.2f}, {30, 0.6f}, {100, 0.1f}});
    e->mInitialScaleY = e->mInitialScaleX;
    auto* gravity = new VX::ParticleGravityAffector;
    gravity->mForce = curve({{0, 150.0f}, {100, 150.0f}});
    e->mParticleAffectors.push_back(gravity);
    fx->mParticleEmitters.push_back(e);
    fx->init();
    return fx;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600;
    int warmup = 180;
    int rounds = 5;
    bool offscreen = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--warmup") && i + 1 < argc)
            warmup = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--offscreen"))
            offscreen = true;
        else {
            std::fprintf(stderr, "usage: %s [--frames F] [--warmup W] [--rounds R] [--offscreen]\n", argv[0]);
            return 2;
        }
    }
    SDL_Window* window = VX::bench::openWindow("particles_bench", offscreen);
    if (!window)
        return 1;
    // The data root beside the program, as the game has it: the content's particle sprites.
    const char* base = SDL_GetBasePath();
    gDataRoot = std::string(base ? base : "./") + "media/";
    auto env = std::make_unique<VX::bench::Renderer>();
    auto factory = std::make_unique<VX::ObjectFactory>();
    auto fileSystem = std::make_unique<VX::FileSystem>();
    fileSystem->loadDirectory("common");
    if (!env->start(window))
        return 1;
    VX::RenderSystem* render = &env->render();
    auto particles = std::make_unique<VX::ParticleSystem>();
    VX::seedRand15(1);

    struct Scene {
        const char* name;
        int effects;
        int live;
    };
    std::printf("%-8s %8s %10s %14s %12s %7s %10s\n", "scene", "frames", "mean live", "engine ns/p", "bare ns/p",
                "ratio", "frame ms");
    for (const Scene& scene : {Scene{"20x250", 20, 250}, Scene{"1x10000", 1, 10000}}) {
        std::vector<VX::ParticleFX*> effects;
        std::vector<bare::ParticleLoop> loops;
        for (int i = 0; i < scene.effects; ++i) {
            const float x = scene.effects == 1 ? 512.0f : 112.0f + 200.0f * float(i % 5);
            const float y = scene.effects == 1 ? 300.0f : 120.0f + 160.0f * float(i / 5);
            effects.push_back(makeEffect(scene.live, VX::Vector2<float>(x, y)));
            loops.emplace_back(scene.live);
        }
        if (effects[0]->mParticleEmitters[0]->getSprite() == nullptr) {
            std::fprintf(stderr, "no particle sprite under %s (build the content target)\n", gDataRoot.c_str());
            return 1;
        }
        double updateNs = 0.0;
        double particleSteps = 0.0;
        auto frame = [&](bool measured) {
            render->beginFrame();
            const auto start = Clock::now();
            for (VX::ParticleFX* fx : effects)
                fx->update(1.0f / 60.0f);
            const auto updated = Clock::now();
            for (VX::ParticleFX* fx : effects)
                fx->draw();
            render->renderFrame();
            render->present();
            if (measured) {
                updateNs += std::chrono::duration<double, std::nano>(updated - start).count();
                for (VX::ParticleFX* fx : effects)
                    for (const VX::ParticleEmitter* e : fx->mParticleEmitters)
                        particleSteps += e->getLiveCount();
            }
        };
        auto bareFrame = [&](double* ns, double* steps) {
            const auto start = Clock::now();
            for (bare::ParticleLoop& loop : loops)
                loop.update(1.0f / 60.0f);
            const auto end = Clock::now();
            *ns += std::chrono::duration<double, std::nano>(end - start).count();
            for (const bare::ParticleLoop& loop : loops)
                *steps += loop.live();
        };
        double ignoredNs = 0.0, ignoredSteps = 0.0;
        for (int i = 0; i < warmup; ++i) {
            frame(false);
            bareFrame(&ignoredNs, &ignoredSteps);
        }
        std::vector<double> engineNs, bareNs, frameMs, live;
        for (int r = 0; r < rounds; ++r) {
            updateNs = particleSteps = 0.0;
            frameMs.push_back(env->meanFrameMs(frames, [&] { frame(true); }));
            engineNs.push_back(particleSteps > 0 ? updateNs / particleSteps : 0.0);
            live.push_back(particleSteps / frames);
            double ns = 0.0, steps = 0.0;
            for (int i = 0; i < frames; ++i)
                bareFrame(&ns, &steps);
            bareNs.push_back(steps > 0 ? ns / steps : 0.0);
        }
        const double e = median(engineNs), b = median(bareNs);
        std::printf("%-8s %8d %10.0f %14.2f %12.2f %7.2f %10.3f\n", scene.name, frames, median(live), e, b,
                    b > 0 ? e / b : 0.0, median(frameMs));
        std::fflush(stdout);
        for (VX::ParticleFX* fx : effects)
            delete fx;
    }

    particles.reset();
    env.reset();
    fileSystem.reset();
    factory.reset();
    VX::bench::closeWindow(window);
    return 0;
}
