// Each profile's mode progress: the records' place in the profile file, and how they meet the
// modes' live progress (stand-in mode states here; the modes' own tests cover the real ones).
#include "game/profile_info/game_modes_profile_info_manager.h"
#include "game/profile_info/puzzle_profile_info.h"
#include "game/profile_info/quest_profile_info.h"
#include "game/profile_info/relax_profile_info.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <gtest/gtest.h>

namespace {

struct QuestState : QuestProgressHolder {
    QuestPropertiesDef live;
    int resets = 0;
    void getQuestProgress(QuestPropertiesDef& progress) override { progress = live; }
    void setQuestProgress(const QuestPropertiesDef& progress) override { live = progress; }
    void resetQuestProgress() override { ++resets; }
};

// Progress is copied whole in both directions, so a record works on its own copy and the live
// stages change only through the setter. A reset is just counted and leaves the stages as they
// are.
struct PuzzleState : PuzzleProgressHolder {
    std::vector<PuzzleStageDef> live;
    int resets = 0;
    void getPuzzleProgress(std::vector<PuzzleStageDef>& stages) override { stages = live; }
    void setPuzzleProgress(const std::vector<PuzzleStageDef>& stages) override { live = stages; }
    void resetPuzzleProgress() override { ++resets; }
};

// The values it captures, such as a score of 777, differ from those the tests put into the record
// themselves, so the saved text shows whether a capture took place.
struct RelaxState : RelaxProgressHolder {
    bool busy = false;
    std::vector<ChipDef> chips;
    bool captureRelaxProgress(RelaxProfileInfo& record) override
    {
        // Refusing before the first write leaves the record exactly as it was, and the save then
        // stores those older values.
        if (busy)
            return false;
        record.mChipDefs = chips;
        record.mScoresCount = 777;
        record.mLevel = 4;
        record.mPlayedGameState = true;
        return true;
    }
};

// Gives every episode a single scene and sets all completed and enabled flags alike: (4, 3, true)
// makes 4 episodes of 3 levels, 12 finished levels in all. The last position keeps its defaults,
// so a test sets it separately.
QuestPropertiesDef questShape(std::size_t episodes, std::size_t levels, bool flags)
{
    QuestPropertiesDef def;
    def.mQuestEpisodeDef.resize(episodes);
    for (QuestEpisodeDef& e : def.mQuestEpisodeDef) {
        e.mEpisodeCompleted = e.mEpisodeEnabled = flags;
        e.mQuestSceneDef.resize(1);
        e.mQuestSceneDef[0].mQuestLevelDef.resize(levels);
        for (QuestLevelDef& l : e.mQuestSceneDef[0].mQuestLevelDef)
            l.mLevelCompleted = l.mLevelEnabled = flags;
    }
    return def;
}

std::vector<PuzzleStageDef> puzzleShape(std::size_t stages, std::size_t levels)
{
    std::vector<PuzzleStageDef> out(stages);
    for (PuzzleStageDef& s : out)
        s.mLevels.resize(levels);
    return out;
}

// One manager is both the source and the target of a round trip. A test has to change the record
// or the holder between saveText and load, or a load that did nothing would look like success.
class ModeProgress : public ::testing::Test {
protected:
    // The cast is unchecked and relies on the record found under this name being of this class;
    // the first test pins the names.
    QuestProfileInfo& quest() { return *static_cast<QuestProfileInfo*>(mManager.find("QuestProfileInfo")); }
    PuzzleProfileInfo& puzzle() { return *static_cast<PuzzleProfileInfo*>(mManager.find("PuzzleProfileInfo")); }
    RelaxProfileInfo& relax() { return *static_cast<RelaxProfileInfo*>(mManager.find("RelaxProfileInfo")); }

    std::string saveText()
    {
        SaveGameOutputSerializer out;
        out.appendRoot();
        // The key has to be the same as in load, because the tests feed this text straight back.
        out.saveObject("mData.mGameModesInfoManager", mManager);
        return out.printText();
    }
    void load(const std::string& text)
    {
        SaveGameInputSerializer in;
        // The reader takes the container form, not bare XML, so the text is encoded first. A
        // failure here leaves only this helper, before the capture starts; the calling test goes
        // on.
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "profile"), 0);
        testing::internal::CaptureStdout();
        in.loadObject("mData.mGameModesInfoManager", mManager);
        mPrinted = testing::internal::GetCapturedStdout();
    }

    GameModesProfileInfoManager mManager;
    std::string mPrinted;
};

TEST_F(ModeProgress, RecordsAreFoundByTheirExactName)
{
    EXPECT_EQ(mManager.find("QuestProfileInfo")->getName(), "QuestProfileInfo");
    EXPECT_EQ(mManager.find("PuzzleProfileInfo")->getName(), "PuzzleProfileInfo");
    EXPECT_EQ(mManager.find("RelaxProfileInfo")->getName(), "RelaxProfileInfo");
    EXPECT_EQ(mManager.find("relaxprofileinfo"), nullptr);
    EXPECT_EQ(mManager.find("GameModeProfileInfoInterface"), nullptr);
}

// Before the game states exist, only the relax record reads and writes anything.
TEST_F(ModeProgress, WithoutModeStatesOnlyTheRelaxRecordIsStored)
{
    relax().mScoresCount = 12;
    const std::string text = saveText();
    EXPECT_NE(text.find("<mGameModesProfileInfo size=\"3\">\n\t\t\t<mGameModesProfileInfo_0 />\n"
                        "\t\t\t<mGameModesProfileInfo_1 />\n\t\t\t<mGameModesProfileInfo_2>\n"
                        "\t\t\t\t<mChipDefs size=\"0\" />\n\t\t\t\t<mScoresCount v=\"12\" />\n"),
              std::string::npos)
        << text;
    // Cleared so that the 12 expected below can only have come from the text.
    relax().mScoresCount = 0;
    load(text);
    EXPECT_EQ(relax().mScoresCount, 12u);
    EXPECT_EQ(mPrinted, "") << "quest and puzzle read nothing";
}

TEST_F(ModeProgress, AFourthEntryBecomesAnEmptyBaseRecordAndFewerEntriesDestroyNone)
{
    // The manager starts with three records, so the file's fourth entry has none waiting for it.
    // The unknown child inside it is ignored, and the entry is written back as an empty element.
    load("<root><mData.mGameModesInfoManager><mGameModesProfileInfo size=\"4\"><mGameModesProfileInfo_0/>"
         "<mGameModesProfileInfo_1/><mGameModesProfileInfo_2/><mGameModesProfileInfo_3><junk v=\"1\"/>"
         "</mGameModesProfileInfo_3></mGameModesProfileInfo></mData.mGameModesInfoManager></root>");
    ASSERT_EQ(mManager.mGameModesProfileInfo.size(), 4u);
    EXPECT_EQ(mManager.mGameModesProfileInfo[3]->getName(), "GameModeProfileInfoInterface");
    EXPECT_NE(saveText().find("\t\t\t<mGameModesProfileInfo_3 />\n"), std::string::npos);

    // The relax record sits at index 2, beyond the single entry of the next file. Comparing
    // addresses also catches a record that was destroyed and built anew with equal contents.
    RelaxProfileInfo* kept = &relax();
    load("<root><mData.mGameModesInfoManager><mGameModesProfileInfo size=\"1\"><mGameModesProfileInfo_0/>"
         "</mGameModesProfileInfo></mData.mGameModesInfoManager></root>");
    EXPECT_EQ(&relax(), kept) << "records the modes point at stay";
}

TEST_F(ModeProgress, QuestProgressComesBackOnlyWhileTheShapesAgree)
{
    QuestState state;
    quest().setProgressHolder(&state);
    state.live = questShape(4, 3, true);
    state.live.mLastEpisode = 2;
    state.live.mLastLevel = 1;
    // Saved once with every flag set and the last position at 2 and 1, then loaded into three live
    // shapes whose flags are all clear.
    const std::string saved = saveText();

    // Same shape: everything returns.
    state.live = questShape(4, 3, false);
    load(saved);
    EXPECT_EQ(state.live.mLastEpisode, 2);
    // Episode 3 and level 2 are the last of their lists, so these checks show that the copy ran to
    // the end.
    EXPECT_TRUE(state.live.mQuestEpisodeDef[3].mEpisodeCompleted);
    EXPECT_TRUE(state.live.mQuestEpisodeDef[3].mQuestSceneDef[0].mQuestLevelDef[2].mLevelCompleted);

    // Five configured episodes: the last position only.
    state.live = questShape(5, 3, false);
    load(saved);
    EXPECT_EQ(state.live.mLastEpisode, 2);
    EXPECT_EQ(state.live.mLastLevel, 1);
    EXPECT_FALSE(state.live.mQuestEpisodeDef[0].mEpisodeCompleted);
    EXPECT_FALSE(state.live.mQuestEpisodeDef[0].mQuestSceneDef[0].mQuestLevelDef[0].mLevelCompleted);

    // A level list of another length ends the copy there.
    state.live = questShape(4, 2, false);
    load(saved);
    // The copy goes episode by episode: the flags of episode 0 come over first, then its level
    // lists are compared, and 2 live levels against 3 saved stop it before any level or episode 1.
    EXPECT_TRUE(state.live.mQuestEpisodeDef[0].mEpisodeCompleted) << "the first episode's own flags";
    EXPECT_FALSE(state.live.mQuestEpisodeDef[0].mQuestSceneDef[0].mQuestLevelDef[0].mLevelCompleted);
    EXPECT_FALSE(state.live.mQuestEpisodeDef[1].mEpisodeCompleted) << "nothing after the difference";

    mManager.resetProgress();
    EXPECT_EQ(state.resets, 1);
}

TEST_F(ModeProgress, PuzzleResetAndLoadFollowTheLiveStages)
{
    PuzzleState state;
    puzzle().setProgressHolder(&state);
    state.live = puzzleShape(3, 8);
    // The reset rule itself is the live stages' own.
    mManager.resetProgress();
    EXPECT_EQ(state.resets, 1);

    state.live[0].mLevels[0].mComplete = 1;
    state.live[0].mLevels[0].mLevelStats.mStarsCount = 3;
    const std::string saved = saveText();
    // The file holds 3 stages of 8 levels and the live state now has 2 stages of 10, so one count
    // is smaller and the other larger. Progress is matched by index, and the live sizes win both
    // times.
    state.live = puzzleShape(2, 10);
    // Set after the save, so the file does not contain this name; a load that copied the level
    // statistics whole would wipe it out.
    state.live[0].mLevels[0].mLevelStats.mBestPlayerName = u"Other";
    load(saved);
    ASSERT_EQ(state.live.size(), 2u) << "the live shape stays";
    EXPECT_EQ(state.live[0].mLevels.size(), 10u);
    EXPECT_EQ(state.live[0].mLevels[0].mComplete, 1);
    EXPECT_EQ(state.live[0].mLevels[0].mLevelStats.mStarsCount, 3);
    EXPECT_EQ(state.live[0].mLevels[0].mLevelStats.mBestPlayerName, u"Other") << "names are not a profile's";
    EXPECT_EQ(state.live[0].mLevels[9].mAvailable, 0) << "levels the file lacks stay";
}

TEST_F(ModeProgress, ABusyRelaxStateIsNotRead)
{
    RelaxState state;
    relax().setProgressHolder(&state);
    // Written straight into the record. While the holder is busy the save must show this 5, and
    // once it is free the capture replaces it with 777.
    relax().mScoresCount = 5;
    state.busy = true;
    EXPECT_NE(saveText().find("<mScoresCount v=\"5\" />"), std::string::npos);
    state.busy = false;
    EXPECT_NE(saveText().find("<mScoresCount v=\"777\" />"), std::string::npos);
    // The reset clears the record itself, including the played flag the last capture set, even
    // with a holder still attached.
    relax().resetProgress();
    EXPECT_EQ(relax().mScoresCount, 0u);
    EXPECT_FALSE(relax().mPlayedGameState);
}

TEST_F(ModeProgress, TheRelaxFieldsChipsComeBackFirstInTheRecordAndOutliveAReset)
{
    RelaxState state;
    state.chips.resize(2);
    state.chips[0].mPosition = {1.5f, 2.5f};
    state.chips[0].mPrototype = "Bomb_4";
    state.chips[0].mGroup = 4;
    state.chips[0].mTotalBehaviors = 2;
    // The two leading entries agree with the count of 2 above. The second chip leaves its group
    // and behaviours at their defaults, which the table below expects to be zero.
    state.chips[0].mBehaviorTypes = {3, 17, 0, 0, 0, 0, 0, 0, 0};
    state.chips[1].mPosition = {6.5f, 0.5f};
    state.chips[1].mPrototype = "Chip_1";
    state.chips[1].mGamePoints = 10;
    relax().setProgressHolder(&state);
    const std::string saved = saveText();
    const std::size_t chips = saved.find("<mChipDefs size=\"2\">");
    ASSERT_NE(chips, std::string::npos) << saved;
    EXPECT_LT(saved.find("<mGameModesProfileInfo_2>"), chips);
    EXPECT_LT(chips, saved.find("<mScoresCount")) << "the chips come first";

    // Without a holder, what the load restores can be read from the record alone. The chips need
    // clearing by hand because a reset keeps them, and chips left over would hide a load that
    // restored none.
    relax().setProgressHolder(nullptr);
    relax().mChipDefs.clear();
    relax().resetProgress();
    load(saved);
    ASSERT_EQ(relax().mChipDefs.size(), 2u);
    // One row per chip, in file order. The first reads: group 4, no points, 2 behaviours, of types
    // 3 and 17.
    const struct
    {
        VX::Vector2<float> position;
        const char* prototype;
        std::uint8_t group;
        std::uint32_t points, behaviours;
        std::int32_t firstBehaviour, secondBehaviour;
    } expected[] = {{{1.5f, 2.5f}, "Bomb_4", 4, 0, 2, 3, 17}, {{6.5f, 0.5f}, "Chip_1", 0, 10, 0, 0, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        const ChipDef& chip = relax().mChipDefs[i];
        EXPECT_EQ(chip.mPosition, expected[i].position) << i;
        EXPECT_EQ(chip.mPrototype, expected[i].prototype) << i;
        EXPECT_EQ(chip.mGroup, expected[i].group) << i;
        EXPECT_EQ(chip.mGamePoints, expected[i].points) << i;
        EXPECT_EQ(chip.mTotalBehaviors, expected[i].behaviours) << i;
        EXPECT_EQ(chip.mBehaviorTypes[0], expected[i].firstBehaviour) << i;
        EXPECT_EQ(chip.mBehaviorTypes[1], expected[i].secondBehaviour) << i;
    }
    // These come from the capture made during the save, which stored them along with the chips.
    EXPECT_EQ(relax().mScoresCount, 777u);
    EXPECT_TRUE(relax().mPlayedGameState);

    relax().resetProgress();
    EXPECT_EQ(relax().mChipDefs.size(), 2u) << "a reset keeps the chips";
    EXPECT_FALSE(relax().mPlayedGameState);
}

} // namespace
