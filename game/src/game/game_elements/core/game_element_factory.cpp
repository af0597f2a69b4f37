/*
 * Turns the type text of a level-file block into a new element object, through a constant table
 * that pairs each text with a function. For each "GameElement" block the manager's createElements
 * walks the table, stops at the first row whose text equals the block's type, and calls that row's
 * function with itself and its owner. The functions only construct; initFromXml reads the name and
 * parameters afterwards, and the manager then keeps or deletes the object. A block that matches no
 * row makes the manager refuse the level, so changing a text here shuts out levels that use the
 * old one.
 */
#include "game/game_elements/core/game_element_factory.h"

#include "game/game_elements/arcade/burning_chips_training.h"
#include "game/game_elements/arcade/chip_attacker_game_element.h"
#include "game/game_elements/arcade/chip_fire_game_element.h"
#include "game/game_elements/arcade/chips_zuma_queue.h"
#include "game/game_elements/arcade/circle_images.h"
#include "game/game_elements/arcade/circle_puzzle_game_element.h"
#include "game/game_elements/arcade/color_puzzle_game_element.h"
#include "game/game_elements/arcade/firefly_puzzle.h"
#include "game/game_elements/arcade/paires_game_element.h"
#include "game/game_elements/arcade/picture_puzzle.h"
#include "game/game_elements/arcade/puzzle_chip_paires.h"
#include "game/game_elements/arcade/rotation_game_element.h"
#include "game/game_elements/arcade/tetris_game_element.h"
#include "game/game_elements/arcade/tetris_two_game_element.h"
#include "game/game_elements/arcade/unlimited_fire_array.h"
#include "game/game_elements/arcade/unlimited_tetris.h"
#include "game/game_elements/arcade/unlimited_tetris_two.h"
#include "game/game_elements/arcade/unlimited_zuma_queue.h"
#include "game/game_elements/arcade/zone_circle_game_element.h"
#include "game/game_elements/field_objects/archeology_clusters.h"
#include "game/game_elements/field_objects/bolt_game_element.h"
#include "game/game_elements/field_objects/bomb_game_element.h"
#include "game/game_elements/field_objects/boss2_game_element.h"
#include "game/game_elements/field_objects/boss_crystal_game_element.h"
#include "game/game_elements/field_objects/cars_game_element.h"
#include "game/game_elements/field_objects/cell_reserver.h"
#include "game/game_elements/field_objects/chip_destroyer_game_element.h"
#include "game/game_elements/field_objects/clearing_page_game_element.h"
#include "game/game_elements/field_objects/closing_window_game_element.h"
#include "game/game_elements/field_objects/color_laser_game_element.h"
#include "game/game_elements/field_objects/cross_game_element.h"
#include "game/game_elements/field_objects/darkness_game_element.h"
#include "game/game_elements/field_objects/destroyable_zone.h"
#include "game/game_elements/field_objects/destroyable_zone_two.h"
#include "game/game_elements/field_objects/ding_dong_game_element.h"
#include "game/game_elements/field_objects/flurn_bank_game_element.h"
#include "game/game_elements/field_objects/gamefield_filler.h"
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/field_objects/hit_elements_game_element.h"
#include "game/game_elements/field_objects/locked_rope_game_element.h"
#include "game/game_elements/field_objects/moving_chip_game_element.h"
#include "game/game_elements/field_objects/path_game_element.h"
#include "game/game_elements/field_objects/path_two_game_element.h"
#include "game/game_elements/field_objects/pick_object.h"
#include "game/game_elements/field_objects/put_chip_counter.h"
#include "game/game_elements/field_objects/rotor_game_element.h"
#include "game/game_elements/field_objects/row_game_element.h"
#include "game/game_elements/field_objects/small_hidden_object_game_element.h"
#include "game/game_elements/field_objects/spider_game_element.h"
#include "game/game_elements/field_objects/vata_game_element.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/addition_progressive_scene_game_element.h"
#include "game/game_elements/goals/amulet_progress_bar_game_element.h"
#include "game/game_elements/goals/anim_chip_counter.h"
#include "game/game_elements/goals/behavior_counter.h"
#include "game/game_elements/goals/change_zone_progressive_scene_game_element.h"
#include "game/game_elements/goals/chip_pair_progress_game_element.h"
#include "game/game_elements/goals/chips_queue_progress.h"
#include "game/game_elements/goals/elements_progress.h"
#include "game/game_elements/goals/rising_flurn_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_elements/goals/script_runner_game_element.h"
#include "game/game_elements/goals/time_counter_game_element.h"

#include <array>

namespace {

// Each class named in the table gets its own instance of this function, whose address fits
// CreateGameElement. T must derive publicly from IGameElement and have a constructor callable with
// the manager and the owner; a class that breaks either rule fails to compile at its row. A class
// that needs a further argument cannot use this template and takes a function of its own, as
// createHitElements does.
template <class T>
IGameElement* create(GameElementsManager* manager, ElementHost* owner)
{
    // The caller owns the raw pointer: createElements deletes it when initFromXml answers false
    // and otherwise puts it into mElements. Until initFromXml has run, the base part has no type
    // text. A failed allocation throws instead of giving null, so a null element in createElements
    // means only that no row matched or that the row has no function.
    return new T(manager, owner);
}

// "HitElemets1".."3": one game element of one, two or three attackable elements.
template <int Count>
IGameElement* createHitElements(GameElementsManager* manager, ElementHost* owner)
{
    // The count is a template argument because CreateGameElement has room for the manager and the
    // owner only. The row "HitElemets2" points at createHitElements<2>, which passes 2 as the
    // third constructor argument. All three rows build the same class, so a search by class cannot
    // tell them apart; the type text that initFromXml stores still can.
    return new HitElementsGameElement(manager, owner, Count);
}

// In the order the level format lists them; the first twelve differ from their class names.
constexpr std::array<GameElementType, 68> kTypes = {{
    {"Scene Progressive Chip Counter", &create<SceneProgressiveChipCounter>},
    {"Pick Object", &create<PickObject>},
    {"Chip freezer", &create<ChipAttackerGameElement>},
    {"Put Chip Counter", &create<PutChipCounter>},
    {"Fire on Chip", &create<ChipFireGameElement>},
    {"HiddenObject", &create<HiddenObjectGameElement>},
    {"Fire on Chip Countdown", &create<ChipFireCountDownGameElement>},
    {"Laser", &create<ColorLaserGameElement>},
    {"HitElemets1", &createHitElements<1>},
    {"HitElemets2", &createHitElements<2>},
    {"HitElemets3", &createHitElements<3>},
    {"CirclePuzzle", &create<CirclePuzzleGameElement>},
    {"SpiderGameElement", &create<SpiderGameElement>},
    {"PuzzleGameElement", &create<PuzzleGameElement>},
    {"MovingChipGameElement", &create<MovingChipGameElement>},
    {"CarsGameElement", &create<CarsGameElement>},
    {"ColorPuzzleGameElement", &create<ColorPuzzleGameElement>},
    {"PathGameElement", &create<PathGameElement>},
    {"ActionsCounterGameElement", &create<ActionsCounterGameElement>},
    {"TimeCounterGameElement", &create<TimeCounterGameElement>},
    {"AnimChipCounter", &create<AnimChipCounter>},
    {"RisingFlurnGameElement", &create<RisingFlurnGameElement>},
    {"ChipsQueueProgress", &create<ChipsQueueProgress>},
    {"AmuletProgressBarGameElement", &create<AmuletProgressBarGameElement>},
    {"SmallHiddenObject", &create<SmallHiddenObjectGameElement>},
    {"FlurnBankGameElement", &create<FlurnBankGameElement>},
    {"ClosingWindowGameElement", &create<ClosingWindowGameElement>},
    {"ChipsZumaQueue", &create<ChipsZumaQueue>},
    {"ElementsProgress", &create<ElementsProgress>},
    {"RowGameElement", &create<RowGameElement>},
    {"DestroyableZone", &create<DestroyableZone>},
    {"GamefieldFiller", &create<GamefieldFiller>},
    {"BoltGameElement", &create<BoltGameElement>},
    {"PairesGameElement", &create<PairesGameElement>},
    {"BehaviorCounter", &create<BehaviorCounter>},
    {"CellReserver", &create<CellReserver>},
    {"DarknessGameElement", &create<DarknessGameElement>},
    {"BurningChipsTrainingGameElement", &create<BurningChipsTrainingGameElement>},
    {"ChipFireArray", &create<ChipFireArray>},
    {"ClearingPageGameElement", &create<ClearingPageGameElement>},
    {"LockedRopeGameElement", &create<LockedRopeGameElement>},
    {"DestroyableZoneTwo", &create<DestroyableZoneTwo>},
    {"DingDongGameElement", &create<DingDongGameElement>},
    {"TetrisGameElement", &create<TetrisGameElement>},
    {"ChipPairProgressGameElement", &create<ChipPairProgressGameElement>},
    {"SpecClusterArcheologyGameElement", &create<SpecClusterArcheologyGameElement>},
    {"RotorGameElement", &create<RotorGameElement>},
    {"PathTwoGameElement", &create<PathTwoGameElement>},
    {"ChangeZoneProgressiveSceneGameElement", &create<ChangeZoneProgressiveSceneGameElement>},
    {"AdditionProgressiveSceneGameElement", &create<AdditionProgressiveSceneGameElement>},
    {"BossCrystalGameElement", &create<BossCrystalGameElement>},
    {"TetrisTwoGameElement", &create<TetrisTwoGameElement>},
    {"ScriptRunnerGameElement", &create<ScriptRunnerGameElement>},
    {"CrossGameElement", &create<CrossGameElement>},
    {"VataGameElement", &create<VataGameElement>},
    {"BombGameElement", &create<BombGameElement>},
    {"RotationGameElement", &create<RotationGameElement>},
    {"UnlimitedFireArray", &create<UnlimitedFireArray>},
    {"UnlimitedZumaQueue", &create<UnlimitedZumaQueue>},
    {"UnlimitedTetris", &create<UnlimitedTetris>},
    {"ChipDestroyerGameElement", &create<ChipDestroyerGameElement>},
    {"ZoneCircleGameElement", &create<ZoneCircleGameElement>},
    {"PuzzleChipPaires", &create<PuzzleChipPaires>},
    {"PuzzleSvetlyak", &create<PuzzleSvetlyak>},
    {"Boss2GameElement", &create<Boss2GameElement>},
    {"PuzzleTwoGameElement", &create<PuzzleTwoGameElement>},
    {"UnlimitedTetrisTwo", &create<UnlimitedTetrisTwo>},
    {"CircleImages", &create<CircleImages>},
}};

} // namespace

// The result is a view, not a copy, and stays valid for the whole run because the table has static
// storage. The one-argument createElements passes it on to the overload that takes a span, which
// works the same way over another table of such rows.
std::span<const GameElementType> gameElementTypes()
{
    // The span takes its length from the array, so the declared 68 must equal the number of rows.
    // A row too many does not compile, but a row too few does: with 67 rows the last entry would
    // hold two null pointers, and createElements would compare a block's type with a null text
    // whenever no earlier row matched. Adding or removing a type therefore means changing the
    // number as well.
    return kTypes;
}
