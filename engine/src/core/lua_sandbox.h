// Lua states for scripts that come with data a player may download (levels, episodes, fonts):
// such a script computes and calls the functions its host registers, and nothing else.
#pragma once

#include <cstddef>

struct lua_State;

namespace VX {

// Opens the base, string, table and math libraries only: no io, os, package or debug. The base
// library's loaders are removed too (dofile, loadfile, load, loadstring): they read files or
// take precompiled chunks, which Lua 5.1 runs unchecked.
void openSandboxLibraries(lua_State* state);

// True for a precompiled chunk (Lua's ESC signature): hosts of sandboxed scripts refuse it.
bool isPrecompiledChunk(const char* text, std::size_t size);

} // namespace VX
