// Lua states for scripts that come with data a player may download (levels, episodes, fonts):
// such a script computes and calls the functions its host registers, and nothing else, and it
// cannot hold the game: its memory is capped and a call under callWithBudget is stopped once it
// has run too long.
#pragma once

#include <cstddef>

struct lua_State;

namespace VX {

// Far above what any shipped script needs; a script past them is stopped, not the game. The
// memory cap also bounds what long strings whose hashes collide cost Lua 5.1's interning (the
// time grows with the square of the memory).
inline constexpr std::size_t kSandboxMemoryLimit = 16u << 20;
inline constexpr long kSandboxInstructionBudget = 20000000;

// Opens the base, string, table and math libraries only: no io, os, package or debug. The base
// library's loaders are removed too (dofile, loadfile, load, loadstring): they read files or
// take precompiled chunks, which Lua 5.1 runs unchecked. string.find, match, gmatch and gsub
// first estimate the matcher's steps for the subject and pattern (the start positions times the
// ways the pattern's repetitions can split the subject) and raise an error
// instead of matching when that is above the budget left (kSandboxInstructionBudget outside
// callWithBudget); the shipped scripts match nothing anywhere near it.
void openSandboxLibraries(lua_State* state);

// A new state whose allocations together stay within memoryLimit bytes: one that would go past it
// fails as Lua's "not enough memory" error. Null when even the state cannot be made. The caller
// owns it and ends it with closeSandboxState.
lua_State* newSandboxState(std::size_t memoryLimit = kSandboxMemoryLimit);
// Closes a state of newSandboxState and frees its account; null is ignored.
void closeSandboxState(lua_State* state);

// lua_pcall(state, args, results, 0) under an instruction budget: a script that runs more than
// budget virtual machine instructions (pattern matching counted by its estimate) is stopped with
// an error, caught or not by the script's own pcall, until the call returns. Answers lua_pcall's
// result; *overran tells whether the budget stopped it. Only on states of newSandboxState.
int callWithBudget(lua_State* state, int args, int results, long budget, bool* overran);

// True for a precompiled chunk (Lua's ESC signature): hosts of sandboxed scripts refuse it.
bool isPrecompiledChunk(const char* text, std::size_t size);

} // namespace VX
