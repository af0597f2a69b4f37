// Loses one block on purpose: the leak check at exit must report it under the options every test
// program runs with.
#include <cstdio>
#include <cstdlib>

int main()
{
    void* volatile lost = std::malloc(77);
    std::printf("lost a block at %p\n", lost);
    lost = nullptr;
    return 0;
}
