// Puzzle stage lists of arbitrary bytes: read as the state reads "puzzle_config_xml", then every
// level completed with the input's stars in turn, the profile copy both ways and a reset. A
// broken list leaves no stages; nothing may index outside the stages or their eight levels.
#include "../data_support/fuzz_data_environment.h"

#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/profile_info/puzzle_profile_info.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzdata::MemoryReader& memory = fuzzdata::environment();
    memory.setInput(data, size);
    try
    {
        PuzzleProperties properties;
        properties.loadConfig("config");
        properties.resetProgress();
        int step = 0;
        for (int stage = 0; stage < properties.getStageCount() && stage < 64; ++stage)
        {
            for (int level = 0; level < PuzzleProperties::kLevelsPerStage; ++level, ++step)
            {
                PuzzleProperties::Level* record = properties.findLevel(stage, level);
                if (!record)
                    continue;
                record->stats.mStarsCount = size ? data[step % size] % 4 : 0;
                properties.completeLevel(stage, level);
            }
        }
        properties.getCompletedFraction();
        std::vector<PuzzleStageDef> defs;
        properties.copyToDefs(defs);
        if (!defs.empty() && !defs.back().mLevels.empty())
            defs.back().mLevels.pop_back();
        properties.copyFromDefs(defs);
    }
    catch (const fuzzdata::FatalError&)
    {
    }
    return 0;
}
