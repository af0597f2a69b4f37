// Costs of the per-frame helpers: scene nodes build and multiply matrices for many nodes every
// frame, loaders take file blocks from the buddy allocator, and log statements format text.
#include "core/engine_allocators.h"
#include "core/matrix3.h"
#include "core/random.h"
#include "core/string_utils.h"

#include <benchmark/benchmark.h>

namespace {

// Five independent benchmarks, each preparing its inputs before the loop so that only the loop
// body is timed. Results go through DoNotOptimize, which keeps the compiler from dropping work
// whose result is otherwise unused.
void BM_BuildAndMultiply(benchmark::State& state)
{
    VX::Matrix3 parent = VX::Matrix3::translation(100, 50);
    float angle = 0;
    for (auto _ : state) {
        const VX::Matrix3 local = AE::buildTransformMatrix(VX::Matrix3::identity(), {1.5f, 0.5f}, {10, 10},
                                                           {3, 4}, angle);
        VX::Matrix3 world = VX::Matrix3::multiply(local, parent);
        benchmark::DoNotOptimize(world);
        // A new angle on each pass keeps the matrix from being a constant that could be computed
        // once outside the loop.
        angle += 0.5f;
    }
}
BENCHMARK(BM_BuildAndMultiply);

void BM_Decompose(benchmark::State& state)
{
    const VX::Matrix3 m = AE::buildTransformMatrix(VX::Matrix3::identity(), {2, 3}, {10, -4}, {-7, 2}, 40);
    for (auto _ : state) {
        // Declared inside the loop so that each pass starts again from 30, whatever the previous
        // call left behind.
        float angle = 30;
        VX::Matrix3 shear;
        VX::Vector2<float> position, scale;
        VX::Matrix3::decompose(angle, m, shear, position, scale, 10, -4);
        benchmark::DoNotOptimize(angle);
        benchmark::DoNotOptimize(shear);
    }
}
BENCHMARK(BM_Decompose);

void BM_BuddyAllocFree(benchmark::State& state)
{
    VX::BuddyAllocator buddy;
    // Held until the loop ends, so the allocator is never empty when a timed request arrives.
    void* keep = buddy.alloc(100000); // a busy start of the arena
    for (auto _ : state) {
        void* p = buddy.alloc(uint32_t(state.range(0)));
        benchmark::DoNotOptimize(p);
        // The block's size is handed back by the caller, so it has to match the one given to
        // alloc.
        buddy.dealloc(p, uint32_t(state.range(0)));
    }
    buddy.dealloc(keep, 100000);
}
// One byte, a size that is no power of two (between 32768 and 65536), and exactly 2^20.
BENCHMARK(BM_BuddyAllocFree)->Arg(1)->Arg(40000)->Arg(1048576);

void BM_FormatString(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(VX::formatString("ERROR: Failed to load sprite %s %s (%i)", "menu", "button", 42));
}
BENCHMARK(BM_FormatString);

void BM_RandomFloat(benchmark::State& state)
{
    VX::seedRand15(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(VX::randomFloat(-1.0f, 1.0f));
}
BENCHMARK(BM_RandomFloat);

} // namespace
