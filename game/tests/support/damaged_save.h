#pragma once
// Three ways a save file is damaged that its byte sum lets through: a member renamed, a number
// with a letter in it (both written with a correct container), and two bytes of a correct file
// that trade places. Each change is made at the first match after an anchor, so a test picks one
// entry of a list.
#include "game/save_game/save_game_container.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace game_test {

struct SaveDamage {
    const char* name;
    std::string bytes;
};

// Where `from` first stands after `anchor` (after the start when anchor is empty).
inline std::size_t placeAfter(const std::string& text, const std::string& anchor, const std::string& from)
{
    const std::size_t start = anchor.empty() ? 0 : text.find(anchor);
    const std::size_t at = start == std::string::npos ? start : text.find(from, start);
    EXPECT_NE(at, std::string::npos) << from << " after " << anchor;
    return at;
}

struct TextChange {
    std::string anchor;
    std::string from;
    std::string to;
};

inline std::string changed(std::string text, const TextChange& change)
{
    const std::size_t at = placeAfter(text, change.anchor, change.from);
    return at == std::string::npos ? text : text.replace(at, change.from.size(), change.to);
}

// The file's plain text damaged the three ways; swap names the two bytes that trade places (the
// first two of `from`, which must differ).
inline std::vector<SaveDamage> damagesTheSumLetsThrough(const std::string& plain, const TextChange& rename,
                                                        const TextChange& number, const TextChange& swap)
{
    std::string swapped = encodeSaveGameContainer(plain);
    const std::size_t at = placeAfter(plain, swap.anchor, swap.from);
    if (at != std::string::npos) {
        EXPECT_NE(plain[at], plain[at + 1]) << "two bytes that differ";
        std::swap(swapped[kSaveGameHeaderSize + at], swapped[kSaveGameHeaderSize + at + 1]);
    }
    return {{"a member renamed", encodeSaveGameContainer(changed(plain, rename))},
            {"a number with a letter", encodeSaveGameContainer(changed(plain, number))},
            {"two bytes swapped", swapped}};
}

// A best-results file's fourth level entry damaged the three ways (its stored best is 1021).
inline std::vector<SaveDamage> levelStatsEntryDamages(const std::string& plain)
{
    const std::string entry = "<mLevelStatsDef_3>";
    return damagesTheSumLetsThrough(plain, {entry, "<mQuestLevelId ", "<mQuestLevel "},
                                    {entry, "<mBestPointsCount v=\"", "<mBestPointsCount v=\"x"}, {entry, "1021", ""});
}

} // namespace game_test
