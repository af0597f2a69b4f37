// Linked into every test program: the environment the tests expect, whether they run under CTest
// or by hand. A value already set by the caller wins.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        // OpenAL Soft's null back-end: sound works without a sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Message boxes go to stderr instead of waiting for a click.
        setenv("VX_MESSAGEBOX", "stderr", 0);
        // Mesa's software rasteriser draws on the calling thread: its worker threads coming and
        // going made LeakSanitizer's stop-the-world tracer crash now and then.
        setenv("LP_NUM_THREADS", "0", 0);
    }
};

const TestEnvironment gTestEnvironment;

} // namespace
