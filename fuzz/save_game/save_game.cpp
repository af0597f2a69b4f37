// Save files of arbitrary text. The input is the plain XML text: the target wraps it in a
// container with a correct checksum itself, so that mutations reach the parser and the records
// instead of dying at the checksum. The raw input also goes through the container check.
// Every count read must stay bounded by the input, and a fault found by the member checks is named.
// The raw input also goes through the reading of what is legible in a damaged file.
#include "game/game_modes/puzzle/puzzle_levels_stats.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/top_system/top_system.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::uint32_t mCount = 0;
    VX::WString mName;
    VX::Color mColor;
    int save(SaveGameOutputSerializer&) { return 0; }
    int load(SaveGameInputSerializer& in)
    {
        in.loadUnsigned("mCount", mCount);
        in.loadWString("mName", mName);
        return in.loadColor("mColor", mColor);
    }
};

struct Everything {
    std::string mText;
    std::int32_t mInt = 0;
    std::uint8_t mByte = 0;
    bool mFlag = false;
    float mFloat = 0;
    std::uint64_t mWide = 0;
    VX::Vector2<float> mPosition;
    VX::Vector2<int> mCell;
    bool mBits[4] = {};
    std::int32_t mTypes[9] = {};
    std::vector<std::uint32_t> mIndices;
    std::vector<Entry> mEntries;
    std::vector<std::unique_ptr<Entry>> mOwned;
    std::map<std::string, std::unique_ptr<Entry>> mMap;
    int save(SaveGameOutputSerializer&) { return 0; }
    int load(SaveGameInputSerializer& in)
    {
        in.loadString("mText", mText);
        in.loadInt("mInt", mInt);
        in.loadByte("mByte", mByte);
        in.loadBool("mFlag", mFlag);
        in.loadFloat("mFloat", mFloat);
        in.loadInt64("mWide", mWide);
        in.loadVector2("mPosition", mPosition);
        in.loadVector2Int("mCell", mCell);
        in.loadBoolArray("mBits", mBits, 4);
        in.loadIntArray("mTypes", mTypes, 9);
        in.loadUnsignedVector("mIndices", mIndices);
        in.loadVector("mEntries", mEntries);
        in.loadVector("mOwned", mOwned);
        in.loadMap("mMap", mMap);
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader's messages go to standard output; thousands a second would only slow the run.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string text;
    decodeSaveGameContainer(input, text);
    decodeDamagedSaveGameContainer(input, text);

    SaveGameInputSerializer in;
    if (in.loadFromBytes(encodeSaveGameContainer(input), "fuzz.dat") != 0)
        return 0;
    Everything record;
    in.loadObject("record", record);
    if (record.mIndices.size() > size || record.mEntries.size() > size || record.mMap.size() > size ||
        record.mOwned.size() > kMaxSaveGamePointerSlots)
        std::abort();
    for (const Entry& e : record.mEntries)
        if (e.mName.size() > size)
            std::abort();

    // The game's own records, as the profile and top files hold them.
    std::vector<ProfileDesc> profiles;
    in.loadVector("mGameProperties_mProfiles", profiles);
    ProfileSettings settings;
    in.loadObject("mGameProperties_mProfileSettings", settings);
    ProfileStats stats;
    in.loadObject("mGameProperties_mProfileStats", stats);
    std::vector<std::unique_ptr<Top>> tops;
    in.loadVector("mTopsList", tops);
    if (profiles.size() > size || stats.mData.mAchievements.mAchievementList.size() > size ||
        stats.mData.mGameModesInfoManager.mGameModesProfileInfo.size() > size + 3)
        std::abort();

    // Entries that name themselves: only whole ones, never more than the same element holds.
    std::vector<Entry> every, whole;
    in.loadVector("mEntries", every);
    in.loadWholeEntries("mEntries", whole);
    if (whole.size() > every.size() || in.isDamaged() != !in.damage().empty())
        std::abort();

    // The puzzle levels' best results, read onto two configured stages.
    PuzzleProperties puzzle;
    puzzle.mStages.resize(2);
    for (PuzzleProperties::Stage& stage : puzzle.mStages)
        stage.levels.resize(PuzzleProperties::kLevelsPerStage);
    PuzzleLevelsStatsSerializationWrapper wrapper(puzzle);
    in.loadObject("puzzleLevelsStatsSerializationWrapper", wrapper);
    for (const PuzzleProperties::Stage& stage : puzzle.mStages)
        for (const PuzzleProperties::Level& level : stage.levels)
            if (level.stats.mBestPlayerName.size() > size)
                std::abort();
    return 0;
}
