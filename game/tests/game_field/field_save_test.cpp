// A running field written into a save game and read back onto a fresh field of the same level:
// it plays on as the original does, the combo's progress and a swap under way come back and go on,
// saving leaves the running game as it was, a destruction in progress is never saved half done,
// a chip's light shines on as it stood, and a damaged save loads nothing that could not stand on
// the level.
#include "field_fixture.h"
#include "effects/combo_scenes.h"

#include "game/game_field/behavior.h"
#include "game/game_field/chip_def.h"
#include "game/game_field/chip_drawable.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/effects/fire_bonus_ribbon.h"
#include "game/game_field/effects/fire_rush.h"
#include "game/game_field/field_hash.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/game_tasks.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/services/task.h"
#include "game/services/task_manager.h"
#include "game_elements/older_save.h"
#include "render/animation.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

using fieldtest::FieldTest;

constexpr float kFrame = 1.0f / 60.0f;

template <class Record>
std::string saveText(Record& record)
{
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("field", record);
    return out.printText();
}

template <class Record>
void loadText(Record& record, const std::string& text)
{
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "field.dat"), 0);
    in.loadObject("field", record);
}

// The printed subtree at a path of element names below "root".
std::string subtree(const std::string& text, const std::vector<std::string>& path)
{
    pugi::xml_document document;
    document.load_string(text.c_str());
    pugi::xml_node node = document.child("root");
    for (const std::string& name : path)
        node = node.child(name.c_str());
    std::ostringstream printed;
    node.print(printed);
    return printed.str();
}

class FieldSaveTest : public FieldTest
{
protected:
    // The level every field of a test plays.
    void start(const std::vector<std::string>& rows, const std::map<char, std::string>& kinds = {})
    {
        mLevel = fieldtest::levelXml(rows, kinds);
        makeField();
        ASSERT_TRUE(loadLevel(mLevel));
        appear();
    }
    // A second field of the same level with its own task queue, restored from a save and
    // played to its appearance's end; `resaved` takes its own save right after the load.
    // With `atOnce` the field plays at once, as a continued quest level shows it, so that both
    // games can run frame for frame from the save.
    GameField& restore(const std::string& text, std::string* resaved = nullptr, bool atOnce = false)
    {
        copy = std::make_unique<BasicGameFieldExtension>();
        copy->loadResources(&copyTasks);
        EXPECT_TRUE(copy->loadLevel("test_level_xml"));
        copy->activate();
        loadText(*copy->mGameField, text);
        if (resaved)
            *resaved = saveText(*copy->mGameField);
        copy->mGamefieldAlpha = 1.0f;
        if (atOnce)
        {
            copy->mGameField->mAppearancePhase = 3;
            copy->mGameField->mGameFieldRenderer->mFadeValue = copy->mGameField->mGameFieldRenderer->mFadeTarget = 1.0f;
        }
        for (int frame = 0; frame < 400 && copy->mGameField->mAppearancePhase != 3; ++frame)
            copyFrame(kFrame);
        EXPECT_EQ(copy->mGameField->mAppearancePhase, 3);
        return *copy->mGameField;
    }
    // The combo indicator, its pop-ups and the fire rush's paths, with the fire in the profile.
    void withFire()
    {
        data.add("combo_mode_indicator_xml", combotest::indicatorScene());
        data.add("combo_scenes_xml", combotest::comboScenes());
        data.add("fire_rush_config_xml", combotest::rushConfig());
        profileData().mAvailableFire = true;
    }
    // What the player sees of the combo and has earned, as text: the fire counts the comets on
    // their way.
    static std::string comboShot(const GameField& f)
    {
        const SwapFieldController& controller = *f.mFieldController;
        const ComboSystem& combo = *controller.mComboSystem;
        float fire = 0.0f, target = 0.0f;
        if (combo.mProgress)
        {
            fire = combo.mProgress->mValue;
            target = combo.mProgress->mTargetValue;
            for (const FireBonusRibbon* comet : combo.mActiveComets)
                target += comet->mDelivered ? 0.0f : comet->mFireAmount;
        }
        char text[320];
        std::snprintf(text, sizeof text,
                      "level %d, warm-ups %u, timer %.3f, speed %.3f, rush %.3f, fire %.3f of %.3f, stage %d, "
                      "launched %d after %.3f, flying %d, points %u, swaps %zu",
                      combo.mComboLevel, combo.mBeforeComboCounter, combo.mComboTimer, combo.mComboCoefficient,
                      combo.mRushTimer, fire, target, combo.mFireStage, int(combo.mLaunched),
                      combo.mLaunched ? combo.mLaunchTime : 0.0f, int(combo.mRushRunning), f.mGamePoints,
                      controller.mSwaps.size());
        return text;
    }
    // `seconds` of both games from the same draws, the original first; `act` runs on each first.
    void playBoth(GameField& restored, float seconds, const std::function<void(GameField&)>& act = {})
    {
        FieldRandom::useFixedSeed(91u);
        if (act)
            act(*field);
        run(seconds, kFrame);
        FieldRandom::useFixedSeed(91u);
        if (act)
            act(restored);
        for (float t = 0.0f; t < seconds; t += kFrame)
            copyFrame(kFrame);
    }
    void copyFrame(float dt)
    {
        copy->update(dt);
        copyTasks.update(dt);
    }
    void swap(int column, int row, int toColumn, int toRow) { swapOn(*field, column, row, toColumn, toRow); }
    static void swapOn(GameField& f, int column, int row, int toColumn, int toRow)
    {
        f.mFieldController->onPress(f.cellTopLeft(float(column) + 0.5f, float(row) + 0.5f));
        f.mFieldController->onPress(f.cellTopLeft(float(toColumn) + 0.5f, float(toRow) + 0.5f));
        f.mFieldController->onRelease();
    }
    static std::size_t fallingChips(const GameField& f)
    {
        std::size_t count = 0;
        for (const auto& chip : f.workingGrid()->mChips)
            count += !chip->mDestroyed && chip->mState == FALL;
        return count;
    }
    // Every live chip in exactly one cell, at a finite place; the level's size kept.
    static void expectWhole(const GameField& f, int width, int height)
    {
        ASSERT_EQ(f.gridWidth, width);
        ASSERT_EQ(f.gridHeight, height);
        std::set<const Chip*> inCells;
        for (int column = 0; column < width; ++column)
            for (int row = 0; row <= height; ++row)
                if (const Chip* chip = f.getCell(column, row)->chip)
                {
                    EXPECT_TRUE(inCells.insert(chip).second) << "a chip in two cells";
                    EXPECT_FALSE(chip->mDestroyed);
                }
        for (const auto& chip : f.workingGrid()->mChips)
        {
            if (chip->mDestroyed)
                continue;
            EXPECT_TRUE(std::isfinite(chip->mPosition.x) && std::isfinite(chip->mPosition.y));
            EXPECT_EQ(inCells.count(chip.get()), 1u) << "a live chip outside every cell";
        }
    }

    std::string mLevel;
    TaskManager copyTasks;
    std::unique_ptr<BasicGameFieldExtension> copy;
};

TEST_F(FieldSaveTest, AFieldSavedMidCascadePlaysOnAsTheOriginal)
{
    data.add("gamefield_lua", fieldtest::gamefieldScript(9, 9));
    profileData().mMaxBonusTypeAvailable = 3;
    FieldRandom::useFixedSeed(5u);
    start(std::vector<std::string>(9, std::string(9, '?')));

    // Play swaps that make lines until the cascade after one of them is seen falling with
    // nothing queued (queued tasks belong to the mode's queue, not to the field's save).
    bool midCascade = false;
    for (int attempt = 0; attempt < 200 && !midCascade; ++attempt)
    {
        const int column = attempt % 8;
        const int row = 1 + (attempt / 8) % 9;
        if (!field->mFieldController->canSwap(field->getCell(column, row), field->getCell(column + 1, row)))
            continue;
        const std::uint32_t points = field->mGamePoints;
        swap(column, row, column + 1, row);
        for (int frame = 0; frame < 240 && !midCascade; ++frame)
        {
            frame_(kFrame);
            midCascade = field->mGamePoints > points && fallingChips(*field) >= 3 && tasks.getCount() == 0 &&
                         field->mFieldController->mBonusGroups.empty();
        }
        if (!midCascade)
            run(3.0f);
    }
    ASSERT_TRUE(midCascade) << "no swap of the seeded board made a cascade";

    const std::string text = saveText(*field);
    std::string resaved;
    GameField& restored = restore(text, &resaved);
    EXPECT_EQ(subtree(resaved, {"field", "mGameFieldProperties"}), subtree(text, {"field", "mGameFieldProperties"}))
        << "the grid, its cells and every chip come back as saved";

    // Both play on from here with the same draws.
    std::vector<std::uint64_t> hashes[2];
    std::vector<std::string> boards[2];
    std::uint32_t points[2];
    FieldRandom::useFixedSeed(77u);
    for (int frame = 0; frame < 300; ++frame)
    {
        frame_(kFrame);
        if (frame % 30 == 29)
            hashes[0].push_back(hashBoard(*field));
    }
    boards[0] = board();
    points[0] = field->mGamePoints;

    FieldRandom::useFixedSeed(77u);
    GameField* original = field;
    field = &restored;
    for (int frame = 0; frame < 300; ++frame)
    {
        copyFrame(kFrame);
        if (frame % 30 == 29)
            hashes[1].push_back(hashBoard(restored));
    }
    boards[1] = board();
    points[1] = restored.mGamePoints;
    field = original;

    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(boards[0], boards[1]);
    EXPECT_EQ(points[0], points[1]);
    EXPECT_EQ(fallingChips(restored), 0u) << "the cascade has run out";
    expectWhole(restored, 9, 9);
}

// A line of four saved while its chips fly to their bonus chip: the save lands the bonus chip first,
// so both the saved field and the one that goes on hold it.
TEST_F(FieldSaveTest, ABonusChipOnItsWayLandsBeforeTheSave)
{
    profileData().mMaxBonusTypeAvailable = 3;
    start({"152311", "341462", "453535", "232624", "216146", "516331"});
    field->mRespawnChips = false;
    // Row 2, columns 1 to 4: a line of four 6s, none above or below.
    for (int column = 1; column <= 4; ++column)
        field->getCell(column, 2)->chip->mGroup = 6;
    SwapFieldController& controller = *field->mFieldController;
    ASSERT_EQ(controller.checkLineAt(field->getCell(1, 2)->chip, true), 4);
    ASSERT_EQ(controller.mBonusGroups.size(), 1u);
    const auto bonusChips = [](const GameField& f) {
        int count = 0;
        for (const auto& chip : f.workingGrid()->mChips)
            count += !chip->mDestroyed && chip->hasBehaviorType(1);
        return count;
    };
    ASSERT_EQ(bonusChips(*field), 0);

    const std::string text = saveText(*field);
    EXPECT_EQ(bonusChips(*field), 1) << "the game that goes on";
    EXPECT_EQ(bonusChips(restore(text)), 1) << "the loaded game";
}

// No line; swapping (2, 4) and (3, 4) lines up three 6s in column 2.
const std::vector<std::string> kSwapBoard = {"152311", "341462", "453535", "232624", "216146", "516331"};

// A save stored by an earlier build (this board, one swap, 0.4 s into its cascade, one cell
// reserved) reads back into its values, quietly and with a fresh combo (it holds no controller),
// and is written again unchanged but for the controller's record after its members.
TEST_F(FieldSaveTest, AStoredSaveReadsBackAndIsWrittenAgainByteForByte)
{
    start(kSwapBoard);
    std::ifstream file(VX_TEST_DATA_DIR "/save_game/field_in_play.xml", std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(stored.empty());
    ASSERT_EQ(stored.find("mFieldController"), std::string::npos);
    ComboSystem& combo = *field->mFieldController->mComboSystem;
    for (int i = 0; i < 4; ++i)
        combo.raiseComboLevel(nullptr, nullptr);
    ASSERT_EQ(combo.mComboLevel, 2);
    testing::internal::CaptureStdout();
    loadText(*field, stored);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no member is missing";
    EXPECT_EQ(field->mGamePoints, 30u);
    EXPECT_EQ(field->mElapsedLevelTime, 0.4f);
    EXPECT_TRUE(field->mIsChipsMoving);
    EXPECT_EQ(field->mShakingAttenuation, 1.75f);
    ASSERT_EQ(field->reservedAfterDestroyingCells.size(), 1u);
    EXPECT_EQ(field->reservedAfterDestroyingCells[0], field->getCell(4, 5));
    EXPECT_EQ(combo.mComboLevel, 0);
    EXPECT_EQ(combo.mComboTimer, 0.0f);
    EXPECT_EQ(combo.mBeforeComboCounter, 0u);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(saveText(*field).c_str()));
    pugi::xml_node saved = document.child("root").child("field");
    EXPECT_STREQ(saved.last_child().name(), "mFieldController") << "after every older member";
    saved.remove_child("mFieldController");
    std::ostringstream older;
    document.save(older, "\t", pugi::format_indent, pugi::encoding_utf8);
    EXPECT_EQ(older.str(), stored);
}

// A swap under way goes on in the running game and is saved standing beside its swap; the loaded
// game finishes it from where it stood, with the line, the points and the move (forward), or swaps
// back as the original does (back).
TEST_F(FieldSaveTest, ASwapUnderWayGoesOnInTheRunningGameAndAfterALoad)
{
    const struct
    {
        const char* name;
        int column, row, toColumn, toRow;
        float after; // seconds into the swap
        std::int32_t state;
        std::uint32_t moves;
    } cases[] = {
        {"forward, making a line", 2, 4, 3, 4, 0.05f, ChipSwap::Forward, 1},
        {"back, no line", 0, 1, 1, 1, 0.15f, ChipSwap::Back, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        start(kSwapBoard);
        const std::uint32_t pointsBefore = field->mGamePoints;
        Chip* first = chipAt(c.column, c.row);
        swap(c.column, c.row, c.toColumn, c.toRow);
        run(c.after, kFrame);
        SwapFieldController& controller = *field->mFieldController;
        ASSERT_EQ(controller.mSwaps.size(), 1u);
        ASSERT_EQ(controller.mSwaps[0]->mState, c.state);
        const float elapsed = controller.mSwaps[0]->mElapsed;
        const VX::Vector2<float> leaning = first->mInterpolatedOffset;

        const std::string text = saveText(*field);
        ASSERT_EQ(controller.mSwaps.size(), 1u) << "the running game swaps on";
        EXPECT_EQ(first->mState, ANIM);
        pugi::xml_document document;
        document.load_string(text.c_str());
        for (pugi::xml_node def : document.child("root").child("field").child("mGameFieldProperties").child("chipdef"))
            EXPECT_EQ(def.child("mState").attribute("v").as_int(), STND) << "every saved chip stands";

        GameField& restored = restore(text, nullptr, true);
        ASSERT_EQ(restored.mFieldController->mSwaps.size(), 1u);
        const ChipSwap& resumed = *restored.mFieldController->mSwaps[0];
        EXPECT_EQ(resumed.mState, c.state);
        EXPECT_NEAR(resumed.mElapsed, elapsed, 1e-5f);
        EXPECT_EQ(resumed.mFirst, restored.getCell(c.column, c.row)->chip);
        EXPECT_EQ(resumed.mFirst->mState, ANIM);
        EXPECT_NEAR(resumed.mFirst->mInterpolatedOffset.x, leaning.x, 1e-4f) << "leaning as far as it had gone";

        const std::uint32_t movesBefore = controller.mMoveCounter;
        playBoth(restored, 2.0f);
        EXPECT_EQ(comboShot(restored), comboShot(*field));
        EXPECT_EQ(restored.mFieldController->mMoveCounter, c.moves);
        EXPECT_EQ(controller.mMoveCounter - movesBefore, c.moves);
        EXPECT_EQ(restored.mGamePoints > pointsBefore, c.moves > 0) << "the move's points";
        const std::vector<std::string> original = board();
        GameField* kept = field;
        field = &restored;
        EXPECT_EQ(board(), original);
        field = kept;
    }
}

// Saved in the middle of a combo, of the rush or with fire gathered or launched: the running game
// goes on exactly as it was, the loaded game holds the same progress, and both play on alike.
TEST_F(FieldSaveTest, ASaveKeepsTheCombosProgressAndLeavesTheRunningGameAsItWas)
{
    const auto raise = [](GameField& f, int times) {
        for (int i = 0; i < times; ++i)
            f.mFieldController->mComboSystem->raiseComboLevel(nullptr, nullptr);
    };
    const auto comet = [](GameField& f, float amount) {
        f.mFieldController->mComboSystem->launchComet({300.0f, 300.0f}, amount);
    };
    // Fire enough for stage 2, arrived and shown.
    const auto gatherFire = [&](GameField& f) {
        comet(f, 0.7f);
        run(0.6f, kFrame);
        f.mFieldController->mComboSystem->mProgress->mValue = 0.7f;
        run(0.1f, kFrame);
        ASSERT_EQ(f.mFieldController->mComboSystem->mFireStage, 2);
    };
    const struct
    {
        const char* name;
        std::function<void(GameField&)> play;
    } cases[] = {
        {"mid-combo", [&](GameField& f) { raise(f, 5); run(0.3f, kFrame); }},
        {"mid-rush", [&](GameField& f) { raise(f, 11); run(1.0f, kFrame); }},
        {"fire gathered, a comet on its way",
         [&](GameField& f) {
             gatherFire(f);
             comet(f, 0.2f);
             run(0.1f, kFrame);
         }},
        {"fire launched",
         [&](GameField& f) {
             gatherFire(f);
             f.mFieldController->mComboSystem->launchFire();
             run(0.5f, kFrame);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        withFire();
        start(kSwapBoard);
        ASSERT_NO_FATAL_FAILURE(c.play(*field));
        const std::string before = comboShot(*field);

        const std::string text = saveText(*field);
        EXPECT_EQ(comboShot(*field), before) << "the running game is as it was";
        GameField& restored = restore(text, nullptr, true);
        EXPECT_EQ(comboShot(restored), before) << "the loaded game holds what the player earned";

        // The same move in both: the combo goes on from the same point at the same speed.
        playBoth(restored, 3.0f, [](GameField& f) { swapOn(f, 2, 4, 3, 4); });
        EXPECT_EQ(comboShot(restored), comboShot(*field));
        const std::vector<std::string> original = board();
        GameField* kept = field;
        field = &restored;
        EXPECT_EQ(board(), original);
        field = kept;
    }
}

// A level loaded in the middle shows its field first: the combo and the rush wait until it plays.
TEST_F(FieldSaveTest, TheRushOfALoadedLevelWaitsUntilTheFieldHasAppeared)
{
    start(kSwapBoard);
    for (int i = 0; i < 11; ++i)
        field->mFieldController->mComboSystem->raiseComboLevel(nullptr, nullptr);
    run(1.0f, kFrame);
    const float left = field->mFieldController->mComboSystem->mRushTimer;
    ASSERT_GT(left, 1.0f);
    const std::string text = saveText(*field);

    GameField& restored = restore(text);
    const ComboSystem& loaded = *restored.mFieldController->mComboSystem;
    EXPECT_NEAR(loaded.mRushTimer, left, 2.0f * kFrame) << "the appearance took none of it";
    EXPECT_EQ(loaded.mComboLevel, ComboSystem::kLevels);
}

// The fire rush saved in flight: the running one flies on untouched; the loaded one flies on from
// where it was through the points still ahead and sets off the blasts the original has yet to.
TEST_F(FieldSaveTest, AFireRushSavedInFlightFliesOnAfterALoad)
{
    withFire();
    start(kSwapBoard);
    ComboSystem& combo = *field->mFieldController->mComboSystem;
    combo.launchComet({300.0f, 300.0f}, 0.7f);
    run(0.6f, kFrame);
    combo.mProgress->mValue = 0.7f;
    run(0.1f, kFrame);
    ASSERT_EQ(combo.mFireStage, 2);
    combo.launchFire();
    for (int frame = 0; frame < 300 && combo.mFireRush->mExplosionCount == 0; ++frame)
        frame_(kFrame);
    ASSERT_EQ(combo.mFireRush->mExplosionCount, 1) << "the first blast set off";
    ASSERT_FALSE(combo.mFireRush->mEnding);
    const int setOff = combo.mFireRush->mExplosionCount;
    int goneOff = 0;
    for (int i = 0; i < setOff; ++i)
        goneOff += combo.mFireRush->mExplosions[std::size_t(i)]->mDone;
    // Where the segment under way ends.
    const auto segmentEnd = [](FireRush& rush) { return rush.mAnimation->getKeyValue<VX::Vector2<float>>("p", 3); };
    const std::vector<VX::Vector2<float>> ahead = [&] {
        std::vector<VX::Vector2<float>> points{segmentEnd(*combo.mFireRush)};
        points.insert(points.end(), combo.mFireRush->mRemainingPath.begin(), combo.mFireRush->mRemainingPath.end());
        return points;
    }();

    const std::string text = saveText(*field);
    EXPECT_TRUE(combo.mRushRunning);
    EXPECT_EQ(combo.mFireRush->mExplosionCount, setOff);
    GameField& restored = restore(text, nullptr, true);
    ComboSystem& loaded = *restored.mFieldController->mComboSystem;
    ASSERT_TRUE(loaded.mRushRunning);
    ASSERT_FALSE(loaded.mFireRush->isFinished());
    EXPECT_NEAR(loaded.mFireRush->mP.x, combo.mFireRush->mP.x, 0.01f);
    EXPECT_NEAR(loaded.mFireRush->mP.y, combo.mFireRush->mP.y, 0.01f);
    EXPECT_EQ(segmentEnd(*loaded.mFireRush), ahead.front());
    EXPECT_EQ(loaded.mFireRush->mRemainingPath, std::vector<VX::Vector2<float>>(ahead.begin() + 1, ahead.end()));

    const std::uint32_t pointsAtSave = restored.mGamePoints;
    for (int frame = 0; frame < 600 && combo.mLaunched; ++frame)
        frame_(kFrame);
    for (int frame = 0; frame < 600 && loaded.mLaunched; ++frame)
        copyFrame(kFrame);
    EXPECT_FALSE(loaded.mLaunched) << "the fire has flown";
    EXPECT_EQ(loaded.mFireStage, 0);
    EXPECT_EQ(loaded.mFireRush->mExplosionCount, combo.mFireRush->mExplosionCount - goneOff)
        << "the blasts still waiting and ahead, none twice";
    EXPECT_GT(restored.mGamePoints, pointsAtSave);
    // Once the fire has drained in both, both stand alike (the loaded flight took its own time).
    run(5.0f, kFrame);
    for (float t = 0.0f; t < 5.0f; t += kFrame)
        copyFrame(kFrame);
    const auto unscored = [](const std::string& shot) { return shot.substr(0, shot.find(", points")); };
    EXPECT_EQ(unscored(comboShot(restored)), unscored(comboShot(*field)));
}

// A damaged controller record: every value is kept within the level's numbers, a swap that does
// not fit the field is left out, and the field plays on.
TEST_F(FieldSaveTest, ADamagedControllerRecordLoadsOnlyWhatFitsTheLevel)
{
    withFire();
    start(kSwapBoard);
    swap(2, 4, 3, 4);
    frame_(kFrame);
    ASSERT_EQ(field->mFieldController->mSwaps.size(), 1u);
    const std::string text = saveText(*field);
    const float rushTime = field->mFieldController->mComboSystem->mRushModeDelay;

    using Edit = std::function<void(pugi::xml_node controller)>;
    const auto set = [](pugi::xml_node node, const char* value) { node.attribute("v").set_value(value); };
    const auto swapEntry = [](pugi::xml_node controller) { return controller.child("mSwaps").child("mSwaps_0"); };
    using Check = std::function<void(const ComboSystem&, const SwapFieldController&)>;
    struct Case
    {
        const char* name;
        Edit edit;
        Check check;
    };
    const Case cases[] = {
        {"swap cells apart", [&](pugi::xml_node c) { set(swapEntry(c).child("mSecondCell"), "28"); },
         [](const ComboSystem&, const SwapFieldController& s) { EXPECT_TRUE(s.mSwaps.empty()); }},
        {"swap cell outside", [&](pugi::xml_node c) { set(swapEntry(c).child("mFirstCell"), "4000000000"); },
         [](const ComboSystem&, const SwapFieldController& s) { EXPECT_TRUE(s.mSwaps.empty()); }},
        {"swap state unknown", [&](pugi::xml_node c) { set(swapEntry(c).child("mState"), "7"); },
         [](const ComboSystem&, const SwapFieldController& s) { EXPECT_TRUE(s.mSwaps.empty()); }},
        {"one swap twice",
         [&](pugi::xml_node c) {
             c.child("mSwaps").append_copy(swapEntry(c)).set_name("mSwaps_1");
             c.child("mSwaps").attribute("size").set_value(2);
         },
         [](const ComboSystem&, const SwapFieldController& s) { EXPECT_EQ(s.mSwaps.size(), 1u); }},
        {"swap time not a number", [&](pugi::xml_node c) { set(swapEntry(c).child("mElapsed"), "nan"); },
         [](const ComboSystem&, const SwapFieldController& s) {
             ASSERT_EQ(s.mSwaps.size(), 1u);
             EXPECT_EQ(s.mSwaps[0]->mElapsed, 0.0f);
         }},
        {"combo level far up and timer not a number",
         [&](pugi::xml_node c) {
             set(c.child("mComboLevel"), "40");
             set(c.child("mComboTimer"), "nan");
             set(c.child("mBeforeComboCounter"), "4000");
         },
         [](const ComboSystem& combo, const SwapFieldController&) {
             EXPECT_EQ(combo.mComboLevel, ComboSystem::kLevels - 1) << "below the rush";
             EXPECT_EQ(combo.mComboCoefficient, combo.mStageCoefs[ComboSystem::kLevels - 2]);
             EXPECT_EQ(combo.mComboTimer, 0.0f);
             EXPECT_EQ(combo.mBeforeComboCounter, combo.mBeforeComboChipsCount);
             EXPECT_FALSE(combo.isRushMode());
         }},
        {"rush far longer than it lasts", [&](pugi::xml_node c) { set(c.child("mRushTimer"), "1e9"); },
         [&](const ComboSystem& combo, const SwapFieldController&) {
             EXPECT_EQ(combo.mRushTimer, rushTime);
             EXPECT_EQ(combo.mComboLevel, ComboSystem::kLevels);
         }},
        {"fire stage far up, fire not a number",
         [&](pugi::xml_node c) {
             set(c.child("mFireStage"), "9");
             set(c.child("mFireTarget"), "nan");
             set(c.child("mFireValue"), "1e30");
         },
         [](const ComboSystem& combo, const SwapFieldController&) {
             EXPECT_EQ(combo.mFireStage, 3);
             EXPECT_EQ(combo.mProgress->mTargetValue, 0.0f);
             EXPECT_LE(combo.mProgress->mValue, 100.0f);
         }},
        {"fire rush through far points",
         [&](pugi::xml_node c) {
             set(c.child("mFireStage"), "1");
             set(c.child("mLaunched"), "true");
             set(c.child("mRushRunning"), "true");
             pugi::xml_node ahead = c.child("mFireRushAhead");
             ahead.attribute("size").set_value(1);
             pugi::xml_node point = ahead.append_child("mFireRushAhead_0");
             point.append_attribute("v0").set_value("1e30");
             point.append_attribute("v1").set_value("300");
             pugi::xml_node blasts = c.child("mFireRushBlasts");
             blasts.attribute("size").set_value(1);
             pugi::xml_node blast = blasts.append_child("mFireRushBlasts_0");
             blast.append_child("mPosition").append_attribute("v0").set_value("-1e30");
             blast.child("mPosition").append_attribute("v1").set_value("300");
             blast.append_child("mTimer").append_attribute("v").set_value("0");
         },
         [](const ComboSystem& combo, const SwapFieldController&) {
             EXPECT_TRUE(combo.mFireRush->isFinished()) << "nothing left to fly";
             EXPECT_EQ(combo.mFireRush->mExplosionCount, 0);
         }},
        {"launched without a fire stage", [&](pugi::xml_node c) {
             set(c.child("mLaunched"), "true");
             set(c.child("mRushRunning"), "true");
         },
         [](const ComboSystem& combo, const SwapFieldController&) {
             EXPECT_FALSE(combo.mLaunched);
             EXPECT_FALSE(combo.mRushRunning);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        c.edit(document.child("root").child("field").child("mFieldController"));
        std::ostringstream edited;
        document.save(edited);
        GameField& restored = restore(edited.str(), nullptr, true);
        c.check(*restored.mFieldController->mComboSystem, *restored.mFieldController);
        for (int frame = 0; frame < 180; ++frame)
            copyFrame(kFrame);
        expectWhole(restored, 6, 6);
    }
}

TEST_F(FieldSaveTest, ChipsBeingDestroyedAreNotSavedAndAnEmptyReservedListIsEmpty)
{
    start(kSwapBoard);
    const std::string calm = saveText(*field);
    EXPECT_EQ(subtree(calm, {"field", "reservedAfterDestroyingCells"}), "<reservedAfterDestroyingCells size=\"0\" />\n");
    pugi::xml_document document;
    document.load_string(calm.c_str());
    EXPECT_EQ(document.child("root").child("field").child("mGameFieldProperties").child("chipdef").attribute("size").as_uint(),
              36u);

    chipAt(1, 2)->mState = DSTR;
    const std::string text = saveText(*field);
    document.load_string(text.c_str());
    const pugi::xml_node defs = document.child("root").child("field").child("mGameFieldProperties").child("chipdef");
    EXPECT_EQ(defs.attribute("size").as_uint(), 35u);
    EXPECT_EQ(std::distance(defs.children().begin(), defs.children().end()), 35);
}

// What the level has on its way (points coming in, a cell to free) happens before the save, so the
// save holds it; the kept channel's tasks (the music) wait as they were.
TEST_F(FieldSaveTest, TheLevelsDelayedActionsHappenBeforeTheSave)
{
    start(kSwapBoard);
    const std::uint32_t points = field->mGamePoints;
    field->addTask(new Param2Task<GameField*, int, &GameTasks::addScore>(5.0f, 0, field, 40));
    Cell* cell = field->getCell(2, 2);
    cell->reserved = true;
    field->addTask(new Param2Task<Cell*, bool, &GameTasks::setReserveCell>(3.0f, 1, cell, false));
    field->addTask(new Param2Task<GameField*, int, &GameTasks::addScore>(1.0f, TaskManager::kKeptChannel, field, 7));
    const std::string text = saveText(*field);
    EXPECT_EQ(field->mGamePoints, points + 40);
    EXPECT_FALSE(cell->reserved);
    EXPECT_EQ(tasks.getCount(), 1u) << "the kept channel's task waits";
    GameField& restored = restore(text);
    EXPECT_EQ(restored.mGamePoints, points + 40);
    EXPECT_FALSE(restored.getCell(2, 2)->reserved);
}

TEST_F(FieldSaveTest, ReservedCellsComeBackInTheirOrder)
{
    start(kSwapBoard);
    field->getCell(4, 5)->reserved = true;
    field->reservedAfterDestroyingCells = {field->getCell(4, 5), field->getCell(0, 1)};
    field->getCell(0, 1)->reserved = true;
    const std::string text = saveText(*field);
    EXPECT_EQ(subtree(text, {"field", "reservedAfterDestroyingCells"}),
              "<reservedAfterDestroyingCells size=\"2\">\n\t<reservedAfterDestroyingCells_0 v=\"34\" />\n"
              "\t<reservedAfterDestroyingCells_1 v=\"6\" />\n</reservedAfterDestroyingCells>\n");
    GameField& restored = restore(text);
    ASSERT_EQ(restored.reservedAfterDestroyingCells.size(), 2u);
    EXPECT_EQ(restored.reservedAfterDestroyingCells[0], restored.getCell(4, 5));
    EXPECT_EQ(restored.reservedAfterDestroyingCells[1], restored.getCell(0, 1));
    EXPECT_TRUE(restored.getCell(0, 1)->reserved);
}

TEST_F(FieldSaveTest, LimiterCountsApplyOnlyWhenEveryLimiterHasOne)
{
    mLevel = fieldtest::levelXml(std::vector<std::string>(6, "??????"), {},
                                 {"Simple_1:2:6", "Simple_2:0:6", "Simple_3", "Simple_4", "Simple_5", "Simple_6"});
    makeField();
    ASSERT_TRUE(loadLevel(mLevel));
    appear();
    const auto& limiters = field->chipManager()->mLimiters;
    ASSERT_EQ(limiters.size(), 2u);
    const std::string text = saveText(*field);

    struct Case
    {
        const char* name;
        std::function<void(pugi::xml_node)> edit;
        bool applied;
    };
    const Case cases[] = {
        {"as saved", [](pugi::xml_node) {}, true},
        {"one entry fewer", [](pugi::xml_node list) {
             list.attribute("size").set_value(1);
             list.remove_child("chipPrototypeLimiters_1");
         }, false},
        {"a count above the chips counted",
         [](pugi::xml_node list) { list.child("chipPrototypeLimiters_0").child("mCurrentCount").attribute("v").set_value(4000000000u); },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        document.load_string(text.c_str());
        c.edit(document.child("root").child("field").child("chipPrototypeLimiters"));
        std::ostringstream edited;
        document.save(edited);
        GameField& restored = restore(edited.str());
        // The restored chips are counted on relinking; the loaded counts then replace those.
        for (std::size_t i = 0; i < 2; ++i)
        {
            const auto& limiter = restored.chipManager()->mLimiters[i];
            EXPECT_LE(limiter.count, limiter.countedChips.size());
            if (c.applied)
            {
                EXPECT_EQ(limiter.count, std::min<std::size_t>(limiters[i].count, limiter.countedChips.size()));
            }
        }
    }
}

// A save edited in one place: whatever cannot stand on the level is left out or cut down, the
// rest loads, and the field plays on whole.
TEST_F(FieldSaveTest, DamagedSavesLoadOnlyWhatFitsTheLevel)
{
    start(kSwapBoard);
    field->reservedAfterDestroyingCells = {field->getCell(4, 5)};
    field->getCell(4, 5)->reserved = true;
    const std::string text = saveText(*field);

    using Edit = std::function<void(pugi::xml_node field)>;
    auto chip = [](pugi::xml_node field, int index) {
        return field.child("mGameFieldProperties").child("chipdef").child(("chipdef_" + std::to_string(index)).c_str());
    };
    auto set = [](pugi::xml_node node, const char* value, const char* attribute = "v") {
        node.attribute(attribute).set_value(value);
    };
    struct Case
    {
        const char* name;
        Edit edit;
        const char* logged; // a fragment of the line it logs, or null
        std::size_t chips;  // live chips after the load
    };
    const Case cases[] = {
        {"unknown prototype", [&](pugi::xml_node f) { set(chip(f, 3).child("mPrototype"), "Nothing_9"); },
         "its prototype is unknown", 35},
        {"unknown state", [&](pugi::xml_node f) { set(chip(f, 3).child("mState"), "77"); }, "its state is unknown", 35},
        {"negative state", [&](pugi::xml_node f) { set(chip(f, 3).child("mState"), "-1"); }, "its state is unknown", 35},
        {"far outside", [&](pugi::xml_node f) { set(chip(f, 3).child("mPosition"), "1e9", "v0"); },
         "it lies outside the field", 35},
        {"far above", [&](pugi::xml_node f) { set(chip(f, 3).child("mPosition"), "-1e9", "v1"); },
         "it lies outside the field", 35},
        // Read as column 0, where the row's first chip stands already.
        {"not a number", [&](pugi::xml_node f) { set(chip(f, 3).child("mPosition"), "nan", "v0"); },
         "another chip stands in its cell", 35},
        {"falling to a target outside",
         [&](pugi::xml_node f) {
             set(chip(f, 3).child("mState"), "1");
             set(chip(f, 3).child("mTarget"), "400", "v1");
         },
         "its cell lies outside the field", 35},
        {"two chips in one cell",
         [&](pugi::xml_node f) {
             chip(f, 4).child("mPosition").attribute("v0").set_value(chip(f, 3).child("mPosition").attribute("v0").value());
             chip(f, 4).child("mPosition").attribute("v1").set_value(chip(f, 3).child("mPosition").attribute("v1").value());
         },
         "another chip stands in its cell", 35},
        {"non-finite motion",
         [&](pugi::xml_node f) {
             set(chip(f, 3).child("mSpeed"), "inf");
             set(chip(f, 3).child("mShaking"), "nan", "v1");
         },
         nullptr, 36},
        {"behaviour array longer than nine",
         [&](pugi::xml_node f) {
             pugi::xml_node types = chip(f, 3).child("mBehaviorTypes");
             types.attribute("size").set_value(40);
             for (int i = 9; i < 40; ++i)
                 types.append_child(("mBehaviorTypes_" + std::to_string(i)).c_str()).append_attribute("v").set_value(i);
             set(chip(f, 3).child("mTotalBehaviors"), "4000");
         },
         nullptr, 36},
        {"reserved cell outside",
         [&](pugi::xml_node f) { set(f.child("reservedAfterDestroyingCells").first_child(), "100000"); },
         "outside the field", 36},
        {"container size far above its entries",
         [&](pugi::xml_node f) { set(f.child("mGameFieldProperties").child("chipdef"), "2000000000", "size"); },
         "ERROR", 36},
        {"grid of another size",
         [&](pugi::xml_node f) {
             set(f.child("mGameFieldProperties").child("mGridWidth"), "40");
             set(f.child("mGameFieldProperties").child("mGrid"), "1640", "size");
         },
         "its cells are not read", 36},
        {"far offsets",
         [&](pugi::xml_node f) { set(f.child("mGameFieldProperties").child("mGridOffsetX"), "2000000000"); }, nullptr, 36},
        {"no working grid", [&](pugi::xml_node f) { f.remove_child("mGameFieldProperties"); }, nullptr, 36},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        c.edit(document.child("root").child("field"));
        std::ostringstream edited;
        document.save(edited);
        const std::size_t logged = log.lines().size();
        // Shown at once: the chips counted are those the load kept, before the appearance refills.
        GameField& restored = restore(edited.str(), nullptr, true);
        if (c.logged)
        {
            const std::vector<std::string> lines = log.lines();
            EXPECT_TRUE(std::any_of(lines.begin() + std::ptrdiff_t(logged), lines.end(),
                                    [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }));
        }
        std::size_t live = 0;
        for (const auto& owned : restored.workingGrid()->mChips)
            live += !owned->mDestroyed;
        EXPECT_EQ(live, c.chips);
        EXPECT_LE(std::abs(restored.workingGrid()->mGridOffsetX), 100000);
        for (const auto& owned : restored.workingGrid()->mChips)
        {
            EXPECT_TRUE(std::isfinite(owned->mSpeed));
            EXPECT_LE(owned->mBehaviors.getCount(), ChipDef::kMaxBehaviorTypes);
        }
        for (const Cell* cell : restored.reservedAfterDestroyingCells)
            EXPECT_LT(std::size_t(cell - &restored.workingGrid()->cellAt(0)), restored.workingGrid()->getCellCount());
        // Plays on whole: the hole of a left-out chip fills from above.
        for (int frame = 0; frame < 180; ++frame)
            copyFrame(kFrame);
        expectWhole(restored, 6, 6);
    }
}

TEST_F(FieldSaveTest, AChipSnapshotRoundTripsInItsSavedOrder)
{
    ChipDef def;
    def.mPosition = {2.5f, 3.25f};
    def.mState = FALL;
    def.mStartingMovingPoint = {2.5f, -0.5f};
    def.mTarget = {2.5f, 6.5f};
    def.mShaking = {0.125f, -0.25f};
    def.mInterpolatedOffset = {-0.0625f, 0.5f};
    def.mSpeed = 7.75f;
    def.mPrototype = "Bomb_4";
    def.mGroup = 4;
    def.mGamePoints = 20;
    def.mTotalBehaviors = 2;
    def.mBehaviorTypes = {3, 17, 0, 0, 0, 0, 0, 0, 0};
    def.mWait = 0.125f;
    def.mStandingTime = 0.375f;
    def.mLandingCheckDone = false;
    def.mSecondCheck = true;
    def.mShakeVelocity = {0.75f, -1.5f};
    def.mPushSpeed = 0.0625f;

    const std::string text = saveText(def);
    ChipDef loaded;
    loadText(loaded, text);
    EXPECT_EQ(loaded.mPosition, def.mPosition);
    EXPECT_EQ(loaded.mState, def.mState);
    EXPECT_EQ(loaded.mStartingMovingPoint, def.mStartingMovingPoint);
    EXPECT_EQ(loaded.mTarget, def.mTarget);
    EXPECT_EQ(loaded.mShaking, def.mShaking);
    EXPECT_EQ(loaded.mInterpolatedOffset, def.mInterpolatedOffset);
    EXPECT_EQ(loaded.mSpeed, def.mSpeed);
    EXPECT_EQ(loaded.mPrototype, def.mPrototype);
    EXPECT_EQ(loaded.mGroup, def.mGroup);
    EXPECT_EQ(loaded.mRadius, 0);
    EXPECT_EQ(loaded.mGamePoints, def.mGamePoints);
    EXPECT_EQ(loaded.mTotalBehaviors, def.mTotalBehaviors);
    EXPECT_EQ(loaded.mBehaviorTypes, def.mBehaviorTypes);
    EXPECT_EQ(loaded.mWait, def.mWait);
    EXPECT_EQ(loaded.mStandingTime, def.mStandingTime);
    EXPECT_FALSE(loaded.mLandingCheckDone);
    EXPECT_TRUE(loaded.mSecondCheck);
    EXPECT_EQ(loaded.mShakeVelocity, def.mShakeVelocity);
    EXPECT_EQ(loaded.mPushSpeed, def.mPushSpeed);

    // Other programs' saves read these by name and order; the landing's members come after them.
    pugi::xml_document document;
    document.load_string(text.c_str());
    std::vector<std::string> names;
    for (pugi::xml_node child : document.child("root").child("field").children())
        names.push_back(child.name());
    EXPECT_EQ(names, (std::vector<std::string>{"mPosition", "mStartingMovingPoint", "mTarget", "mShaking",
                                               "mInterpolatedOffset", "mSpeed", "mGroup", "mRadius", "mGamePoints",
                                               "mTotalBehaviors", "mPrototype", "mBehaviorTypes", "mState", "mWait",
                                               "mStandingTime", "mLandingCheckDone", "mSecondCheck",
                                               "mShakeVelocity", "mPushSpeed"}));
    EXPECT_EQ(document.child("root").child("field").child("mBehaviorTypes").attribute("size").as_int(), 9);

    // An older snapshot, without the landing's and the carried motion's members, reads as a chip
    // just placed, at rest.
    for (const char* name : {"mWait", "mStandingTime", "mLandingCheckDone", "mSecondCheck", "mShakeVelocity", "mPushSpeed"})
        document.child("root").child("field").remove_child(name);
    std::ostringstream older;
    document.save(older);
    ChipDef placed;
    loadText(placed, older.str());
    EXPECT_EQ(placed.mPosition, def.mPosition);
    EXPECT_EQ(placed.mWait, 0.0f);
    EXPECT_EQ(placed.mStandingTime, 0.0f);
    EXPECT_TRUE(placed.mLandingCheckDone);
    EXPECT_FALSE(placed.mSecondCheck);
    EXPECT_EQ(placed.mShakeVelocity, (VX::Vector2<float>{0.0f, 0.0f}));
    EXPECT_EQ(placed.mPushSpeed, 0.0f);

    // A vector of snapshots, as the relax mode's profile record keeps them.
    struct Holder
    {
        std::vector<ChipDef> defs;
        int save(SaveGameOutputSerializer& out) { return out.saveVector("mChipDefs", defs); }
        int load(SaveGameInputSerializer& in) { return in.loadVector("mChipDefs", defs); }
    } holder{{def, ChipDef{}}}, back;
    loadText(back, saveText(holder));
    ASSERT_EQ(back.defs.size(), 2u);
    EXPECT_EQ(back.defs[0].mPrototype, "Bomb_4");
    EXPECT_EQ(back.defs[1].mPrototype, "");
}

TEST_F(FieldSaveTest, AChipWithMoreThanEightBehavioursCannotBeSaved)
{
    start(kSwapBoard);
    Chip* chip = chipAt(0, 1);
    while (chip->mBehaviors.getCount() < 9)
        chip->mBehaviors.add(Behavior::create(0, chip->mGroup));
    EXPECT_THROW(saveText(*field), VX::test::FatalError);
}

// A column emptied below its chips: they fall as a stack, pushed apart as they close up, land and
// bounce in their cells. Saved at each such moment and loaded, the field moves on frame for frame
// as the game that was never saved: the same places, the same landing frame, the same bounce.
TEST_F(FieldSaveTest, ChipsSavedFallingOrSettlingMoveOnAsInTheUnsavedGame)
{
    struct Moment
    {
        const char* name;
        std::function<bool(const Chip&)> shows;
    };
    const Moment moments[] = {
        {"falling, pushed apart from the chip below", [](const Chip& c) { return c.mState == FALL && c.mPushSpeed != 0.0f; }},
        {"landed, bouncing back", [](const Chip& c) {
             return c.mState == STND && c.mShakeVelocity.y != 0.0f && c.mShaking.y == 0.0f &&
                    std::fabs(c.mInterpolatedOffset.y) > 0.01f;
         }},
    };
    // Every cell's chip as the player sees it: its state, where it is drawn and its bounce.
    auto shot = [](const GameField& f) {
        std::ostringstream text;
        text.precision(9);
        for (int column = 0; column < f.gridWidth; ++column)
            for (int row = 0; row <= f.gridHeight; ++row)
                if (const Chip* chip = f.getCell(column, row)->chip)
                    text << column << ',' << row << ": " << chip->mState << ' ' << chip->mPosition.y << ' '
                         << chip->mInterpolatedOffset.y << ' ' << chip->mInterpolatedOffset.x << '\n';
        return text.str();
    };
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.name);
        start(kSwapBoard);
        for (int row = 4; row <= 6; ++row)
            field->destroyChip(chipAt(0, row), false, true);
        bool shown = false;
        for (int frame = 0; frame < 120 && !shown; ++frame)
        {
            frame_(kFrame);
            for (const auto& chip : field->workingGrid()->mChips)
                shown = shown || (!chip->mDestroyed && moment.shows(*chip));
        }
        ASSERT_TRUE(shown) << "the column never showed the moment";

        GameField& restored = restore(saveText(*field), nullptr, true);
        for (int frame = 1; frame <= 180; ++frame)
        {
            FieldRandom::useFixedSeed(300u + frame);
            frame_(kFrame);
            FieldRandom::useFixedSeed(300u + frame);
            copyFrame(kFrame);
            ASSERT_EQ(shot(restored), shot(*field)) << frame << " frames after the load";
        }
        EXPECT_EQ(fallingChips(restored), 0u) << "the column has settled";
    }
}

// The light of the field's one lamp chip.
LightSourceDrawable& lampLight(const GameField& f)
{
    for (const auto& chip : f.workingGrid()->mChips)
        for (std::size_t i = 0; !chip->mDestroyed && i < chip->mBehaviors.getCount(); ++i)
            for (std::size_t k = 0; k < chip->mBehaviors.at(i)->mOnIdleDrawables.getCount(); ++k)
                if (Drawable* drawable = chip->mBehaviors.at(i)->mOnIdleDrawables.at(k); drawable->getKind() == Drawable::KindLight)
                    return *static_cast<LightSourceDrawable*>(drawable);
    throw std::logic_error("no lamp on the field");
}

// How a light shines: its flicker and the light it casts.
void expectShiningAlike(const LightSourceDrawable& loaded, const LightSourceDrawable& kept)
{
    ASSERT_NE(kept.mLight, nullptr);
    ASSERT_NE(loaded.mLight, nullptr) << "shining from the load, not from its first draw";
    // Saved as "%g": alike to a few millionths, and the colour to the byte.
    EXPECT_NEAR(loaded.mFlickerValue, kept.mFlickerValue, 1e-5f);
    EXPECT_NEAR(loaded.mFlickerTarget, kept.mFlickerTarget, 1e-5f);
    EXPECT_NEAR(loaded.mFlickerTimer, kept.mFlickerTimer, 1e-5f);
    EXPECT_EQ(loaded.mLight->mColor.argb, kept.mLight->mColor.argb);
    EXPECT_NEAR(loaded.mLight->mRadius, kept.mLight->mRadius, 1e-3f);
    EXPECT_NEAR(loaded.mLight->mPosition.x, kept.mLight->mPosition.x, 1e-3f);
    EXPECT_NEAR(loaded.mLight->mPosition.y, kept.mLight->mPosition.y, 1e-3f);
}

// A chip's flickering light shines on after a load as it stood and flickers on as in the game never
// saved, instead of fading in again as a new light; a save from before the lights were kept lets
// it fade in as new.
TEST_F(FieldSaveTest, AChipsLightShinesOnAfterALoadAsItStood)
{
    data.add("chip_prototypes_lua", std::string(fieldtest::kPrototypes) + R"LUA(
table.insert(ChipPrototypes, { Name = "Lamp", GamePoints = 10, Behavior = { plain(), { Name = "AmuletChip",
  OnIdleDrawables = { { type = "Light", color = { 200, 100, 50, 255 }, pulsar = 0.4, range = 100 } } } } })
)LUA");
    start({"L23456", "234561", "345612", "456123", "561234", "612345"}, {{'L', "Lamp_1"}});
    LightSourceDrawable& kept = lampLight(*field);
    kept.mLightList = field->mGameFieldRenderer->getLightList();
    kept.draw(100.0f, 120.0f); // as the field's draw casts it
    FieldRandom::useFixedSeed(7u);
    run(0.32f); // part way between two flickers
    ASSERT_GT(kept.mFlickerTimer, 0.01f);
    const std::string saved = saveText(*field);

    GameField& restored = restore(saved, nullptr, true);
    expectShiningAlike(lampLight(restored), kept);
    playBoth(restored, 0.3f);
    expectShiningAlike(lampLight(restored), kept);

    GameField& older = restore(withoutMember(saved, "chipLights"), nullptr, true);
    EXPECT_EQ(lampLight(older).mLight, nullptr) << "cast at its first draw";
    EXPECT_EQ(lampLight(older).mFlickerValue, 1.0f) << "fading in as new";
}

} // namespace
