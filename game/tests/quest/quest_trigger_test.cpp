// Quest triggers on their own: the turned zone a release must land in, what firing, the delay and
// switching off do for click, item and timed triggers, the related trigger switched on, and the
// hooks each step runs.
#include "game/game_modes/quest/quest_trigger.h"

#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/game_modes/quest/quest_zone.h"

extern "C" {
#include <lua.h>
}

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(QuestZone, HoldsPointsInsideItsTurnedRectangleEdgesIncluded)
{
    // Around (100, 200) the upright zone reaches 25 sideways and 20 up and down, so (125, 220) is
    // its very corner. At 90 degrees the reaches swap, and x = 124 falls outside. At 45 degrees,
    // 28 straight up is about 19.8 along both sides and fits, while (22, 22) is about 31 along one
    // side and does not.
    const struct
    {
        float angle;
        float x, y;
        bool inside;
    } cases[] = {
        {0.0f, 100.0f, 200.0f, true},  {0.0f, 125.0f, 220.0f, true},  {0.0f, 126.0f, 200.0f, false},
        {0.0f, 100.0f, 221.0f, false}, {90.0f, 119.0f, 200.0f, true}, {90.0f, 100.0f, 224.0f, true},
        {90.0f, 124.0f, 200.0f, false}, {45.0f, 100.0f, 228.0f, true}, {45.0f, 122.0f, 222.0f, false},
    };
    for (const auto& c : cases) {
        QuestTrigger trigger(1);
        trigger.mZoneX = 100.0f;
        trigger.mZoneY = 200.0f;
        trigger.mZoneWidth = 50.0f;
        trigger.mZoneHeight = 40.0f;
        trigger.mZoneAngle = c.angle;
        // The zone is computed from the mZone fields, so they have to be filled in first.
        trigger.initZone();
        EXPECT_EQ(trigger.mZone.containsPoint(VX::Vector2<float>(c.x, c.y)), c.inside)
            << c.angle << " degrees, (" << c.x << ", " << c.y << ")";
    }

    QuestZone zone;
    zone.set(VX::Vector2<float>(0.0f, 0.0f), 10.0f, 4.0f);
    zone.rotate(30.0f, VX::Vector2<float>(0.0f, 0.0f));
    // A copy of one corner after the first turn. The angle is absolute: adding it up would move
    // the corner on to 60 degrees.
    const VX::Vector2<float> once = zone.p2;
    zone.rotate(30.0f, VX::Vector2<float>(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(zone.p2.x, once.x) << "the same angle again turns nothing";
    EXPECT_FLOAT_EQ(zone.p2.y, once.y);

    // Edges normally count as inside, so the centre itself would pass here; a zone without width
    // has to refuse even that point.
    zone.set(VX::Vector2<float>(0.0f, 0.0f), 0.0f, 4.0f);
    EXPECT_FALSE(zone.containsPoint(VX::Vector2<float>(0.0f, 0.0f))) << "no width, no inside";
}

// A level of triggers whose hooks write "<hook>_<id>;" into the Lua global `ran`.
class QuestTriggers : public ::testing::Test
{
protected:
    // The hook names are built from stem, episode, level number and id, as in beforeDelay_0_2_4,
    // and have to match the fields set here. The trigger lives on the heap, so the returned
    // reference stays valid when more triggers are added.
    QuestTrigger& add(int id, int slot, bool active, float delay, int related = 0)
    {
        auto trigger = std::make_unique<QuestTrigger>(id, active);
        trigger->mItemSlotId = slot;
        trigger->mDelay = delay;
        trigger->mRelativeTriggerId = related;
        trigger->mEpisode = 0;
        trigger->mLevelNumber = 2;
        trigger->mScripts = &mLua;
        trigger->mLevel = &mLevel;
        for (const char* stem : {"beforeDelay", "afterDelay"}) {
            const std::string name = std::string(stem) + "_0_2_" + std::to_string(id);
            mLua.defineFunction(name, "ran = (ran or '') .. '" + std::string(stem) + "_" + std::to_string(id) + ";'");
        }
        mLevel.mTriggers.push_back(std::move(trigger));
        return *mLevel.mTriggers.back();
    }
    // Reads and clears in one go, so a check sees just the hooks that ran since the previous one.
    std::string ran()
    {
        mLua.runScript("result = ran or ''; ran = nil");
        lua_getglobal(mLua.getState(), "result");
        const char* text = lua_tostring(mLua.getState(), -1);
        // Copied before the pop, because Lua may free the string once it is off the stack.
        std::string value = text ? text : "";
        lua_pop(mLua.getState(), 1);
        return value;
    }

    GameLuaState mLua;
    QuestLevel mLevel;
};

TEST_F(QuestTriggers, AClickFiresEvenWhenOffButItsDelayRunsOnlyWhileOn)
{
    QuestTrigger& click = add(1, QuestTrigger::kClick, false, 1.0f);
    click.fire(false);
    EXPECT_EQ(ran(), "beforeDelay_1;");
    // Twice the delay passes while the trigger is off and does not count. Once it is on, 0.6 s is
    // still too little and 1.2 s is enough.
    click.update(2.0f);
    EXPECT_EQ(ran(), "") << "off: the delay waits";
    click.setActive(true);
    click.update(0.6f);
    EXPECT_EQ(ran(), "");
    click.update(0.6f);
    EXPECT_EQ(ran(), "afterDelay_1;");
    EXPECT_FALSE(click.isActive());
    EXPECT_FALSE(click.mFired);

    QuestTrigger& item = add(3, QuestTrigger::kItem, true, 0.0f);
    item.fire(false);
    EXPECT_EQ(ran(), "") << "no item in hand";
    item.fire(true);
    item.update(0.1f);
    EXPECT_EQ(ran(), "beforeDelay_3;afterDelay_3;");

    QuestTrigger& timed = add(4, QuestTrigger::kTimed, true, 1.0f);
    timed.fire(true);
    EXPECT_EQ(ran(), "") << "a timed trigger is not fired by the player";
}

TEST_F(QuestTriggers, ATimedTriggerRunsItsBeforeHookOnceAndItsAfterHookAtEachDelay)
{
    QuestTrigger& timed = add(4, QuestTrigger::kTimed, true, 1.0f);
    // The first update runs the before hook and already counts toward the delay: 0.5 and 0.5 reach
    // exactly 1.0, which is enough for the after hook.
    timed.update(0.5f);
    EXPECT_EQ(ran(), "beforeDelay_4;");
    timed.update(0.5f);
    EXPECT_EQ(ran(), "afterDelay_4;");
    EXPECT_FALSE(timed.isActive());
    timed.setActive(true);
    // The delay starts from zero again after switching on, and one update covering all of it runs
    // the after hook.
    timed.update(1.0f);
    EXPECT_EQ(ran(), "afterDelay_4;") << "switched on again: no second before hook";

    timed.reset();
    EXPECT_TRUE(timed.isActive());
    EXPECT_FALSE(timed.mFired);
    timed.update(0.1f);
    EXPECT_EQ(ran(), "beforeDelay_4;") << "a reset trigger starts over";
}

TEST_F(QuestTriggers, SwitchingOffSwitchesOnTheRelatedTriggerWhenItIsOff)
{
    // The triggers form a chain, 2 to 5 to 7, and 7 has no successor. Switching 2 off must move
    // one link and stop there.
    QuestTrigger& two = add(2, QuestTrigger::kClick, true, 0.0f, 5);
    QuestTrigger& five = add(5, QuestTrigger::kClick, false, 0.0f, 7);
    QuestTrigger& seven = add(7, QuestTrigger::kClick, false, 0.0f);
    two.setActive(false);
    EXPECT_TRUE(five.isActive());
    EXPECT_FALSE(seven.isActive()) << "switching on continues nothing";

    // A trigger that goes off after its delay hands on too.
    five.fire(false);
    five.update(0.0f);
    EXPECT_FALSE(five.isActive());
    EXPECT_TRUE(seven.isActive());
    EXPECT_EQ(ran(), "beforeDelay_5;afterDelay_5;");

    // Both are on now, so the hand-over finds 5 in the state it would set, and must not toggle it.
    two.setActive(true);
    five.setActive(true);
    two.setActive(false);
    EXPECT_TRUE(five.isActive()) << "already on: it stays on";
}

} // namespace
