// Per-frame cost of animations: the timeline walks its frames on every update and the tracks
// write through their bound pointers.
#include <benchmark/benchmark.h>

#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"
#include "render/animation.h"

namespace {

// The variables a plain sprite binds (four vertex colours).
struct SpriteVariables {
    VX::Vector2<float> pos, scale, rotCenter;
    float angle = 0.0f;
    VX::Color colors[4];
    VX::Rect frame;

    void bind(VX::Animation& a) {
        a.bindParameter("pos", &pos);
        a.bindParameter("angle", &angle, true);
        a.bindParameter("scale", &scale);
        a.bindParameter("rotCenter", &rotCenter);
        for (VX::Color& c : colors) a.bindParameter("color", &c);
        a.bindParameter("SrcRect0", &frame);
    }
};

void fill(VX::Animation& a, int frames) {
    for (int i = 0; i < frames; ++i) {
        a.addFrame(0.05f);
        a.getKeyValue<VX::Vector2<float>>("pos", i) = {10.0f * i, 5.0f * i};
        a.getKeyValue<float>("angle", i) = 3.0f * i;
        a.getKeyValue<VX::Color>("color", i) = VX::Color::fromBytes(i * 7, 255 - i, i, 255);
    }
}

void BM_SpriteAnimationUpdate(benchmark::State& state) {
    VX::Animation animation;
    SpriteVariables sprite;
    sprite.bind(animation);
    fill(animation, static_cast<int>(state.range(0)));
    animation.mLooped = true;
    if (state.range(1)) animation.enableSmoothing();
    for (auto _ : state) {
        animation.update(0.016f);
        benchmark::DoNotOptimize(sprite.pos);
    }
}
BENCHMARK(BM_SpriteAnimationUpdate)->ArgsProduct({{4, 32, 256}, {0, 1}});

} // namespace
