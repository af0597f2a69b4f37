// The firefly puzzle and the chip fire array on the harness field: a batch of fireflies on chips,
// each catch bringing in the next of the row until the goal; the array's save brings its fireflies
// back once the field has appeared, the puzzle's first batch comes back after a load.
#include "game/game_elements/arcade/firefly_puzzle.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "render/animation.h"

#include "core/random.h"
#include "element_harness.h"

#include <algorithm>
#include <regex>
#include <set>

namespace {

class FireflyPuzzle : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("firefly_xml", fieldtest::plainScene("firefly"));
        VX::seedRand15(7);
    }
    static std::string block(int maxChips, int arraySize, int maxHits = 1)
    {
        return parameter("maxHits", std::to_string(maxHits)) + parameter("arraySize", std::to_string(arraySize)) +
               parameter("FireSceneFile", "firefly_xml") + parameter("maxChips", std::to_string(maxChips)) +
               parameter("maxSteps", "100");
    }
    template <class T> T* make(const char* type, int maxChips, int arraySize, int maxHits = 1)
    {
        auto* row = build<T>(type, block(maxChips, arraySize, maxHits));
        switchOn(*row);
        return row;
    }
    static std::vector<FireOnChip*> active(const FireflyRow& row)
    {
        std::vector<FireOnChip*> on;
        for (const auto& fire : row.mFlock.mFireOnChipList)
            if (fire->mActive)
                on.push_back(fire.get());
        return on;
    }
    void catchOne(FireflyRow& row)
    {
        const auto on = active(row);
        ASSERT_FALSE(on.empty());
        ASSERT_NE(on[0]->mChip, nullptr);
        destroy({on[0]->mChip});
    }
};

TEST_F(FireflyPuzzle, EachCatchBringsInTheNextFireflyUntilTheGoal)
{
    struct Case
    {
        const char* type;
        std::size_t records;
        std::vector<float> progress;    // after each catch
        std::vector<std::size_t> onField; // after each catch
    };
    const Case cases[] = {
        {"PuzzleSvetlyak", 8, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, {3, 3, 3, 3, 3}},
        {"ChipFireArray", 5, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, {3, 3, 2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        elements().clear();
        FireflyRow* row = std::string(c.type) == "PuzzleSvetlyak"
                              ? static_cast<FireflyRow*>(make<PuzzleSvetlyak>(c.type, 3, 5))
                              : static_cast<FireflyRow*>(make<ChipFireArray>(c.type, 3, 5));
        ASSERT_EQ(row->mFlock.mFireOnChipList.size(), c.records);
        ASSERT_EQ(active(*row).size(), 3u);
        EXPECT_FLOAT_EQ(row->getProgress(), 0.0f);
        for (std::size_t i = 0; i < c.progress.size(); ++i)
        {
            ASSERT_NO_FATAL_FAILURE(catchOne(*row));
            EXPECT_FLOAT_EQ(row->getProgress(), c.progress[i]) << "catch " << i + 1;
            EXPECT_EQ(active(*row).size(), c.onField[i]) << "catch " << i + 1;
            std::set<Chip*> chips;
            for (FireOnChip* fire : active(*row))
                chips.insert(fire->mChip);
            EXPECT_EQ(chips.size(), c.onField[i]) << "each on its own chip";
        }
        EXPECT_EQ(row->mFlock.flyingRibbons(), 15u) << "three comets per catch";
    }

    // No row is no goal, never 0/0.
    for (const char* type : {"PuzzleSvetlyak", "ChipFireArray"})
    {
        elements().clear();
        FireflyRow* row = std::string(type) == "PuzzleSvetlyak"
                              ? static_cast<FireflyRow*>(make<PuzzleSvetlyak>(type, 0, 0))
                              : static_cast<FireflyRow*>(make<ChipFireArray>(type, 0, 0));
        EXPECT_FLOAT_EQ(row->getProgress(), 1.0f) << type;
    }
}

TEST_F(FireflyPuzzle, AFireflyHopsOnItsFirstHitAndIsCaughtOnItsSecond)
{
    ChipFireArray* row = make<ChipFireArray>("ChipFireArray", 1, 2, 2);
    FireOnChip& fire = *row->mFlock.mFireOnChipList[0];
    Chip* first = fire.mChip;
    ASSERT_NE(first, nullptr);
    row->update(1.0f / 60.0f);
    EXPECT_FALSE(field->getCell(int(first->mPosition.x), int(first->mPosition.y))->mClickable);

    destroy({first});
    EXPECT_TRUE(fire.mActive);
    EXPECT_NE(fire.mChip, first);
    EXPECT_TRUE(fire.mHopAnimation->isPlaying());
    EXPECT_EQ(row->mFlock.flyingRibbons(), 0u);
    destroy({fire.mChip});
    EXPECT_FALSE(fire.mActive);
    EXPECT_TRUE(fire.mCaught);
    EXPECT_EQ(row->mFlock.flyingRibbons(), 3u);
    EXPECT_TRUE(row->mFlock.mFireOnChipList[1]->mActive) << "the next one flies in";
}

// A loaded array stands on the chips it stood on; a save from before the chips were kept waits for
// the field and a second, then flies in from off the screen.
TEST_F(FireflyPuzzle, ALoadedArrayStandsOnItsChipsAndAnOlderSaveFliesInOnceTheFieldHasAppeared)
{
    ChipFireArray* row = make<ChipFireArray>("ChipFireArray", 2, 4, 2);
    ASSERT_NO_FATAL_FAILURE(catchOne(*row));
    ASSERT_NO_FATAL_FAILURE(catchOne(*row)); // the second hit catches record 0
    ASSERT_NO_FATAL_FAILURE(catchOne(*row)); // a hit on record 1, not a catch
    for (int i = 0; i < 90; ++i)
        row->update(1.0f / 60.0f); // every hop landed
    std::vector<VX::Vector2<float>> stoodOn, stoodAt;
    for (FireOnChip* fire : active(*row))
    {
        stoodOn.push_back(fire->mChip->mPosition);
        stoodAt.push_back(fire->mPosition);
    }
    const std::string saved = saveElements();
    {
        ChipFireArray* loaded = nullptr;
        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
            goal = new element_test::HeldGoal();
            elements().addElement(goal);
            loaded = build<ChipFireArray>("ChipFireArray", block(2, 4, 2));
        }));
        ASSERT_EQ(active(*loaded).size(), stoodOn.size());
        loaded->update(1.0f / 60.0f);
        for (std::size_t i = 0; i < stoodOn.size(); ++i)
        {
            const FireOnChip& fire = *active(*loaded)[i];
            ASSERT_NE(fire.mChip, nullptr);
            EXPECT_EQ(fire.mChip->mPosition, stoodOn[i]);
            EXPECT_NEAR(fire.mPosition.x, stoodAt[i].x, 0.01f) << "no flight";
            EXPECT_NEAR(fire.mPosition.y, stoodAt[i].y, 0.01f);
            EXPECT_FALSE(field->getCell(int(stoodOn[i].x), int(stoodOn[i].y))->mClickable);
        }
        ASSERT_NO_FATAL_FAILURE(catchOne(*loaded));
        EXPECT_FLOAT_EQ(loaded->getProgress(), 0.5f);
    }

    // As the level file builds it again, and as a save with more fireflies than the level makes.
    const std::string older = std::regex_replace(saved, std::regex("<mChipPosition[^>]*/>"), "");
    ASSERT_NE(older, saved);
    const std::string longer = std::regex_replace(older, std::regex("size=\"4\""), "size=\"6\"");
    for (const std::string& save : {older, longer})
    {
        ChipFireArray* loaded = nullptr;
        ASSERT_NO_FATAL_FAILURE(reloadElements(save, [&] {
            goal = new element_test::HeldGoal();
            elements().addElement(goal);
            loaded = build<ChipFireArray>("ChipFireArray", block(2, 4, 2));
        }));
        auto& fires = loaded->mFlock.mFireOnChipList;
        ASSERT_EQ(fires.size(), 4u) << "never more than the level made";
        EXPECT_TRUE(fires[0]->mCaught);
        EXPECT_FLOAT_EQ(loaded->getProgress(), 0.25f);
        EXPECT_EQ(loaded->mLastActiveChipID, 2);
        ASSERT_EQ(active(*loaded).size(), 2u);
        EXPECT_EQ(active(*loaded)[0]->mHits, 1);

        // The field still fading in: nobody lands, however long it takes.
        field->mGameFieldRenderer->mFadeValue = 0.5f;
        for (int i = 0; i < 120; ++i)
            loaded->update(1.0f / 60.0f);
        for (FireOnChip* fire : active(*loaded))
        {
            EXPECT_EQ(fire->mChip, nullptr);
            EXPECT_EQ(fire->mPosition, (VX::Vector2<float>{1800, -100}));
        }
        // Appeared: the timer started at the load, so they set off at once from off the screen.
        field->mGameFieldRenderer->mFadeValue = 1.0f;
        loaded->update(1.0f / 60.0f);
        for (FireOnChip* fire : active(*loaded))
        {
            ASSERT_NE(fire->mChip, nullptr);
            EXPECT_EQ(fire->mHopAnimation->getKeyValue<VX::Vector2<float>>("pos", 0), (VX::Vector2<float>{1800, -100}));
        }
        // And they still hear their chips: the hit one goes with its last hit.
        ASSERT_NO_FATAL_FAILURE(catchOne(*loaded));
        EXPECT_FLOAT_EQ(loaded->getProgress(), 0.5f);
    }

    // A save of fewer fireflies drops the level's further ones.
    const std::string shorter = std::regex_replace(saved, std::regex("size=\"4\""), "size=\"3\"");
    ChipFireArray* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(shorter, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<ChipFireArray>("ChipFireArray", block(2, 4, 2));
    }));
    EXPECT_EQ(loaded->mFlock.mFireOnChipList.size(), 3u);
    EXPECT_FLOAT_EQ(loaded->getProgress(), 1.0f / 3.0f);
}

TEST_F(FireflyPuzzle, AfterALoadThePuzzlesFirstBatchIsBackAndHeard)
{
    PuzzleSvetlyak* row = make<PuzzleSvetlyak>("PuzzleSvetlyak", 2, 3);
    ASSERT_NO_FATAL_FAILURE(catchOne(*row));
    const std::string saved = saveElements();
    PuzzleSvetlyak* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<PuzzleSvetlyak>("PuzzleSvetlyak", block(2, 3));
    }));
    ASSERT_EQ(active(*loaded).size(), 2u);
    for (FireOnChip* fire : active(*loaded))
        EXPECT_NE(fire->mChip, nullptr);
    ASSERT_NO_FATAL_FAILURE(catchOne(*loaded));
    EXPECT_NEAR(loaded->getProgress(), 2.0f / 3.0f, 1e-6f) << "the catch before the save counts too";
}

} // namespace
