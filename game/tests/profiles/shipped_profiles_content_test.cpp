// The shipped achievements, ranks and top tables, read from the built media the way the game reads
// them: every achievement the events name exists with its texts and badges, every rank has its
// title and badge, the four top tables are full, and nothing logs an error or a warning. Each
// rank's badge carries the number the level-end window writes beside it.
#include "game/achievements/game_achievements.h"
#include "game/profiles_system/profile_stats.h"
#include "game/rank_system/rank_system.h"
#include "game/top_system/top_system.h"
#include "core/vector2.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_media.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct BadgeLabel {
    VX::Vector2<float> at;
    std::string text;
};

// The texts the badge art writes and where, read from its drawing recipe.
std::vector<BadgeLabel> badgeLabels()
{
    std::vector<BadgeLabel> labels;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dofile(L, VX_SOURCE_DIR "/data/art/profiles/rank_badges.lua") != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_close(L);
        return labels;
    }
    lua_getglobal(L, "shapes");
    const int count = int(lua_objlen(L, -1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "kind");
        const bool text = lua_isstring(L, -1) && std::string(lua_tostring(L, -1)) == "text";
        lua_pop(L, 1);
        if (text) {
            BadgeLabel label;
            lua_getfield(L, -1, "text");
            label.text = lua_tostring(L, -1);
            lua_getfield(L, -2, "at");
            lua_rawgeti(L, -1, 1);
            lua_rawgeti(L, -2, 2);
            label.at = VX::Vector2<float>(float(lua_tonumber(L, -2)), float(lua_tonumber(L, -1)));
            lua_pop(L, 4);
            labels.push_back(label);
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    return labels;
}

// Read from the built media; nothing may log an error or a warning.
class ShippedProfiles : public game_test::ShippedMediaTest {
protected:
    game_test::ScopedUserFolder mFolder;
};

TEST_F(ShippedProfiles, EveryAchievementTheGameReportsIsConfigured)
{
    ProfileStats stats;
    stats.createAchievements();
    EXPECT_EQ(stats.mData.mAchievements.mAchievementList.size(), std::size_t(GameAchievements::kCount));
    std::set<std::int32_t> slots;
    for (int id = 0; id < GameAchievements::kCount; ++id) {
        const Achievement* a = stats.getGameAchievements()->get(GameAchievements::Id(id));
        ASSERT_NE(a, nullptr) << GameAchievements::kNames[id];
        SCOPED_TRACE(GameAchievements::kNames[id]);
        EXPECT_FALSE(a->mTitle.empty());
        EXPECT_NE(a->mTitle, u"!ERROR!");
        EXPECT_NE(a->mDescription, u"!ERROR!");
        if (a->mType == Achievement::kModeUnlock) {
            EXPECT_EQ(a->mSlotIndex, -1);
            continue;
        }
        // The badges are made where they are shown; each must be there to be made.
        for (const BadgeImage* badge : {&a->mActiveImage, &a->mInactiveImage}) {
            VX::Sprite* sprite = badge->createSprite();
            EXPECT_NE(sprite, nullptr) << badge->script << " " << badge->table;
            VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(sprite);
        }
        EXPECT_TRUE(slots.insert(a->mSlotIndex).second) << "slot " << a->mSlotIndex << " taken twice";
        if (a->mType == Achievement::kLevelled || a->mType == Achievement::kLevelledPerLevel) {
            EXPECT_LT(a->mThresholds[0], a->mThresholds[1]);
            EXPECT_LT(a->mThresholds[1], a->mThresholds[2]);
        }
    }
    EXPECT_EQ(*slots.begin(), 0);
    EXPECT_EQ(*slots.rbegin(), std::int32_t(slots.size()) - 1) << "the slots leave no gaps";
    EXPECT_NE(VX::localizedText("CONGRATULATIONS"), u"!ERROR!");
}

TEST_F(ShippedProfiles, RanksHaveTitlesAndBadgesAndTheTopTablesAreFull)
{
    RankSystem ranks;
    ranks.loadConfig();
    ASSERT_GE(ranks.getRankCount(), 10u);
    for (std::size_t i = 0; i < ranks.getRankCount(); ++i) {
        EXPECT_NE(ranks.getRankName(std::int32_t(i)), u"!ERROR!") << i;
        VX::Sprite* badge = ranks.createRankSprite(std::int32_t(i));
        EXPECT_NE(badge, nullptr) << i;
        VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(badge);
    }

    TopSystem tops;
    ASSERT_EQ(tops.mTopsList.size(), 4u);
    for (const auto& top : tops.mTopsList) {
        EXPECT_FALSE(top->mName.empty());
        ASSERT_EQ(top->mRecordsList.size(), 5u);
        for (std::size_t i = 0; i < top->mRecordsList.size(); ++i) {
            EXPECT_NE(top->mRecordsList[i].mProfileName, u"!ERROR!");
            if (i > 0) {
                EXPECT_GE(top->mRecordsList[i - 1].mPoints, top->mRecordsList[i].mPoints);
            }
        }
    }
}

// The window shows "Rank r" (r counted from 0) beside rank r's badge: the badge must show r too.
TEST_F(ShippedProfiles, EachRanksBadgeShowsItsRankNumber)
{
    RankSystem ranks;
    ranks.loadConfig();
    const std::vector<BadgeLabel> labels = badgeLabels();
    ASSERT_EQ(labels.size(), ranks.getRankCount());
    for (std::int32_t rank = 0; rank < std::int32_t(ranks.getRankCount()); ++rank) {
        VX::Sprite* badge = ranks.createRankSprite(rank);
        ASSERT_NE(badge, nullptr) << rank;
        const VX::Rect cut = badge->getSrcRect();
        VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(badge);
        std::vector<std::string> inside;
        for (const BadgeLabel& label : labels)
            if (cut.containsPoint(label.at))
                inside.push_back(label.text);
        ASSERT_EQ(inside.size(), 1u) << "rank " << rank;
        EXPECT_EQ(inside[0], std::to_string(rank));
    }
}

} // namespace
