// A program built like the tests that loses one block through the sanitizer build's planted leak
// (VX_SANITIZER_PLANTED_LEAK, set by CTest): the leak check at exit must report it under the
// options and suppressions every program of the build runs with.
int main()
{
    return 0;
}
