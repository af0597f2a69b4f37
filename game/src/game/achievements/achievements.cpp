/*
 * Builds the achievement records from a Lua script and keeps them by name for saving, resetting
 * and lookup. loadConfig walks the script's table and has readRecord fill a fresh record from each
 * element; a missing required entry ends in configurationError, which doesn't return. Because new
 * records start at zero, saved progress has to be loaded after loadConfig.
 */
#include "game/achievements/achievements.h"

#include "core/lua_script.h"
#include "core/raise_error.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "text/text_manager.h"

namespace {

// The configuration errors name this source and the lines players' reports have always carried.
[[noreturn]] void configurationError(int line)
{
    VX::raiseError("VX", "", "src/game/achievements/achievements", line);
}

// "#KEY" is the localized text of KEY; any other text (a lone "#" included) is shown as written.
VX::WString configuredText(const std::string& text)
{
    if (text.size() >= 2 && text[0] == '#')
        return VX::localizedText(text.substr(1));
    return VX::toWide(text);
}

// Named only: the sprite is made where the badge is shown.
BadgeImage configuredImage(LuaScript& script, const char* scriptKey, const char* tableKey)
{
    BadgeImage image;
    script.getString(scriptKey, &image.script);
    script.getString(tableKey, &image.table);
    if (image.empty())
        return {};
    return image;
}

void readThresholds(LuaScript& script, Achievement& record)
{
    if (!script.openTable("levelThresholds"))
        configurationError(218);
    lua_State* state = script.getState();
    int count = 0;
    // The nil key starts the walk. Each lua_next replaces the key with the next key and its value,
    // so just the value must be popped before the next step.
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        std::uint32_t value = 0;
        // An unreadable value still takes its place and leaves that threshold at 0; entries past
        // the third are ignored. A list of 10 and 50 leaves the third at 0, so level 2 is the top.
        if (count < 3 && script.toUnsigned(&value))
            record.mThresholds[count] = value;
        ++count;
        lua_pop(state, 1);
    }
    script.closeTable();
}

// One element of the table, which is the current table; answers the record's name.
std::string readRecord(LuaScript& script, Achievement& record)
{
    if (!script.getInt("id", &record.mId))
        configurationError(183);
    std::string name;
    if (!script.getString("name", &name))
        configurationError(184);
    if (!script.getInt("achievementType", &record.mType))
        record.mType = Achievement::kOneStep;
    std::string title;
    if (!script.getString("title", &title))
        configurationError(189);
    if (!script.getInt("containerId", &record.mSlotIndex))
        record.mSlotIndex = -1;
    std::string description;
    script.getString("desc", &description);
    record.mTitle = configuredText(title);
    record.mDescription = configuredText(description);

    // The other types need no threshold table: a first threshold of 1 lets a count of 1 reach
    // level 1, and the zeros after it rule out higher levels.
    if (record.mType == Achievement::kLevelled || record.mType == Achievement::kLevelledPerLevel)
        readThresholds(script, record);
    else
        record.mThresholds[0] = 1;

    if (record.mType != Achievement::kModeUnlock) {
        record.mActiveImage = configuredImage(script, "activeImageName", "activeImageTable");
        record.mInactiveImage = configuredImage(script, "inactiveImageName", "inactiveImageTable");
    }
    return name;
}

} // namespace

int Achievements::save(SaveGameOutputSerializer& archive)
{
    return archive.saveMap("mAchievementList", mAchievementList);
}

int Achievements::load(SaveGameInputSerializer& archive)
{
    return archive.loadMap("mAchievementList", mAchievementList);
}

void Achievements::loadConfig()
{
    // Destroys the old records with their counters, so pointers from find don't survive this call.
    mAchievementList.clear();
    LuaScript script;
    if (!script.loadScript("achievements_lua", "default"))
        configurationError(173);
    if (!script.openTable("Achievements"))
        configurationError(174);
    lua_State* state = script.getState();
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        if (!script.openElementTable())
            configurationError(181);
        auto record = std::make_unique<Achievement>();
        const std::string name = readRecord(script, *record);
        // Closed before the pop below, so that the pop takes the element and leaves its key for
        // lua_next.
        script.closeTable();
        // A name that is already there keeps its first record.
        mAchievementList.emplace(name, std::move(record));
        lua_pop(state, 1);
    }
    script.closeTable();
}

void Achievements::reset()
{
    for (auto& [name, record] : mAchievementList) {
        if (record) {
            // Written directly, as setCounter would keep the level and the highest count.
            record->mCounter = 0;
            record->mLastCounter = 0;
            record->mLevel = 0;
        }
    }
}

void Achievements::resetLevelCounters()
{
    // Levels and highest counts stay. With a threshold of 50, a count of 30 in one level and 25 in
    // the next ends at 25, not 55, and reaches nothing.
    for (auto& [name, record] : mAchievementList)
        if (record && record->mType == Achievement::kLevelledPerLevel)
            record->mCounter = 0;
}

Achievement* Achievements::find(const std::string& name) const
{
    const auto it = mAchievementList.find(name);
    return it == mAchievementList.end() ? nullptr : it->second.get();
}
