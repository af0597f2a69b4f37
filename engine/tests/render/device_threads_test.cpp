// The threads a render device starts (the software rasteriser's) may run on every processor even
// though the frame clock holds the main thread to the first one.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/timer_manager.h"
#include "offscreen_gl.h"
#include "render/render_system.h"
#include "render_fixture.h"
#include "thread_mask.h"

namespace {

std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

cpu_set_t threadMask(const std::string& id)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(std::atoi(id.c_str()), sizeof set, &set);
    return set;
}

TEST(RenderDeviceThreads, TheRasterisersThreadsAreNotHeldToTheMainThreadsProcessor)
{
    const cpu_set_t wide = VX::test::threadMask();
    if (CPU_COUNT(&wide) < 2)
        GTEST_SKIP() << "one processor: nothing to hold";
    // The rasteriser reads its thread count as the process's GL driver starts, with the window.
    setenv("LP_NUM_THREADS", "2", 1);
    SDL_Window* window = VX::test::OffscreenWindow::create(64, 48);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    VX::TimerManager timers;
    const std::set<std::string> before = threadIds();
    int started = 0;
    {
        VX::test::RenderEnvironment env(64, 48, 64, 48, VX::kEngineVertexFormat, window);
        env.render->init();
        ASSERT_NE(env.render->getDevice(), nullptr);
        for (const std::string& id : threadIds()) {
            if (before.count(id))
                continue;
            ++started;
            const cpu_set_t mask = threadMask(id);
            // Every processor the program was given; the driver may widen its threads' mask to the
            // whole machine when the program has only a share of it (taskset).
            cpu_set_t reached;
            CPU_AND(&reached, &mask, &wide);
            EXPECT_TRUE(CPU_EQUAL(&reached, &wide))
                << "thread " << id << " runs on " << CPU_COUNT(&mask) << " processor(s)";
        }
        const cpu_set_t main = VX::test::threadMask();
        EXPECT_EQ(CPU_COUNT(&main), 1) << "the main thread keeps its pin";
        int first = 0;
        while (!CPU_ISSET(first, &wide))
            ++first;
        EXPECT_TRUE(CPU_ISSET(first, &main));
    }
    SDL_DestroyWindow(window);
    if (started == 0)
        GTEST_SKIP() << "the device started no threads (the driver started earlier in this process, with none)";
}

} // namespace
