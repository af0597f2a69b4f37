/*
 * The same fs alias as m_alias.cpp, with a differently named function.
 */
#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path second() { return "b"; }

}  // namespace
