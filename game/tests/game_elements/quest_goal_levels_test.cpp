// The quest levels that bring in a kind (a goal display or a field object), played headless on the
// goal levels' two boards: each opens its own hint and builds its kind; the plain player (the
// hint's move) fills its chip goal in the second half of its moves, and a player who aims at the
// kind (the move a player makes for it) wins the whole level within the same moves, not in their
// first half; a level whose moves run out is lost.
#include "game/game_elements/goals/amulet_progress_bar_game_element.h"
#include "game/game_elements/goals/behavior_counter.h"
#include "game/game_elements/goals/chip_pair_progress_game_element.h"
#include "game/game_elements/goals/chips_queue_progress.h"
#include "game/game_field/behavior.h"

#include "field_object_levels.h"
#include "support/mode_back_scene.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using field_object_test::Cell2;
using field_object_test::Wanted;

class QuestGoalLevel : public field_object_test::FieldObjectLevel
{
protected:
    // The cells a player aims at for the level's kind now, its fallback after; nothing once the
    // kind's goal is reached.
    std::vector<Wanted> aims(const std::string& kind) const
    {
        if (kind == "AmuletProgressBarGameElement")
        {
            // The bar's chip of the moment; none while the queue rolls on.
            auto* queue = element<AmuletProgressBarGameElement>(kind.c_str())->mProgressBar.get();
            if (!queue->mCurrentChip || queue->getProgress() >= 1.0f)
                return {};
            const int group = queue->mCurrentChip->mGroup;
            return {[this, group](const Cell2& c) { return field_object_test::ofColour(*field, c, group); }};
        }
        const auto found = field_object_test::aimedActions().find(kind);
        IGameElement* at = element<IGameElement>(kind.c_str());
        if (found == field_object_test::aimedActions().end() || !at)
            return {};
        std::vector<Wanted> wanted;
        for (const auto& aim : {found->second.aim, found->second.then})
            if (aim)
                if (Wanted cells = aim(*field, *at))
                    wanted.push_back(std::move(cells));
        return wanted;
    }
    void aimedOrPlainMove(const std::string& kind)
    {
        for (const Wanted& wanted : aims(kind))
            if (field_object_test::AimedSwap(*field)(wanted))
                return run(4.0f);
        move();
    }
};

struct QuestKind
{
    const char* level;
    const char* kind;   // the kind the level brings in
    const char* hint;
    const char* aimAt;  // the kind a player aims at there
};

const QuestKind kQuestKinds[] = {
    {"level_quest_2_3_xml", "BehaviorCounter", "level_hint_quest_bottles_xml", "BehaviorCounter"},
    {"level_quest_2_5_xml", "RisingFlurnGameElement", "level_hint_quest_water_xml", "RisingFlurnGameElement"},
    {"level_quest_2_7_xml", "ChipPairProgressGameElement", "level_hint_quest_fish_xml", "ChipPairProgressGameElement"},
    {"level_quest_3_3_xml", "AmuletProgressBarGameElement", "level_hint_quest_amulet_xml",
     "AmuletProgressBarGameElement"},
    {"level_quest_3_5_xml", "AdditionProgressiveSceneGameElement", "level_hint_quest_together_xml",
     "RisingFlurnGameElement"},
    {"level_quest_2_4_xml", "PathTwoGameElement", "level_hint_walked_xml", "PathTwoGameElement"},
    {"level_quest_2_8_xml", "DarknessGameElement", "level_hint_darkness_xml", "DarknessGameElement"},
    {"level_quest_3_9_xml", "BossCrystalGameElement", "level_hint_crystal_xml", "BossCrystalGameElement"},
    {"level_quest_3_4_xml", "FlurnBankGameElement", "level_hint_flurn_window_xml", "FlurnBankGameElement"},
    {"level_quest_3_1_xml", "HitElementsGameElement", "level_hint_ice_blocks_xml", "HitElementsGameElement"},
    {"level_quest_3_7_xml", "HitElementsGameElement", "level_hint_ice_blocks_xml", "HitElementsGameElement"},
    {"level_quest_3_6_xml", "ChipsZumaQueue", "level_hint_chip_queue_xml", "ChipsZumaQueue"},
};

TEST_F(QuestGoalLevel, EachOpensItsHintAndIsWonByAimingAtItsKindInTheSecondHalfOfItsMoves)
{
    for (const QuestKind& quest : kQuestKinds)
    {
        SCOPED_TRACE(quest.level);
        mode.reset(); // before its background goes
        ASSERT_TRUE(game_test::loadModeBackScene(quest.level, backScene));
        ASSERT_NO_FATAL_FAILURE(start(quest.level, false));
        EXPECT_EQ(mode->mHintSceneName, quest.hint);
        ASSERT_NE(element<IGameElement>(quest.kind), nullptr) << "built, not skipped";
        wonInTheSecondHalfOfItsMoves(
            quest.level, [&] { aimedOrPlainMove(quest.aimAt); },
            [&] { return std::string(quest.aimAt) + " " + std::to_string(element<IGameElement>(quest.aimAt)->getProgress()); });
        // A kind's progress may pass 1 and end the level early: the chips are gathered all the same.
        EXPECT_GE(element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter")->getProgress(), 1.0f);
        EXPECT_FALSE(log.hasError());
    }
}

TEST_F(QuestGoalLevel, RunningOutOfMovesLosesEachLevel)
{
    for (const QuestKind& quest : kQuestKinds)
    {
        SCOPED_TRACE(quest.level);
        mode.reset();
        ASSERT_TRUE(game_test::loadModeBackScene(quest.level, backScene));
        ASSERT_NO_FATAL_FAILURE(playOutTheMoves(quest.level, 2));
        EXPECT_LT(element<IGameElement>(quest.aimAt)->getProgress(), 1.0f);
    }
}

} // namespace
