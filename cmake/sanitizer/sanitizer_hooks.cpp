// Linked into every program of a sanitizer or fuzz build (vx_sanitizer_hooks in cmake/VxBuild.cmake).
// The leak checker runs at exit; what it may let pass lives in lsan_suppressions.txt beside this
// file, and shared libraries stay loaded until then so that their frames can be named and matched.
#include <pthread.h>

#include <cstdlib>

extern "C" {

// A library unloaded before the report takes its globals with it: blocks only they pointed to turn
// into leaks whose frames read "<unknown module>", which no suppression can match without hiding
// ours too. Kept loaded, those blocks stay reachable and the frames keep their names.
int dlclose(void*)
{
    return 0;
}

const char* __lsan_default_suppressions()
{
    return
#include "lsan_suppressions.inc"
        ;
}

} // extern "C"

namespace {

// Allocated on a thread that has ended by the time anyone looks: no live register or stack slot
// can still hold the address, so the leak checker finds the block lost on every run.
void* vxLoseBlockOnThread(void* size)
{
    // Through a volatile slot: an allocation nobody reads could be left out by the compiler.
    void* volatile lost = std::malloc(reinterpret_cast<std::size_t>(size));
    static_cast<void>(lost);
    return nullptr;
}

// VX_SANITIZER_PLANTED_LEAK=<bytes> makes a program of this build lose one block of that size
// from its own code, for the tests that prove the report still fires with the suppressions above.
struct PlantedLeak {
    PlantedLeak()
    {
        const char* bytes = std::getenv("VX_SANITIZER_PLANTED_LEAK");
        const long size = bytes ? std::strtol(bytes, nullptr, 10) : 0;
        if (size <= 0)
            return;
        pthread_t thread;
        if (pthread_create(&thread, nullptr, vxLoseBlockOnThread, reinterpret_cast<void*>(size)) == 0)
            pthread_join(thread, nullptr);
    }
};

const PlantedLeak gVxPlantedLeak;

} // namespace
