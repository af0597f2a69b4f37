/*
 * Rewrites one page scene in place for whichever table is asked for: the index is checked against
 * TopSystem's list first, then the caption, ribbons and rows are set from that table.
 */
#include "game/main_menu/ratings_wnd.h"

#include "animationeditor/scene_node.h"
#include "game/main_menu/scene_texts.h"
#include "game/top_system/top_system.h"
#include "ui/ui_scene_node.h"

RatingsWnd::RatingsWnd(VX::UIWidget* page) : mWidget(page)
{
    if (mWidget)
        mWidget->mModal = false;
}

void RatingsWnd::showTop(std::int32_t index)
{
    auto* tops = TopSystem::getSingletonPtr();
    auto* holder = dynamic_cast<VX::UISceneNode*>(mWidget);
    AE::ISceneNode* scene = holder ? holder->getSceneNode() : nullptr;
    if (!tops || !scene || index < 0 || static_cast<std::size_t>(index) >= tops->mTopsList.size())
        return;
    const Top& table = *tops->mTopsList[static_cast<std::size_t>(index)];
    scene_texts::setText(AE::findNode(scene, "mode_caption"), table.mName);
    // Ribbons are numbered from 1 and tables from 0, so index 2 lights top3 and turns top1, top2
    // and top4 off.
    for (int i = 1; i <= kTables; ++i)
        scene_texts::setBranchEnabled(
            scene->findByPath(scene_texts::numbered("/s_reitingi_nagradi_podgotov_psd/top", i, "/lenta").c_str()),
            i - 1 == index);

    long long row = 1;
    for (const TopInfo& record : table.mRecordsList) {
        AE::ISceneNode* player = AE::findNode(scene, scene_texts::numbered("player", row).c_str());
        AE::ISceneNode* score = AE::findNode(scene, scene_texts::numbered("score", row).c_str());
        // A record is written only if both of its nodes exist. The row advances either way, so the
        // number in front of a name is its place in the list.
        if (player && score) {
            scene_texts::setText(player, VX::toWide(std::to_string(row) + ". ") + record.mProfileName);
            scene_texts::setText(score, scene_texts::groupedNumber(record.mPoints));
        }
        ++row;
    }
}
