// The action part on the shipped first episode, driven directly: the key taken by a press, kept by
// a short click, sent home at once or by its flight, the hints at once and their countdown, releases over
// overlapping zones, an inactive click trigger, and a mini-game layer that takes over.
#include "quest_mode_fixture.h"

#include "animationeditor/marker.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/view_extension.h"

extern "C" {
#include <lua.h>
}

namespace {

using quest_test::QuestMode;

class QuestActionPart : public QuestMode
{
protected:
    // The second level (the key's) with its start script run, its action part begun.
    void SetUp() override
    {
        // A skip in the base SetUp() only returns from that function, so IsSkipped() has to be
        // asked before the quest is touched.
        QuestMode::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(enterAt(0, 1));
        ASSERT_NE(action().mItemNode, nullptr);
        action().start(0, 1);
        // The hints appear at the part's first update, so this step makes each test begin with
        // them already shown.
        step();
    }
    void step(const InputSnapshot& input = {})
    {
        action().handleInput(input);
        action().update(quest_test::kFrame);
    }
    // Replays the last pointer position and button state without press or release edges, so a held
    // key stays held. The half added before the cast rounds to the nearest frame: 1.3 s gives 78
    // steps at sixty a second.
    void steps(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            step(moveTo(mAt.x, mAt.y, mDown));
    }
    InputSnapshot moveTo(float x, float y, bool down)
    {
        InputSnapshot input;
        input.x = int(x);
        input.y = int(y);
        input.leftDown = down;
        mAt = VX::Vector2<float>(x, y);
        mDown = down;
        return input;
    }
    void pressAt(VX::Vector2<float> p)
    {
        InputSnapshot input = moveTo(p.x, p.y, true);
        input.leftPressed = true;
        step(input);
    }
    void releaseAt(VX::Vector2<float> p)
    {
        InputSnapshot input = moveTo(p.x, p.y, false);
        input.leftReleased = true;
        step(input);
    }
    // Takes the key at its centre and lets it go `offset` away (moved there with the button down).
    void dropAt(VX::Vector2<float> offset)
    {
        const VX::Vector2<float> from = key()->getWorldPosition() + VX::Vector2<float>(40.0f, 40.0f);
        pressAt(from);
        // The path is measured from the grab point, so an offset of 300 passes through 75, 150,
        // 225 and 300 before the release.
        for (int i = 1; i <= 4; ++i)
            step(moveTo(from.x + offset.x * float(i) / 4.0f, from.y + offset.y * float(i) / 4.0f, true));
        releaseAt(from + offset);
    }
    // Read anew at each call, because the part clears mItemNode once the key is used.
    AE::ISceneNode* key() const { return action().mItemNode; }
    bool showing(const std::unique_ptr<AE::ISceneNode>& hint) const
    {
        AE::Marker* show = hint->findMarker("show");
        return show && show->getState() != AE::Marker::kStopped;
    }

    VX::Vector2<float> mAt{0.0f, 0.0f};
    bool mDown = false;
};

// The cases 39 and 40 pin the limit: below 40 the key snaps back, at 40 it already flies. Each
// case ends with the key at home, where the next one grabs it.
TEST_F(QuestActionPart, ADropCloserThanFortyUnitsPutsTheKeyBackAtOnceFartherItFliesHome)
{
    const VX::Vector2<float> home = key()->getWorldPosition();
    const struct
    {
        float dx;
        bool flies;
    } cases[] = {{39.0f, false}, {-39.0f, false}, {40.0f, true}, {300.0f, true}};
    for (const auto& c : cases) {
        dropAt(VX::Vector2<float>(c.dx, 0.0f));
        EXPECT_FALSE(action().isHolding()) << c.dx;
        EXPECT_EQ(action().isItemFlying(), c.flies) << c.dx;
        if (!c.flies) {
            EXPECT_FLOAT_EQ(key()->getWorldPosition().x, home.x) << c.dx << ": back at once";
            continue;
        }
        // At sixty frames a second, the release, these 78 frames and the press and release below
        // come to 81 frames, or 1.35 s, still short of 1.4 s. The 12 frames after them pass it.
        steps(1.3f);
        EXPECT_TRUE(action().isItemFlying()) << c.dx << ": the flight lasts 1.4 s";
        pressAt(home + VX::Vector2<float>(40.0f, 40.0f));
        EXPECT_FALSE(action().isHolding()) << c.dx << ": not taken while it flies";
        releaseAt(home + VX::Vector2<float>(40.0f, 40.0f));
        steps(0.2f);
        EXPECT_FALSE(action().isItemFlying()) << c.dx;
        EXPECT_NEAR(key()->getWorldPosition().x, home.x, 0.01f) << c.dx;
        EXPECT_NEAR(key()->getWorldPosition().y, home.y, 0.01f) << c.dx;
    }
}

TEST_F(QuestActionPart, AShortClickKeepsTheKeyOnTheCursorUntilTheNextRelease)
{
    const VX::Vector2<float> home = key()->getWorldPosition();
    const VX::Vector2<float> at = home + VX::Vector2<float>(40.0f, 40.0f);
    pressAt(at);
    // The distance from press to release decides: 6 by 6 is about 8.5 and keeps the key, 8 by 8
    // further down is about 11.3 and drops it, so the limit lies between.
    releaseAt(at + VX::Vector2<float>(6.0f, 6.0f));
    EXPECT_TRUE(action().isHolding()) << "8.5 units apart: kept";
    step(moveTo(700.0f, 500.0f, false));
    steps(0.1f);
    EXPECT_NEAR(key()->getWorldPosition().x, 700.0f - 40.0f, 1.0f) << "it follows the cursor";
    releaseAt(VX::Vector2<float>(700.0f, 500.0f));
    EXPECT_FALSE(action().isHolding());
    EXPECT_TRUE(action().isItemFlying()) << "the next release away from the door sends it home";

    // Waits out the 1.4 s flight, since a flying key cannot be taken and `at` is measured from
    // home.
    steps(1.5f);
    pressAt(at);
    releaseAt(at + VX::Vector2<float>(8.0f, 8.0f));
    EXPECT_FALSE(action().isHolding()) << "11.3 units apart: dropped";
}

TEST_F(QuestActionPart, TheHintsShowFromTheFirstUpdateAndTakingTheKeyRestartsTheTriggerHint)
{
    EXPECT_TRUE(action().mObjectHintShown) << "at the part's first update";
    EXPECT_TRUE(action().mTriggerHintShown);
    EXPECT_TRUE(showing(action().mHintOnObjectScene));
    EXPECT_FLOAT_EQ(action().mHintOnTriggerScene->getPosition().x, 1100.0f) << "at the key's trigger";
    EXPECT_TRUE(action().mHintOnObjectScene->findByPath("/root/hint_text")->isEnabled()) << "the first levels explain";

    // Every level alike; taking the key hides the object hint.
    action().start(0, 2);
    action().addItemSlot(mState->getBackScene(), "/item_panel/key", "/item_panel");
    EXPECT_FALSE(action().mObjectHintShown) << "not before the first update";
    step();
    EXPECT_TRUE(action().mObjectHintShown);
    EXPECT_TRUE(showing(action().mHintOnObjectScene));
    // Planted so that a restart differs from a countdown that merely went on: without one the time
    // would end just under 2, with one it is 15 less the single frame pressAt() runs.
    action().mTriggerHintShown = false;
    action().mTriggerHintTime = 2.0f;
    pressAt(key()->getWorldPosition() + VX::Vector2<float>(40.0f, 40.0f));
    EXPECT_FALSE(action().mObjectHintShown) << "taken: the hint goes";
    EXPECT_NEAR(action().mTriggerHintTime, 15.0f - quest_test::kFrame, 0.001f)
        << "and the trigger hint counts from the start";
}

TEST_F(QuestActionPart, UsingTheKeyEndsBothHintsAndTheTimedTriggerEndsThePart)
{
    const VX::Vector2<float> from = key()->getWorldPosition() + VX::Vector2<float>(40.0f, 40.0f);
    dropAt(VX::Vector2<float>(1100.0f, 620.0f) - from);
    EXPECT_EQ(key(), nullptr) << "used";
    EXPECT_TRUE(action().mObjectHintShown && action().mTriggerHintShown) << "neither comes back";
    steps(1.6f);
    EXPECT_FALSE(action().isFinished()) << "the door's related timed trigger runs";
    // Together with the 1.6 s above this makes 3.7 s, so the part's end is pinned between those
    // two times after the drop.
    steps(2.1f);
    EXPECT_TRUE(action().isFinished());
}

// Scripted triggers added to the first level: two overlapping click zones, an inactive click
// trigger, and one whose delay hands over to a "Test" layer.
class QuestActionTriggers : public QuestMode
{
protected:
    void SetUp() override
    {
        QuestMode::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(enterAt(0, 0));
        mLevel = quest().getLevel(0, 0);
        // The shipped triggers go first so that only the four added here can fire, and these are
        // in place before start() begins the part.
        mLevel->mTriggers.clear();
        add(11, true, 100.0f, "");
        add(12, true, 120.0f, "");
        add(13, false, 400.0f, "");
        add(14, true, 600.0f, "Test");
        action().start(0, 0);
    }
    void add(int id, bool active, float x, const char* layer)
    {
        auto trigger = std::make_unique<QuestTrigger>(id, active);
        trigger->mItemSlotId = QuestTrigger::kClick;
        trigger->mZoneX = x;
        trigger->mZoneY = 300.0f;
        // Zones 60 wide around 100 and 120 cover 70 to 130 and 90 to 150, so a click at 110 lies
        // in both, while those at 400 and 600 stand alone.
        trigger->mZoneWidth = trigger->mZoneHeight = 60.0f;
        trigger->mDelay = 0.5f;
        trigger->mEpisode = 0;
        trigger->mLevelNumber = 1;
        trigger->mScripts = action().getScripts();
        trigger->mLevel = mLevel;
        trigger->mViewExtensionName = layer;
        trigger->initZone();
        // The function name carries mEpisode, mLevelNumber and the id set above:
        // beforeDelay_0_1_11 appends "beforeDelay_11;" to the Lua global `ran`. The level number
        // counts from 1, although getLevel() was given 0.
        for (const char* stem : {"beforeDelay", "afterDelay"})
            action().getScripts()->defineFunction(std::string(stem) + "_0_1_" + std::to_string(id),
                                                  "ran = (ran or '') .. '" + std::string(stem) + "_" +
                                                      std::to_string(id) + ";'");
        mLevel->mTriggers.push_back(std::move(trigger));
    }
    // Reading also clears the record, so each expectation sees only the scripts run since the last
    // read.
    std::string ran()
    {
        GameLuaState& lua = *action().getScripts();
        lua.runScript("result = ran or ''; ran = nil");
        lua_getglobal(lua.getState(), "result");
        // Copied before the pop, because Lua keeps the text valid only while its value is on the
        // stack. The script's `or ''` keeps a nil from arriving here as a null pointer.
        std::string text = lua_tostring(lua.getState(), -1);
        lua_pop(lua.getState(), 1);
        return text;
    }
    void clickAt(float x)
    {
        InputSnapshot input;
        input.x = int(x);
        input.y = 300;
        input.leftPressed = true;
        // No update runs between press and release, so a click uses up none of a trigger's delay.
        action().handleInput(input);
        input.leftPressed = false;
        input.leftReleased = true;
        action().handleInput(input);
    }
    void steps(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            action().update(quest_test::kFrame);
    }

    QuestLevel* mLevel = nullptr;
};

TEST_F(QuestActionTriggers, AReleaseFiresEveryZoneUnderItAndAnInactiveClickTriggerWaitsToBeOn)
{
    clickAt(110.0f);
    EXPECT_EQ(ran(), "beforeDelay_11;beforeDelay_12;") << "overlapping zones both fire, in order";
    clickAt(400.0f);
    EXPECT_EQ(ran(), "beforeDelay_13;") << "fired while off";
    // One second outlasts the 0.5 s delay of all three clicked triggers, so the missing
    // afterDelay_13 is due to trigger 13 being off, not to lack of time.
    steps(1.0f);
    EXPECT_EQ(ran(), "afterDelay_11;afterDelay_12;") << "its delay waits for it to be on";
    mState->findTrigger(13)->setActive(true);
    steps(0.6f);
    EXPECT_EQ(ran(), "afterDelay_13;");
}

TEST_F(QuestActionTriggers, ATestLayerTakesOverAfterItsTriggersDelayAndHoldsThePart)
{
    ASSERT_EQ(action().getViewExtensions().size(), 1u) << "one layer, for the trigger naming \"Test\"";
    for (int id : {12, 13})
        mState->findTrigger(id)->setActive(false);
    clickAt(600.0f);
    steps(0.6f);
    ASSERT_NE(action().getActiveViewExtension(), nullptr);
    EXPECT_EQ(action().getActiveViewExtension()->mTriggerId, 14);
    EXPECT_EQ(ran(), "beforeDelay_14;afterDelay_14;");
    // The layer never reports done: the triggers wait and the part keeps the finished flag of the
    // pass that handed over (trigger 11 was still on then).
    clickAt(100.0f);
    // Also longer than the 0.5 s delay: trigger 11, still on and under the click at 100, would
    // have run both its scripts if input or updates had reached it.
    steps(2.0f);
    EXPECT_EQ(ran(), "") << "input and updates go to the layer";
    EXPECT_FALSE(action().isFinished());
    EXPECT_TRUE(mState->findTrigger(11)->isActive());
}

} // namespace
