// Arbitrary bytes as a quest episode document (its hooks compiled into a Lua state) and as the
// quest's configuration (whose episode documents do not exist), then every level looked up and
// completed and the progress reset. A broken document is refused with a log line; nothing may
// crash, leak, run a hook's text, or build more levels than a scene can hold.
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_properties.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameLuaState scripts;
    QuestProperties quest;
    quest.setScriptState(&scripts);
    quest.loadConfigText(text, "fuzz_config");
    std::unique_ptr<QuestEpisode> episode = quest.loadEpisodeText(text, "fuzz_episode", 0);
    if (episode) {
        int levels = 0;
        for (const auto& scene : episode->mScenes)
            levels += static_cast<int>(scene->mLevels.size());
        for (int level = -1; level <= levels; ++level)
            quest.completeLevel(0, level);
    }
    quest.resetProgress();
    // The hooks were only compiled: a text that ran at reading would have set this.
    if (scripts.runScript("assert(ran_at_reading == nil)") != 0)
        __builtin_trap();
    return 0;
}
