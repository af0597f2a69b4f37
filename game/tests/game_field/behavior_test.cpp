// Behaviour layers: reading from the prototype file, the registry, destroying the outermost
// layer, idle actions and their shared timer, layer order.
#include "field_fixture.h"

#include "core/lua_script.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip_actions.h"
#include "game/game_field/chip_manager.h"

#include <pugixml.hpp>

namespace {

using fieldtest::FieldTest;

// An action that counts its runs and answers as told.
class CountingAction : public Action
{
public:
    // The counter belongs to the test and must outlive the action. The action itself goes to a
    // layer's list and can be deleted with that layer, while the count stays readable.
    CountingAction(float period, bool answer, int* runs) : Action(period), mAnswer(answer), mRuns(runs) {}
    bool execute(GameField*, Chip*) override
    {
        ++*mRuns;
        return mAnswer;
    }
    // The copy keeps the same mRuns pointer, so a clone's runs add to the same count.
    Action* clone() const override { return new CountingAction(*this); }

    // False is a refusal. In a destroy list it keeps the layer unless the destruction is silent;
    // in an idle list it destroys the chip's outermost layer.
    bool mAnswer;
    int* mRuns;
};

// Behaviour tables read on their own (colour index 0); the registry is emptied afterwards.
class BehaviorTable : public ::testing::Test
{
protected:
    // The registry is static and would otherwise carry its layers into the next test.
    void TearDown() override { Behavior::clearRegistry(); }

    // Wraps the table in a script file of its own under the global B and reads that. Data and
    // script end with this call, so the returned layer must hold all it needs itself.
    std::unique_ptr<Behavior> read(const std::string& table)
    {
        fieldtest::FieldData data;
        data.add("behavior_lua", "B = " + table);
        data.start();
        LuaScript script;
        // EXPECT and not ASSERT, as a fatal assertion can't be used in a function that returns a
        // value.
        EXPECT_TRUE(script.loadScript("behavior_lua", "default"));
        EXPECT_TRUE(script.openTable("B"));
        std::unique_ptr<Behavior> behavior(Behavior::loadFromLua(script, 0));
        script.closeTable();
        return behavior;
    }
};

// For tests that need a field and its chip prototypes. Making the field also fills the registry
// that Behavior::create draws from.
class BehaviorTest : public FieldTest
{
protected:
    void SetUp() override { makeField(); }
    void TearDown() override { Behavior::clearRegistry(); }
};

TEST_F(BehaviorTable, FlagsAreNumbersAndBooleansLeaveTheDefaults)
{
    struct Case
    {
        const char* table;
        bool canFall, iterate, special, onlyInGroup;
    };
    // Only what Lua can read as a number changes a flag, and any number but 0 sets it. So false
    // leaves CanFalling at true, 2 counts as set, the text '0' reads as 0, and 'yes' keeps the
    // default.
    const Case cases[] = {
        {"{}", true, true, false, false},
        {"{ CanFalling = false, CanIterateWithGroup = false, IsSpecial = true, destroyOnlyInGroup = true }", true, true, false, false},
        {"{ CanFalling = 0, CanIterateWithGroup = 0, IsSpecial = 1, destroyOnlyInGroup = 2 }", false, false, true, true},
        {"{ CanFalling = '0', IsSpecial = 'yes' }", false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        const auto behavior = read(c.table);
        EXPECT_EQ(behavior->mCanFalling, c.canFall);
        EXPECT_EQ(behavior->mCanIterateWithGroup, c.iterate);
        EXPECT_EQ(behavior->mIsSpecial, c.special);
        EXPECT_EQ(behavior->mDestroyOnlyInGroup, c.onlyInGroup);
    }
}

TEST_F(BehaviorTable, TableKeysBecomeTheLayer)
{
    const auto behavior = read(R"({ Name = "BonusTime10Sec", MultipleColors = 'x',
        OnDestroyActions = { "AddTime10Sec", "NoSuchAction", "SomeAction" }, OnIdleActions = { "DestroyTimer" },
        OnIdleDrawables = { { type = "Sprite", file = "f", tables = { "a", "b" }, lightTable = { "la" }, layout = 2 },
                            { type = "Unknown" }, { type = "Light", color = { 1, 2, 3, 4 } } },
        OnDestroyDrawables = { { type = "SceneNode", file = "boom_xml", layout = 5 } } })");
    EXPECT_EQ(behavior->mTypeId, 11);
    EXPECT_EQ(behavior->mMultipleColors, 1) << "not a number: one colour";
    EXPECT_EQ(behavior->mOnDestroyActions.getCount(), 2u) << "unknown names are skipped";
    EXPECT_EQ(behavior->mOnIdleActions.at(0)->mPeriod, 0.5f);
    // The sprite, its light layer one layer up, the light (range 150 by default).
    ASSERT_EQ(behavior->mOnIdleDrawables.getCount(), 3u);
    // The casts rest on the order of the list. The entry of unknown type leaves no gap, so the
    // light stands at index 2, right after the sprite and its light layer.
    const auto* sprite = static_cast<const SpriteDrawable*>(behavior->mOnIdleDrawables.at(0));
    // The first of the two tables, as read passes colour index 0.
    EXPECT_EQ(sprite->mTable, "a");
    EXPECT_EQ(sprite->mLayer, 2);
    EXPECT_FALSE(sprite->mRestartOnActivate) << "idle drawables play on";
    EXPECT_EQ(behavior->mOnIdleDrawables.at(1)->getKind(), Drawable::KindLightLayer);
    EXPECT_EQ(behavior->mOnIdleDrawables.at(1)->mLayer, 3);
    const auto* light = static_cast<const LightSourceDrawable*>(behavior->mOnIdleDrawables.at(2));
    EXPECT_EQ(light->mRange, 150.0f);
    EXPECT_EQ(light->mColor, VX::Color::fromBytes(1, 2, 3, 4));
    EXPECT_TRUE(behavior->mOnDestroyDrawables.at(0)->mRestartOnActivate) << "destroy drawables restart";
    // An unknown name gives 0, which is also the type of a plain layer.
    EXPECT_EQ(Behavior::typeFromName("bonusmark"), 0) << "names are case-sensitive";
}

TEST_F(BehaviorTest, ACopyIsDeep)
{
    // Index 0 is the innermost layer, so 1 is the bonus layer on top of it.
    const Behavior* bomb = field->chipManager()->findPrototype("Bomb_2")->mBehaviors.at(1);
    std::unique_ptr<Behavior> copy(bomb->clone());
    EXPECT_EQ(copy->mTypeId, BehaviorBonusStage1);
    ASSERT_EQ(copy->mOnDestroyActions.getCount(), 1u);
    // Each list owns its actions, so a pointer shared by both would be deleted twice.
    EXPECT_NE(copy->mOnDestroyActions.at(0), bomb->mOnDestroyActions.at(0));
    // The cast also shows that the copy kept its derived class, not just the fields of Action.
    EXPECT_EQ(dynamic_cast<DestroyAllChipsInRange*>(copy->mOnDestroyActions.at(0))->mRange, 1);
}

TEST_F(BehaviorTest, TheRegistryHandsOutCopiesByTypeAndColour)
{
    // Plain layers are registered under colours 1..6 from "Simple"; BonusMark only under 1.
    std::unique_ptr<Behavior> plain(Behavior::create(BehaviorPlain, 5));
    EXPECT_EQ(static_cast<const SpriteDrawable*>(plain->mOnIdleDrawables.at(0))->mTable, "c5");
    // Colour 0 has no entry of its own, yet create still finds the mark registered under colour 1.
    std::unique_ptr<Behavior> mark(Behavior::create(BehaviorBonusMark, 0));
    EXPECT_EQ(mark->mTypeId, BehaviorBonusMark);
    std::unique_ptr<Behavior> matching(Behavior::createMatching(BehaviorPlain, 3));
    EXPECT_EQ(static_cast<const SpriteDrawable*>(matching->mOnIdleDrawables.at(0))->mTable, "c3");
    // createMatching answers null for a layer that isn't registered, where create below raises a
    // fatal error.
    EXPECT_EQ(Behavior::createMatching(BehaviorBonusMark2, 1), nullptr);
    try
    {
        // The fatal error arrives as an exception in the tests. Should create return instead, the
        // copy is deleted and the next line reports the failure.
        delete Behavior::create(BehaviorBonusMark2, 0);
        ADD_FAILURE() << "no fatal error";
    }
    catch (const VX::test::FatalError& error)
    {
        EXPECT_NE(error.report.find("Failed to create behavior"), std::string::npos);
        EXPECT_NE(error.report.find("chip_behavior"), std::string::npos);
    }
}

TEST(BehaviorId, TextSplitsAtTheLastUnderscore)
{
    struct Case
    {
        const char* text;
        std::int32_t type;
        std::uint8_t colour;
    };
    // Without an underscore the whole text serves as both name and number: "BonusMark" gives
    // colour 0, "12" gives type 0 and colour 12. "Bonus_Mark_2" leaves the unknown name
    // "Bonus_Mark", so type 0. The colour is one byte, so 258 wraps to 258 - 256 = 2.
    const Case cases[] = {
        {"BonusMark_12", BehaviorBonusMark, 12}, {"BonusMark", BehaviorBonusMark, 0}, {"Lock1Lenta_3", 22, 3},
        {"Bonus_Mark_2", 0, 2},                  {"12", 0, 12},                       {"Cristal_x", 19, 0},
        {"DontFall_258", 8, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const BehaviorId id = Behavior::parseId(c.text);
        EXPECT_EQ(id.type, c.type);
        EXPECT_EQ(id.colour, c.colour);
    }
    pugi::xml_document doc;
    doc.load_string(R"(<z><Type name="BonusStage1_2"/><Other name="x"/><Type name="Wall_1"/></z>)");
    std::vector<BehaviorId> ids;
    // Only Type children are read; Other is passed over, so Wall_1 becomes the second entry.
    readBehaviorIdList(doc.first_child(), ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1].type, 26);
}

TEST_F(BehaviorTest, BehaviorIdsMatchByColourAndLayer)
{
    ChipList pool;
    field->chipManager()->mChipPool = &pool;
    Chip* bomb = field->chipManager()->createChip("Bomb_2", 0.5f, 1.5f);
    // The pool is local to this test, so the manager must not keep a pointer to it once the chip
    // is made.
    field->chipManager()->mChipPool = nullptr;
    // An empty list sets no condition and matches.
    EXPECT_TRUE(chipMatchesBehaviorIds({}, bomb));
    EXPECT_TRUE(chipMatchesBehaviorIds({{BehaviorBonusStage1, 2}}, bomb));
    // One fitting entry is enough, and it need not name the outermost layer: here the plain layer
    // under the bonus matches. Type and colour must both fit, as the two refusals below show.
    EXPECT_TRUE(chipMatchesBehaviorIds({{BehaviorBonusMark, 2}, {BehaviorPlain, 2}}, bomb));
    EXPECT_FALSE(chipMatchesBehaviorIds({{BehaviorBonusStage1, 3}}, bomb));
    EXPECT_FALSE(chipMatchesBehaviorIds({{BehaviorBonusStage2, 2}}, bomb));
}

TEST_F(BehaviorTest, LayersGoInWhereAskedCountedFromTheInnermost)
{
    BehaviorsGroup group;
    auto layer = [](std::int32_t type) {
        auto* b = new Behavior();
        b->mTypeId = type;
        return b;
    };
    group.insertAt(layer(1), 3); // empty group: appended
    group.add(layer(2));
    group.insertAt(layer(3), 5); // before the outermost, not after it
    group.insertAt(layer(4), 0);
    // A negative index appends. The group grows as 1; 1 2; 1 3 2; 4 1 3 2; 4 1 3 2 5.
    group.insertAt(layer(5), -1);
    std::vector<std::int32_t> order;
    for (std::size_t i = 0; i < group.getCount(); ++i)
        order.push_back(group.at(i)->mTypeId);
    EXPECT_EQ(order, (std::vector<std::int32_t>{4, 1, 3, 2, 5}));
    group.add(layer(0));
    group.insertAt(layer(0), 0);
    // Plain layers now stand at both ends, 0 4 1 3 2 5 0, so the checks tell which of the two was
    // removed.
    group.removeFirstPlainBehavior();
    EXPECT_EQ(group.last()->mTypeId, 5) << "the outermost plain layer went";
    EXPECT_EQ(group.at(0)->mTypeId, 0);
}

TEST_F(BehaviorTest, ARefusingDestroyActionKeepsTheLayerUnlessSilent)
{
    int runs = 0;
    int periodic = 0;
    auto refusing = std::make_unique<Behavior>();
    refusing->mTypeId = 7;
    // A negative period marks an action without a timer, the kind a destroy list runs.
    refusing->mOnDestroyActions.add(new CountingAction(-1.0f, false, &runs));
    refusing->mOnDestroyActions.add(new CountingAction(0.1f, true, &periodic));
    Chip chip;
    chip.mBehaviors.add(new Behavior());
    chip.mBehaviors.add(refusing.release());

    chip.mBehaviors.destroyLast(field, &chip, false);
    EXPECT_EQ(chip.mBehaviors.getCount(), 2u);
    EXPECT_EQ(chip.mBehaviors.last()->mTypeId, 7);
    EXPECT_TRUE(chip.mBehaviors.mDestroyedTypes.empty());
    // A silent destruction still runs the action, which makes two runs in all, but ignores its
    // refusal. The type is recorded only now that the layer is really gone.
    chip.mBehaviors.destroyLast(field, &chip, true);
    EXPECT_EQ(chip.mBehaviors.getCount(), 1u);
    EXPECT_EQ(chip.mBehaviors.mDestroyedTypes, std::vector<std::int32_t>{7});
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(periodic, 0) << "a destroy list never runs an action with a period";
}

TEST_F(BehaviorTest, IdleActionsShareTheirLayersTimer)
{
    int quarter = 0;
    int half = 0;
    auto layer = std::make_unique<Behavior>();
    // The slower action is added first, so its place in the list is not what keeps it from
    // running.
    layer->mOnIdleActions.add(new CountingAction(0.5f, true, &half));
    layer->mOnIdleActions.add(new CountingAction(0.25f, true, &quarter));
    Chip chip;
    chip.mBehaviors.add(layer.release());
    for (int i = 0; i < 60; ++i)
        chip.mBehaviors.runIdleActions(field, &chip, 0.1f);
    // The 0.25 s action resets the timer each time it runs, so the 0.5 s one never comes due.
    EXPECT_EQ(half, 0);
    // At 0.1 s a step the timer passes 0.25 at the third step, at 0.3 s, and starts again: 60
    // steps / 3 = 20 runs.
    EXPECT_EQ(quarter, 20);
}

TEST_F(BehaviorTest, ARefusingIdleActionDestroysTheChipOnce)
{
    play({"123", "231", "312"}, {});
    Chip* chip = chipAt(1, 2);
    int runs = 0;
    auto layer = std::make_unique<Behavior>();
    layer->mOnIdleActions.add(new CountingAction(-1.0f, false, &runs));
    layer->mOnIdleActions.add(new CountingAction(-1.0f, false, &runs));
    // Placed innermost, the refusing layer outlives the destruction, which takes the layer outside
    // it.
    chip->mBehaviors.insertAt(layer.release(), 0);
    const std::uint32_t before = field->mGamePoints;
    chip->mBehaviors.runIdleActions(field, chip, 0.01f);
    // Both actions run and both refuse, yet the refusals together cost the chip a single layer.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(chip->mBehaviors.getCount(), 1u) << "one destruction: the outer layer went";
    // The destruction shows a score text but adds nothing to the points.
    EXPECT_EQ(field->mGamePoints, before);
    ASSERT_EQ(field->mGameFieldRenderer->mScoreTexts.size(), 1u) << "with a score text";
}

} // namespace
