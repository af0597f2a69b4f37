/*
 * Turns point totals into rank indices by a formula, and rank indices into titles and badge
 * sprites by a configured list. The two halves meet in loadConfig, which stores the formula's
 * threshold with each rank it reads. The index calculation needs no configuration and can run past
 * the list, so the name and sprite lookups go through find, which brings such an index back to the
 * last rank.
 */
#include "game/rank_system/rank_system.h"

#include "core/log_system.h"
#include "core/lua_script.h"
#include "game/services/xml_config_document.h"
#include "render/sprite_manager.h"
#include "text/text_manager.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kSheet = "shared_ui_sprites";

} // namespace

RankSystem::~RankSystem() = default;

// For k = 122 the quotient and the power are both 1, giving 3,000,000; k = 0 gives 0. The casts to
// float are part of the result: dropping one can shift a threshold and so a player's rank.
std::uint64_t RankSystem::getRankThreshold(std::uint64_t k)
{
    const float q = static_cast<float>(static_cast<double>(k) / 122.0);
    const float p = static_cast<float>(std::pow(static_cast<double>(q), 1.4285714626312256));
    const double points = static_cast<double>(p) * 3000000.0;
    // Beyond the 64-bit range every total is reached.
    if (points >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(points);
}

std::int32_t RankSystem::getRankIndex(std::uint64_t points)
{
    if (points == 0)
        return 0;
    // T only grows: find a j that is enough, then the smallest one by halving.
    std::uint64_t high = 1;
    // Thresholds saturate at the largest 64-bit value, which is below no total, so the doubling
    // ends.
    while (getRankThreshold(high + 1) < points)
        high *= 2;
    std::uint64_t low = 0;
    // The answer stays within low..high. For 5,000 points high remains 1; middle = 0 tests T(1) =
    // 3,137, which is too small, so low becomes 1 and the index is 1.
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (getRankThreshold(middle + 1) >= points)
            high = middle;
        else
            low = middle + 1;
    }
    // Very large totals give indices that do not fit 32 bits; clamping keeps the cast from turning
    // them into wrong or negative ranks.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(low, std::numeric_limits<std::int32_t>::max()));
}

void RankSystem::loadConfig()
{
    // Cleared before the document is read, so a failed reload leaves no ranks of the earlier
    // configuration.
    mRanks.clear();
    pugi::xml_document document;
    if (!loadXmlConfigDocument("rank_config_xml", document))
        return;
    // The sheet's tables are looked up, not made into sprites: that would load the badges' texture.
    LuaScript sheet;
    const bool sheetRead = VX::SpriteManager<VX::Sprite>::getSingletonPtr() && sheet.loadScript(kSheet, "default");
    forEachElementFrom(document.child("root"), "rank", [&](pugi::xml_node rank) {
        const std::string name = rank.attribute("name").value();
        auto info = std::make_unique<RankInfo>();
        info->title = VX::localizedText(name);
        // The list's size before the push is the index of the rank being built, so the first one
        // gets T(0) = 0.
        info->minimumPoints = getRankThreshold(mRanks.size());
        const std::string table = "s_" + name + "_ranks_psd";
        if (sheetRead && sheet.openTable(table)) {
            sheet.closeTable();
            info->image = {kSheet, table};
        } else {
            VX::logMessage("WARNING: Can't load image for rank %s", name.c_str());
        }
        // Added with or without an image: skipping a rank would shift the index and threshold of
        // those after it.
        mRanks.push_back(std::move(info));
    });
}

// A negative index also answers the last rank, not the first. The pointer belongs to mRanks and
// dies with the next loadConfig.
const RankInfo* RankSystem::find(std::int32_t index) const
{
    if (mRanks.empty())
        return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= mRanks.size())
        return mRanks.back().get();
    return mRanks[static_cast<std::size_t>(index)].get();
}

VX::WString RankSystem::getRankName(std::int32_t index) const
{
    const RankInfo* rank = find(index);
    return rank ? rank->title : VX::WString();
}

VX::Sprite* RankSystem::createRankSprite(std::int32_t index) const
{
    const RankInfo* rank = find(index);
    return rank ? rank->image.createSprite() : nullptr;
}
