// Particle throughput on this machine, in a form other engines' particle systems can be set
// beside: two scenes, each warmed up and then measured over a fixed number of frames.
//   scene "20x250":  20 effects at fixed positions, about 250 live particles each
//   scene "1x10000": one effect with about 10,000 live particles
// Every effect is one point emitter: particles live 1 to 2 s, colour and scale follow curves over
// their life, one gravity affector pulls them down. The simulation steps 1/60 s per frame.
// Prints, per scene, the mean update time per live particle (ns) and the mean frame time
// (update + draw, ms).
//
//   particles_bench [--frames F] [--warmup W] [--offscreen]
#include "core/object_factory.h"
#include "core/random.h"
#include "particles/particle_emitter_shapes.h"
#include "particles/particle_fx.h"
#include "particles/particle_motion_affectors.h"
#include "particles/particle_system.h"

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

struct Result {
    double nsPerParticle = 0.0;
    double frameMs = 0.0;
    double meanLive = 0.0;
};

Result run(std::vector<VX::ParticleFX*>& effects, int warmup, int frames)
{
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < warmup; ++i)
        for (VX::ParticleFX* fx : effects)
            fx->update(dt);
    double updateNs = 0.0;
    double frameNs = 0.0;
    double particleSteps = 0.0;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        for (VX::ParticleFX* fx : effects)
            fx->update(dt);
        const auto updated = Clock::now();
        for (VX::ParticleFX* fx : effects)
            fx->draw();
        const auto drawn = Clock::now();
        for (VX::ParticleFX* fx : effects)
            for (const VX::ParticleEmitter* e : fx->mParticleEmitters)
                particleSteps += e->getLiveCount();
        updateNs += std::chrono::duration<double, std::nano>(updated - start).count();
        frameNs += std::chrono::duration<double, std::nano>(drawn - start).count();
    }
    Result r;
    r.nsPerParticle = particleSteps > 0 ? updateNs / particleSteps : 0.0;
    r.frameMs = frameNs / frames / 1e6;
    r.meanLive = particleSteps / frames;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 600;
    int warmup = 180;
    bool offscreen = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--warmup") && i + 1 < argc)
            warmup = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--offscreen"))
            offscreen = true;
        else {
            std::fprintf(stderr, "usage: %s [--frames F] [--warmup W] [--offscreen]\n", argv[0]);
            return 2;
        }
    }
    (void)offscreen;
    VX::ObjectFactory factory;
    VX::ParticleSystem system;
    VX::seedRand15(1);

    struct Scene {
        const char* name;
        int effects;
        int live;
    };
    std::printf("%-8s %8s %12s %12s %14s\n", "scene", "frames", "mean live", "ns/particle", "frame ms");
    for (const Scene& scene : {Scene{"20x250", 20, 250}, Scene{"1x10000", 1, 10000}}) {
        std::vector<VX::ParticleFX*> effects;
        for (int i = 0; i < scene.effects; ++i)
            effects.push_back(makeEffect(scene.live, VX::Vector2<float>(100.0f + 200.0f * float(i % 5), 150.0f + 150.0f * float(i / 5))));
        const Result r = run(effects, warmup, frames);
        std::printf("%-8s %8d %12.0f %12.2f %14.4f\n", scene.name, frames, r.meanLive, r.nsPerParticle, r.frameMs);
        for (VX::ParticleFX* fx : effects)
            delete fx;
    }
    return 0;
}
