// The quest's data read from documents of the test's own: episodes by their part's position,
// levels counted from the triggers and numbered over the scenes, the hook functions each
// compiled on its own, the attribute rules, and what completing levels opens and unlocks.
#include "game/game_modes/quest/quest_properties.h"

#include "core_capture.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "game/profiles_system/game_properties.h"
#include "support/game_data_root.h"
#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A quest of three parts: the first part's episode document does not exist, so the episodes read
// are those of parts 1 and 2; part 1 lists one notes scene more than it has levels.
const char* kConfig = R"(<QuestParts>
	<Part config="quest_missing_episode_xml"><Movie filename="lost_movie_xml"/></Part>
	<Part config="quest_episode_a_xml">
		<Movie filename="intro_movie_xml"/>
		<LevelScene file="notes_a1"/><LevelScene file="notes_a2"/><LevelScene file="notes_a3"/>
		<LevelScene file="notes_a4"/><LevelScene file="notes_a5"/><LevelScene file="notes_extra"/>
	</Part>
	<Part config="quest_episode_b_xml"/>
</QuestParts>)";

// Two scenes of three and two levels (their triggers' largest actionId); the second scene's script
// of actionid 1 is the fourth level's, its trigger of actionId 1 the level numbered 4.
const char* kEpisodeA = R"(<Scene file="back_a1_xml">
	<Script actionid="1" scriptText="started = (started or 0) + 1" completeScriptText="completed = 'a1'"/>
	<Trigger id="1" itemSlotId="0" active="yes" actionId="1"><Zone px="100" py="200" width="50" height="40" angle="15"/>
		<BeforeDelayScript text="fired = 1"/><AfterDelayScript text="waited = 1"/><Delay value="2.5"/></Trigger>
	<Trigger id="2" itemSlotId="-1" active="0" actionId="3"/>
	<Trigger id="3" itemSlotId="1" active="T" actionId="2" relativeTriggerId="2" particleName="sparks"
	         minigameExtension="Test" minigameConfig="cfg"/>
</Scene>
<Scene file="back_a2_xml">
	<Script actionid="1" scriptText="second = true"/>
	<Trigger id="7" active="n" actionId="1"><BeforeDelayScript text="x = 1 end escaped = true --"/></Trigger>
	<Trigger id="8" active="y" actionId="2"/>
	<Trigger id="9" actionId="0"/>
</Scene>)";

// One scene of ten levels.
const char* kEpisodeB = R"(<Scene file="back_b_xml"><Trigger id="1" actionId="10"/></Scene>)";

// The mode unlocks alone (completing quest levels counts them).
const char* kUnlocks = R"(Achievements = {
	{ id = 13, name = "AVAILABLE_PUZZLE_MODE", achievementType = 3, title = "puzzle" },
	{ id = 14, name = "AVAILABLE_FIREFLIES_MODE", achievementType = 3, title = "fireflies" },
	{ id = 18, name = "AVAILABLE_RELAX_MODE", achievementType = 3, title = "relax" },
})";

// Appends each notification to one string, so a single comparison checks which ones came, how
// often and in what order.
class Owner : public QuestProperties::Owner
{
public:
    void campaignCompleted() override { calls += "completed;"; }
    void backToBook() override { calls += "book;"; }
    std::string calls;
};

// Starts the data root before the members that read it.
struct QuestData
{
    QuestData()
    {
        data.add("quest_config_xml", kConfig);
        data.add("quest_episode_a_xml", kEpisodeA);
        data.add("quest_episode_b_xml", kEpisodeB);
        data.add("achievements_lua", kUnlocks);
        data.start();
    }
    game_test::GameDataRoot data;
};

// The fixture is built anew for each test, so levels completed, globals set in Lua and calls
// recorded by one test are gone in the next.
class QuestPropertiesTest : public ::testing::Test
{
protected:
    QuestPropertiesTest()
    {
        mProfiles.getStats().createAchievements();
        // Handed over before the load, because reading the episodes defines their hook functions,
        // and the tests look for those in this state.
        mQuest.setScriptState(&mLua);
        mQuest.loadConfig("quest_config_xml");
    }
    // In Lua the type of an undefined global is 'nil' and looking it up raises nothing, so the
    // assert alone decides: it fails, and runScript returns something other than 0, unless the
    // name holds a function.
    bool defined(const std::string& name)
    {
        return mLua.runScript("assert(type(" + name + ") == 'function')") == 0;
    }
    // The text is pasted into a Lua assert, which rejects both false and nil. A check that
    // something is unset must therefore be spelled out, as in "started == nil".
    bool holds(const std::string& condition) { return mLua.runScript("assert(" + condition + ")") == 0; }

    // Member order matters from here on. The log capture comes first so that it covers the
    // construction of the others, and the data is started before the profiles and the quest read
    // it.
    VX::test::ScopedLogCapture mLog;
    game_test::ScopedUserFolder mFolder;
    QuestData mData;
    GameProperties mProfiles;
    GameLuaState mLua;
    Owner mOwner;
    // Declared last and so destroyed first: the quest holds pointers to mOwner and mLua, which
    // must outlive it.
    QuestProperties mQuest{&mOwner};
};

// Two ways of counting meet here: getEpisodes() is a dense list of what was read, while getLevel()
// takes the part's position. The episode at place 0 of the list is thus asked for as episode 1.
TEST_F(QuestPropertiesTest, EpisodesKeepTheirPartsPositionAndLevelsRunOnOverTheScenes)
{
    ASSERT_EQ(mQuest.getEpisodes().size(), 2u) << "the first part's document is missing";
    const QuestEpisode& a = *mQuest.getEpisodes()[0];
    EXPECT_EQ(a.mIndex, 1);
    EXPECT_EQ(a.mMovie, "intro_movie_xml");
    ASSERT_EQ(a.mScenes.size(), 2u);
    EXPECT_EQ(a.mScenes[0]->mLevels.size(), 3u);
    EXPECT_EQ(a.mScenes[1]->mLevels.size(), 2u);
    EXPECT_EQ(a.mScenes[1]->mBackScene, "back_a2_xml");
    // 3 + 2 levels in the first episode read and 10 in the second; the part without a document
    // adds none.
    EXPECT_EQ(mQuest.getLevelCount(), 15);

    // Level indexes start at 0 and run on over the scenes: the first scene holds 0 to 2, so index
    // 3 is the second scene's first level.
    QuestLevel* fourth = mQuest.getLevel(1, 3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->mIndex, 3);
    EXPECT_EQ(fourth->mScene, a.mScenes[1].get());
    EXPECT_EQ(mQuest.getLevel(1, 5), nullptr);
    EXPECT_EQ(mQuest.getLevel(0, 0), nullptr) << "no episode of that index";
    EXPECT_EQ(mQuest.getLevel(1, -1), nullptr);
    // Notes are matched to levels by position across the scenes, so the fifth entry goes to index
    // 4 and the sixth, "notes_extra", to no level. A part that lists no notes leaves the name
    // empty.
    EXPECT_EQ(mQuest.getLevel(1, 4)->mNotesScene, "notes_a5");
    EXPECT_EQ(mQuest.getLevel(2, 0)->mNotesScene, "");

    // Triggers go to the level their actionId names within their scene; actionId 0 to none.
    ASSERT_EQ(fourth->mTriggers.size(), 1u);
    const QuestTrigger& seven = *fourth->mTriggers[0];
    EXPECT_EQ(seven.mId, 7);
    // The trigger's level number counts from 1, unlike the level's index: three levels of the
    // first scene plus actionId 1 gives 4, for the level of index 3.
    EXPECT_EQ(seven.mLevelNumber, 4);
    EXPECT_EQ(seven.mLevel, fourth);
    EXPECT_EQ(seven.mEpisode, 1);
    // The episode's document has six triggers; trigger 9, with actionId 0, is held by no level,
    // which leaves five.
    int triggers = 0;
    for (const auto& scene : a.mScenes)
        for (const auto& level : scene->mLevels)
            triggers += int(level->mTriggers.size());
    EXPECT_EQ(triggers, 5);

    const QuestTrigger& one = *mQuest.getLevel(1, 0)->mTriggers[0];
    EXPECT_TRUE(one.mActive && one.mInitialActive);
    EXPECT_EQ(one.mItemSlotId, 0);
    EXPECT_FLOAT_EQ(one.mZoneX, 100.0f);
    EXPECT_FLOAT_EQ(one.mZoneHeight, 40.0f);
    EXPECT_FLOAT_EQ(one.mZoneAngle, 15.0f);
    EXPECT_FLOAT_EQ(one.mDelay, 2.5f);
    EXPECT_EQ(one.mScripts, &mLua);
    // Trigger 3 stands last in its scene but has actionId 2, so it is found in the second level:
    // the actionId places a trigger, not its order in the document.
    const QuestTrigger& three = *mQuest.getLevel(1, 1)->mTriggers[0];
    EXPECT_EQ(three.mRelativeTriggerId, 2);
    EXPECT_EQ(three.mParticleName, "sparks");
    EXPECT_EQ(three.mViewExtensionName, "Test");
    EXPECT_EQ(three.mViewExtensionConfig, "cfg");
}

TEST_F(QuestPropertiesTest, ActiveFlagsReadTheirFirstCharacter)
{
    // In the order of the rows the attribute reads "yes", "0", "T", "n" and "y". The rows follow
    // the triggers' ids, so the level column jumps where an actionId is out of order.
    const struct
    {
        int level;
        int trigger;
        bool active;
    } cases[] = {{0, 1, true}, {2, 2, false}, {1, 3, true}, {3, 7, false}, {4, 8, true}};
    for (const auto& c : cases) {
        const QuestLevel* level = mQuest.getLevel(1, c.level);
        ASSERT_NE(level, nullptr);
        ASSERT_FALSE(level->mTriggers.empty());
        EXPECT_EQ(level->mTriggers[0]->mId, c.trigger);
        EXPECT_EQ(level->mTriggers[0]->mActive, c.active) << "trigger " << c.trigger;
    }
    EXPECT_EQ(mQuest.getLevel(2, 9)->mTriggers[0]->mActive, false) << "a missing attribute";
}

TEST_F(QuestPropertiesTest, TheHooksAreNamedByEpisodeAndLevelAndEachIsItsOwnFunction)
{
    // Level hooks carry the level's index from 0, delay hooks the level number from 1 and then the
    // trigger's id: trigger 2 with actionId 3 gives beforeDelay_1_3_2. Trigger 9 has actionId 0 in
    // a scene that follows three levels, so its number is 3 + 0. Hooks without a text in the
    // document are defined as well.
    for (const char* name : {"onStartLevel_1_0", "onCompleteLevel_1_0", "onStartLevel_1_3", "onCompleteLevel_1_3",
                             "beforeDelay_1_1_1", "afterDelay_1_1_1", "beforeDelay_1_3_2", "afterDelay_1_5_8",
                             "beforeDelay_1_3_9", "afterDelay_2_10_1"})
        EXPECT_TRUE(defined(name)) << name;
    EXPECT_TRUE(holds("started == nil")) << "reading runs no hook";
    mLua.callFunction("onStartLevel_1_0");
    mLua.callFunction("onStartLevel_1_3");
    // The first script adds to its counter, so a value of 1 shows that it ran once, by the call
    // above and not while loading.
    EXPECT_TRUE(holds("started == 1 and second == true"));

    // A text that would close its function early defines nothing and runs nothing.
    EXPECT_FALSE(defined("beforeDelay_1_4_7"));
    // Pasted into a function body, the text's "end" would close the function, the assignment after
    // it would run during loading, and "--" would hide the real "end".
    EXPECT_TRUE(holds("escaped == nil"));
}

TEST_F(QuestPropertiesTest, CompletingLevelsOpensTheNextLevelThenTheNextEpisodeThenEndsTheQuest)
{
    // The part at position 0 has no episode here, so loading opens nothing at all.
    EXPECT_FALSE(mQuest.getEpisodes()[0]->mEnabled) << "only the first part's episode starts open";
    EXPECT_FALSE(mQuest.getLevel(1, 0)->mEnabled);

    mQuest.completeLevel(1, 0);
    EXPECT_TRUE(mQuest.getLevel(1, 0)->mCompleted);
    EXPECT_TRUE(mQuest.getLevel(1, 1)->mEnabled);
    EXPECT_FLOAT_EQ(mProfiles.getStats().mData.mTotalStats.mQuestProgress, 1.0f / 15.0f);

    // Index 4 is the last of the episode's five levels. Completing it closes the episode although
    // levels 1 to 3 were never completed: the position decides, not a count of finished levels.
    mQuest.completeLevel(1, 4);
    EXPECT_TRUE(mQuest.getEpisodes()[0]->mCompleted);
    EXPECT_TRUE(mQuest.getEpisodes()[1]->mEnabled);
    EXPECT_TRUE(mQuest.getLevel(2, 0)->mEnabled);
    EXPECT_EQ(mOwner.calls, "");

    // The tenth level of the episode of index 1... here the last level of the last episode.
    mQuest.completeLevel(2, 9);
    EXPECT_EQ(mOwner.calls, "completed;");
    mQuest.completeLevel(2, 9);
    EXPECT_EQ(mOwner.calls, "completed;book;") << "played again: back to the book";

    // The last episode has indexes 0 to 9, so 10 is one past the end. The message counts from 1,
    // hence level 11 in episode 3.
    mQuest.completeLevel(2, 10);
    EXPECT_TRUE(mLog.contains("Can't get level 11 in episode 3 for levelComplete", "ERROR:"));

    mQuest.getLevel(1, 2)->mStats.mBestPlayerName = u"Ann";
    mQuest.getLevel(1, 2)->mStats.mPointsCount = 500;
    mQuest.resetProgress();
    EXPECT_FALSE(mQuest.getLevel(2, 9)->mCompleted || mQuest.getEpisodes()[1]->mEnabled);
    // Unlike loading, a reset opens the first episode that was read, even though its part's
    // position is 1.
    EXPECT_TRUE(mQuest.getEpisodes()[0]->mEnabled && mQuest.getLevel(1, 0)->mEnabled);
    EXPECT_EQ(mQuest.getLevel(1, 2)->mStats.mPointsCount, 0);
    // A reset clears the points but keeps the best player's name.
    EXPECT_EQ(mQuest.getLevel(1, 2)->mStats.mBestPlayerName, u"Ann");
}

TEST_F(QuestPropertiesTest, TheTenthLevelOfTheSecondEpisodeUnlocksTheFirefliesEveryTime)
{
    // Two episodes of ten levels each.
    QuestProperties ten;
    // This quest has no owner and no script state, so loading it and reaching its last level must
    // work without either.
    ten.loadConfigText(
        "<QuestParts><Part config='quest_episode_b_xml'/><Part config='quest_episode_b_xml'/></QuestParts>", "two");
    // Here the part at position 0 does have an episode, so loading opens it and its first level,
    // and nothing else.
    EXPECT_TRUE(ten.getEpisodes()[0]->mEnabled && ten.getLevel(0, 0)->mEnabled);
    EXPECT_FALSE(ten.getEpisodes()[1]->mEnabled || ten.getLevel(0, 1)->mEnabled || ten.getLevel(1, 0)->mEnabled);
    ProfileStats::Data& data = mProfiles.getStats().mData;
    ten.completeLevel(1, 9);
    EXPECT_TRUE(data.mAvailableFireFliesMode);
    // Cleared by hand, so that only a second unlock can set it again although the level is already
    // completed.
    data.mAvailableFireFliesMode = false;
    ten.completeLevel(1, 9);
    EXPECT_TRUE(data.mAvailableFireFliesMode) << "the unlock runs again";
    EXPECT_FALSE(data.mAvailableRelaxMode || data.mAvailablePuzzleMode);
    // Index 6 is the seventh level of the first episode, which unlocks the relax mode; its tenth,
    // index 9, unlocks the puzzle mode.
    ten.completeLevel(0, 6);
    EXPECT_TRUE(data.mAvailableRelaxMode);
    ten.completeLevel(0, 9);
    EXPECT_TRUE(data.mAvailablePuzzleMode);
}

TEST(QuestEpisodeText, BrokenDocumentsAreReportedAndOversizedLevelNumbersIgnored)
{
    VX::test::ScopedLogCapture log;
    QuestProperties quest;
    EXPECT_EQ(quest.loadEpisodeText("<Scene", "torn", 0), nullptr);
    EXPECT_TRUE(log.contains("ERROR:Can't parse XML file torn"));

    // The scene's level count comes from its largest usable actionId. The largest 32-bit value and
    // the negative one are passed over, as is a script number too big for 32 bits, so actionId 2
    // alone sets the count.
    std::unique_ptr<QuestEpisode> episode =
        quest.loadEpisodeText("<Scene><Trigger id='1' actionId='2147483647'/><Trigger id='2' actionId='-4'/>"
                              "<Trigger id='3' actionId='2'/><Script actionid='99999999999'/></Scene>",
                              "huge", 0);
    ASSERT_NE(episode, nullptr);
    EXPECT_EQ(episode->mScenes[0]->mLevels.size(), 2u) << "only the trigger of a level that can exist counts";
    EXPECT_TRUE(log.contains("Trigger 1 of episode 0 names level 2147483647", "WARNING:"));

    quest.loadConfig("no_such_config");
    EXPECT_TRUE(log.contains("ERROR:Can't load QuestPrperties config xml no_such_config"));
}

} // namespace
