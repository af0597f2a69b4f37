// Chip prototypes, the chip factory and its pool, random chips within the level's limits.
#include "field_fixture.h"

#include "game/game_field/chip_def.h"
#include "game/game_field/chip_manager.h"

#include <pugixml.hpp>

#include <map>
#include <set>

namespace {

using fieldtest::FieldTest;

// Checks how chips are made: by prototype name, at random, from level nodes and from snapshots,
// with each new chip taken from a pool. Most tests narrow the available prototypes, adjust drop
// rates or limiters, and then look at which prototype the manager picked. A random pick first
// serves limiters below their minimum, then tries the available prototypes by drop rate while
// skipping capped ones, and falls back with a warning when none can be chosen. Prototypes and
// limiters belong to the manager and are changed in place, so a test must restore or clear what
// its later steps depend on.
class ChipManagerTest : public FieldTest
{
protected:
    void SetUp() override
    {
        makeField();
        manager = field->chipManager();
        // The pool belongs to the fixture and the manager only points to it, so the tests can
        // inspect its size.
        manager->mChipPool = &pool;
    }
    // The pool dies with this class, before the base fixture's members, so the manager must let go
    // of it first.
    void TearDown() override { manager->mChipPool = nullptr; }

    void makeAvailable(std::initializer_list<const char*> names)
    {
        // Replaces the earlier selection instead of adding to it.
        manager->mAvailablePrototypes.clear();
        for (const char* name : names)
            manager->addAvailablePrototype(name);
    }
    ChipPrototypeLimiter& limit(const char* name, std::uint32_t minimum, std::uint32_t maximum)
    {
        ChipPrototypeLimiter limiter;
        limiter.prototypes.push_back(manager->findPrototype(name));
        limiter.minimum = minimum;
        limiter.maximum = maximum;
        limiter.name = name;
        // The manager keeps a copy. The reference returned below is to that copy, so setting its
        // count affects the manager, and it is no longer valid once mLimiters is cleared.
        manager->mLimiters.push_back(limiter);
        return manager->mLimiters.back();
    }
    // How often each prototype comes up in n random chips (each chip destroyed again, so the
    // limiters see only the chips they are told about).
    std::map<std::string, int> draw(int n)
    {
        std::map<std::string, int> seen;
        for (int i = 0; i < n; ++i)
        {
            Chip* chip = manager->createRandomChip(0.5f, 0.5f);
            seen[chip->mPrototypeName] += 1;
            // Lets the pool hand the same object out again, so hundreds of draws do not pile up
            // live chips. The name has to be read before the next draw reuses the object.
            chip->mDestroyed = true;
        }
        return seen;
    }

    ChipManager* manager = nullptr;
    ChipList pool;
};

TEST_F(ChipManagerTest, EveryColourVariantIsItsOwnPrototypeWithItsOwnBehaviours)
{
    for (int group = 1; group <= 6; ++group)
    {
        const ChipPrototype* simple = manager->findPrototype("Simple_" + std::to_string(group));
        ASSERT_NE(simple, nullptr) << group;
        EXPECT_EQ(simple->mGroup, group);
        EXPECT_EQ(simple->mPoints, 10);
        EXPECT_FLOAT_EQ(simple->mDropRate, 6.0f);
        ASSERT_EQ(simple->mBehaviors.getCount(), 1u);
        // The sprite table of the variant's colour.
        const Drawable* sprite = simple->mBehaviors.at(0)->mOnIdleDrawables.at(0);
        ASSERT_EQ(sprite->getKind(), Drawable::KindSprite);
        // Variant 3 must use table "c3". The kind check before it makes the unchecked cast valid.
        EXPECT_EQ(static_cast<const SpriteDrawable*>(sprite)->mTable, "c" + std::to_string(group));
    }
    // Variants must not share a behaviour object, or a change to one colour would show in another.
    EXPECT_NE(manager->findPrototype("Simple_1")->mBehaviors.at(0), manager->findPrototype("Simple_2")->mBehaviors.at(0));
    // Six variants exist, so the suffix ends at 6.
    EXPECT_EQ(manager->findPrototype("Simple_7"), nullptr);
    // One variant without MultipleColors still carries the suffix and group 1.
    const ChipPrototype* mark = manager->findPrototype("Mark_1");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->mGroup, 1);
    EXPECT_FLOAT_EQ(mark->mDropRate, 0.0f);
    EXPECT_EQ(manager->findPrototype("Mark_2"), nullptr);
    // The bare name finds nothing, even for a prototype with a single variant.
    EXPECT_EQ(manager->findPrototype("Mark"), nullptr);
}

TEST_F(ChipManagerTest, DropRatesChooseOneInNInNameOrder)
{
    // Without a drop rate a prototype never comes up at random, but by name it does.
    makeAvailable({"Mark_1", "Simple_3"});
    // Mark_1 sorts first, yet its rate of 0 rules it out. Simple_3 has a chance of one in six per
    // try but comes up in every draw, so a try that picks nothing is followed by another.
    EXPECT_EQ(draw(200), (std::map<std::string, int>{{"Simple_3", 200}}));
    // The drop rate limits random picks only.
    EXPECT_EQ(manager->createChip("Mark_1", 2.5f, 3.5f)->mPrototypeName, "Mark_1");

    // Two prototypes of drop rate 1: the one whose name sorts first always wins.
    makeAvailable({"Simple_5", "Simple_2"});
    // One in one is a sure hit, so whichever prototype is asked first wins. The list names
    // Simple_5 first, which shows that the order of adding does not matter.
    manager->findPrototype("Simple_5")->mDropRate = 1.0f;
    manager->findPrototype("Simple_2")->mDropRate = 1.0f;
    EXPECT_EQ(draw(50), (std::map<std::string, int>{{"Simple_2", 50}}));

    // Six of drop rate 6 all come up.
    manager->findPrototype("Simple_5")->mDropRate = 6.0f;
    // The rates were changed on the manager's own prototypes and would otherwise still be 1 in the
    // next draws.
    manager->findPrototype("Simple_2")->mDropRate = 6.0f;
    makeAvailable({"Simple_1", "Simple_2", "Simple_3", "Simple_4", "Simple_5", "Simple_6"});
    // Asked in name order the odds are uneven: the last of six still comes up in about one draw in
    // ten, so missing one in 600 draws is practically impossible.
    EXPECT_EQ(draw(600).size(), 6u);
}

TEST_F(ChipManagerTest, LimitersForceTheirMinimumAndHoldTheirMaximum)
{
    makeAvailable({"Simple_1", "Simple_2"});
    // Without limiters Simple_1 would now win each draw, so any other result below is the
    // limiter's doing.
    manager->findPrototype("Simple_1")->mDropRate = 1.0f;
    // A minimum of 2 with one live chip: the next chip is the limited one, whatever the rates.
    ChipPrototypeLimiter& under = limit("Mark_1", 2, 0);
    // Set by hand; no chip stands behind this count. The maximum of 0 means no cap, since the next
    // chip is created all the same.
    under.count = 1;
    Chip* forced = manager->createRandomChip(1.5f, 1.5f);
    // Mark_1 is neither available here nor has a drop rate: a minimum overrides both.
    EXPECT_EQ(forced->mPrototypeName, "Mark_1");
    EXPECT_EQ(under.count, 2u);
    EXPECT_EQ(forced->mPosition, VX::Vector2<float>(1.5f, 1.5f));
    // Ends the life of the reference taken above.
    manager->mLimiters.clear();

    // A maximum of 3 reached: the prototype is passed over until one of its chips goes.
    ChipPrototypeLimiter& capped = limit("Simple_1", 0, 3);
    std::vector<Chip*> live;
    // The chips stay live, so they are three separate objects and each is counted.
    for (int i = 0; i < 3; ++i)
        live.push_back(manager->createRandomChip(0.5f, 0.5f));
    for (const Chip* chip : live)
        EXPECT_EQ(chip->mPrototypeName, "Simple_1");
    EXPECT_EQ(capped.count, 3u);
    EXPECT_EQ(manager->createRandomChip(0.5f, 0.5f)->mPrototypeName, "Simple_2");
    // The chip is passed along because a count drops only for a chip that was counted.
    manager->decPrototypeCount(manager->findPrototype("Simple_1"), live[0]);
    EXPECT_EQ(capped.count, 2u);
    // With one place free, the sure hit wins again.
    EXPECT_EQ(manager->createRandomChip(0.5f, 0.5f)->mPrototypeName, "Simple_1");
}

TEST_F(ChipManagerTest, CountsFollowTheCountedChips)
{
    ChipPrototype* simple = manager->findPrototype("Simple_4");
    ChipPrototypeLimiter& limiter = limit("Simple_4", 0, 9);
    Chip* chip = manager->allocChip();
    // Neither chip is destroyed, so the pool cannot hand out the same object twice.
    Chip* stranger = manager->allocChip();
    manager->incPrototypeCount(simple, chip);
    // The same chip may be counted more than once, and each count needs its own decrement.
    manager->incPrototypeCount(simple, chip);
    EXPECT_EQ(limiter.count, 2u);
    manager->decPrototypeCount(simple, stranger);
    EXPECT_EQ(limiter.count, 2u) << "a chip never counted leaves the count alone";
    manager->decPrototypeCount(simple, chip);
    EXPECT_EQ(limiter.count, 1u);
    manager->decPrototypeCount(simple, chip);
    EXPECT_EQ(limiter.count, 0u);
    // One decrement too many: the count is unsigned and must stay at 0 instead of wrapping round
    // to a huge value.
    manager->decPrototypeCount(simple, chip);
    EXPECT_EQ(limiter.count, 0u);
    EXPECT_TRUE(limiter.countedChips.empty());
}

// A level where no prototype can ever come up at random must not hang the first respawn.
TEST_F(ChipManagerTest, NoChoosablePrototypeFallsBackAndSaysSoOnce)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> available;
        std::vector<const char*> capped;
        const char* expected;
    };
    // The expected names give the fallback order: the first available prototype by name that is
    // not at its cap, whatever its rate, and otherwise Simple_1, even when it is not available in
    // the level.
    const Case cases[] = {
        {"none available", {}, {}, "Simple_1"},
        {"no drop rates", {"Mark_1", "Stone_1"}, {}, "Mark_1"},
        {"every candidate capped", {"Simple_4", "Simple_5"}, {"Simple_4", "Simple_5"}, "Simple_1"},
        {"one candidate capped, one without rate", {"Simple_4", "Stone_1"}, {"Simple_4"}, "Stone_1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts a new level's selection. The next case expects its own warning, so this must also
        // reset whatever keeps the warning from repeating.
        manager->clearLevelPrototypes();
        for (const char* name : c.available)
            manager->addAvailablePrototype(name);
        for (const char* name : c.capped)
            limit(name, 0, 1).count = 1;
        VX::test::ScopedLogCapture watch;
        // Three picks but a single warning, so the log is not flooded while a level keeps
        // respawning chips.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(manager->createRandomChip(0.5f, 0.5f)->mPrototypeName, c.expected);
        int warnings = 0;
        for (const std::string& line : watch.lines())
            warnings += line.rfind("WARNING: No available chip prototype", 0) == 0;
        EXPECT_EQ(warnings, 1);
    }
}

TEST_F(ChipManagerTest, RandomIsMatchedExactly)
{
    makeAvailable({"Simple_6"});
    EXPECT_EQ(manager->createChip("Random", 1.5f, 2.5f)->mPrototypeName, "Simple_6");
    // These names are treated as ordinary prototype names, and none of them exists.
    for (const char* name : {"random", "Random_1", "RANDOM"})
    {
        SCOPED_TRACE(name);
        VX::test::ScopedLogCapture watch;
        // An unknown name still gives a chip, not null, so callers get an object without layers.
        Chip* blank = manager->createChip(name, 3.5f, 3.5f);
        EXPECT_TRUE(watch.contains(std::string("Bad prototypeName specified! ") + name, "ERROR:"));
        EXPECT_TRUE(blank->mBehaviors.isEmpty());
        // The requested place (3.5, 3.5) is ignored; the chip stays at the centre of cell (0, 0).
        EXPECT_EQ(blank->mPosition, VX::Vector2<float>(0.5f, 0.5f));
    }
}

TEST_F(ChipManagerTest, ChipsFromLevelNodesTakeTheirModeOnly)
{
    makeAvailable({"Simple_2"});
    pugi::xml_document doc;
    doc.load_string(R"(<c><Chip prototype="Simple_3" x="2" y="4"/><Chip prototype="Random" x="1" y="1"/><Chip/></c>)");
    const pugi::xml_node named = doc.first_child().first_child();
    const pugi::xml_node random = named.next_sibling();
    const pugi::xml_node bare = random.next_sibling();

    // Mode 1 takes nodes that name a prototype and mode 2 takes the random ones. Each answers null
    // for the other's nodes, so going through a level once in each mode creates no chip twice.
    Chip* chip = manager->createChipFromXml(1, named);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->mPrototypeName, "Simple_3");
    // Nodes hold cell indices and chips hold centres: x 2, y 4 becomes (2.5, 4.5).
    EXPECT_EQ(chip->mPosition, VX::Vector2<float>(2.5f, 4.5f));
    EXPECT_EQ(manager->createChipFromXml(2, named), nullptr);
    EXPECT_EQ(manager->createChipFromXml(1, random), nullptr);
    ASSERT_NE(manager->createChipFromXml(2, random), nullptr);
    // A node without a prototype is not taken for a random one.
    EXPECT_EQ(manager->createChipFromXml(2, bare), nullptr);
}

TEST_F(ChipManagerTest, ThePoolReusesDestroyedChips)
{
    Chip* first = manager->createChip("Simple_1", 1.5f, 1.5f);
    Chip* second = manager->createChip("Simple_2", 2.5f, 1.5f);
    EXPECT_EQ(pool.size(), 2u);
    first->mDestroyed = true;
    Chip* reused = manager->createChip("Bomb_3", 4.5f, 1.5f);
    // The same address now means another chip, so a pointer kept from before cannot tell the two
    // apart.
    EXPECT_EQ(reused, first);
    EXPECT_FALSE(reused->mDestroyed);
    // The bomb's own two layers. Had the layer of the earlier Simple_1 been kept, there would be
    // three.
    EXPECT_EQ(reused->mBehaviors.getCount(), 2u);
    EXPECT_EQ(pool.size(), 2u);
    // The second chip is still live, so the pool has to grow.
    EXPECT_NE(manager->createChip("Simple_1", 0.5f, 0.5f), second);
    EXPECT_EQ(pool.size(), 3u);
}

TEST_F(ChipManagerTest, ASnapshotBringsBackBehavioursByTypeAndColour)
{
    ChipDef def;
    def.mPrototype = "Bomb_4";
    def.mGroup = 4;
    // Between two cell centres, as for a chip caught while falling; the position must come back
    // unrounded.
    def.mPosition = {3.5f, 2.25f};
    def.mTarget = {3.5f, 5.5f};
    def.mState = FALL;
    def.mSpeed = 4.0f;
    def.mGamePoints = 20;
    // Agrees with the number of types in the next line.
    def.mTotalBehaviors = 2;
    // Listed from the bottom layer up: the bomb ends at index 1, above the plain layer.
    def.mBehaviorTypes = {BehaviorPlain, BehaviorBonusStage1};
    limit("Bomb_4", 0, 5);
    Chip* chip = manager->createChipFromDef(def);
    ASSERT_EQ(chip->mBehaviors.getCount(), 2u);
    EXPECT_EQ(chip->mBehaviors.at(1)->mTypeId, BehaviorBonusStage1);
    const auto* sprite = static_cast<const SpriteDrawable*>(chip->mBehaviors.at(0)->mOnIdleDrawables.at(0));
    // A behaviour type alone does not carry a colour, so it has to come from the snapshot's group.
    EXPECT_EQ(sprite->mTable, "c4") << "the plain layer of the snapshot's colour";
    EXPECT_EQ(chip->mPosition, def.mPosition);
    EXPECT_EQ(chip->mTarget, def.mTarget);
    EXPECT_EQ(chip->mState, FALL);
    EXPECT_EQ(chip->mPrototypeName, "Bomb_4");
    // Counting here as well would count the chip twice.
    EXPECT_EQ(manager->mLimiters.back().count, 0u) << "counted later, when the field relinks its chips";
}

// A broken prototype file stops the game with a clear report.
TEST(ChipPrototypeFile, BrokenFilesAreFatal)
{
    struct Case
    {
        const char* what;
        const char* script; // null: no file at all
        const char* description;
    };
    const Case cases[] = {
        {"missing file", nullptr, "Failed to load chip prototypes file"},
        {"syntax error", "ChipPrototypes = {", "Failed to load chip prototypes file"},
        {"no table", "Other = {}", ""},
        {"element not a table", "ChipPrototypes = { 5 }", ""},
        {"prototype without Behavior", "ChipPrototypes = { { Name = 'A' } }", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fieldtest::FieldData data;
        if (c.script)
            data.add("chip_prototypes_lua", c.script);
        else
            data.remove("chip_prototypes_lua");
        // Comes after the script was replaced or removed, so the broken version is the one in use.
        data.start();
        VX::test::ScopedLogCapture log;
        // Turns the fatal stop into an exception the test can catch.
        VX::test::ScopedFatalCapture fatal;
        try
        {
            ChipManager manager;
            // Reached only if the constructor returned normally, which would mean the broken file
            // was accepted.
            ADD_FAILURE() << "no fatal error";
        }
        catch (const VX::test::FatalError& error)
        {
            // The newline at the end pins the complete description, so a longer text that merely
            // starts the same way fails.
            EXPECT_NE(error.report.find(std::string("Description:\n  ") + c.description + "\n"), std::string::npos) << error.report;
            // The report must also point to the place that raised the error.
            EXPECT_NE(error.report.find("chip_manager"), std::string::npos) << error.report;
        }
    }
}

} // namespace
