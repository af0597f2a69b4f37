#pragma once
// The unlimited mode's arcade variants on the shipped content without a window: a fresh game of a
// variant, the player's own swaps (the hint's), leaving to the menu and continuing, and the end
// that enters the result into the variant's top table.
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/chip.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"
#include "game/game_modes/unlimited_mode/unlimited_gamefield_extension.h"
#include "game/top_system/top_system.h"

#include "../support/mode_fixture.h"

#include <gtest/gtest.h>

namespace game_test {

class UnlimitedArcade : public game_test::ModeFixture
{
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        if (IsSkipped())
            return;
        mUnlimited = dynamic_cast<UnlimitedGameModeState*>(mStates->getState("UnlimitedGameMode"));
        ASSERT_NE(mUnlimited, nullptr);
        // The puzzle stages that unlock the variants are not there yet.
        data().mAvailableLinesMode = true;
        data().mAvailableTetrisMode = true;
        // Played before: the hint of a first game would hold the elements until it is closed.
        data().mLinesModeHintShowed = true;
        data().mTetrisModeHintShowed = true;
        mTops.loadConfig();
    }
    GameField& field() { return *mUnlimited->getExtension()->mGameField; }
    UnlimitedGamefieldExtension& extension() { return *mUnlimited->getExtension(); }
    template <class T> T* element() { return levelElements(&field())->find<T>(); }

    // Starts a fresh game of the variant and waits until its elements play.
    void start(int variant)
    {
        mUnlimited->setVariant(variant);
        mUnlimited->continueSavedGame = false;
        enter("UnlimitedGameMode");
        ASSERT_TRUE(runUntil([&] { return levelElements(&field())->mActivated; }));
        frames(20);
    }
    // Leaves to the menu (the game is saved) and continues it.
    void leaveAndContinue()
    {
        enter("MainMenu");
        mUnlimited->continueSavedGame = true;
        enter("UnlimitedGameMode");
    }
    VX::Vector2<float> screenPoint(const Chip& chip)
    {
        const GameFieldProperties& grid = *field().workingGrid();
        return {grid.mCellWidth * chip.mPosition.x + float(grid.mGridOffsetX),
                grid.mCellHeight * chip.mPosition.y + float(grid.mGridOffsetY)};
    }
    // The move the hint shows, made with two presses as a player makes it, and four seconds for its
    // chain reactions; false when none counted.
    bool hintedMove()
    {
        SwapFieldController& controller = *field().mFieldController;
        const std::uint32_t before = controller.mMoveCounter;
        for (int attempt = 0; attempt < 3 && controller.mMoveCounter == before; ++attempt) {
            controller.findHint();
            if (controller.mHintFirst && controller.mHintSecond) {
                const VX::Vector2<float> first = screenPoint(*controller.mHintFirst);
                const VX::Vector2<float> second = screenPoint(*controller.mHintSecond);
                controller.onPress(first);
                controller.onRelease();
                controller.onPress(second);
                controller.onRelease();
            }
            frames(80);
        }
        return controller.mMoveCounter == before + 1;
    }
    // A score above the variant's best, so that the end must enter it into the full table.
    void scoreAboveTheBest(int variant)
    {
        field().mGamePoints = std::uint32_t(mTops.getBestRecord(std::size_t(variant)).mPoints) + 1000u;
    }
    // The game's end: its points entered into the variant's table once.
    void expectEnteredIntoTable(int variant)
    {
        ASSERT_TRUE(runUntil([&] { return extension().levelEndStarted; }));
        EXPECT_EQ(extension().topTableIndex, variant);
        const std::uint64_t points = std::uint64_t(extension().mLevelStats.mPointsCount);
        EXPECT_GT(points, 1000u);
        frames(20);
        std::size_t entered = 0;
        for (const TopInfo& record : mTops.mTopsList[std::size_t(variant)]->mRecordsList)
            entered += record.mProfileName == mProperties->getCurrentProfileName() && record.mPoints == points;
        EXPECT_EQ(entered, 1u);
        EXPECT_EQ(mTops.getBestRecord(std::size_t(variant)).mPoints, points);
    }

    TopSystem mTops;
    UnlimitedGameModeState* mUnlimited = nullptr;
};

} // namespace game_test
