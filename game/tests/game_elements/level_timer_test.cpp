// The level timer played on a level of ours: the start phase that holds everything back, the
// countdown with its text and warning, bonus time, the failure at time up, the time left turned
// into points only at the level's end, and a save mid-level.
#include "game/game_elements/goals/time_counter_game_element.h"
#include "game/game_elements/goals/level_limits.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_elements/core/counter_ribbon_tails.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include "goal_level_support.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using goal_test::kFrame;

class LevelTimer : public goal_test::GoalLevel
{
protected:
    TimeCounterGameElement* timer() const { return element<TimeCounterGameElement>("TimeCounterGameElement"); }
    std::u16string text() const
    {
        auto* counter = dynamic_cast<AE::TextSceneNode*>(AE::findNode(timer()->scene(), "counter"));
        return counter ? std::u16string(counter->getText()) : u"(none)";
    }
    bool warningShown() const { return AE::findNode(timer()->scene(), "warning")->isEnabled(); }
    // Sets the time left and holds the countdown for `settle` seconds (the bar eases at its own
    // pace, a full bar's length in about eight).
    void showTime(float seconds, float settle = kFrame)
    {
        timer()->mLocked = true;
        timer()->mTime = seconds;
        run(settle);
        timer()->mLocked = false;
    }
};

TEST_F(LevelTimer, TheStartPhaseHoldsTheOtherElementsAndThePlayerForTwoSeconds)
{
    start("level_goal_timer_xml", true, 0.0f);
    TimeCounterGameElement* clock = timer();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->starting());
    frame();
    EXPECT_FALSE(goal->mActive);
    EXPECT_FALSE(mode->mPlaying);
    EXPECT_TRUE(mode->mPaused);
    goal->mActive = true; // something switches it on: it goes off again
    frame();
    EXPECT_FALSE(goal->mActive);
    EXPECT_EQ(clock->mTime, 120.0f) << "no time runs in the start phase";
    EXPECT_EQ(text(), u"02:00");

    run(2.0f);
    EXPECT_FALSE(clock->starting());
    EXPECT_TRUE(goal->mActive);
    EXPECT_TRUE(mode->mPlaying);
    EXPECT_FALSE(mode->mPaused);
    EXPECT_GT(clock->mTime, 119.9f) << "counting began only now";
    const float left = clock->mTime;
    const float spent = clock->mTimeSpent;
    run(1.0f);
    EXPECT_NEAR(left - clock->mTime, 1.0f, 1e-3f);
    EXPECT_NEAR(clock->mTimeSpent - spent, 1.0f, 1e-3f);
    EXPECT_NEAR(levelTimeLeft(*elements()), clock->mTime, 1e-6f);

    clock->restartStartPhase(); // the game menu closed
    const float held = clock->mTime;
    frame();
    EXPECT_FALSE(goal->mActive);
    EXPECT_EQ(clock->mTime, held);
}

TEST_F(LevelTimer, AComboFireHoldsTheClockItsBarAndItsText)
{
    start("level_goal_timer_xml");
    TimeCounterGameElement& clock = *timer();
    run(3.5f);
    const float left = clock.mTime;
    const float spent = clock.mTimeSpent;
    const float shown = clock.progress()->mValue;
    const std::u16string before = text();
    ASSERT_LT(left, 119.0f) << "the clock runs";
    // Only the clock runs while the flag stands for a launched fire: the combo system's own update
    // would put a fire that never started out again.
    const auto clockFor = [&clock](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            clock.update(kFrame);
    };
    bool& fire = field->mFieldController->mComboSystem->mLaunched;
    fire = true;
    clockFor(2.0f);
    EXPECT_EQ(clock.mTime, left);
    EXPECT_EQ(clock.mTimeSpent, spent);
    EXPECT_EQ(clock.progress()->mValue, shown) << "the bar stands still";
    EXPECT_EQ(text(), before);
    fire = false;
    clockFor(1.0f);
    EXPECT_NEAR(left - clock.mTime, 1.0f, 1e-3f) << "and runs on once the fire has burnt out";
}

TEST_F(LevelTimer, TheTextShowsWholeSecondsAndTheWarningTheLastFifth)
{
    start("level_goal_timer_xml");
    struct Case {
        float seconds;
        const char16_t* text;
        bool warning;
    };
    for (const Case c : {Case{90.0f, u"01:30", false}, Case{24.5f, u"00:24", false}, Case{24.0f, u"00:24", true},
                         Case{17.9f, u"00:17", true}, Case{65.0f, u"01:05", false}})
    {
        SCOPED_TRACE(c.seconds);
        showTime(c.seconds);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(warningShown(), c.warning);
    }
}

TEST_F(LevelTimer, DestroyedChipsOfBonusGroupsAddTimeButNeverBeyondTheFullTime)
{
    start("level_goal_timer_xml");
    TimeCounterGameElement* clock = timer();
    EXPECT_EQ(clock->mBonusTimes, (std::map<int, float>{{1, 0.5f}, {4, 1.0f}}));
    struct Case {
        int group;
        float before, after;
    };
    for (const Case c : {Case{1, 60.0f, 60.5f}, Case{4, 60.0f, 61.0f}, Case{2, 60.0f, 60.0f}, Case{4, 119.5f, 120.0f}})
    {
        SCOPED_TRACE(c.group);
        Chip* chip = nullptr;
        for (int column = 0; column < field->gridWidth && !chip; ++column)
            for (int row = 1; row <= field->gridHeight && !chip; ++row)
                if (Chip* candidate = field->getCell(column, row)->chip; candidate && candidate->mGroup == c.group)
                    chip = candidate;
        ASSERT_NE(chip, nullptr);
        clock->mLocked = true;
        clock->mTime = c.before;
        field->destroyChip(chip, true, false);
        frame();
        EXPECT_FLOAT_EQ(clock->mTime, c.after);
        clock->mLocked = false;
        run(3.0f);
    }
}

TEST(LevelTimerBonusFile, EntriesAfterTheFirstBonusAreReadAndALaterGroupReplacesAnEarlierOne)
{
    struct Case {
        const char* document;
        bool parses;
        std::map<int, float> times;
    };
    const Case cases[] = {
        {R"(<root><bonus group="2" time="5"/><bonus group="2" time="3"/><bonus group="6" time="0.25"/></root>)", true,
         {{2, 3.0f}, {6, 0.25f}}},
        {R"(<root><other group="1" time="9"/><bonus time="2"/><x group="3"/></root>)", true, {{0, 2.0f}, {3, 0.0f}}},
        {R"(<root/>)", true, {}},
        {R"(<root><bonus group="1" time="1"/>)", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.document);
        std::map<int, float> times;
        pugi::xml_document document;
        const bool parses = static_cast<bool>(document.load_string(c.document));
        EXPECT_EQ(parses, c.parses);
        if (parses)
            TimeCounterGameElement::readBonusTimes(document, times);
        EXPECT_EQ(times, c.times);
    }
}

// Unlike the move limit's, the timer's failure comes at once when the bar has run out.
TEST_F(LevelTimer, TimeUpFailsTheLevelAsSoonAsTheBarIsEmpty)
{
    start("level_goal_timer_xml");
    showTime(0.5f, 8.0f);
    int emptyAt = -1;
    int failedAt = -1;
    for (int i = 0; i < 300 && failedAt < 0; ++i)
    {
        frame();
        if (emptyAt < 0 && timer()->progress()->mValue <= 0.0f)
            emptyAt = i;
        if (mode->mLevelFailed)
            failedAt = i;
    }
    ASSERT_GE(emptyAt, 0);
    ASSERT_GE(failedAt, 0);
    EXPECT_LE(failedAt - emptyAt, 1) << "checked on the bar before it moves in a frame";
    EXPECT_EQ(mode->mLevelFailReason, 2);
    EXPECT_LE(timer()->mTime, 0.0f);
    const std::uint32_t points = field->mGamePoints;
    run(6.0f);
    EXPECT_EQ(field->mGamePoints, points) << "no time left to turn into points";
}

// 30 s of 120 left (a quarter of the bar): 2 s after the end 5 comets leave, 0.5 s apart, each
// adding truncate(0.05 x 2400) = 120 points.
TEST_F(LevelTimer, WinningTurnsTheTimeLeftIntoComets)
{
    start("level_goal_timer_xml");
    TimeCounterGameElement* clock = timer();
    showTime(30.0f, 8.0f);
    ASSERT_EQ(clock->progress()->mValue, 0.25f);
    clock->mLocked = true;
    goal->progress = 1.0f;
    frame();
    clock->mLocked = false;
    const std::uint32_t before = field->mGamePoints;
    run(1.9f);
    EXPECT_FALSE(clock->converting());
    run(0.2f);
    ASSERT_TRUE(clock->converting());
    EXPECT_EQ(clock->comets()->launched().size(), 5u);
    EXPECT_FLOAT_EQ(clock->comets()->interval(), 0.5f);
    run(4.0f);
    EXPECT_EQ(field->mGamePoints - before, 600u);
    EXPECT_LT(clock->mTime, 1.0f) << "the time runs down with the bar";
    EXPECT_FALSE(mode->mLevelFailed);
}

// An element that holds the others during play (a tutorial) switches the timer off and on again:
// meanwhile no time is turned into points, and afterwards the clock runs and its time still runs out.
TEST_F(LevelTimer, SwitchedOffDuringPlayItGivesNoTimeAwayAndRunsOutAfterwards)
{
    start("level_goal_timer_xml");
    TimeCounterGameElement* clock = timer();
    const std::uint32_t points = field->mGamePoints;
    clock->mActive = false;
    clock->deactivate();
    run(6.0f);
    EXPECT_FALSE(clock->converting());
    EXPECT_EQ(field->mGamePoints, points);
    EXPECT_GT(clock->progress()->mValue, 0.9f) << "the bar keeps the time left";

    clock->mActive = true;
    clock->activate();
    run(TimeCounterGameElement::kStartPhase + 1.0f);
    EXPECT_LT(clock->mTime, 120.0f) << "the clock runs again";
    showTime(0.5f, 8.0f);
    for (int i = 0; i < 600 && !mode->mLevelFailed; ++i)
        frame();
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 2);
    EXPECT_EQ(field->mGamePoints, points);
}

// A save keeps the time left at the save, and the loaded timer goes on from exactly that, its bar
// standing as it stood (here still easing down to the time shown) and its text showing the time
// at once; a save from before the time and the bar were kept starts the timer full.
TEST_F(LevelTimer, ASaveKeepsTheTimeLeftAndAnOlderSaveStartsTheTimerFull)
{
    start("level_goal_timer_xml");
    showTime(42.0f);
    run(0.5f); // counting down again
    const float left = timer()->mTime;
    const float shown = timer()->progress()->mValue;
    ASSERT_LT(left, 42.0f);
    ASSERT_GT(left, 41.0f);
    ASSERT_GT(shown, left / 120.0f + 0.1f) << "the bar has not caught up with the clock yet";
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("elements", *elements());
    const std::string saved = out.printText();
    std::string older = saved;
    for (const char* member : {"mTime", "mTimeSpent", "mProgressiveScene"}) {
        const std::string open = std::string("<") + member;
        std::size_t at = older.find(open + " ");
        if (at == std::string::npos)
            at = older.find(open + ">");
        ASSERT_NE(at, std::string::npos) << member;
        const std::size_t close = older.find("</" + std::string(member) + ">", at);
        const std::size_t end = close != std::string::npos ? close + std::strlen(member) + 3 : older.find('>', at) + 1;
        older.erase(at, end - at);
    }

    const struct
    {
        const std::string* save;
        float time;
        float bar;
    } kLoads[] = {{&saved, left, shown}, {&older, 120.0f, 1.0f}};
    for (const auto& load : kLoads) {
        start("level_goal_timer_xml", false);
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(*load.save), "goal.dat"), 0);
        ASSERT_EQ(in.loadObject("elements", *elements()), 0);
        EXPECT_TRUE(timer()->mActive);
        EXPECT_NEAR(timer()->mTime, load.time, 1e-3f);
        EXPECT_NEAR(timer()->progress()->mValue, load.bar, 1e-4f) << "the bar stands as it stood";
        EXPECT_FALSE(timer()->starting());
    }
}

} // namespace
