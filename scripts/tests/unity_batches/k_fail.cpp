/*
 * A file-local fail that never returns: it throws its int argument.
 */
namespace {

[[noreturn]] void fail(int line)
{
    throw line;
}

}  // namespace
