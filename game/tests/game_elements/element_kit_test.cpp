// The shared pieces every element kind uses: sounds kept by index, the tint that follows the
// field's visibility, the chip a move is about and the once-per-move gate.
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/field_visibility.h"

#include "sound_system/sound_resource.h"

#include "element_harness.h"

#include <optional>

namespace {

using element_test::ElementHarness;

class ElementKit : public ElementHarness
{
protected:
    VX::SoundResource* resource(std::int32_t index) { return sounds->getResource(index); }
    // Loads a sound the way the table would and leaves it with one user, which the calling test
    // has to give back with releaseSound. The settings differ from those the tests pass to
    // ElementSound, so an overwrite would be noticed.
    std::int32_t tableSound(const char* name, std::int32_t group, std::int32_t priority)
    {
        VX::SoundDesc desc;
        desc.fileName = name;
        desc.group = group;
        desc.priority = priority;
        desc.volume = 0.25f;
        return sounds->loadSound(desc);
    }
};

TEST_F(ElementKit, TheSoundManagerRunsOnTheNullDevice)
{
    ASSERT_TRUE(sounds->isDeviceReady()) << "ALSOFT_DRIVERS=null gives the harness a device";
}

// A sound of the table keeps its one user, its settings and the other holders' index.
TEST_F(ElementKit, AKeptSoundTakesOneUserOfATableSoundAndGivesExactlyThatBack)
{
    const std::int32_t table = tableSound("shared_sound", VX::kSoundGroupAmbient, 4);
    ASSERT_NE(table, 0);
    {
        ElementSound first("shared_sound");
        // Asks for another group and priority than the table's sound has. The sound is already
        // loaded, so these are ignored: it still reads ambient and 4 at the end.
        ElementSound second("shared_sound", VX::kSoundGroupMusic, 9);
        EXPECT_EQ(first.index(), table);
        EXPECT_EQ(second.index(), table);
        // One user for the table, one for first and one for second.
        EXPECT_EQ(resource(table)->getUsers(), 3);
        // The moved-from object drops to index 0, which stands for no sound, so its destructor
        // gives nothing back. Were the user given back twice, the count after this block would be
        // 0 instead of 1.
        ElementSound moved = std::move(second);
        EXPECT_EQ(second.index(), 0);
        EXPECT_EQ(resource(table)->getUsers(), 3) << "a move hands the user on";
    }
    ASSERT_NE(resource(table), nullptr) << "the table's own user keeps it loaded";
    EXPECT_EQ(resource(table)->getUsers(), 1);
    EXPECT_EQ(resource(table)->getGroup(), VX::kSoundGroupAmbient);
    EXPECT_EQ(resource(table)->getPriority(), 4u);
    EXPECT_FLOAT_EQ(resource(table)->getVolume(), 0.25f);
    EXPECT_EQ(sounds->getSoundIndex("shared_sound"), table) << "its name still finds it";
    sounds->releaseSound(table);
}

TEST_F(ElementKit, AKeptSoundMissingFromTheTableIsLoadedWithItsOwnSettingsAndGoesWithIt)
{
    // Kept outside the block so the index can still be looked up once the sound's owner is gone.
    std::int32_t index = 0;
    {
        ElementSound own("own_sound", VX::kSoundGroupAmbient, 7, 0.5f, true);
        index = own.index();
        ASSERT_NE(index, 0);
        EXPECT_EQ(resource(index)->getUsers(), 1);
        EXPECT_EQ(resource(index)->getGroup(), VX::kSoundGroupAmbient);
        EXPECT_EQ(resource(index)->getPriority(), 7u);
        EXPECT_FLOAT_EQ(resource(index)->getVolume(), 0.5f);
        EXPECT_TRUE(resource(index)->isLooped());
    }
    // The owner was the sole user, so its end unloads the sound: the index finds no resource and
    // the name gives 0.
    EXPECT_EQ(resource(index), nullptr);
    EXPECT_EQ(sounds->getSoundIndex("own_sound"), 0);

    const ElementSound none;
    EXPECT_EQ(none.index(), 0);
    EXPECT_EQ(none.play(), 0);
}

TEST_F(ElementKit, TheTintTakesTheFieldsVisibilityIntoItsAlphaOnly)
{
    struct Case {
        VX::Color tint;
        float visibility;
        VX::Color own;
    };
    // Visibility is held to 0..1 and multiplied into the alpha, while red, green and blue stay as
    // they are. Alpha 255 at 0.5 is 127.5 and comes out as 127; 128 at 2.0 stays 128, and at -1.0
    // it becomes 0.
    const Case cases[] = {
        {VX::Color::fromBytes(255, 10, 10, 255), 1.0f, VX::Color::fromBytes(255, 10, 10, 255)},
        {VX::Color::fromBytes(255, 10, 10, 255), 0.5f, VX::Color::fromBytes(255, 10, 10, 127)},
        {VX::Color::fromBytes(30, 30, 255, 128), 0.5f, VX::Color::fromBytes(30, 30, 255, 64)},
        {VX::Color::fromBytes(30, 30, 255, 128), 0.0f, VX::Color::fromBytes(30, 30, 255, 0)},
        {VX::Color::fromBytes(30, 30, 255, 128), 2.0f, VX::Color::fromBytes(30, 30, 255, 128)},
        {VX::Color::fromBytes(30, 30, 255, 128), -1.0f, VX::Color::fromBytes(30, 30, 255, 0)},
    };
    // A parent that is itself half transparent makes the world colour differ from the node's own,
    // so the two checks below cannot pass for the same reason.
    panel->setColor(VX::Color::fromBytes(255, 255, 255, 128));
    for (const Case& c : cases)
    {
        tintNode(bar, c.tint, c.visibility);
        EXPECT_EQ(bar->getColor(), c.own);
        EXPECT_EQ(bar->getWorldColor(), c.own * panel->getWorldColor()) << "the world colour follows the parent's";
    }
    // A missing node is allowed: the call has to return without touching anything.
    tintNode(nullptr, cases[0].tint, 1.0f);

    extension->mGamefieldAlpha = 0.25f;
    EXPECT_FLOAT_EQ(fieldVisibility(extension.get()), 0.25f);
    EXPECT_FLOAT_EQ(fieldVisibility(nullptr), 1.0f);
}

// Which chip of the latest swap a move is about, rule by rule: the first (f) or second (s) chip,
// each present or not, destroyed or not, reported in the batch or not, on a check line or not.
TEST_F(ElementKit, TheChipOfTheMoveFollowsEachRule)
{
    Chip& f = chip(3, 3, 1);
    Chip& s = chip(4, 3, 2);
    struct Side {
        bool present = true;
        bool destroyed = false;
        bool reported = false;
        bool onLine = false;
    };
    struct Case {
        MoveChipRule rule;
        Side first, second;
        char expected; // 'f', 's' or '-' for none
    };
    using R = MoveChipRule;
    // The values go in the order present, destroyed, reported, onLine; those left out keep the
    // defaults above, so kept is a chip that is there and nothing more.
    const Side gone{false}, kept{}, broken{true, true}, reported{true, false, true}, brokenOnLine{true, true, false, true};
    // The second chip is the fallback even when it meets no condition, and the first never is:
    // kept with gone gives none. For OnCheckLine a destroyed chip on the line wins, the first
    // before the second; with neither on the line, the first destroyed one is taken, so broken
    // with brokenOnLine gives 's' but broken with broken gives 'f'.
    const Case cases[] = {
        {R::FirstDestroyed, broken, kept, 'f'},
        {R::FirstDestroyed, broken, broken, 'f'},
        {R::FirstDestroyed, kept, broken, 's'},
        {R::FirstDestroyed, kept, kept, 's'},
        {R::FirstDestroyed, reported, kept, 's'},
        {R::FirstDestroyed, gone, broken, 's'},
        {R::FirstDestroyed, gone, gone, '-'},
        {R::FirstDestroyed, kept, gone, '-'},
        {R::FirstDestroyedOrReported, broken, kept, 'f'},
        {R::FirstDestroyedOrReported, reported, broken, 'f'},
        {R::FirstDestroyedOrReported, kept, broken, 's'},
        {R::FirstDestroyedOrReported, gone, kept, 's'},
        {R::FirstReported, reported, reported, 'f'},
        {R::FirstReported, broken, reported, 's'},
        {R::FirstReported, kept, kept, 's'},
        {R::FirstReported, gone, reported, 's'},
        {R::OnCheckLine, broken, kept, 'f'},
        {R::OnCheckLine, broken, broken, 'f'},
        {R::OnCheckLine, broken, brokenOnLine, 's'},
        {R::OnCheckLine, brokenOnLine, brokenOnLine, 'f'},
        {R::OnCheckLine, brokenOnLine, broken, 'f'},
        {R::OnCheckLine, kept, kept, 's'},
        {R::OnCheckLine, gone, broken, 's'},
        {R::OnCheckLine, gone, gone, '-'},
    };
    int row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(row++);
        std::vector<Chip*> batch;
        // Writes the destroyed flag for each row, so nothing carries over from the row before, and
        // returns null for a side that is not present.
        const auto prepare = [&](Chip& chip, const Side& side) -> Chip* {
            chip.mDestroyed = side.destroyed;
            if (side.reported)
                batch.push_back(&chip);
            return side.present ? &chip : nullptr;
        };
        // Braces evaluate their values from left to right, so the first chip enters the batch
        // before the second.
        const SwapChips swap{prepare(f, c.first), prepare(s, c.second)};
        const auto onLine = [&](const Chip& chip) { return (&chip == &f ? c.first : c.second).onLine; };
        Chip* expected = c.expected == 'f' ? &f : c.expected == 's' ? &s : nullptr;
        EXPECT_EQ(chipOfTheMove(c.rule, swap, batch, onLine), expected);
    }
    // Leaves the field's chips undestroyed whichever row stands last in the table.
    f.mDestroyed = s.mDestroyed = false;
}

TEST_F(ElementKit, TheGateOpensOnceForEachMoveCountAndReadsTheSwapController)
{
    // Starting from the present count keeps the gate shut until the next swap.
    MoveGate gate(playerMoveCount(extension.get()));
    EXPECT_FALSE(gate.passes(playerMoveCount(extension.get()))) << "no move since the gate was set";
    Chip& a = chip(0, 1, 1);
    Chip& b = chip(1, 1, 2);
    for (int move = 1; move <= 3; ++move)
    {
        swapped(&a, &b); // the same chips again: still a new move
        // The passing call also stores the count, which is why the same question asked again right
        // after it is refused.
        EXPECT_TRUE(gate.passes(playerMoveCount(extension.get()))) << move;
        EXPECT_FALSE(gate.passes(playerMoveCount(extension.get()))) << "the chain reaction of move " << move;
    }
    EXPECT_EQ(gate.mLastSeen, field->mFieldController->mMoveCounter);
    const SwapChips swap = lastSwapChips(extension.get());
    EXPECT_EQ(swap.first, &a);
    EXPECT_EQ(swap.second, &b);

    MoveGate fresh(~0u); // a count no swap reaches: the first batch passes
    // Passing asks for a different count, not a larger one: 0 is below ~0u and still opens the
    // gate.
    EXPECT_TRUE(fresh.passes(0));
    // Without an extension there is no controller to read, so the count is 0 and the swap holds no
    // chips.
    EXPECT_EQ(playerMoveCount(nullptr), 0u);
    EXPECT_EQ(lastSwapChips(nullptr).first, nullptr);
}

} // namespace
