#pragma once
// The ranks of "rank_config_xml": each with a localized title, an image from "shared_ui_sprites"
// (named: its texture is held only while a page shows a badge) and the fewest points that reach
// it. The rank of a point total is the smallest j with T(j + 1) >= points, where
// T(k) = 3,000,000 x (k / 122)^(10/7) as the game has always rounded it (see getRankThreshold); it
// grows past the configured ranks for large totals, and the lookups then answer the last rank.
// Created by the program entry after the application, deleted before it. Thread: main thread.
#include "core/singleton.h"
#include "core/string_utils.h"
#include "game/badge_image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX {
class Sprite;
}

struct RankInfo {
    VX::WString title;
    BadgeImage image; // named, not held: empty when the sprite sheet lacks it
    std::uint64_t minimumPoints = 0;
};

class RankSystem : public VX::Singleton<RankSystem>
{
public:
    RankSystem() = default;
    ~RankSystem() override;

    // Fills the rank list from "rank_config_xml"; a missing or unparseable document leaves it
    // empty (logged), a rank without its image keeps its title (with a warning).
    void loadConfig();

    // T(k): k / 122 and the power are rounded to single precision, the product truncated.
    static std::uint64_t getRankThreshold(std::uint64_t k);
    // The rank index of a point total (0 for 0 points); saturates at the largest int.
    static std::int32_t getRankIndex(std::uint64_t points);

    // The title of a rank, and a new sprite of its image (the caller's to give to a scene node or
    // back to the sprite manager); an index outside the list gives the last rank's, an empty list
    // an empty title and no sprite (null).
    VX::WString getRankName(std::int32_t index) const;
    VX::Sprite* createRankSprite(std::int32_t index) const;
    std::size_t getRankCount() const { return mRanks.size(); }

private:
    const RankInfo* find(std::int32_t index) const;

    std::vector<std::unique_ptr<RankInfo>> mRanks;
};
