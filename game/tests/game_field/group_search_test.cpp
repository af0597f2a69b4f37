// The group search: which chips make a line, in what order, and how a line is destroyed or
// becomes a bonus chip; the level-start recolouring.
#include "field_fixture.h"

#include "game/game_field/bonus_group.h"
#include "game/game_field/effects/combo_system.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace {

using fieldtest::FieldTest;

// Five colours without a line; 6 and above are free for the lines the tests paint.
const std::vector<std::string> kBoard = {"123451", "234512", "345123", "451234", "512345", "123451"};

class GroupSearchTest : public FieldTest
{
protected:
    void SetUp() override
    {
        play(kBoard, {{'S', "Stone_1"}});
        field->mRespawnChips = false;
        controller = field->mFieldController.get();
    }
    // Gives the chips the colour groups of the text ('.' leaves a chip as it is).
    void paint(const std::vector<std::string>& rows)
    {
        for (int row = 0; row < int(rows.size()); ++row)
            for (int column = 0; column < int(rows[row].size()); ++column)
                if (rows[row][column] != '.')
                    chipAt(column, row + 1)->mGroup = std::uint8_t(rows[row][column] - '0');
    }
    // Frames until every flying bonus group has landed.
    void landBonuses()
    {
        for (int frame = 0; frame < 60 && !controller->mBonusGroups.empty(); ++frame)
            frame_(1.0f / 60.0f);
        EXPECT_TRUE(controller->mBonusGroups.empty());
    }
    // A bonus chip of the type stands in the cell.
    void expectBonusChip(int column, int row, int type) const
    {
        const Chip* bonus = chipAt(column, row);
        ASSERT_NE(bonus, nullptr) << "the bonus chip at " << column << ", " << row;
        EXPECT_EQ(bonus->mBehaviors.last()->mTypeId, type) << column << ", " << row;
    }
    // Every chip still on the field is the chip of the cell at its position.
    void expectEveryChipInItsCell() const
    {
        for (const auto& chip : field->workingGrid()->mChips)
            if (!chip->mDestroyed)
            {
                const Cell* cell = field->getCellAt(chip->mPosition.x, chip->mPosition.y);
                EXPECT_TRUE(cell && cell->chip == chip.get()) << "a chip outside its cell";
            }
    }
    std::vector<std::pair<int, int>> lineCells() const
    {
        std::vector<std::pair<int, int>> cells;
        for (const Chip* chip : controller->mLine)
            cells.emplace_back(int(chip->mPosition.x), int(chip->mPosition.y));
        return cells;
    }

    SwapFieldController* controller = nullptr;
};

TEST_F(GroupSearchTest, LinesRunBothWaysAndListTheirChipsFromTheFarEndsIn)
{
    const struct
    {
        const char* what;
        std::vector<std::string> rows;
        int column, row;
        std::vector<std::pair<int, int>> line; // empty: no line
    } cases[] = {
        {"a pair", {"77...."}, 0, 1, {}},
        {"three in a row", {".777.."}, 2, 1, {{2, 1}, {1, 1}, {3, 1}}},
        {"from the end", {".777.."}, 1, 1, {{1, 1}, {3, 1}, {2, 1}}},
        {"three across and two down", {"777...", ".7....", "......"}, 1, 1, {{1, 1}, {0, 1}, {2, 1}}},
        {"a plus", {"..7...", ".777..", "..7..."}, 2, 2, {{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}},
        {"an L", {"7.....", "7.....", "777..."}, 0, 3, {{0, 3}, {2, 3}, {0, 1}, {1, 3}, {0, 2}}},
        {"five", {"77777."}, 2, 1, {{2, 1}, {0, 1}, {4, 1}, {1, 1}, {3, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        play(kBoard);
        field->mRespawnChips = false;
        controller = field->mFieldController.get();
        paint(c.rows);
        const int count = controller->checkLineAt(chipAt(c.column, c.row), false);
        EXPECT_EQ(count, int(c.line.size()));
        if (!c.line.empty())
        {
            EXPECT_EQ(lineCells(), c.line);
        }
    }
}

TEST_F(GroupSearchTest, RowZeroAndChipsThatDoNotMatchStayOutOfLines)
{
    // A chip above the field never counts, nor does the searched chip there.
    Chip* top = field->createChipInCell({0.5f, 0.5f}, "Simple_1");
    paint({"7.....", "7....."});
    top->mGroup = 7;
    EXPECT_EQ(controller->checkLineAt(chipAt(0, 1), false), 0);
    EXPECT_EQ(controller->checkLineAt(top, false), 0);

    // Not standing, not iterating, other colours: no match.
    paint({"......", "..777.", "......"});
    EXPECT_EQ(controller->checkLineAt(chipAt(3, 2), false), 3);
    chipAt(4, 2)->mState = FALL;
    EXPECT_EQ(controller->checkLineAt(chipAt(3, 2), false), 0);
    chipAt(4, 2)->mState = STND;
    chipAt(4, 2)->mBehaviors.at(0)->mCanIterateWithGroup = false;
    EXPECT_EQ(controller->checkLineAt(chipAt(3, 2), false), 0);
}

TEST_F(GroupSearchTest, DestroyOnlyInGroupMatchesChipsCarryingItsOuterLayer)
{
    paint({"......", "..777.", "......"});
    auto* only = Behavior::create(BehaviorBonusMark, 0);
    only->mDestroyOnlyInGroup = true;
    chipAt(2, 2)->mBehaviors.add(only);
    EXPECT_EQ(controller->checkLineAt(chipAt(3, 2), false), 0);
    chipAt(3, 2)->mBehaviors.add(Behavior::create(BehaviorBonusMark, 0));
    chipAt(4, 2)->mBehaviors.add(Behavior::create(BehaviorBonusMark, 0));
    EXPECT_EQ(controller->checkLineAt(chipAt(3, 2), false), 3);
}

TEST_F(GroupSearchTest, APlainLineGoesInPlaceWithOneScoreAtItsMiddle)
{
    paint({"......", ".777..", "......"});
    const int count = controller->checkLineAt(chipAt(2, 2), true);
    EXPECT_EQ(count, 3);
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(chipAt(column, 2), nullptr);
    EXPECT_EQ(field->mGamePoints, 30u);
    ASSERT_EQ(field->mGameFieldRenderer->mScoreTexts.size(), 1u);
    const auto& text = field->mGameFieldRenderer->mScoreTexts[0];
    EXPECT_EQ(text.position, VX::Vector2<float>(100.0f + 2.5f * 90.0f, 100.0f + 2.5f * 90.0f));
    EXPECT_EQ(text.text, u"+30");
    EXPECT_EQ(text.color.argb, GameFieldRenderer::groupColor(7).argb);

    // In the rush the points and the text double.
    field->mFieldController->mComboSystem->mRushTimer = 1.0f;
    paint({"......", "......", "......", "......", "888...", "......"});
    controller->checkLineAt(chipAt(0, 5), true);
    EXPECT_EQ(field->mGamePoints, 90u);
    EXPECT_EQ(field->mGameFieldRenderer->mScoreTexts.back().text, u"+60");
}

TEST_F(GroupSearchTest, LongLinesOfPlainChipsBecomeBonusChipsUpToTheBonusLevel)
{
    const struct
    {
        const char* what;
        int bonusLevel;
        std::vector<std::string> rows;
        int column, row;          // the searched chip
        int targetColumn, targetRow;
        int bonusType; // 0: destroyed in place
    } cases[] = {
        // Of two chips equally near the centre, the earlier in the line's order.
        {"four, level 3", 3, {"......", ".6666."}, 1, 2, 3, 2, 1},
        {"plus of five", 3, {"..6...", ".666..", "..6..."}, 2, 2, 2, 2, 2},
        {"plus of five, level 1", 1, {"..6...", ".666..", "..6..."}, 2, 2, 2, 2, 1},
        {"six, level 3", 3, {"666666"}, 0, 1, 3, 1, 3},
        {"six, level 1", 1, {"666666"}, 0, 1, 3, 1, 1},
        {"four, level 0", 0, {"......", ".6666."}, 1, 2, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        play(kBoard);
        field->mRespawnChips = false;
        controller = field->mFieldController.get();
        profileData().mMaxBonusTypeAvailable = c.bonusLevel;
        paint(c.rows);
        const int count = controller->checkLineAt(chipAt(c.column, c.row), true);
        if (c.bonusType == 0)
        {
            EXPECT_TRUE(controller->mBonusGroups.empty());
            EXPECT_EQ(field->mGameFieldRenderer->mScoreTexts.size(), 1u);
            continue;
        }
        ASSERT_EQ(controller->mBonusGroups.size(), 1u);
        const BonusGroup& group = *controller->mBonusGroups[0];
        EXPECT_EQ(group.mCount, count);
        EXPECT_EQ(group.mTarget, VX::Vector2<float>(float(c.targetColumn) + 0.5f, float(c.targetRow) + 0.5f));
        EXPECT_EQ(group.mGroup, 6);
        EXPECT_EQ(chipAt(c.targetColumn, c.targetRow), nullptr) << "its chips are gone at once";
        EXPECT_TRUE(field->mFieldEffects.empty()) << "plain chips leave no destroy drawables: their sprites fly";
        ASSERT_NE(group.mFlyingSprites.at(0).drawable, nullptr);
        // The sprites fly for the bonus delay, then the bonus chip stands at the target.
        float flight = 0.0f;
        while (!controller->mBonusGroups.empty() && flight < 1.0f)
        {
            frame_(1.0f / 60.0f);
            flight += 1.0f / 60.0f;
        }
        EXPECT_NEAR(flight, SwapFieldController::sBonusDelay, 2.0f / 60.0f);
        ASSERT_EQ(field->mGameFieldRenderer->mScoreTexts.size(), 1u);
        EXPECT_EQ(field->mGameFieldRenderer->mScoreTexts[0].text, VX::toWide("+" + std::to_string(10 * count)));
        Chip* bonus = chipAt(c.targetColumn, c.targetRow);
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->mPrototypeName, "Simple_6");
        EXPECT_EQ(bonus->mBehaviors.getCount(), 2u);
        EXPECT_EQ(bonus->mBehaviors.last()->mTypeId, c.bonusType);
    }
}

TEST_F(GroupSearchTest, LinesWithAnUnusualChipGoInPlace)
{
    profileData().mMaxBonusTypeAvailable = 3;
    const struct
    {
        const char* what;
        void (*change)(Chip*);
    } cases[] = {
        {"special", [](Chip* c) { c->mBehaviors.at(0)->mIsSpecial = true; }},
        {"fixed", [](Chip* c) { c->mBehaviors.at(0)->mCanFalling = false; }},
        {"no plain layer", [](Chip* c) { c->mBehaviors.at(0)->mTypeId = 9; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        play(kBoard);
        field->mRespawnChips = false;
        controller = field->mFieldController.get();
        paint({"......", ".6666."});
        c.change(chipAt(3, 2));
        EXPECT_EQ(controller->checkLineAt(chipAt(1, 2), true), 4);
        EXPECT_TRUE(controller->mBonusGroups.empty());
        EXPECT_EQ(chipAt(2, 2), nullptr);
    }
}

// The player swaps two chips: the lines through both go.
TEST_F(GroupSearchTest, ASwapTakesEveryChipOfTheLinesThroughBothChips)
{
    auto swap = [&](int column, int row, int otherColumn, int otherRow) {
        for (const auto& [x, y] : {std::pair(column, row), std::pair(otherColumn, otherRow)})
        {
            controller->onPress(field->toScreen({float(x) + 0.5f, float(y) + 0.5f}));
            controller->onRelease();
        }
        run(0.5f);
    };
    auto sevens = [&] {
        int count = 0;
        for (const std::string& line : board())
            count += int(std::count(line.begin(), line.end(), '7'));
        return count;
    };
    profileData().mMaxBonusTypeAvailable = 0;

    // An L already on the board, its corner swapped with its neighbour: the whole L of five goes.
    paint({"777...", "7.....", "7....."});
    swap(0, 1, 1, 1);
    EXPECT_EQ(sevens(), 0) << ::testing::PrintToString(board());
    EXPECT_EQ(field->mGamePoints, 50u);

    // A line through both chips of the swap: the first search takes one layer of its armoured chips,
    // the second finds them again with the layer they have left and takes that.
    constexpr int kCristal = 19;
    std::vector<std::string> rows = kBoard;
    rows[1][1] = rows[2][1] = 'A';
    play(rows, {{'A', "Armoured_1"}});
    field->mRespawnChips = false;
    controller = field->mFieldController.get();
    paint({".7....", ".7....", ".7...."});
    Chip* upper = chipAt(1, 2);
    Chip* lower = chipAt(1, 3);
    ASSERT_TRUE(upper->hasBehaviorType(kCristal) && lower->hasBehaviorType(kCristal));
    swap(1, 2, 1, 1);
    for (const Chip* chip : {upper, lower})
        EXPECT_TRUE(chip->mDestroyed);
    EXPECT_EQ(sevens(), 0) << ::testing::PrintToString(board());
}

// The lines of a swap: the search from the first chip, then the search from the second on the board
// the first line leaves, each line's bonus judged on the board it is found on; then every run of
// three or more crossing a chip of those lines, and so on, goes in place. Boards: rows from row 0
// (above the field) down, '/' between rows, '.' an empty cell, digits colours; letters take the
// case's colour: 'j' a fixed chip, 'A' a chip under a layer one hit takes, 'F' the same with a
// fixed layer, 'S' a star bonus chip. The swap runs as the controller runs it (equal chips and
// fixed ones too: what counts is the search from both cells); nothing falls meanwhile, so `after`
// is the board the lines leave. A bonus is (chips, target column, target row).
TEST_F(GroupSearchTest, ASwapsLinesLeaveNoChipOfALineStandingAndJudgeEachBonusOnItsOwnBoard)
{
    using Bonus = std::tuple<int, int, int>;
    const struct
    {
        const char* what;
        const char* rows;
        int colour;
        std::vector<int> bonusLevels;
        int column, row, otherColumn, otherRow; // the first chip, then the second
        const char* after;
        std::vector<Bonus> bonuses;
        int linesInPlace; // score texts at once; -1 where the layers' own actions add theirs
    } cases[] = {
        {"an L and a crossing line of three through the second chip", ".../4../4j4/444", 4, {1, 3}, 0, 2, 0, 3,
         ".../.../.../...", {{5, 0, 3}}, 1},
        {"two lines of four sharing the second chip: the first takes it, the second goes in place",
         "..../1111/...1/...1/...1", 1, {1, 3}, 3, 1, 3, 2, "..../..../..../..../....", {{4, 3, 2}}, 1},
        {"an L swapped at its corner: two lines of three", ".../4../4../444", 4, {1, 3}, 0, 3, 0, 2,
         ".../.../.../...", {}, 2},
        {"an L whose arm hangs off the far end", ".../444/..4/..4", 4, {1, 3}, 0, 1, 1, 1, ".../.../.../...", {}, 2},
        {"a T whose stem meets the line in its middle", "..../4444/..4./..4.", 4, {1, 3}, 0, 1, 1, 1,
         "..../..../..../....", {{4, 1, 1}}, 1},
        {"a plus whose middle the first chip takes", ".../.4./444/.4.", 4, {1, 3}, 0, 2, 1, 2, ".../.../.../...",
         {{5, 1, 2}}, 0},
        {"a crossing run of four beside a bonus line goes in place, not as a second bonus there",
         "../2132/3123/1112/2131", 1, {1}, 3, 4, 3, 3, "..../2.32/3.23/..../2.32", {{4, 1, 3}}, 1},
        {"an arm of an arm", ".../4../4j4/444", 4, {1}, 1, 2, 2, 2, ".../.../.../...", {}, 3},
        {"layered chips the first line leaves are found again by the second", "..../AAAF", 2, {1}, 1, 1, 0, 1,
         "..../....", {{4, 1, 1}}, 1},
        {"stars the first line leaves standing are found again by the second", ".../S2S", 2, {0}, 0, 1, 1, 1,
         ".../...", {}, -1},
        {"the second chip went with the first line: its line has no bonus", "..../4.../4.../4444", 4, {1}, 0, 3, 0, 2,
         "..../..../..../....", {}, 2},
        {"an arm of four goes without a bonus of its own", "..../43../.4../4444", 4, {1}, 0, 1, 1, 1,
         "..../3.../..../....", {}, 2},
    };
    const std::map<char, std::string> kinds = {{'j', "Simple_1"}, {'A', "Armoured_1"}, {'F', "Armoured_1"}, {'S', "Star_1"}};
    for (const auto& c : cases)
        for (const int bonusLevel : c.bonusLevels)
        {
            SCOPED_TRACE(std::string(c.what) + ", bonus level " + std::to_string(bonusLevel));
            std::vector<std::string> rows;
            std::stringstream text(c.rows);
            for (std::string row; std::getline(text, row, '/');)
                rows.push_back(row);
            ASSERT_EQ(rows[0].find_first_not_of('.'), std::string::npos) << "row 0 is above the field";
            const int width = int(rows[1].size());
            const int height = int(rows.size()) - 1;
            data.add("gamefield_lua", fieldtest::gamefieldScript(width, height));
            makeField();
            ASSERT_TRUE(loadLevel(fieldtest::levelXml({rows.begin() + 1, rows.end()}, kinds)));
            appear();
            field->mRespawnChips = false;
            controller = field->mFieldController.get();
            profileData().mMaxBonusTypeAvailable = bonusLevel;
            // The colours go on after the level start, which breaks ready lines.
            std::vector<std::pair<Chip*, std::uint32_t>> figure;
            for (int row = 1; row <= height; ++row)
                for (int column = 0; column < width; ++column)
                {
                    const char kind = rows[row][column];
                    if (kind == '.')
                        continue;
                    Chip* chip = chipAt(column, row);
                    ASSERT_NE(chip, nullptr);
                    chip->mGroup = std::uint8_t(kind >= '1' && kind <= '9' ? kind - '0' : c.colour);
                    if (kind == 'j')
                        chip->mBehaviors.at(0)->mCanFalling = false;
                    if (kind == 'F')
                        chip->mBehaviors.last()->mCanFalling = false;
                    figure.emplace_back(chip, chip->mPoints);
                }

            field->mEstimateSuspendTime = 1000.0f;
            controller->mSwaps.push_back(
                std::make_unique<ChipSwap>(controller, chipAt(c.column, c.row), chipAt(c.otherColumn, c.otherRow)));
            for (int frame = 0; frame < 60 && !controller->mSwaps.empty(); ++frame)
                frame_(1.0f / 60.0f);
            ASSERT_TRUE(controller->mSwaps.empty());

            std::string after = std::string(std::size_t(width), '.');
            for (const std::string& row : board())
                after += "/" + row;
            EXPECT_EQ(after, c.after);
            std::vector<Bonus> bonuses;
            for (const auto& group : controller->mBonusGroups)
                bonuses.emplace_back(group->mCount, int(group->mTarget.x), int(group->mTarget.y));
            EXPECT_EQ(bonuses, c.bonuses);
            if (c.linesInPlace >= 0)
            {
                EXPECT_EQ(int(field->mGameFieldRenderer->mScoreTexts.size()), c.linesInPlace);
            }
            // Each chip's points count once, when it leaves the field.
            std::uint32_t points = 0;
            for (const auto& [chip, chipPoints] : figure)
                points += chip->mDestroyed ? chipPoints : 0u;
            EXPECT_EQ(field->mGamePoints, points);

            landBonuses();
            for (const auto& [count, column, row] : c.bonuses)
                expectBonusChip(column, row, std::clamp(std::min(bonusLevel, count - 3), 1, 3));
            expectEveryChipInItsCell();
        }
}

// A chip that stands in a flying group's target before it lands may make a line of its own whose
// bonus would land there too: it lands on the nearest cell of its own line that no bonus is bound
// for, and both bonus chips stand, each in its cell.
TEST_F(GroupSearchTest, TwoBonusGroupsNeverLandOnOneCell)
{
    profileData().mMaxBonusTypeAvailable = 1;
    field->mEstimateSuspendTime = 1000.0f;
    paint({"......", ".6666."});
    controller->checkLineAt(chipAt(1, 2), true);
    ASSERT_EQ(controller->mBonusGroups.size(), 1u);
    ASSERT_EQ(controller->mBonusGroups[0]->mTarget, VX::Vector2<float>(3.5f, 2.5f));
    Chip* again = field->createChipInCell({3.5f, 2.5f}, "Simple_1");
    paint({"...6..", "...6..", "...6..", "...6.."});
    controller->checkLineAt(again, true);
    ASSERT_EQ(controller->mBonusGroups.size(), 2u);
    EXPECT_EQ(controller->mBonusGroups[1]->mTarget, VX::Vector2<float>(3.5f, 3.5f));

    landBonuses();
    expectBonusChip(3, 2, 1);
    expectBonusChip(3, 3, 1);
    expectEveryChipInItsCell();
}

// The chips above a flying bonus's cell wait for it: one falling in would be replaced by the bonus
// chip, or left beside it outside every cell.
TEST_F(GroupSearchTest, TheChipsAboveABonusCellWaitUntilItHasLanded)
{
    profileData().mMaxBonusTypeAvailable = 1;
    paint({"......", "......", ".6666."});
    Chip* above = chipAt(3, 2);
    controller->checkLineAt(chipAt(1, 3), true);
    ASSERT_EQ(controller->mBonusGroups.size(), 1u);
    ASSERT_EQ(controller->mBonusGroups[0]->mTarget, VX::Vector2<float>(3.5f, 3.5f));
    // A flight longer than the cell's reservation and a fall into it.
    const float delay = SwapFieldController::sBonusDelay;
    SwapFieldController::sBonusDelay = 0.6f;
    for (int frame = 0; frame < 120 && !controller->mBonusGroups.empty(); ++frame)
        frame_(1.0f / 60.0f);
    SwapFieldController::sBonusDelay = delay;

    expectBonusChip(3, 3, 1);
    EXPECT_FALSE(above->mDestroyed);
    EXPECT_EQ(chipAt(3, 2), above);
}

TEST_F(GroupSearchTest, TheLevelStartBreaksReadyLinesWithTheLevelsColours)
{
    // A level full of lines, two colours available: after the recolouring no line is left and
    // every chip has one of the two colours.
    data.add("test_level_xml", fieldtest::levelXml({"111222", "111222", "111222", "222111", "222111", "222111"}, {},
                                                     {"Simple_1", "Simple_2"}));
    VX::test::ScopedLogCapture watch;
    extension->loadLevel("test_level_xml");
    extension->activate();
    EXPECT_TRUE(watch.contains("checkChipsGriops Finished with"));
    for (int column = 0; column < 6; ++column)
        for (int row = 1; row <= 6; ++row)
        {
            Chip* chip = chipAt(column, row);
            EXPECT_TRUE(chip->mGroup == 1 || chip->mGroup == 2);
            EXPECT_EQ(controller->checkLineAt(chip, false), 0) << column << ", " << row;
            // The new colour's plain layer is the innermost.
            EXPECT_EQ(chip->mBehaviors.at(0)->mTypeId, BehaviorPlain);
        }
}

// Colours that cannot break every line, or none of the six, must not hang the level start.
TEST_F(GroupSearchTest, TheRecolouringEndsWhateverTheColours)
{
    const struct
    {
        const char* what;
        std::vector<std::string> available;
        const char* line;
    } cases[] = {
        {"one colour", {"Simple_4"}, "WARNING: checkChipsGriops left lines after 100 iterations"},
        {"no colour available", {}, "checkChipsGriops skipped"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        data.add("test_level_xml", fieldtest::levelXml({"444", "444", "444"}, {}, c.available));
        VX::test::ScopedLogCapture watch;
        extension->loadLevel("test_level_xml");
        extension->activate();
        EXPECT_TRUE(watch.contains(c.line));
    }
}

} // namespace
