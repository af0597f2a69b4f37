// Fire-rush path documents of arbitrary bytes: read as the fire rush reads "fire_rush_config_xml",
// then a run of each stage (and one outside them) flown for a bounded time without a field. A
// broken document leaves empty stages; nothing may index outside the stages, paths or blasts.
#include "../data_support/fuzz_data_environment.h"

#include "game/game_field/effects/fire_rush.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzdata::MemoryReader& memory = fuzzdata::environment();
    memory.setInput(data, size);
    VX::FileSystem::getSingleton()->mapFile("default", "fire_rush_config_xml", "/config.lua");
    try
    {
        FireRush rush(nullptr);
        for (int stage = -1; stage <= int(rush.mPathVariations.size()) && stage < 8; ++stage)
        {
            rush.start(stage);
            for (int frame = 0; frame < 200 && !rush.isFinished(); ++frame)
                rush.update(0.05f);
            rush.reset();
        }
    }
    catch (const fuzzdata::FatalError&)
    {
    }
    return 0;
}
