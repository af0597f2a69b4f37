#pragma once
// The profile's achievement list: records by name ("AC_GATHER_CHIPS"), in ascending byte order
// of the names, saved as the map "mAchievementList". The records are built once from
// "achievements_lua" and reused for every profile that becomes current; a profile load only
// overwrites their counters. A saved name the configuration lacks reads into a new blank record
// (no texts, images or thresholds, so it never reaches a level) that is kept and saved again.
// Thread: main thread, except resetLevelCounters (the level loader's job thread).
#include "game/achievements/achievement.h"

#include <map>
#include <memory>
#include <string>

class Achievements
{
public:
    using List = std::map<std::string, std::unique_ptr<Achievement>>;

    virtual ~Achievements() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    // Rebuilds the list from the data script "achievements_lua" of the package "default". A
    // script or table that cannot be read, and a record without id, name or title (or a levelled
    // one without levelThresholds), are fatal engine errors.
    void loadConfig();
    // Counter, highest counter and level of every record become 0.
    void reset();
    // The counters of the per-level records (type 1) start again.
    void resetLevelCounters();

    // The record of that name, or null.
    Achievement* find(const std::string& name) const;

    List mAchievementList;
};
