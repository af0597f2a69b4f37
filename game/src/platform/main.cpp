// Program entry. The window and frame loop arrive with the platform layer; until then the
// program says so and leaves cleanly.
#include <cstdio>

int main()
{
    std::puts("Tarnhex: the main window is not available in this build yet.");
    return 0;
}
