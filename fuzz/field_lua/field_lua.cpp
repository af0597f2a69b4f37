// The field's Lua data of arbitrary bytes, fenced in (data_support/lua_sandbox.h): the first byte
// chooses "gamefield_lua" (read into a field that then plays two seconds) or "chip_prototypes_lua"
// (read into a chip manager that then makes chips of every prototype, by name and at random).
// A broken script is refused; nothing may crash, hang or run away with memory.
#include "../data_support/lua_sandbox.h"
#include "../field_support/field_fuzz_environment.h"

#include "game/services/task_manager.h"
#include "core/lua_script.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

namespace {

void playConfig(LuaScript& script)
{
    TaskManager tasks;
    BasicGameFieldExtension mode;
    mode.loadResources(&tasks);
    GameField& field = *mode.mGameField;
    mode.loadLevel("level_xml");
    field.readConfig(script);
    mode.activate();
    mode.mGamefieldAlpha = 1.0f;
    field.mAppearancePhase = 3;
    for (int frame = 0; frame < 60; ++frame)
    {
        mode.update(1.0f / 30.0f);
        tasks.update(1.0f / 30.0f);
    }
}

void makeChips(LuaScript& script)
{
    ChipManager manager(script);
    ChipList pool;
    manager.mChipPool = &pool;
    for (const auto& [name, prototype] : manager.mPrototypes)
    {
        manager.createChip(name, 1.5f, 1.5f)->mDestroyed = true;
        manager.addAvailablePrototype(name);
    }
    for (int i = 0; i < 20; ++i)
        manager.createRandomChip(0.5f, 0.5f)->mDestroyed = true;
    manager.mChipPool = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || !fuzzdata::LuaSandbox::acceptable(data + 1, size - 1))
        return 0;
    fieldfuzz::MemoryReader& memory = fieldfuzz::environment();
    memory.set("fuzz_lua", std::string(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 1 << 16)));
    FieldRandom::useFixedSeed(size);
    try
    {
        LuaScript script;
        {
            fuzzdata::LuaSandbox sandbox(script, 2000000);
            script.loadScript("fuzz_lua", "default");
        }
        lua_settop(script.getState(), 0);
        if (data[0] % 2 == 0)
            playConfig(script);
        else
            makeChips(script);
    }
    catch (const fieldfuzz::FatalError&)
    {
    }
    Behavior::clearRegistry();
    FieldRandom::useFixedSeed(std::nullopt);
    return 0;
}
