// Every element kind saved in the middle of a level comes back exactly. A plain player plays a level;
// at a few moments (mid-flight after a swap, during the delayed releases, settled) the whole field is
// saved as the mode saves it, with the back scene as the quest keeps it, and loaded into the level
// started again. The loaded game must equal the one that went on unsaved: every element's progress
// and saved members, the chips, the cells, the points and the moves; the cells no click takes must
// lock and free in the same frames for the rest of the move, and it must go on the same way over
// the same moves to the same outcome. Each factory row is played on a level of ours and on the
// first shipped level that places it. Two moments fall just after a move's first chips were
// destroyed, while the comets and waves they set off are in flight.
#include "field_object_levels.h"
#include "puzzle_level_support.h"
#include "puzzle_steps.h"
#include "quest/fake_quest.h"

#include "core/file_system.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "animationeditor/sprite_scene_node.h"
#include "game/game_elements/arcade/burning_chips_training.h"
#include "game/game_elements/arcade/chip_fire_game_element.h"
#include "game/game_elements/arcade/circle_images.h"
#include "game/game_elements/arcade/circle_puzzle_game_element.h"
#include "game/game_elements/arcade/color_puzzle_game_element.h"
#include "game/game_elements/arcade/paires_game_element.h"
#include "game/game_elements/arcade/picture_puzzle.h"
#include "game/game_elements/arcade/rotation_game_element.h"
#include "game/game_elements/arcade/unlimited_fire_array.h"
#include "game/game_elements/arcade/unlimited_tetris.h"
#include "game/game_elements/arcade/unlimited_tetris_two.h"
#include "game/game_elements/arcade/unlimited_zuma_queue.h"
#include "game/game_elements/arcade/zone_circle_game_element.h"
#include "game/game_elements/core/game_element_factory.h"
#include "game/game_elements/core/scene_progress_with_ribbons.h"
#include "game/game_elements/field_objects/bolt_game_element.h"
#include "game/game_elements/field_objects/boss_crystal_game_element.h"
#include "game/game_elements/field_objects/cars_game_element.h"
#include "game/game_elements/field_objects/chip_destroyer_game_element.h"
#include "game/game_elements/field_objects/color_laser_game_element.h"
#include "game/game_elements/field_objects/cross_game_element.h"
#include "game/game_elements/field_objects/darkness_game_element.h"
#include "game/game_elements/field_objects/ding_dong_game_element.h"
#include "game/game_elements/field_objects/gamefield_filler.h"
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/field_objects/moving_chip_game_element.h"
#include "game/game_elements/field_objects/path_game_element.h"
#include "game/game_elements/field_objects/path_two_game_element.h"
#include "game/game_elements/field_objects/put_chip_counter.h"
#include "game/game_elements/field_objects/rotor_game_element.h"
#include "game/game_elements/field_objects/row_game_element.h"
#include "game/game_elements/field_objects/spider_game_element.h"
#include "game/game_elements/field_objects/vata_game_element.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/addition_progressive_scene_game_element.h"
#include "game/game_elements/goals/rising_flurn_game_element.h"
#include "game/game_elements/goals/time_counter_game_element.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/effects/fire_bonus_ribbon.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/lua_integration.h"
#include "particles/particle_system.h"
#include "support/mode_back_scene.h"
#include "test_sanitizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Our levels that place the factory's kinds, each with the back scene its "@back" references need.
struct SavedMidOurLevel
{
    const char* level;
    const char* back; // or null
    bool effects = false; // played with a particle system, as the game has: a kind there keeps its effects
};
const SavedMidOurLevel kSavedMidOurLevels[] = {
    {"level_goal_chips_xml", nullptr},
    {"level_goal_moves_xml", nullptr},
    {"level_goal_timer_xml", nullptr},
    {"level_goal_absorb_xml", nullptr},
    {"level_goal_flurn_xml", nullptr},
    {"level_goal_queue_xml", nullptr},
    {"level_goal_amulet_xml", "goal_back_xml"},
    {"level_goal_combined_xml", nullptr},
    {"level_goal_behavior_xml", nullptr},
    {"level_goal_zone_xml", nullptr},
    {"level_goal_pair_xml", "goal_back_xml"},
    {"level_hidden_xml", nullptr},
    {"level_hidden_one_cell_xml", nullptr},
    {"level_arcade_fire_xml", nullptr},
    {"level_put_chip_xml", "put_chip_back_xml"},
    {"level_reservers_xml", nullptr},
    {"level_hit_elements_xml", nullptr},
    {"level_puzzle_circle_xml", nullptr},
    {"level_spiders_xml", nullptr},
    {"level_puzzle_picture_xml", nullptr},
    {"level_moving_chip_xml", nullptr},
    {"level_parking_xml", nullptr},
    {"level_arcade_colour_zones_xml", nullptr},
    {"level_water_xml", nullptr},
    {"level_flurn_bank_xml", nullptr},
    {"level_closing_window_xml", nullptr},
    {"level_arcade_queue_xml", nullptr},
    {"level_totems_xml", nullptr},
    {"level_zones_xml", nullptr},
    {"level_bolts_xml", nullptr},
    {"level_puzzle_pairs_xml", nullptr},
    {"level_darkness_xml", "darkness_back_xml"},
    {"level_arcade_training_xml", nullptr},
    {"level_arcade_firefly_puzzle_xml", nullptr},
    {"level_page_xml", nullptr},
    {"level_ropes_xml", nullptr},
    {"level_ding_dong_xml", nullptr},
    {"level_arcade_lines_xml", nullptr},
    {"level_dig_xml", nullptr},
    {"level_rotor_xml", nullptr},
    {"level_walked_xml", nullptr},
    {"level_crystal_xml", nullptr},
    {"level_arcade_blocks_xml", nullptr},
    {"level_crosses_xml", nullptr},
    {"level_drifting_xml", nullptr},
    {"level_bombs_xml", nullptr},
    {"level_puzzle_rotation_xml", nullptr},
    {"level_arcade_fireflies_xml", nullptr},
    {"unlimited_queue_xml", nullptr},
    {"unlimited_lines_xml", nullptr},
    {"unlimited_timer_xml", nullptr},
    {"level_puzzle_turning_xml", nullptr},
    {"level_arcade_pairs_race_xml", nullptr},
    {"level_boss_xml", nullptr},
    {"level_puzzle_picture_colours_xml", nullptr},
    {"level_arcade_circle_images_xml", nullptr},
    {"level_arcade_endless_blocks_xml", nullptr},
    {"level_destroyers_lasers_xml", nullptr, true},
};

// Saved members that legitimately start again on a load, by their element's type name, with why.
// They are not compared; the element's progress and the play on still are.
struct SavedMidRestart
{
    const char* type;
    const char* member;
    const char* why;
};
// The field starts its move count again from 0 with a load; a kind takes it up in restoreAfterLoad.
constexpr const char* kSavedMidMoveCount = "the field's move count it last saw";
const SavedMidRestart kRestartsOnLoad[] = {
    {"RotorGameElement", "mPlayerActionsCount", kSavedMidMoveCount},
    {"CirclePuzzle", "mPlayerActionsCount", kSavedMidMoveCount},
    {"ChipPairProgressGameElement", "mPlayerActionsCount", kSavedMidMoveCount},
    {"PathTwoGameElement", "mPlayerActions", kSavedMidMoveCount},
    {"RowGameElement", "mActionsCount", kSavedMidMoveCount},
    {"Boss2GameElement", "bossStage", "a boss just hit appears at its next place at once, without the return delay"},
    {"BurningChipsTrainingGameElement", "mColor",
     "its hint's tint follows the field's fade-in, which a continued field has finished"},
    {"BurningChipsTrainingGameElement", "mCurrentAnimTime", "the step's hint marker plays again from its start"},
};

// Factory rows whose kinds still lose what the player did when a level is saved in the middle, with
// what is lost. A level that places one may differ after a load; each must still differ on a level
// that places it, or it comes off this list.
const std::map<std::string, std::string> kLostOnLoad = {};

// What an element draws from that its saved members do not show, by type name: the light and the
// chips its comets carry to it, how high the rising layer is shown, the hit a totem's wave carries, the water's scroll, where the cars and the cloud stand, how far a
// hidden object has appeared, the countdown fire's badge, steps and timer bar. A save that loses it shows here just after the load.
std::string savedMidNumber(const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s=\"%.4f\"\n", name, value);
    return text;
}
// Each cluster's chips with those its comets carry, at most its target.
std::array<double, 4> savedMidRotorCarried(RotorGameElement& rotor)
{
    std::array<double, 4> carried{};
    for (std::size_t i = 0; i < carried.size(); ++i)
        carried[i] = rotor.mClusters[i].mCurrentCollectedChipsCount;
    for (const float index : rotor.mComets->undelivered())
        if (index >= 0.0f && index < 4.0f)
            carried[std::size_t(index)] += 1.0;
    for (std::size_t i = 0; i < carried.size(); ++i)
        carried[i] = std::min<double>(carried[i], rotor.mClusters[i].mTargetChipsCount);
    return carried;
}
// Where a node is drawn and the frame it and its first child show.
std::string savedMidNode(const AE::ISceneNode* node)
{
    if (!node)
        return "none\n";
    const AE::ISceneNode* child = node->getChildren().empty() ? nullptr : node->getChildren().front();
    return savedMidNumber("x", node->getWorldPosition().x) + savedMidNumber("y", node->getWorldPosition().y) +
           savedMidNumber("time", node->getAnimation().mTime) +
           savedMidNumber("childTime", child ? child->getAnimation().mTime : -1.0f);
}
std::string savedMidCells(const std::vector<VX::Vector2<int>>& cells)
{
    std::string text;
    for (const VX::Vector2<int>& cell : cells)
        text += savedMidNumber("cell", cell.x * 1000 + cell.y);
    return text;
}
// A sliding piece: where its slide has brought it (its node follows a frame later) and the frame
// its first child shows.
std::string savedMidPiece(const puzzle::PieceNode& piece)
{
    const AE::ISceneNode* child = piece.node && !piece.node->getChildren().empty() ? piece.node->getChildren().front() : nullptr;
    return savedMidNumber("x", piece.position.x) + savedMidNumber("y", piece.position.y) +
           savedMidNumber("childTime", child ? child->getAnimation().mTime : -1.0f);
}
std::string savedMidPicturePuzzle(IGameElement& element)
{
    auto& puzzle = static_cast<PuzzleGameElement&>(element);
    std::string text;
    for (const auto& piece : puzzle.mPieces)
        text += savedMidPiece(piece->node) + savedMidPiece(piece->mininode) + savedMidNumber("placed", piece->placed) +
                savedMidCells(piece->zone.mCells);
    return text + savedMidNumber("selected", puzzle.mFirstSelected) + savedMidNumber("fade", puzzle.mFade.factor);
}
using SavedMidDrawn = std::string (*)(IGameElement&);
const std::map<std::string, SavedMidDrawn> kSavedMidDrawn = {
    {"ColorPuzzleGameElement",
     [](IGameElement& element) {
         auto& colours = static_cast<ColorPuzzleGameElement&>(element);
         std::string text;
         for (const ColorPuzzleGameElement::Zone& zone : colours.mZones)
             text += savedMidNumber("group", zone.group) + savedMidNode(zone.node);
         return text + savedMidNumber("fade", colours.mFade.factor);
     }},
    {"CircleImages",
     [](IGameElement& element) {
         auto& rings = static_cast<CircleImages&>(element);
         std::string text = savedMidNumber("completable", rings.mCompletableImageID);
         for (const int id : rings.mPositionIds)
             text += savedMidNumber("position", id);
         for (const auto& slots : rings.mSlotRows)
             for (const CircleImages::Slot& slot : slots) {
                 const auto* sprite = dynamic_cast<const AE::SpriteSceneNode*>(slot.node);
                 text += savedMidNumber("image", slot.image ? slot.image->index : -1) +
                         savedMidNumber("frame", sprite ? sprite->getFrameIndex() : -1);
             }
         for (const CircleImages::Line& line : rings.mLines)
             text += savedMidNumber("step", line.frame) + savedMidNode(line.node);
         return text;
     }},
    {"PuzzleGameElement", &savedMidPicturePuzzle},
    {"PuzzleTwoGameElement", &savedMidPicturePuzzle},
    {"PairesGameElement",
     [](IGameElement& element) {
         auto& pairs = static_cast<PairesGameElement&>(element);
         std::string text;
         for (const auto& picture : pairs.mPieces)
             text += savedMidNode(picture->node) + savedMidNode(picture->mininode) +
                     savedMidNumber("matched", picture->matched) + savedMidCells(picture->zone.mCells);
         return text + savedMidNumber("first", pairs.mFirstSelected) + savedMidNumber("second", pairs.mSecondSelected) +
                savedMidNumber("wrong", pairs.mWrongPair ? pairs.mWrongPairTime : -1.0f) +
                savedMidNumber("fade", pairs.mFade.factor);
     }},
    {"ZoneCircleGameElement",
     [](IGameElement& element) {
         auto& turning = static_cast<ZoneCircleGameElement&>(element);
         std::string text = savedMidNumber("step", turning.mCurrentFrame) + savedMidNumber("shown", turning.mCorrectShown);
         // The two images turn; a further child (the right step's glow) is judged by the colour it
         // draws in: a glow played out stands at its last frame, as clear as at its first.
         if (turning.mNode)
             for (std::size_t i = 0; i < turning.mNode->getChildren().size(); ++i) {
                 const AE::ISceneNode* child = turning.mNode->getChildren()[i];
                 text += i < 2 ? savedMidNode(child) : savedMidNumber("colour", child->getColor().argb);
             }
         return text + savedMidNumber("fade", turning.mFade.factor);
     }},
    {"RotationGameElement",
     [](IGameElement& element) {
         std::string text;
         for (const auto& place : static_cast<RotationGameElement&>(element).mPoints) {
             const RotationGameElement::RotationItem& item = *place->item;
             text += (item.piece.node ? item.piece.node->getName() : std::string("none")) + "\n" +
                     savedMidNumber("x", item.piece.position.x) + savedMidNumber("y", item.piece.position.y);
         }
         return text;
     }},
    {"DarknessGameElement",
     [](IGameElement& element) {
         auto& darkness = static_cast<DarknessGameElement&>(element);
         if (!darkness.mProgress || !darkness.mProgress->mProgressiveScene)
             return std::string();
         double carried = darkness.mProgress->mProgressiveScene->mTargetValue;
         for (const float amount : darkness.mProgress->mRibbons.undelivered())
             carried += amount;
         return savedMidNumber("light", carried * darkness.radiusSpan() + darkness.mInitialRadius);
     }},
    {"RotorGameElement",
     [](IGameElement& element) {
         auto& rotor = static_cast<RotorGameElement&>(element);
         std::string text;
         for (const double carried : savedMidRotorCarried(rotor))
             text += savedMidNumber("cluster", carried);
         return text;
     }},
    {"RowGameElement",
     [](IGameElement& element) {
         auto& totem = static_cast<RowGameElement&>(element);
         return savedMidNumber("hits", totem.mHP - (totem.mWaveFlying && totem.mHitPending ? 1 : 0));
     }},
    {"RisingFlurnGameElement",
     [](IGameElement& element) {
         const ProgressiveScene* shown = static_cast<RisingFlurnGameElement&>(element).mProgressiveScene.get();
         return savedMidNumber("shown", shown ? shown->mValue : -1.0f);
     }},
    {"PathGameElement",
     [](IGameElement& element) { return savedMidNumber("water", static_cast<PathGameElement&>(element).mTime); }},
    {"CarsGameElement",
     [](IGameElement& element) {
         std::string text;
         for (const CarsGameElement::Car& car : static_cast<CarsGameElement&>(element).mCars)
             text += savedMidNumber("x", car.x) + savedMidNumber("y", car.y);
         return text;
     }},
    {"VataGameElement",
     [](IGameElement& element) {
         auto& cloud = static_cast<VataGameElement&>(element);
         return savedMidNumber("balance", cloud.mBalance) +
                savedMidNumber("x", cloud.mNode ? cloud.mNode->getWorldPosition().x : 0.0f);
     }},
    {"ChipFireCountDownGameElement",
     [](IGameElement& element) {
         auto& countdown = static_cast<ChipFireCountDownGameElement&>(element);
         return savedMidNumber("badge", countdown.mCountsLeft) + savedMidNumber("steps", countdown.mStartSteps) +
                savedMidNumber("timer", countdown.mTimeLeft);
     }},
    {"ColorLaser",
     [](IGameElement& element) {
         const auto [first, last] = static_cast<ColorLaserGameElement&>(element).beamColumns();
         return savedMidNumber("beamFrom", first) + savedMidNumber("beamTo", last);
     }},
    {"MovingChipGameElement",
     [](IGameElement& element) {
         auto& moving = static_cast<MovingChipGameElement&>(element);
         return savedMidCells({moving.mChipCell}) + savedMidNumber("x", moving.mScenePosition.x) +
                savedMidNumber("y", moving.mScenePosition.y);
     }},
    // The kinds without a goal: the moves and the time a limit shows, the cover's blocks taken down,
    // the display of the others' progress.
    {"ActionsCounterGameElement",
     [](IGameElement& element) { return savedMidNumber("moves", static_cast<ActionsCounterGameElement&>(element).mActionsCount); }},
    {"TimeCounterGameElement",
     [](IGameElement& element) { return savedMidNumber("time", static_cast<TimeCounterGameElement&>(element).mTime); }},
    {"GamefieldFiller",
     [](IGameElement& element) {
         std::string text;
         for (const SceneZoneCell& block : static_cast<GamefieldFiller&>(element).mBlocksList)
             text += block.mDestroy ? "down\n" : "up\n";
         return text;
     }},
    {"AdditionProgressiveSceneGameElement",
     [](IGameElement& element) {
         const ProgressiveScene* shown = static_cast<AdditionProgressiveSceneGameElement&>(element).mProgressiveScene.get();
         return savedMidNumber("shown", shown ? shown->mTargetValue : -1.0f);
     }},
    {"HiddenObjectGameElement",
     [](IGameElement& element) {
         auto& hidden = static_cast<HiddenObjectGameElement&>(element);
         const bool playing = hidden.mAppearingNode && hidden.mAppearingNode->isPlaying();
         return savedMidNumber("appearing", playing ? hidden.mAppearingNode->getMaxCurrentTime() : -1.0);
     }},
};

// How much of the arrangement stands at its goal, for the kinds whose progress only says whether
// it is solved.
using SavedMidShare = float (*)(IGameElement&);
float savedMidShareOf(std::size_t right, std::size_t all) { return all == 0 ? 1.0f : float(right) / float(all); }
float savedMidPiecesHome(IGameElement& element)
{
    const auto& pieces = static_cast<PuzzleGameElement&>(element).mPieces;
    return savedMidShareOf(std::size_t(std::count_if(pieces.begin(), pieces.end(), [](const auto& piece) { return piece->node.atHome(); })),
                           pieces.size());
}
const std::map<std::string, SavedMidShare> kSavedMidShare = {
    {"ColorPuzzleGameElement",
     [](IGameElement& element) {
         const auto& zones = static_cast<ColorPuzzleGameElement&>(element).mZones;
         return savedMidShareOf(std::size_t(std::count_if(zones.begin(), zones.end(), [](const auto& zone) { return zone.group == zone.cgroup; })),
                                zones.size());
     }},
    {"CircleImages",
     [](IGameElement& element) {
         auto& rings = static_cast<CircleImages&>(element);
         std::size_t right = 0;
         for (std::size_t i = 0; i < rings.mPositionIds.size(); ++i) {
             // A line stands right a whole turn less its position's steps on.
             const int steps = rings.mPositionIds[i] * rings.mPositionFactor;
             right += rings.mFramesPerTurn - rings.mLines[i].frame == (steps == 0 ? rings.mFramesPerTurn : steps);
         }
         return savedMidShareOf(right, rings.mPositionIds.size());
     }},
    {"PuzzleGameElement", &savedMidPiecesHome},
    {"PuzzleTwoGameElement", &savedMidPiecesHome},
    {"PairesGameElement",
     [](IGameElement& element) {
         const auto& pictures = static_cast<PairesGameElement&>(element).mPieces;
         return savedMidShareOf(std::size_t(std::count_if(pictures.begin(), pictures.end(), [](const auto& picture) { return picture->matched; })),
                                pictures.size());
     }},
    {"ZoneCircleGameElement",
     [](IGameElement& element) {
         // How near the picture stands to its right step, round the turn either way.
         auto& turning = static_cast<ZoneCircleGameElement&>(element);
         if (turning.mMaxFrame < 1)
             return 1.0f;
         const int off = std::abs(turning.mCurrentFrame - turning.mCorrectFrame) % turning.mMaxFrame;
         return 1.0f - float(std::min(off, turning.mMaxFrame - off)) / float(turning.mMaxFrame);
     }},
    {"CirclePuzzle",
     [](IGameElement& element) {
         const auto& circles = static_cast<CirclePuzzleGameElement&>(element).mCirclesList;
         return savedMidShareOf(std::size_t(std::count_if(circles.begin(), circles.end(), [](const auto& circle) {
                                    return circle->mCurrentFrame == circle->mCorrectFrame;
                                })),
                                circles.size());
     }},
    {"CrossGameElement",
     [](IGameElement& element) {
         const auto& cross = static_cast<CrossGameElement&>(element);
         return savedMidShareOf(std::size_t(std::count_if(cross.mGoalCells.begin(), cross.mGoalCells.end(), [&](const auto& cell) {
                                    return std::find(cross.mMarkedCells.begin(), cross.mMarkedCells.end(), cell) != cross.mMarkedCells.end();
                                })),
                                cross.mGoalCells.size());
     }},
    {"PathGameElement",
     [](IGameElement& element) {
         std::size_t open = 0, all = 0;
         for (const PathGameElement::TargetZone& target : static_cast<PathGameElement&>(element).mTargetsList) {
             all += target.mSteps.size();
             open += target.mCompleted ? target.mSteps.size() : std::min(target.mHitCells.size(), target.mSteps.size());
         }
         return savedMidShareOf(open, all);
     }},
    {"PathTwoGameElement",
     [](IGameElement& element) {
         // How far each path's front has come from its start toward its end, in steps.
         const auto& paths = static_cast<PathTwoGameElement&>(element).mPathList;
         if (paths.empty())
             return 1.0f;
         const auto steps = [](VX::Vector2<int> a, VX::Vector2<int> b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); };
         float sum = 0.0f;
         for (const PathTwoGameElement::Path& path : paths) {
             float best = 0.0f;
             for (const VX::Vector2<int>& front : path.mLastCells)
                 if (const int done = steps(path.mBegin, front); done > 0)
                     best = std::max(best, float(done) / float(done + steps(front, path.mEnd)));
             sum += path.mCompleted ? 1.0f : best;
         }
         return sum / float(paths.size());
     }},
    {"DingDongGameElement",
     [](IGameElement& element) {
         // Each line's steps taken and the lit parts of the step under way.
         const auto& dingDong = static_cast<DingDongGameElement&>(element);
         float sum = 0.0f;
         for (const DingDongGameElement::Line* line : {dingDong.mDing.get(), dingDong.mDong.get()}) {
             if (!line || line->done() || line->mStepsCount < 1) {
                 sum += 1.0f;
                 continue;
             }
             const auto lit = std::count(line->mFilledClusters.begin(), line->mFilledClusters.end(), true);
             sum += std::min(1.0f, (float(line->mCurrentStep) + float(lit) / float(DingDongGameElement::kParts)) /
                                       float(line->mStepsCount));
         }
         return sum / 2.0f;
     }},
    {"SpiderGameElement",
     [](IGameElement& element) {
         // The highest living spider's climb from the row it appears on to the top row.
         constexpr float kFrom = SpiderGameElement::kSpawnRow + 0.5f, kTo = 1.5f;
         float climbed = 0.0f;
         for (const SpiderGameElement::Spider& spider : static_cast<SpiderGameElement&>(element).mSpiders)
             if (!spider.dead)
                 climbed = std::max(climbed, std::clamp((kFrom - spider.y) / (kFrom - kTo), 0.0f, 1.0f));
         return climbed;
     }},
    {"BurningChipsTrainingGameElement",
     [](IGameElement& element) {
         using Training = BurningChipsTrainingGameElement;
         switch (static_cast<Training&>(element).mStage) {
         case Training::kFirstSwap: return 0.0f;
         case Training::kSecondSwap: return 0.5f;
         case Training::kFireLaunch: return 0.75f;
         default: return 1.0f;
         }
     }},
    {"MovingChipGameElement",
     [](IGameElement& element) {
         // How far along its road the chip stands.
         const auto& moving = static_cast<MovingChipGameElement&>(element);
         for (std::size_t i = 0; i < moving.mRoadCells.size(); ++i)
             if (moving.mRoadCells[i].cell == moving.mChipCell)
                 return moving.mRoadCells.size() < 2 ? 1.0f : float(i) / float(moving.mRoadCells.size() - 1);
         return 0.0f;
     }},
    {"PutChipCounter",
     [](IGameElement& element) {
         // The count, then the chip it puts.
         const auto& queue = static_cast<PutChipCounter&>(element);
         const float current = queue.getCurrent() ? queue.getCurrent()->getProgress() : 0.0f;
         return queue.getEntries().empty() ? 1.0f : (float(queue.getCurrentIndex()) + current) / float(queue.getEntries().size());
     }},
    // The endless games report no progress: their gauges show how far each has come.
    {"UnlimitedTetris",
     [](IGameElement& element) {
         const auto& gauge = static_cast<UnlimitedTetris&>(element).mGauge;
         return gauge ? gauge->mValue : 0.0f;
     }},
    {"UnlimitedTetrisTwo",
     [](IGameElement& element) {
         const auto& gauge = static_cast<UnlimitedTetrisTwo&>(element).mGlassGauge;
         return gauge ? gauge->mValue : 0.0f;
     }},
    {"UnlimitedZumaQueue",
     [](IGameElement& element) {
         const auto& queue = static_cast<UnlimitedZumaQueue&>(element);
         return queue.mTimerMax > 0.0f ? std::clamp(queue.mFlaskTime / queue.mTimerMax, 0.0f, 1.0f) : 0.0f;
     }},
    {"UnlimitedFireArray",
     [](IGameElement& element) {
         // The firefly nearest to being caught.
         float caught = 0.0f;
         for (const auto& fire : static_cast<UnlimitedFireArray&>(element).mFlock.mFireOnChipList)
             if (fire->mActive && fire->mMaxHits > 0)
                 caught = std::max(caught, 1.0f - float(fire->mHits) / float(fire->mMaxHits));
         return caught;
     }},
    {"RotationGameElement",
     [](IGameElement& element) {
         std::size_t right = 0, all = 0;
         for (const auto& path : static_cast<RotationGameElement&>(element).mPaths)
             if (path)
                 for (const RotationGameElement::RotationPoint* place : path->places) {
                     ++all;
                     right += place->item->group == -1 || place->item->group == path->group;
                 }
         return savedMidShareOf(right, all);
     }},
};

// Kinds whose goal is a count run down to nothing: what is left of it. Such a kind stands part
// way while some but not all of what it started the level with is left.
using SavedMidLeft = double (*)(IGameElement&);
const std::map<std::string, SavedMidLeft> kSavedMidLeft = {
    {"ChipFireCountDownGameElement",
     [](IGameElement& element) { return double(static_cast<ChipFireCountDownGameElement&>(element).mStartSteps); }},
};

// Factory rows with no progress and no state of their own that play changes, with why: no level
// can save them part way. One comes off the list once the script reaches it.
const std::map<std::string, std::string> kSavedMidNotReached = {
    {"CellReserver", "nothing of its own changes: its cells are closed from the level's load on, in the field's save, and its "
                     "plates stand still and fade with the field"},
};

// The progress of kinds that save what is in flight as arrived, with what is in flight counted:
// the unsaved game reaches it as the flight lands.
using SavedMidCarriedProgress = float (*)(IGameElement&);
const std::map<std::string, SavedMidCarriedProgress> kSavedMidCarriedProgress = {
    {"RotorGameElement",
     [](IGameElement& element) {
         auto& rotor = static_cast<RotorGameElement&>(element);
         const std::array<double, 4> carried = savedMidRotorCarried(rotor);
         double sum = 0.0;
         for (std::size_t i = 0; i < carried.size(); ++i)
         {
             const double target = rotor.mClusters[i].mTargetChipsCount;
             sum += target == 0.0 ? 1.0 : carried[i] / target;
         }
         return float(0.02 + 0.25 * sum);
     }},
    {"BossCrystalGameElement",
     [](IGameElement& element) {
         auto& boss = static_cast<BossCrystalGameElement&>(element);
         if (boss.mCrystalHitsNeeded <= 0)
             return boss.getProgress();
         int hits = boss.mCrystalHits;
         for (const BossCrystalGameElement::HitEffect* hit : boss.mActiveHits)
             if (!hit->arrived && !boss.mCompleted && boss.mFogProgress &&
                 boss.mFogProgress->mValue > BossCrystalGameElement::kCrystalFromFog)
                 ++hits;
         return std::min(1.0f, float(hits) / float(boss.mCrystalHitsNeeded));
     }},
};

// Factory rows that no level places, with the reason.
const std::map<std::string, std::string> kPlacedByNoLevel = {};

// What a kind showed at the moments it was saved: its progress strictly between 0 and 1, and a
// state of its own other than the one it started the level with.
struct SavedMidReach
{
    bool midway = false;
    bool changed = false;
};

// What the compared game shows at a moment: per element its type, progress and saved members;
// the chips, the cells, the points, the moves and the level's end.
struct SavedMidSnapshot
{
    std::vector<std::string> types;
    std::vector<std::string> rows; // the factory row each was made by, as the level names it
    std::vector<float> progress;
    std::vector<std::string> members;
    std::vector<std::string> drawn; // kSavedMidDrawn's, empty for the other kinds
    std::vector<float> standing;    // kSavedMidShare's, the progress for the other kinds
    std::vector<double> left;       // kSavedMidLeft's, 0 for the other kinds
    std::vector<bool> ownGoal;      // whether it holds a goal of its own
    std::vector<bool> inPlay;       // active
    std::string chips;
    std::string cells;
    std::string combo; // the combo's progress and the fire, the comets' load counted in
    std::uint32_t points = 0;
    std::uint32_t moves = 0; // made since the save (the field counts again from a load)
    bool failed = false;
    bool completed = false;
};

// The save texts `a` and `b` are equal but for numbers within a frame's worth of each other
// (a timer's 1/60 s, or as much in a thousandth of the value); else the first line that differs.
std::string firstSavedDifference(const std::string& a, const std::string& b,
                                 const std::vector<std::string>& restarting = {})
{
    std::istringstream left(a), right(b);
    std::string la, lb;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(left, la));
        const bool moreB = static_cast<bool>(std::getline(right, lb));
        if (!moreA && !moreB)
            return {};
        if (moreA != moreB)
            return "saved: " + (moreA ? la : std::string("(end)")) + "\nloaded: " + (moreB ? lb : std::string("(end)"));
        if (la == lb || std::any_of(restarting.begin(), restarting.end(), [&](const std::string& member) {
                return la.find("<" + member + " ") != std::string::npos && lb.find("<" + member + " ") != std::string::npos;
            }))
            continue;
        // Numbers in quotes compared with a tolerance, everything else exactly.
        std::size_t i = 0, j = 0;
        bool same = true;
        while (same && (i < la.size() || j < lb.size())) {
            const char* pa = la.c_str() + i;
            const char* pb = lb.c_str() + j;
            char* ea = nullptr;
            char* eb = nullptr;
            const bool numA = i < la.size() && i > 0 && la[i - 1] == '"' && (std::isdigit(la[i]) || la[i] == '-');
            const bool numB = j < lb.size() && j > 0 && lb[j - 1] == '"' && (std::isdigit(lb[j]) || lb[j] == '-');
            if (numA && numB) {
                const double va = std::strtod(pa, &ea);
                const double vb = std::strtod(pb, &eb);
                if (std::fabs(va - vb) > std::max(1.0 / 60.0 + 1e-6, 1e-3 * std::max(std::fabs(va), std::fabs(vb))))
                    same = false;
                i = std::size_t(ea - la.c_str());
                j = std::size_t(eb - lb.c_str());
                continue;
            }
            if (i >= la.size() || j >= lb.size() || la[i] != lb[j])
                same = false;
            ++i;
            ++j;
        }
        if (!same)
            return "saved: " + la + "\nloaded: " + lb;
    }
}

// The plain player's script: per move, the seconds after the swap at which the game is saved
// (0: not saved; kSavedMidFirstBlow: 0.1 s after the frame in which the move first destroyed
// chips); every move runs 4 s. The moments fall mid-flight (comets, waves, falling chips), within
// the delayed releases and after the board settled; the second first blow is the one at which the
// rotor's comets and the bosses' hits are still on their way.
constexpr float kSavedMidFirstBlow = -1.0f;
constexpr float kSavedMidSwap = 0.12f;
const float kSavedMidMoments[] = {1.2f, kSavedMidFirstBlow, 2.5f, kSavedMidFirstBlow, 3.9f, 0.0f};
constexpr float kSavedMidMove = 4.0f;
// What another cascade may change of an element's progress.
constexpr float kSavedMidCascade = 0.15f;
// How far a channel of the drawn field may stray between the loaded game and the unsaved one.
constexpr int kSavedMidDrawnTolerance = 3;
// The moves each loaded save plays on to. The sanitizer build plays on to the end of the move it
// was saved in: it looks for faults in the load and the play right after it, which the later moves
// reach no differently from the unsaved game; the verdict on the level's outcome is the plain build's.
#ifdef VX_TEST_ASAN
constexpr std::size_t kSavedMidMovesAfterLoad = 1;
#else
constexpr std::size_t kSavedMidMovesAfterLoad = std::size(kSavedMidMoments);
#endif

class SavedMidLevel : public puzzle_test::PuzzleMoves<field_object_test::FieldObjectLevel>,
                      public testing::WithParamInterface<std::string>
{
protected:
    // The level's scripts run on the quest's Lua state, on the back scene of the game played.
    SavedMidLevel()
    {
        mQuest.scripts = &mScripts;
        LuaIntegration::setHost(&mQuest);
    }
    ~SavedMidLevel() override { LuaIntegration::setHost(nullptr); }
    void TearDown() override
    {
        mode.reset(); // the elements hand their effects back first
        mParticles.reset();
        field_object_test::FieldObjectLevel::TearDown();
    }
    VX::ObjectFactory mFactory;
    std::unique_ptr<VX::ParticleSystem> mParticles;
    GameLuaState mScripts;
    quest_test::FakeQuest mQuest;

    static pugi::xml_document levelFile(const std::string& level)
    {
        pugi::xml_document document;
        const std::string path = VX::FileSystem::getSingleton()->getFilePath("default", level);
        EXPECT_TRUE(!path.empty() && document.load_file((goal_test::kMedia + path.substr(1)).c_str())) << level;
        return document;
    }
    static std::set<std::string> kindsOf(const std::string& level)
    {
        std::set<std::string> kinds;
        const pugi::xml_document document = levelFile(level);
        for (pugi::xml_node element : document.child("GameField").child("GameElements").children("GameElement"))
            kinds.insert(element.attribute("type").value());
        return kinds;
    }
    // The shipped levels of the run: each the first to place one of the rows, in the levels' order.
    static std::vector<std::string> shippedLevels()
    {
        std::vector<std::string> levels;
        std::set<std::string> placed;
        std::vector<std::string> names = goal_test::goalLevelNames();
        for (const char* unlimited : {"unlimited_svetlyak_xml", "unlimited_queue_xml", "unlimited_lines_xml",
                                      "unlimited_timer_xml"})
            names.push_back(unlimited);
        for (const std::string& level : names) {
            bool first = false;
            for (const std::string& kind : kindsOf(level))
                first = placed.insert(kind).second || first;
            if (first)
                levels.push_back(level);
        }
        return levels;
    }
    // The level's back scene: the mode's for a shipped level, the one it needs for ours.
    void loadBack(const std::string& level)
    {
        mode.reset(); // before its background and its effects go
        backScene.reset();
        mParticles.reset();
        mQuest.scene = nullptr;
        for (const SavedMidOurLevel& ours : kSavedMidOurLevels)
            if (level == ours.level) {
                if (ours.effects)
                    mParticles = std::make_unique<VX::ParticleSystem>();
                if (ours.back) {
                    ASSERT_NO_FATAL_FAILURE(useBackScene(ours.back));
                }
                mQuest.scene = backScene.get();
                return;
            }
        ASSERT_TRUE(game_test::loadModeBackScene(level, backScene)) << level;
        mQuest.scene = backScene.get();
    }

    // `movesBefore`: the field's move count at the save.
    SavedMidSnapshot snapshot(std::uint32_t movesBefore) const
    {
        SavedMidSnapshot shot;
        for (const auto& element : elements()->elements()) {
            shot.types.push_back(element->getTypeName());
            shot.rows.push_back(element->typeText());
            const auto carried = kSavedMidCarriedProgress.find(shot.types.back());
            shot.progress.push_back(carried == kSavedMidCarriedProgress.end() ? element->getProgress() : carried->second(*element));
            SaveGameOutputSerializer out;
            out.appendRoot();
            out.saveObject("element", *element);
            shot.members.push_back(out.printText());
            const auto drawn = kSavedMidDrawn.find(shot.types.back());
            shot.drawn.push_back(drawn == kSavedMidDrawn.end() ? std::string() : drawn->second(*element));
            const auto share = kSavedMidShare.find(shot.types.back());
            shot.standing.push_back(share == kSavedMidShare.end() ? shot.progress.back() : share->second(*element));
            const auto left = kSavedMidLeft.find(shot.types.back());
            shot.left.push_back(left == kSavedMidLeft.end() ? 0.0 : left->second(*element));
            shot.ownGoal.push_back(element->holdsGoal());
            shot.inPlay.push_back(element->mActive);
        }
        {
            // As a set: the pool hands out its chips in another order after a load.
            std::vector<ChipDef> chips;
            field->collectChipDefs(chips);
            std::vector<std::string> texts;
            for (ChipDef& chip : chips) {
                SaveGameOutputSerializer out;
                out.appendRoot();
                out.saveObject("chip", chip);
                texts.push_back(out.printText());
            }
            std::sort(texts.begin(), texts.end());
            for (const std::string& text : texts)
                shot.chips += text;
        }
        {
            SaveGameOutputSerializer out;
            out.appendRoot();
            const GameFieldProperties& grid = *field->mGameFieldProperties;
            out.saveEntries("cells", grid.getCellCount(), [&](std::size_t i, const std::string& entry) {
                out.saveObject(entry.c_str(), grid.cellAt(i));
            });
            shot.cells = out.printText();
        }
        {
            const ComboSystem& combo = *field->mFieldController->mComboSystem;
            double fire = combo.mProgress ? combo.mProgress->mTargetValue : 0.0;
            for (const FireBonusRibbon* comet : combo.mActiveComets)
                fire += comet->mDelivered ? 0.0 : comet->mFireAmount;
            shot.combo = savedMidNumber("level", combo.mComboLevel) + savedMidNumber("warmUps", combo.mBeforeComboCounter) +
                         savedMidNumber("timer", combo.mComboTimer) + savedMidNumber("rush", combo.mRushTimer) +
                         savedMidNumber("fire", fire) + savedMidNumber("stage", combo.mFireStage) +
                         savedMidNumber("launched", combo.mLaunched);
        }
        shot.points = field->mGamePoints;
        shot.moves = field->mFieldController->mMoveCounter - movesBefore;
        shot.failed = mode->mLevelFailed;
        shot.completed = field->isLevelCompleted();
        return shot;
    }

    // The save the mode writes, with the back scene's state as the quest keeps it beside it.
    struct Saved
    {
        std::string extension;
        std::string back;
    };
    Saved saveAsTheMode()
    {
        Saved saved;
        SaveGameOutputSerializer out;
        out.appendRoot();
        out.saveObject("mGamefieldExtension", *mode);
        saved.extension = out.printText();
        if (backScene) {
            SaveGameOutputSerializer scene;
            scene.appendRoot();
            ScenenodeSaveData current(backScene.get());
            scene.saveObject("mBackSceneCurrent", current);
            saved.back = scene.printText();
        }
        return saved;
    }
    // The level started again as the quest continues one, the save loaded into it; the field shown
    // at once unless `appearing`.
    void loadIntoTheLevelStartedAgain(const std::string& level, const Saved& saved, bool appearing = false,
                                      const std::function<void()>& beforeTheLoad = {})
    {
        ASSERT_NO_FATAL_FAILURE(loadBack(level));
        if (backScene && !saved.back.empty()) {
            SaveGameInputSerializer in;
            ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved.back), "back.dat"), 0);
            ScenenodeSaveData current;
            in.loadObject("mBackSceneCurrent", current);
            backScene->stopMarkers(true, false);
            current.restore(backScene.get());
        }
        ASSERT_NO_FATAL_FAILURE(start(level, false));
        if (beforeTheLoad)
            beforeTheLoad();
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved.extension), "level.dat"), 0);
        ASSERT_EQ(in.loadObject("mGamefieldExtension", *mode), 0);
        if (appearing)
            return;
        // The quest shows a continued field at once; its chips wait for the fade-in, which here
        // takes no time, so that both games run frame for frame.
        mode->mGamefieldAlpha = 1.0f;
        field->mAppearancePhase = 3;
        field->mGameFieldRenderer->mFadeValue = field->mGameFieldRenderer->mFadeTarget = 1.0f;
    }
    // The swap of move `index` and the seconds after it up to its moment (all 4 when it has
    // none); a level that has ended only runs on.
    void swapOf(std::size_t index)
    {
        mStep = std::uint32_t(index);
        mFrameOfStep = 0;
        const float moment = kSavedMidMoments[index];
        // The first blow is looked for once the swap has gone through and counted (0.1 s).
        const float until = moment > 0.0f ? moment : moment == kSavedMidFirstBlow ? kSavedMidSwap : kSavedMidMove;
        const std::set<const Chip*> before = liveChips();
        if (mode->mLevelFailed || field->isLevelCompleted())
            run(until);
        else if (!scriptedMove(until)) {
            ASSERT_NO_FATAL_FAILURE(plainMove(until));
        }
        mMomentAt[index] = until;
        if (moment == kSavedMidFirstBlow)
            mMomentAt[index] = until + runToFirstBlow(before);
    }
    // The memory pairs and the cell puzzle take the player who knows their pictures: the plain
    // player's moves open and select at random and bring no pair or piece home within the script.
    // The bolts take a player who aims at their heads where a line reaches one: the plain
    // player's lines hardly ever take a chip off a head, nor bring a destroyer's marked chip down to it.
    bool scriptedMove(float settle)
    {
        for (const auto& element : elements()->elements()) {
            const std::string type = element->getTypeName();
            if (type == "PairesGameElement")
                return puzzle_test::step(*this, static_cast<PairesGameElement&>(*element), settle);
            if (type == "PuzzleGameElement")
                return puzzle_test::step(*this, static_cast<PuzzleGameElement&>(*element), settle);
            // The destroyer's marked chips are brought down toward its zone: lines under one lower
            // it, a swap down moves it.
            if (type == "ChipDestroyerGameElement") {
                const auto& destroyer = static_cast<ChipDestroyerGameElement&>(*element);
                std::vector<field_object_test::Cell2> marked;
                for (int x = 0; x < field->gridWidth; ++x)
                    for (int y = 1; y <= field->gridHeight; ++y)
                        if (const Cell* cell = field->getCell(x, y); cell && cell->chip &&
                                                                      chipMatchesBehaviorIds(destroyer.mBehaviorIds, cell->chip))
                            marked.push_back({x, y});
                const auto lowers = [&](const field_object_test::Swap& swap) {
                    int rating = 0;
                    for (const field_object_test::Cell2& chip : marked) {
                        rating += int(std::count_if(swap.lines.begin(), swap.lines.end(), [&](const field_object_test::Cell2& at) {
                            return at.x == chip.x && at.y > chip.y;
                        }));
                        if (swap.first == chip && swap.second.y > chip.y)
                            rating += 2;
                    }
                    return rating;
                };
                if (field_object_test::AimedSwap(*field)(lowers)) {
                    run(settle);
                    return true;
                }
            }
            if (type == "BoltGameElement" && element->getProgress() < 1.0f) {
                const auto& heads = static_cast<BoltGameElement&>(*element).mZonesList;
                const auto onHead = [&](const field_object_test::Cell2& cell) {
                    return std::any_of(heads.begin(), heads.end(), [&](const ZoneCell& head) { return head.mCell == cell; });
                };
                if (!field_object_test::AimedSwap(*field)(field_object_test::linesHolding(onHead)))
                    return false;
                run(settle);
                return true;
            }
        }
        return false;
    }
    std::set<const Chip*> liveChips() const
    {
        std::set<const Chip*> chips;
        for (const auto& chip : field->workingGrid()->mChips)
            if (chip && !chip->mDestroyed)
                chips.insert(chip.get());
        return chips;
    }
    // Frames until a chip of `before` has been destroyed (at most most of a move), then 0.1 s on;
    // the seconds run.
    float runToFirstBlow(const std::set<const Chip*>& before)
    {
        constexpr float kFrameSeconds = 1.0f / 60.0f;
        const auto blown = [&] {
            const std::set<const Chip*> now = liveChips();
            return std::any_of(before.begin(), before.end(), [&](const Chip* chip) { return !now.count(chip); });
        };
        float ran = 0.0f;
        while (!blown() && ran < kSavedMidMove - 0.5f) {
            frame();
            ran += kFrameSeconds;
        }
        run(0.1f);
        return ran + 0.1f;
    }
    // The rest of move `index` after its moment.
    void restOf(std::size_t index)
    {
        if (kSavedMidMoments[index] != 0.0f)
            run(kSavedMidMove - mMomentAt[index]);
    }
    // The seconds into each move at which its moment fell in the game played last.
    std::array<float, std::size(kSavedMidMoments)> mMomentAt{};

    // How much of two games must agree. Just loaded: everything. At the end of the move that was
    // saved: every element's progress within kSavedMidCascade, and the level's end: the chips
    // falling then may cascade otherwise after a load, which moves a chip goal by a little, never
    // back to where it started. After later moves: the level's end and the moves.
    enum class Agreement { Everything, Progress, Outcome };

    static std::vector<std::string> restartingMembers(const std::string& type)
    {
        std::vector<std::string> members;
        for (const SavedMidRestart& restart : kRestartsOnLoad)
            if (type == restart.type)
                members.push_back(restart.member);
        return members;
    }
    // Where `loaded` differs from `kept`; empty when equal.
    static std::string differences(const SavedMidSnapshot& kept, const SavedMidSnapshot& loaded, Agreement agreement)
    {
        std::string found;
        if (kept.types != loaded.types)
            return "the elements differ in number or order";
        for (std::size_t i = 0; i < kept.types.size() && agreement != Agreement::Outcome; ++i) {
            std::string what;
            const float tolerance = agreement == Agreement::Everything ? 1e-3f : kSavedMidCascade;
            if (std::fabs(kept.progress[i] - loaded.progress[i]) > tolerance)
                what = "progress " + std::to_string(kept.progress[i]) + " became " + std::to_string(loaded.progress[i]) +
                       "\n" + firstSavedDifference(kept.members[i], loaded.members[i]);
            else if (agreement == Agreement::Everything)
                what = firstSavedDifference(kept.members[i], loaded.members[i], restartingMembers(kept.types[i]));
            if (what.empty() && agreement == Agreement::Everything)
                if (const std::string drawn = firstSavedDifference(kept.drawn[i], loaded.drawn[i]); !drawn.empty())
                    what = "draws from " + drawn;
            // A kind's share of its own and what is left of its count are the player's arrangement too.
            if (what.empty() && agreement == Agreement::Everything &&
                (std::fabs(kept.standing[i] - loaded.standing[i]) > 1e-3f || kept.left[i] != loaded.left[i]))
                what = "stands " + std::to_string(kept.standing[i]) + " (" + std::to_string(kept.left[i]) + " left), became " +
                       std::to_string(loaded.standing[i]) + " (" + std::to_string(loaded.left[i]) + " left)";
            if (!what.empty())
                found += kept.types[i] + ": " + what + "\n";
        }
        if (agreement == Agreement::Everything) {
            if (const std::string chips = firstSavedDifference(kept.chips, loaded.chips); !chips.empty())
                found += "chips: " + chips + "\n";
            if (const std::string cells = firstSavedDifference(kept.cells, loaded.cells); !cells.empty())
                found += "cells: " + cells + "\n";
            if (const std::string combo = firstSavedDifference(kept.combo, loaded.combo); !combo.empty())
                found += "combo: " + combo + "\n";
        }
        if (agreement == Agreement::Everything && kept.points != loaded.points)
            found += "points " + std::to_string(kept.points) + " became " + std::to_string(loaded.points) + "\n";
        if (agreement == Agreement::Outcome && kept.moves != loaded.moves)
            found += "moves " + std::to_string(kept.moves) + " became " + std::to_string(loaded.moves) + "\n";
        if (kept.failed != loaded.failed || kept.completed != loaded.completed)
            found += "the level's end differs\n";
        return found;
    }

    // Every frame of a step draws from its own seed in both games: a save keeps no random state
    // (a game reseeds from the clock at every chip it makes), so both games start each frame alike,
    // and what the field draws for its looks after a load does not shift the chips of later frames.
    std::uint32_t mStep = 0;
    std::uint32_t mFrameOfStep = 0;
    void seedEachFrame()
    {
        beforeEachFrame = [this] {
            FieldRandom::useFixedSeed(100000u * (mStep + 1) + mFrameOfStep++);
            if (mLockTrace)
                mLockTrace->push_back(lockedCells());
        };
    }
    // The cells no click takes now: a lock that lifts a frame early or late lets a swap through
    // in one game that the other refuses.
    std::string lockedCells() const
    {
        std::string locked;
        for (int x = 0; x < field->gridWidth; ++x)
            for (int y = 1; y <= field->gridHeight; ++y)
                if (const Cell* cell = field->getCell(x, y); cell && (!cell->mClickable || cell->mLocked))
                    locked += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return locked;
    }
    static std::string firstLockDifference(const std::vector<std::string>& kept, const std::vector<std::string>& loaded)
    {
        for (std::size_t frame = 0; frame < kept.size() && frame < loaded.size(); ++frame)
            if (kept[frame] != loaded[frame])
                return "locked cells " + std::to_string(frame) + " frames after the save:" + kept[frame] +
                       "\nbecame:" + loaded[frame] + "\n";
        return kept.size() == loaded.size() ? std::string() : "the rest of the move ran another number of frames\n";
    }
    std::vector<std::string>* mLockTrace = nullptr; // or null: no trace taken
    // Set by a fixture with a window: the field is drawn a frame after a save, in the loaded game
    // and in the unsaved one, and compared. Only the saves at which a row of the group first stood
    // part way after a change of its own are drawn and loaded: each row is drawn at one save.
    bool mDrawsTheField = false;
    // The drawn run compares the field just loaded only: how the loaded game plays on is the plain
    // run's, over the same saves.
    std::size_t movesAfterLoad() const { return mDrawsTheField ? 0 : kSavedMidMovesAfterLoad; }
    FieldFlashingLight& lightBand() const
    {
        for (FieldLight* light : field->mGameFieldRenderer->getLightList()->getLights())
            if (auto* band = dynamic_cast<FieldFlashingLight*>(light))
                return *band;
        throw std::logic_error("the field has no light band");
    }
    // The field's passes as the mode draws them, one frame on: the frame the loaded game first
    // shows. The rest of the move runs a frame longer in both games. What is in flight from chips
    // already destroyed is left out of the drawing in both games: the load drops it, and it holds
    // nothing of the player's. The points flying up are in the score already; the bursts where
    // the chips stood play over cells the save holds as they are.
    std::vector<std::uint32_t> drawnAfterAFrame()
    {
        frame();
        std::vector<GameFieldRenderer::ScoreText> points;
        std::vector<GameField::FieldEffect> bursts;
        points.swap(field->mGameFieldRenderer->mScoreTexts);
        bursts.swap(field->mFieldEffects);
        std::vector<std::uint32_t> drawn = drawnQuarter([&] {
            field->draw();
            field->drawMiddle();
            field->drawTop();
        });
        points.swap(field->mGameFieldRenderer->mScoreTexts);
        bursts.swap(field->mFieldEffects);
        return drawn;
    }

    // The unsaved game, saved at each moment as the mode would (a level that has ended is not
    // saved as one in progress): the saves, and what it shows at each moment and at the end of
    // each move from then on.
    static constexpr std::size_t kMoves = std::size(kSavedMidMoments);
    struct Moment
    {
        Saved saved;
        std::uint32_t moves = 0;      // the field's count at the save
        std::uint32_t frameOfStep = 0;
        float at = 0.0f; // seconds into the move
        std::vector<SavedMidSnapshot> shown; // at the save, then after each move
        std::vector<std::string> locks;      // each frame of the rest of the move
        std::vector<std::uint32_t> drawn;    // the field a frame after the save, when drawn
        bool reachesFirst = false;           // a row stands part way after a change here first in the run
        float bandTimer = 0.0f;              // the field's light band's clock at the save
    };
    using Moments = std::vector<std::optional<Moment>>;

    // A kind that greets the player on every load (its start phase from the start, the moves held)
    // greets in the unsaved game at the save too: each loaded game is held as long as its twin, and
    // anything else a load changes still shows.
    void greetAsALoadDoes()
    {
        for (const auto& element : elements()->elements())
            if (const auto* queue = dynamic_cast<const ZumaQueue*>(element.get()); queue && queue->greetsOnLoad())
                element->resume();
    }

    // Adds to `differing` what differs between the loaded games and the unsaved one, each with
    // when, and to `reached` what each kind showed at the moments it was saved.
    void playSavedAndUnsaved(const std::string& level, std::vector<std::string>& differing,
                             std::map<std::string, SavedMidReach>& reached)
    {
        SCOPED_TRACE(level);
        Moments moments;
        ASSERT_NO_FATAL_FAILURE(playUnsaved(level, moments, reached));
        ASSERT_NO_FATAL_FAILURE(loadEachSave(level, moments, differing));
    }

    // The unsaved game played over the script, saved at each moment: adds to `reached` what each
    // kind showed then. What the reach needs; the loads are playSavedAndUnsaved's.
    void playUnsaved(const std::string& level, Moments& moments, std::map<std::string, SavedMidReach>& reached)
    {
        moments.assign(kMoves, std::nullopt);
        ASSERT_NO_FATAL_FAILURE(loadBack(level));
        FieldRandom::useFixedSeed(20261216u);
        ASSERT_NO_FATAL_FAILURE(start(level));
        const SavedMidSnapshot started = snapshot(field->mFieldController->mMoveCounter);
        seedEachFrame();
        for (std::size_t i = 0; i < kMoves; ++i) {
            ASSERT_NO_FATAL_FAILURE(swapOf(i));
            if (kSavedMidMoments[i] != 0.0f && !mode->mLevelFailed && !field->isLevelCompleted()) {
                Moment& moment = moments[i].emplace();
                moment.saved = saveAsTheMode();
                moment.moves = field->mFieldController->mMoveCounter;
                moment.frameOfStep = mFrameOfStep;
                moment.at = mMomentAt[i];
                moment.shown.push_back(snapshot(moment.moves));
                moment.bandTimer = lightBand().mTimer;
                greetAsALoadDoes();
                const std::map<std::string, SavedMidReach> reachedBefore = reached;
                const SavedMidSnapshot& shot = moment.shown.back();
                for (std::size_t k = 0; k < shot.types.size() && shot.types == started.types; ++k) {
                    if (shot.rows[k].empty())
                        continue; // the test's own held goal
                    SavedMidReach& reach = reached[shot.rows[k]];
                    const bool changed = shot.members[k] != started.members[k] || shot.drawn[k] != started.drawn[k];
                    reach.midway = reach.midway || partWay(started, shot, k, changed);
                    reach.changed = reach.changed || changed;
                }
                const auto whole = [](const SavedMidReach& reach) { return reach.midway && reach.changed; };
                moment.reachesFirst = std::any_of(reached.begin(), reached.end(), [&](const auto& row) {
                    const auto before = reachedBefore.find(row.first);
                    return whole(row.second) && (before == reachedBefore.end() || !whole(before->second));
                });
            }
            if (mDrawsTheField && moments[i] && moments[i]->reachesFirst)
                moments[i]->drawn = drawnAfterAFrame();
            // The drawn run plays no further once every row of the level has been reached: it loads
            // its saves without playing on.
            if (mDrawsTheField && std::all_of(started.rows.begin(), started.rows.end(), [&](const std::string& row) {
                    return row.empty() || (reached.count(row) && reached.at(row).midway && reached.at(row).changed);
                }))
                break;
            mLockTrace = moments[i] ? &moments[i]->locks : nullptr;
            ASSERT_NO_FATAL_FAILURE(restOf(i));
            mLockTrace = nullptr;
            for (std::size_t from = 0; from <= i; ++from)
                if (moments[from])
                    moments[from]->shown.push_back(snapshot(moments[from]->moves));
        }
    }

    // Each save loaded and played on over the same script: adds to `differing` what differs from
    // the unsaved game.
    void loadEachSave(const std::string& level, const Moments& moments, std::vector<std::string>& differing)
    {
        for (std::size_t from = 0; from < kMoves; ++from) {
            // The drawn run loads only the saves at which a row first reached a state of its own.
            if (!moments[from] || (mDrawsTheField && moments[from]->drawn.empty()))
                continue;
            const Moment& moment = *moments[from];
            const std::string at = std::to_string(moment.at) + " s into move " + std::to_string(from + 1);
            SCOPED_TRACE("saved " + at);
            beforeEachFrame = {};
            ASSERT_NO_FATAL_FAILURE(loadIntoTheLevelStartedAgain(level, moment.saved));
            seedEachFrame();
            mStep = std::uint32_t(from);
            mFrameOfStep = moment.frameOfStep;
            mMomentAt[from] = moment.at;
            const std::uint32_t loadedMoves = field->mFieldController->mMoveCounter;
            std::string found = differences(moment.shown[0], snapshot(loadedMoves), Agreement::Everything);
            if (mDrawsTheField) {
                // The band of light that sweeps the board every few seconds keeps time from the
                // field's making and holds nothing of the player's: the loaded game's field is new.
                lightBand().mTimer = moment.bandTimer;
                const std::string out = std::string(VX_BINARY_DIR) + "/test-output/saved_mid_" + level + "_" + std::to_string(from + 1);
                const testing::AssertionResult same = VX::test::matchesImage(
                    "saved_mid_" + level, drawnAfterAFrame(), moment.drawn, 320, kSavedMidDrawnTolerance, out + ".png");
                if (!same) {
                    // Beside it, the unsaved game's.
                    VX::test::writeArgbPng(out + "_unsaved.png", moment.drawn, 320, 240);
                    found += std::string("drawn: ") + same.message() + "\n";
                }
            }
            std::string when = "just loaded";
            for (std::size_t i = from; i < std::min(kMoves, from + movesAfterLoad()) && found.empty(); ++i) {
                if (i > from) {
                    ASSERT_NO_FATAL_FAILURE(swapOf(i));
                    if (moments[i])
                        saveAsTheMode();
                }
                std::vector<std::string> locks;
                mLockTrace = i == from ? &locks : nullptr;
                ASSERT_NO_FATAL_FAILURE(restOf(i));
                mLockTrace = nullptr;
                found = differences(moment.shown[1 + i - from], snapshot(loadedMoves),
                                    i == from ? Agreement::Progress : Agreement::Outcome);
                if (i == from)
                    found += firstLockDifference(moment.locks, locks);
                when = "at the end of move " + std::to_string(i + 1);
            }
            if (!found.empty())
                differing.push_back(when + ", saved " + at + ":\n" + found);
        }
    }
    // Element `k` of `shot` stands part way to its goal: its progress (or share, or what is left of
    // its count) strictly between its start and its end. A kind without a goal of its own stands
    // part way when it is saved in play with a state of its own that changed: a limit that counted
    // some of its moves, a cover with some blocks taken down, a cloud blown aside.
    static bool partWay(const SavedMidSnapshot& started, const SavedMidSnapshot& shot, std::size_t k, bool changed)
    {
        if (!shot.ownGoal[k])
            return shot.inPlay[k] && changed;
        if (kSavedMidLeft.count(shot.types[k]))
            return shot.left[k] > 0.0 && shot.left[k] < started.left[k];
        return shot.standing[k] > 1e-4f && shot.standing[k] < 1.0f - 1e-4f;
    }
    // Each level of the group saved and loaded: a failure for each difference a listed row does
    // not excuse.
    void playEachLevelOf(const std::string& group);
    // A listed row excuses what its levels show.
    static bool excused(const std::string& level)
    {
        for (const std::string& kind : kindsOf(level))
            if (kLostOnLoad.count(kind))
                return true;
        return false;
    }

};

std::vector<std::string> savedMidLevelGroups()
{
    return {"ours_1", "ours_2", "ours_3", "quest", "puzzle_1_3", "puzzle_4", "puzzle_5_6", "unlimited"};
}

std::vector<std::string> savedMidLevelsOf(const std::string& group, const std::vector<std::string>& shipped)
{
    std::vector<std::string> levels;
    if (group.rfind("ours_", 0) == 0) {
        const int part = group.back() - '1';
        const std::size_t count = std::size(kSavedMidOurLevels);
        for (std::size_t i = count * std::size_t(part) / 3; i < count * std::size_t(part + 1) / 3; ++i)
            levels.push_back(kSavedMidOurLevels[i].level);
        return levels;
    }
    for (const std::string& level : shipped) {
        int stage = 0, number = 0;
        const bool puzzle = std::sscanf(level.c_str(), "level_puzzle_%d_%d_xml", &stage, &number) == 2;
        const bool wanted = group == "quest"        ? level.rfind("level_quest_", 0) == 0
                            : group == "unlimited"  ? level.rfind("unlimited_", 0) == 0
                            : group == "puzzle_1_3" ? puzzle && stage <= 3
                            : group == "puzzle_4"   ? puzzle && stage == 4
                                                    : puzzle && stage >= 5;
        if (wanted)
            levels.push_back(level);
    }
    return levels;
}

void SavedMidLevel::playEachLevelOf(const std::string& group)
{
    const std::vector<std::string> levels = savedMidLevelsOf(group, shippedLevels());
    ASSERT_FALSE(levels.empty());
    // VX_SAVED_MID_ONLY=a,b plays only the levels whose names hold a or b, to look into a few.
    const char* only = std::getenv("VX_SAVED_MID_ONLY");
    const auto wanted = [&](const std::string& level) {
        if (!only || !*only)
            return true;
        std::stringstream parts(only);
        for (std::string part; std::getline(parts, part, ',');)
            if (!part.empty() && level.find(part) != std::string::npos)
                return true;
        return false;
    };
    std::map<std::string, SavedMidReach> reached;
    for (const std::string& level : levels) {
        if (!wanted(level))
            continue;
        std::vector<std::string> differing;
        ASSERT_NO_FATAL_FAILURE(playSavedAndUnsaved(level, differing, reached));
        if (!excused(level))
            for (const std::string& what : differing)
                ADD_FAILURE() << level << ", " << what;
    }
}

TEST_P(SavedMidLevel, LoadsIntoTheLevelStartedAgainAsItWasAndPlaysOnTheSame)
{
    playEachLevelOf(GetParam());
}

// Every factory row is saved, on some level of the property test, part way to its goal and after
// a change of its own, or is listed: a row never tried so could lose what the player did with it
// unseen. The reach is the unsaved game's; whether the saves load back is the property test's.
TEST_F(SavedMidLevel, EveryFactoryRowIsSavedPartWayAndAfterAChangeOfItsOwn)
{
    std::map<std::string, SavedMidReach> reached;
    const std::vector<std::string> shipped = shippedLevels();
    for (const std::string& group : savedMidLevelGroups())
        for (const std::string& level : savedMidLevelsOf(group, shipped)) {
            SCOPED_TRACE(level);
            Moments moments;
            ASSERT_NO_FATAL_FAILURE(playUnsaved(level, moments, reached));
        }
    for (const GameElementType& row : gameElementTypes()) {
        const SavedMidReach reach = reached.count(row.type) ? reached.at(row.type) : SavedMidReach{};
        if (kSavedMidNotReached.count(row.type)) {
            EXPECT_FALSE(reach.changed && reach.midway)
                << row.type << " is saved part way and after a change of its own now: take it off kSavedMidNotReached";
            continue;
        }
        EXPECT_TRUE(reach.changed) << row.type << " was never saved after a change of its own";
        EXPECT_TRUE(reach.midway) << row.type << " was never saved with its goal part reached";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SavedMidLevel, testing::ValuesIn(savedMidLevelGroups()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The property test played in the game application over an off-screen window: what the player
// sees of each loaded game in its first frame is what the unsaved game shows a frame after the save.
class SavedMidLevelDrawn : public SavedMidLevel
{
protected:
    void SetUp() override
    {
        openGame();
        mDrawsTheField = true;
    }
    void TearDown() override
    {
        mode.reset();
        backScene.reset();
        closeGame();
    }
};

TEST_P(SavedMidLevelDrawn, LoadsIntoAFieldDrawnAsTheUnsavedOne)
{
    playEachLevelOf(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, SavedMidLevelDrawn, testing::ValuesIn(savedMidLevelGroups()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// A level saved 0.4 s into a cascade and loaded: once the field has appeared no cell is left open
// (a cell chips can fill that holds none and has none on its way to it).
TEST_F(SavedMidLevel, AFieldLoadedMidCascadeHasNoOpenCellOnceItHasAppeared)
{
    const auto openCells = [&] {
        std::string open;
        for (int x = 0; x < field->gridWidth; ++x)
            for (int y = 1; y <= field->gridHeight; ++y)
                if (const Cell* cell = field->getCell(x, y); cell && !cell->chip && !cell->empty && !cell->reserved)
                    open += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return open;
    };
    for (const char* level : {"level_goal_chips_xml", "level_goal_moves_xml", "level_zones_xml", "level_bombs_xml"}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(loadBack(level));
        FieldRandom::useFixedSeed(20261216u);
        ASSERT_NO_FATAL_FAILURE(start(level));
        const std::set<const Chip*> before = liveChips();
        ASSERT_NO_FATAL_FAILURE(plainMove(kSavedMidSwap));
        runToFirstBlow(before);
        run(0.3f);
        ASSERT_FALSE(openCells().empty()) << "no cell open 0.4 s into the cascade: nothing to load into";
        const Saved saved = saveAsTheMode();
        ASSERT_NO_FATAL_FAILURE(loadIntoTheLevelStartedAgain(level, saved, true));
        // The continued field appears as the quest shows it.
        for (int i = 0; i < 600 && field->mAppearancePhase != 3; ++i) {
            mode->mGamefieldAlpha = std::min(1.0f, mode->mGamefieldAlpha + 2.0f * goal_test::kFrame);
            frame();
        }
        ASSERT_EQ(field->mAppearancePhase, 3);
        EXPECT_EQ(openCells(), "");
    }
}

// A save from before the puzzle kinds kept the player's arrangement holds "mActive" alone for
// them: it loads, and the kind shows the deal the load made.
TEST_F(SavedMidLevel, AnOlderSaveOfAPuzzleKindShowsTheDealOfTheLoad)
{
    const struct
    {
        const char* level;
        const char* type;
        const char* member; // one of the members older saves lack
    } kOlder[] = {
        {"level_arcade_colour_zones_xml", "ColorPuzzleGameElement", "mZoneGroups"},
        {"level_arcade_circle_images_xml", "CircleImages", "mSlotImages"},
        {"level_puzzle_picture_xml", "PuzzleGameElement", "mPlaces"},
        {"level_puzzle_picture_colours_xml", "PuzzleTwoGameElement", "mPlaces"},
        {"level_puzzle_pairs_xml", "PairesGameElement", "mPlaces"},
        {"level_puzzle_turning_xml", "ZoneCircleGameElement", "mImage0"},
        {"level_puzzle_rotation_xml", "RotationGameElement", "mItemAt"},
    };
    const auto drawnBy = [&](const char* type) {
        for (const auto& element : elements()->elements())
            if (element->getTypeName() == type)
                return kSavedMidDrawn.at(type)(*element);
        return std::string("(not placed)");
    };
    for (const auto& older : kOlder) {
        SCOPED_TRACE(older.level);
        ASSERT_NO_FATAL_FAILURE(loadBack(older.level));
        ASSERT_NO_FATAL_FAILURE(start(older.level));
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(plainMove());
        Saved saved = saveAsTheMode();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(saved.extension.c_str()));
        const pugi::xpath_node_set records = document.select_nodes((std::string("//*[") + older.member + "]").c_str());
        ASSERT_EQ(records.size(), 1u);
        pugi::xml_node record = records.first().node();
        for (pugi::xml_node child = record.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (std::string(child.name()) != "mActive")
                record.remove_child(child);
            child = next;
        }
        std::ostringstream text;
        document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
        saved.extension = text.str();

        std::string dealt;
        // The load runs the elements' frame of no time (the field's relink): so does the deal shown.
        ASSERT_NO_FATAL_FAILURE(loadIntoTheLevelStartedAgain(older.level, saved, false, [&] {
            elements()->update(0.0f);
            dealt = drawnBy(older.type);
        }));
        EXPECT_EQ(drawnBy(older.type), dealt);
        for (const auto& element : elements()->elements()) {
            if (element->getTypeName() == older.type) {
                EXPECT_TRUE(element->mActive);
            }
        }
    }
}

// A row listed as still losing its state still does on a level that places it.
TEST_F(SavedMidLevel, EveryRowListedAsLosingItsStateStillDoes)
{
    std::vector<std::string> levels;
    for (const SavedMidOurLevel& level : kSavedMidOurLevels)
        levels.push_back(level.level);
    for (const std::string& level : shippedLevels())
        levels.push_back(level);
    for (const auto& [kind, lost] : kLostOnLoad) {
        bool differs = false;
        for (const std::string& level : levels) {
            if (differs || !kindsOf(level).count(kind))
                continue;
            std::vector<std::string> differing;
            std::map<std::string, SavedMidReach> reached;
            ASSERT_NO_FATAL_FAILURE(playSavedAndUnsaved(level, differing, reached));
            differs = !differing.empty();
        }
        EXPECT_TRUE(differs) << kind << " comes back whole: take it off kLostOnLoad";
    }
}

// Every row of the factory is played on a level of ours or a shipped one, or listed.
TEST_F(SavedMidLevel, EveryFactoryRowIsPlayedOrListed)
{
    std::set<std::string> ours, shipped;
    for (const SavedMidOurLevel& level : kSavedMidOurLevels)
        for (const std::string& kind : kindsOf(level.level))
            ours.insert(kind);
    for (const std::string& level : shippedLevels())
        for (const std::string& kind : kindsOf(level))
            shipped.insert(kind);
    for (const GameElementType& row : gameElementTypes()) {
        if (kPlacedByNoLevel.count(row.type)) {
            EXPECT_FALSE(ours.count(row.type) || shipped.count(row.type))
                << row.type << " is placed now: take it off kPlacedByNoLevel";
            continue;
        }
        EXPECT_TRUE(ours.count(row.type) || shipped.count(row.type)) << row.type << " is played on no level";
    }
    for (const SavedMidRestart& restart : kRestartsOnLoad)
        EXPECT_TRUE(ours.count(restart.type)) << restart.type << " is listed but played nowhere";
}

} // namespace
