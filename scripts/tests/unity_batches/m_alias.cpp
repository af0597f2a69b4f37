/*
 * A file-scope fs alias for std::filesystem, used by a file-local function.
 */
#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path first() { return "a"; }

}  // namespace
