// Per-frame cost of placing sprites: a sprite that did not move skips its trigonometry, a moving
// one pays it once per vertex pass; a fast sprite recomputes its four corners on every draw.
#include <benchmark/benchmark.h>

#include "render/fast_sprite.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

namespace {

void SpriteUpdateClean(benchmark::State& state) {
    VX::SpriteManager<VX::Sprite> sprites;
    VX::Sprite* s = sprites.createSpriteFromTexture(nullptr);
    s->setAngle(30);
    s->updateVertices();
    for (auto _ : state) {
        s->setPositionXY(0.0f, 0.0f);  // no change: stays clean
        s->updateVertices();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(SpriteUpdateClean);

void SpriteUpdateMoving(benchmark::State& state) {
    VX::SpriteManager<VX::Sprite> sprites;
    VX::Sprite* s = sprites.createSpriteFromTexture(nullptr);
    s->setAngle(30);
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 500.0f ? 0.0f : x + 1.0f;
        s->setPositionXY(x, 10.0f);
        s->updateVertices();
        VX::Sprite::DrawnVertex cell[4];
        s->cellVertices(0, 0, cell);
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(SpriteUpdateMoving);

void FastSpriteCorners(benchmark::State& state) {
    VX::SpriteManager<VX::FastSprite> sprites;
    VX::FastSprite* s = sprites.createEmptySprite();
    s->mAngle = float(state.range(0));
    s->mClipping = state.range(1) != 0;
    s->mClipRect = VX::Rect(8, 8, 24, 24);
    for (auto _ : state) {
        s->updateCorners();
        benchmark::DoNotOptimize(s->getCorner(2));
    }
}
BENCHMARK(FastSpriteCorners)->Args({0, 0})->Args({30, 0})->Args({30, 1});

}  // namespace
