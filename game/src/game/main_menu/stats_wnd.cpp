/*
 * Fills the statistics page by looking nodes up in the widget's scene and writing a profile's
 * totals into them. The widget is shown first, then its scene is fetched, and without a scene
 * nothing more happens. The rank decides the image, the title and, through the rank thresholds,
 * the progress bar, while the other totals go straight into text nodes. Nothing is cached between
 * calls, so changed totals appear only after another fill.
 */
#include "game/main_menu/stats_wnd.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "game/main_menu/scene_texts.h"
#include "game/profiles_system/profile_stats.h"
#include "game/rank_system/rank_system.h"
#include "render/sprite.h"
#include "ui/ui_scene_node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr const char* kBranch = "/s_ob_ststistika_nagradi_podgotov_psd";

std::string twoDigits(std::uint64_t value)
{
    // At most one zero is put in front: 7 gives "07", while 12 and 100 stay as they are.
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// The rank bar's frame (0..100) and the points still missing to the next rank. A total outside
// the rank's span (a rank announced before the points were counted) keeps the bar at its end.
void showRankProgress(AE::ISceneNode* scene, std::int32_t rank, std::uint64_t points)
{
    AE::ISceneNode* bar = AE::findNode(scene, "s_status_sh_nagradi_podgotov_psd");
    if (!bar)
        return;
    bar->stop(true);
    if (AE::ISceneNode* shine = bar->findByPath("/honors_scale_1_fx"))
        shine->play(true);
    // The bar covers the way from this rank's threshold to the next one's; a negative rank counts
    // as 0.
    const std::uint64_t lower = RankSystem::getRankThreshold(std::uint64_t(std::max(rank, 0)));
    const std::uint64_t upper = RankSystem::getRankThreshold(std::uint64_t(std::max(rank, 0)) + 1);
    // Thresholds that don't rise would make the divisor zero or wrap the unsigned difference, so
    // the span is then 1.
    const double span = upper > lower ? double(upper - lower) : 1.0;
    // Converting before subtracting lets points below the lower threshold go negative and clamp to
    // 0 instead of wrapping. With thresholds 1000 and 3000, 1500 points give 0.25, so frame 25 and
    // 1500 points missing.
    const double progress = std::clamp((double(points) - double(lower)) / span, 0.0, 1.0);
    bar->setFrame(static_cast<int>(progress * 100.0));
    scene_texts::setText(AE::findNode(scene, "rank_points"),
                         scene_texts::groupedNumber(upper > points ? upper - points : 0));
}

} // namespace

StatsWnd::StatsWnd(VX::UIWidget* page) : mWidget(page)
{
    if (mWidget)
        mWidget->mModal = false;
}

VX::WString StatsWnd::formatGameTime(float seconds)
{
    // Negative time becomes 0 before the unsigned conversion, which is undefined for values of -1
    // or less. 3725.9 seconds become 3725: 1 hour, and 62 minutes modulo 60 leave 2, so "01:02".
    const auto whole = static_cast<std::uint64_t>(std::max(seconds, 0.0f));
    return VX::toWide(twoDigits(whole / 3600) + ":" + twoDigits(whole / 60 % 60));
}

void StatsWnd::fill(const TotalStats& totals)
{
    if (mWidget)
        mWidget->setVisible(true);
    auto* holder = dynamic_cast<VX::UISceneNode*>(mWidget);
    AE::ISceneNode* scene = holder ? holder->getSceneNode() : nullptr;
    if (!scene)
        return;
    const std::string branch = kBranch;
    const std::int32_t rank = totals.mRankID;
    const RankSystem* ranks = RankSystem::getSingletonPtr();
    const auto count = static_cast<std::int32_t>(ranks ? ranks->getRankCount() : 0);

    // Past the last rank the title carries how far past it the player is (0 on the last one).
    auto* image = dynamic_cast<AE::SpriteSceneNode*>(scene->findByPath((branch + "/rank_img").c_str()));
    // The badge is created only when there is a node to take it; a null badge leaves the node's
    // present image.
    if (VX::Sprite* badge = image && ranks ? ranks->createRankSprite(rank) : nullptr)
        image->setSprite(badge);
    VX::WString name = ranks ? ranks->getRankName(rank) : VX::WString();
    // With 20 ranks, rank 19 adds " 0" and rank 21 adds " 2"; lower ranks show the bare name.
    if (rank >= count - 1)
        name += VX::toWide(" " + std::to_string(static_cast<long long>(rank) - count + 1));
    scene_texts::setText(AE::findNode(scene, "rank_name"), name);

    showRankProgress(scene, rank, totals.mTotalPoints);

    scene_texts::setText(AE::findNode(scene, "total_points"), scene_texts::groupedNumber(totals.mTotalPoints));
    scene_texts::setText(AE::findNode(scene, "total_time"), formatGameTime(totals.mTotalGameTime));
    scene_texts::setText(scene->findByPath((branch + "/total_chips_count").c_str()),
                         scene_texts::groupedNumber(totals.mTotalChips));
    scene_texts::setText(scene->findByPath((branch + "/total_bonuses_count").c_str()),
                         scene_texts::groupedNumber(totals.mTotalBonuses));
    scene_texts::setText(scene->findByPath((branch + "/total_combo_count").c_str()),
                         VX::toWide(VX::uint64ToString(totals.mTotalCombos)));
}
