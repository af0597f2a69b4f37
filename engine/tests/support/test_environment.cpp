// Linked into every test program: the environment the tests expect, whether they run under CTest
// or by hand. A value already set by the caller wins.
#include "test_sanitizer.h"

#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        // OpenAL Soft's null back-end: sound works without a sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Message boxes go to stderr instead of waiting for a click.
        setenv("VX_MESSAGEBOX", "stderr", 0);
        // Mesa's software rasteriser draws on the calling thread: no worker threads of its own
        // left for the leak checker to stop at exit.
        setenv("LP_NUM_THREADS", "0", 0);
    }
};

const TestEnvironment gTestEnvironment;

} // namespace

#ifdef VX_TEST_ASAN
// The sanitizer runtime guesses the bounds of a shared library's thread-local block from the 16
// bytes before it, a layout glibc dropped in 2.25. A block that happens to start 16 bytes into a
// page has the allocator's chunk header there, read as bounds; at exit the leak checker's tracer
// scans that made-up range and dies ("Tracer caught signal 11"). Without the guess the blocks are
// still scanned: they are heap blocks reached through the thread's block table. A caller's
// ASAN_OPTIONS still wins.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
