// The shuffle when no move is left: plain chips swap cells in pairs along a loop, other chips
// loop back into their own cells.
#include "field_fixture.h"

#include "game/game_field/chip_appearence.h"

namespace {

using fieldtest::FieldTest;

class ChipMixingTest : public FieldTest
{
protected:
    // A board of stones (special chips) with plain chips where the text has digits.
    void board(const std::vector<std::string>& rows)
    {
        play(rows, {{'S', "Stone_1"}});
        field->mRespawnChips = false;
    }
    ChipMixing* mix()
    {
        auto* mixing = new ChipMixing(0.85f);
        field->mChipAppearenceManager->add(mixing);
        mixing->start(field);
        return mixing;
    }
    void advance(ChipAppearence* appearance, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.01f)
            appearance->update(0.01f);
    }
};

TEST_F(ChipMixingTest, ASinglePlainChipLoopsBackIntoItsOwnCell)
{
    board({"SSSSSS", "SS1SSS", "SSSSSS", "SSSSSS", "SSSSSS", "SSSSSS"});
    Chip* plain = chipAt(2, 2);
    ChipMixing* mixing = mix();
    advance(mixing, 3.5f);
    EXPECT_NE(plain->mPosition, VX::Vector2<float>(2.5f, 2.5f)) << "on its loop";
    advance(mixing, 1.5f);
    EXPECT_TRUE(mixing->isFinished());
    EXPECT_TRUE(mixing->mEntries.empty());
    EXPECT_EQ(chipAt(2, 2), plain);
    EXPECT_EQ(plain->mPosition, VX::Vector2<float>(2.5f, 2.5f));
}

TEST_F(ChipMixingTest, TwoPlainChipsSwapWhileSpecialChipsComeHome)
{
    board({"SSSSSS", "S1SSSS", "SSSSSS", "SSSS2S", "SSSSSS", "SSSSSS"});
    Chip* first = chipAt(1, 2);
    Chip* second = chipAt(4, 4);
    Chip* stone = chipAt(0, 0 + 1);
    ChipMixing* mixing = mix();
    // The cells change hands at once; the chips get there along their loops.
    EXPECT_EQ(chipAt(1, 2), second);
    EXPECT_EQ(chipAt(4, 4), first);
    EXPECT_EQ(first->mPosition, VX::Vector2<float>(1.5f, 2.5f));
    // During the three seconds of waiting the chips are clipped to the field but stay put.
    advance(mixing, 2.9f);
    EXPECT_EQ(first->mPosition, VX::Vector2<float>(1.5f, 2.5f));
    EXPECT_TRUE(first->mClipEnabled);
    EXPECT_EQ(first->mClipRect, VX::Rect(100.0f, 190.0f, 100.0f + 6 * 90.0f, 100.0f + 7 * 90.0f));
    advance(mixing, 2.0f);
    EXPECT_TRUE(mixing->isFinished());
    EXPECT_EQ(first->mPosition, VX::Vector2<float>(4.5f, 4.5f));
    EXPECT_EQ(second->mPosition, VX::Vector2<float>(1.5f, 2.5f));
    EXPECT_EQ(stone->mPosition, VX::Vector2<float>(0.5f, 1.5f));
    EXPECT_EQ(chipAt(0, 1), stone);
}

TEST_F(ChipMixingTest, ClearingMidShuffleSnapsEveryChipIntoItsNewCell)
{
    board({"123451", "234512", "345123", "451234", "512345", "123451"});
    ChipMixing* mixing = mix();
    advance(mixing, 3.6f);
    field->mChipAppearenceManager->clear();
    for (int column = 0; column < 6; ++column)
        for (int row = 1; row <= 6; ++row)
        {
            const Chip* chip = chipAt(column, row);
            ASSERT_NE(chip, nullptr);
            EXPECT_EQ(chip->mPosition, VX::Vector2<float>(float(column) + 0.5f, float(row) + 0.5f));
        }
    EXPECT_TRUE(field->mChipAppearenceManager->isFinished());
}

// While the field mixes, the cells already hold where each chip flies: a swap then moved chips the
// mix still carried to their old places (seen in play: chips left out of their cells for good, the
// hint pairing chips far apart, every move a miss). Presses start no swap until the mix is over.
TEST_F(ChipMixingTest, NoSwapWhileTheFieldMixesAndEveryChipEndsInItsCell)
{
    play({"123412", "341234", "412341", "123412", "341234", "412341"});
    field->startChipMixing();
    ASSERT_FALSE(field->mChipAppearenceManager->isFinished());
    SwapFieldController& controller = *field->mFieldController;
    const std::uint32_t moves = controller.mMoveCounter;
    run(1.0f);
    controller.onPress(field->toScreen({2.5f, 3.5f}));
    controller.onRelease();
    controller.onPress(field->toScreen({3.5f, 3.5f}));
    controller.onRelease();
    EXPECT_TRUE(controller.mSwaps.empty()) << "no swap starts";
    run(6.0f);
    EXPECT_TRUE(field->mChipAppearenceManager->isFinished());
    // Lines the mix made fall in; then every chip stands in its own cell.
    const auto moving = [&] {
        for (const auto& chip : field->workingGrid()->mChips)
            if (!chip->mDestroyed && chip->mState != STND)
                return true;
        return false;
    };
    for (int i = 0; i < 600 && moving(); ++i)
        run(1.0f / 60.0f);
    run(0.5f);
    EXPECT_EQ(controller.mMoveCounter, moves);
    for (int row = 1; row <= field->gridHeight; ++row)
        for (int column = 0; column < field->gridWidth; ++column) {
            if (const Chip* chip = chipAt(column, row)) {
                EXPECT_EQ(int(chip->mPosition.x), column) << "the chip of (" << column << ", " << row << ")";
                EXPECT_EQ(int(chip->mPosition.y), row) << "the chip of (" << column << ", " << row << ")";
            }
        }
}

TEST_F(ChipMixingTest, TheManagerChoosesAmongItsAppearances)
{
    board({"1"});
    ChipAppearenceManager& manager = *field->mChipAppearenceManager;
    manager.clear();
    EXPECT_TRUE(manager.isFinished());
    manager.chooseRandom();
    EXPECT_EQ(manager.chosen(), nullptr) << "an empty manager has no valid choice";
    for (int i = 0; i < 3; ++i)
        manager.add(new ChipMixing(0.85f));
    for (int i = 0; i < 50; ++i)
    {
        manager.chooseRandom();
        EXPECT_LT(manager.mChosen, 3u);
    }
    EXPECT_TRUE(manager.isFinished()) << "appearances without moves have finished";
}

} // namespace
