// Font scripts of arbitrary bytes: run as Lua text, their "CharList" read, the glyph table built
// and text laid out over it. A rejected table is a (caught) fatal error; nothing may read out of
// bounds or allocate without bound.
//
// The script runs fenced in (a memory and an instruction budget, no precompiled chunks): font
// scripts are trusted game data, the fence only keeps the fuzzer itself alive.
#include "../data_support/memory_files.h"
#include "text/font.h"

#include <cstdlib>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

long gUsed = 0;
constexpr long kMemoryBudget = 32L << 20;

void* limitedAlloc(void*, void* ptr, size_t osize, size_t nsize)
{
    if (nsize == 0)
    {
        gUsed -= static_cast<long>(osize);
        std::free(ptr);
        return nullptr;
    }
    const long grow = static_cast<long>(nsize) - static_cast<long>(ptr ? osize : 0);
    if (gUsed + grow > kMemoryBudget)
        return nullptr;
    void* block = std::realloc(ptr, nsize);
    if (block)
        gUsed += grow;
    return block;
}

long gInstructionsLeft = 0;
constexpr int kHookEvery = 1000;

void stopRunaway(lua_State* state, lua_Debug*)
{
    gInstructionsLeft -= kHookEvery;
    if (gInstructionsLeft <= 0)
        luaL_error(state, "instruction budget spent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kReporter = [] {
        fuzzdata::throwOnFatalErrors();
        return true;
    }();
    (void)kReporter;
    if (size > 0 && data[0] == 0x1B)
        return 0; // precompiled chunks are the game's own installed data only
    gUsed = 0;
    gInstructionsLeft = 2000000;
    lua_State* L = lua_newstate(limitedAlloc, nullptr);
    if (!L)
        return 0;
    lua_sethook(L, stopRunaway, LUA_MASKCOUNT, kHookEvery);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (luaL_loadbuffer(L, text.data(), text.size(), "font") == 0 && lua_pcall(L, 0, 0, 0) == 0)
    {
        std::vector<VX::Font::GlyphRecord> records;
        if (VX::Font::readCharList(L, records))
        {
            VX::Font font;
            try
            {
                font.buildGlyphs(records);
                (void)font.layoutText(text, 0.5f);
                (void)font.layoutText(text, 1.0f);
            }
            catch (const fuzzdata::FatalError&)
            {
            }
        }
    }
    lua_close(L);
    return 0;
}
