// Player profiles with their files on disk in a private per-user folder: the start-up double
// load, ids that are never reused, adding, selecting and removing profiles, the exact files
// written, and what damaged or missing files do.
#include "game/profiles_system/game_properties.h"

#include "application/main_window.h"
#include "game/profile_info/relax_profile_info.h"
#include "game/save_game/save_game_container.h"
#include "core_capture.h"
#include "support/damaged_save.h"
#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// The directory macro is joined to the literal at compile time, so it must itself be a string
// literal. The closing slash lets callers append a bare file name.
const std::string kGoldenDir = VX_TEST_DATA_DIR "/save_game/";

// Binary mode keeps line ends as they are stored, which byte-for-byte comparison needs. A file
// that cannot be opened gives an empty string, so a missing golden file shows up as a failed
// comparison.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The private folder is declared first, so it exists before the properties are built and goes only
// after they are destroyed. Tests that need a restart build a second GameProperties over the same
// folder, which shares nothing with the first but the files on disk.
class Profiles : public ::testing::Test {
protected:
    // Both start-up loads, as the program entry and the application's create step run them.
    void startUp()
    {
        // The order matters. The first load leaves settings alone when a profile has no file, and
        // the second resets them to defaults. Running only the first on an empty folder makes a
        // profile with id 0, while both together leave one with id 1.
        mProperties.load(false);
        mProperties.load(true);
    }
    // After the start-up: Ann (id 2) and Bob (id 3, current) saved with these points.
    void saveAnnAndBob(std::uint64_t annPoints, std::uint64_t bobPoints)
    {
        // The start-up's own player takes id 1, which is why Ann gets 2 and Bob 3. Each is saved
        // while current, because saveAll writes the list and the current profile's data only. A
        // failed assertion here leaves just this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        startUp();
        for (const auto& [name, points] : {std::pair{u"Ann", annPoints}, std::pair{u"Bob", bobPoints}}) {
            mProperties.addProfile(name, true);
            mProperties.getStats().mData.mTotalStats.mTotalPoints = points;
            ASSERT_EQ(mProperties.saveAll(), 0);
        }
    }
    std::string plainText(const std::string& file)
    {
        // The check on the status is an EXPECT because a fatal assertion cannot be used in a
        // function that returns a value. After a failed decode the caller still gets whatever text
        // there is and goes on to its own comparison.
        std::string text;
        EXPECT_EQ(decodeSaveGameContainer(mFolder.readBytes(file), text), SaveGameContainerStatus::Ok) << file;
        return text;
    }

    game_test::ScopedUserFolder mFolder;
    VX::test::ScopedLogCapture mLog;
    GameProperties mProperties;
};

TEST_F(Profiles, FirstStartMakesPlayerOneAndWritesNothing)
{
    // The flag is a global of the whole program. It is cleared first so that the change made by
    // the new profile can be seen, and cleared again at the end so that later tests do not inherit
    // it.
    gFullscreen = false;
    testing::internal::CaptureStdout();
    startUp();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "files not written yet are no fault";
    EXPECT_FALSE(mLog.hasError());
    ASSERT_EQ(mProperties.getProfiles().size(), 1u);
    EXPECT_EQ(mProperties.getProfiles()[0].mProfileName, u"Player");
    EXPECT_EQ(mProperties.getProfiles()[0].mId, 1u);
    // The automatic player does not count as one the user made; the value becomes 1 with the first
    // named profile, as the next test shows.
    EXPECT_EQ(mProperties.getSettings().mData.mUserCreated, 0u);
    EXPECT_EQ(mProperties.getCurrentProfileId(), 1u);
    EXPECT_EQ(mProperties.getNextProfileId(), 2u);
    EXPECT_EQ(mProperties.getCurrentProfileName(), u"Player");
    EXPECT_TRUE(gFullscreen) << "a new profile asks for full screen";
    EXPECT_FALSE(mProperties.isProfileListBroken() || mProperties.isProfileDataBroken());
    EXPECT_TRUE(mFolder.files().empty());
    gFullscreen = false;
}

TEST_F(Profiles, IdsOnlyGrowAndAnEmptyNameAddsNothing)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    mProperties.addProfile(u"Bob", true);
    EXPECT_EQ(mProperties.getProfiles()[1].mId, 2u);
    EXPECT_EQ(mProperties.getProfiles()[2].mId, 3u);
    EXPECT_EQ(mProperties.getSettings().mData.mUserCreated, 1u);
    // Ann held id 2 and Bob holds 3. Her removal does not free her number, so Cid gets 4, and an
    // old file numbered 2 can never be taken for his.
    mProperties.removeProfile(u"Ann");
    mProperties.addProfile(u"Cid", true);
    EXPECT_EQ(mProperties.getProfiles().back().mId, 4u);

    // Both values are moved away from those of a new profile, because a successful addProfile
    // starts with fresh settings and stats. They survive the empty name only if the call changes
    // nothing at all: still three profiles, and the next id still 5.
    mProperties.getSettings().mData.mMusicVolume = 0.25f;
    mProperties.getStats().mData.mAvailableFire = true;
    mProperties.addProfile(u"", true);
    EXPECT_EQ(mProperties.getProfiles().size(), 3u);
    EXPECT_EQ(mProperties.getNextProfileId(), 5u);
    EXPECT_EQ(mProperties.getSettings().mData.mMusicVolume, 0.25f) << "no reset either";
    EXPECT_TRUE(mProperties.getStats().mData.mAvailableFire);
}

TEST_F(Profiles, SavedProfilesComeBackAfterARestart)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    mProperties.getSettings().mData.mSoundVolume = 0.3f;
    // Five thousand million does not fit in 32 bits, whose largest value is 4,294,967,295, so the
    // round trip also shows that the points keep their full 64-bit width.
    mProperties.getStats().mData.mTotalStats.mTotalPoints = 5000000000ull;
    mProperties.getStats().mData.mStartedQueueMode = true;
    ASSERT_EQ(mProperties.saveAll(), 0);
    // Player has not been saved yet and has no file to read. Selecting him must therefore reset
    // the stats and settings in memory, or Ann's points and her volume of 0.3 would show up under
    // his name and be saved into his file just below.
    mProperties.selectProfile(u"Player");
    EXPECT_EQ(mProperties.getStats().mData.mTotalStats.mTotalPoints, 0u)
        << "a profile without a file never inherits the previous profile's progress";
    EXPECT_EQ(mProperties.getSettings().mData.mSoundVolume, 0.8f);
    ASSERT_EQ(mProperties.saveAll(), 0);
    EXPECT_EQ(mFolder.files(), (std::vector<std::string>{"profile1.dat", "profile2.dat", "profiles.dat"}));

    // A fresh object stands for the next run of the game. The list remembers Player as current
    // because he was selected when it was last saved, and the next id is 3 because 1 and 2 are
    // taken.
    GameProperties restarted;
    restarted.load(false);
    restarted.load(true);
    EXPECT_EQ(restarted.getCurrentProfileName(), u"Player");
    EXPECT_EQ(restarted.getNextProfileId(), 3u);
    restarted.selectProfile(u"Ann");
    EXPECT_EQ(restarted.getCurrentProfileId(), 2u);
    EXPECT_EQ(restarted.getSettings().mData.mSoundVolume, 0.3f);
    EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalPoints, 5000000000ull);
    EXPECT_TRUE(restarted.getStats().mData.mStartedQueueMode);
    restarted.selectProfile(u"Player");
    EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalPoints, 0u) << "stats are per profile";
    EXPECT_FALSE(restarted.getStats().mData.mStartedQueueMode);
}

// The exact element trees of both files.
TEST_F(Profiles, WritesTheGoldenProfileFiles)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    ProfileStats::Data& stats = mProperties.getStats().mData;
    stats.mAvailableFire = true;
    stats.mMaxBonusTypeAvailable = 2;
    // This is 2 to the power 32 plus 3, so both 32-bit halves of the number are non-zero and a
    // lost or exchanged half would change the golden text. The game time of 61.5 is exact in
    // binary, so no rounding can enter the comparison.
    stats.mTotalStats.mTotalPoints = 0x100000003ull;
    stats.mTotalStats.mRankID = 4;
    stats.mTotalStats.mTotalGameTime = 61.5f;
    stats.mTotalStats.mTotalChips = 77;
    stats.mAvailableFireFliesMode = true;
    stats.mStartedFirefliesMode = true;
    ASSERT_EQ(mProperties.saveAll(), 0);
    EXPECT_EQ(plainText("profiles.dat"), readFile(kGoldenDir + "profiles.xml"));
    EXPECT_EQ(plainText("profile2.dat"), readFile(kGoldenDir + "profile2.xml"));
}

// Files stored by an earlier build read back into their values and are written again unchanged.
TEST_F(Profiles, StoredFilesReadBackAndAreWrittenAgainByteForByte)
{
    // The golden texts are plain XML, so they are wrapped in the save container before being
    // placed where the game looks. The golden list names id 2 as current, which makes the start-up
    // read profile2.dat.
    for (const std::string name : {"profiles", "profile2"})
        mFolder.writeBytes(name + ".dat", encodeSaveGameContainer(readFile(kGoldenDir + name + ".xml")));
    startUp();
    ASSERT_EQ(mProperties.getCurrentProfileId(), 2u);
    ASSERT_FALSE(mProperties.isProfileListBroken() || mProperties.isProfileDataBroken());
    const ProfileStats::Data& stats = mProperties.getStats().mData;
    EXPECT_TRUE(stats.mAvailableFire);
    EXPECT_EQ(stats.mMaxBonusTypeAvailable, 2);
    EXPECT_EQ(stats.mTotalStats.mTotalPoints, 0x100000003ull);
    EXPECT_EQ(stats.mTotalStats.mRankID, 4);
    EXPECT_EQ(stats.mTotalStats.mTotalGameTime, 61.5f);
    EXPECT_EQ(stats.mTotalStats.mTotalChips, 77u);
    EXPECT_TRUE(stats.mAvailableFireFliesMode);
    EXPECT_TRUE(stats.mStartedFirefliesMode);
    // These two flags were not set when the golden file was made. Checking them as well shows that
    // the flags next to them are not read into the wrong members.
    EXPECT_FALSE(stats.mAvailableRelaxMode);
    EXPECT_FALSE(stats.mStartedQueueMode);

    ASSERT_EQ(mProperties.saveAll(), 0);
    EXPECT_EQ(plainText("profiles.dat"), readFile(kGoldenDir + "profiles.xml"));
    EXPECT_EQ(plainText("profile2.dat"), readFile(kGoldenDir + "profile2.xml"));
}

TEST_F(Profiles, RemovingTheCurrentProfileFallsBackToIdZeroOnly)
{
    // Profile 0 exists only when a list was made by the first load alone.
    mProperties.load(false);
    // With profile 0 in the list, removing the current profile has somewhere to fall back to. The
    // following test covers the usual list, which has no id 0 and where the current id stays on
    // the removed profile.
    ASSERT_EQ(mProperties.getCurrentProfileId(), 0u);
    // The value differs from the default of 0.5 that a new profile gets. Ann's arrival replaces it
    // in memory, so finding 0.1 again after her removal proves that it came from disk.
    mProperties.getSettings().mData.mMusicVolume = 0.1f;
    ASSERT_EQ(mProperties.saveAll(), 0);
    mProperties.addProfile(u"Ann", true);
    ASSERT_EQ(mProperties.saveAll(), 0);

    mProperties.removeProfile(u"Ann");
    EXPECT_EQ(mProperties.getCurrentProfileId(), 0u);
    EXPECT_EQ(mProperties.getSettings().mData.mMusicVolume, 0.1f) << "profile0.dat was read";
    EXPECT_FALSE(mFolder.exists("profile1.dat"));
}

TEST_F(Profiles, ARemovedCurrentProfileIsNeverWrittenBack)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    mProperties.getStats().mData.mTotalStats.mTotalChips = 10;
    ASSERT_EQ(mProperties.saveAll(), 0);
    ASSERT_TRUE(mFolder.exists("profile2.dat"));

    // Ann is gone from the list, yet she is still the current id and her stats are still in
    // memory. A save in this state must write the list without creating profile2.dat again;
    // otherwise every removal of the current player would leave a file behind.
    mProperties.removeProfile(u"Ann");
    EXPECT_EQ(mProperties.getCurrentProfileId(), 2u) << "the caller selects another profile";
    EXPECT_EQ(mProperties.getCurrentProfileName(), u"Player") << "meanwhile the first profile's name";
    // The profiles window saves everything before it selects the next profile.
    ASSERT_EQ(mProperties.saveAll(), 0);
    EXPECT_FALSE(mFolder.exists("profile2.dat"));
    mProperties.selectProfile(u"Player");
    EXPECT_EQ(mProperties.getCurrentProfileId(), 1u);
}

TEST_F(Profiles, RemovalTakesTheProfilesOwnFilesOnly)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    // The files that belong to a profile carry its id at the end of their names, some after an
    // underscore and some without one. All of them must go with the profile.
    const std::vector<std::string> own = {"profile2.dat",          "relax_progress2.dat",
                                          "quest_progress2.dat",   "unlim_frf_progress_2.dat",
                                          "unlim_que_progress_2.dat", "unlim_lin_progress_2.dat",
                                          "unlim_tet_progress_2.dat"};
    // These are the near misses: statistics shared by all players, files of player 1, and
    // profile22.dat, which begins like profile2.dat. A removal that matched by prefix instead of
    // by whole name would delete the last one.
    const std::vector<std::string> kept = {"profile1.dat", "quest_levels_stats.bin", "puzzle_levels_stats.bin",
                                           "relax_progress1.dat", "unlim_frf_progress_1.dat", "profile22.dat"};
    for (const std::string& file : own)
        mFolder.writeBytes(file, "x");
    for (const std::string& file : kept)
        mFolder.writeBytes(file, "x");

    mProperties.removeProfile(u"Ann");
    for (const std::string& file : own)
        EXPECT_FALSE(mFolder.exists(file)) << file;
    for (const std::string& file : kept)
        EXPECT_TRUE(mFolder.exists(file)) << file;
    {
        // Nothing was saved before the removal, so a list that loads here can only have been
        // written by removeProfile itself. It holds the one remaining player.
        GameProperties reread;
        testing::internal::CaptureStdout();
        EXPECT_EQ(reread.loadProfileList(false), 0) << "the list was written before the files went";
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(reread.getProfiles().size(), 1u);
    }

    // A list that cannot be written keeps the removed profile's files.
    mProperties.addProfile(u"Bob", true);
    // Bob's id is 3, so this is his data file. A folder that is not empty is then put where the
    // list belongs, which makes writing the list fail. Files are deleted only after the list has
    // been written, so his must still be there.
    mFolder.writeBytes("profile3.dat", "Bob's");
    std::filesystem::remove(mFolder.path("profiles.dat"));
    std::filesystem::create_directories(mFolder.path("profiles.dat/blocked"));
    mProperties.removeProfile(u"Bob");
    EXPECT_EQ(mFolder.readBytes("profile3.dat"), "Bob's");
    std::filesystem::remove_all(mFolder.path("profiles.dat"));

    // A name that is not listed, or one that differs only in case, removes nothing. The single
    // profile left is Player: Bob is out of the list in memory even though that list could not be
    // written.
    mProperties.removeProfile(u"Nobody");
    mProperties.removeProfile(u"player") ;
    EXPECT_EQ(mProperties.getProfiles().size(), 1u) << "names compare exactly";
    mProperties.removeProfile(u"Player");
    EXPECT_TRUE(mProperties.getProfiles().empty()) << "removing a profile without files succeeds";
}

TEST_F(Profiles, AnEmptyListIsSavedAndStartsLikeAFirstStart)
{
    startUp();
    // The only player goes and the list is saved empty, still carrying 2 as the next id. The
    // restart finds nobody, makes a player as on a first start, and gives him id 2 instead of
    // starting again at 1.
    mProperties.removeProfile(u"Player");
    EXPECT_EQ(mProperties.getCurrentProfileName(), u"");
    ASSERT_EQ(mProperties.saveAll(), 0);
    EXPECT_EQ(mFolder.files(), std::vector<std::string>{"profiles.dat"});

    GameProperties restarted;
    restarted.load(false);
    restarted.load(true);
    ASSERT_EQ(restarted.getProfiles().size(), 1u);
    EXPECT_EQ(restarted.getProfiles()[0].mId, 2u) << "ids go on from the saved next id";
    EXPECT_FALSE(restarted.isProfileListBroken());
}

TEST_F(Profiles, AMissingProfileFileLoadsANewPlayerWithoutComplaint)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    // Only the list is written. It names Ann as current, but profile2.dat does not exist, which is
    // the state the restart has to cope with.
    ASSERT_EQ(mProperties.saveProfileList(), 0);

    GameProperties restarted;
    // A value set before loading tells the two loads apart: the first finds no file and leaves 0.9
    // alone, the second puts the default of 0.5 in its place.
    restarted.getSettings().mData.mMusicVolume = 0.9f;
    testing::internal::CaptureStdout();
    restarted.load(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(restarted.getCurrentProfileName(), u"Ann");
    EXPECT_EQ(restarted.getSettings().mData.mMusicVolume, 0.9f) << "kept as it was";
    restarted.load(true);
    EXPECT_EQ(restarted.getSettings().mData.mMusicVolume, 0.5f) << "defaults after the resetting load";
    EXPECT_FALSE(restarted.isProfileDataBroken());
}

// A damaged file is rejected, raises its flag, and never replaces what was good.
TEST_F(Profiles, DamagedFilesAreRejectedAndTheGoodDataKept)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    mProperties.getStats().mData.mTotalStats.mTotalChips = 123;
    ASSERT_EQ(mProperties.saveAll(), 0);
    const std::string goodList = mFolder.readBytes("profiles.dat");
    const std::string goodData = mFolder.readBytes("profile2.dat");

    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t chips; // what is still legible of the file stays
    };
    std::string flipped = goodData;
    // One bit of one byte changes. The check of the container fails, but the text can still be
    // parsed, so the chip count of 123 is recovered, while the cut files have lost it and give 0.
    flipped[40] = static_cast<char>(flipped[40] ^ 0x20);
    const std::vector<Case> damage = {{"truncated", goodData.substr(0, goodData.size() / 2), 0},
                                      {"flipped", flipped, 123},
                                      {"too short", goodData.substr(0, 9), 0}};
    for (const Case& c : damage) {
        // Only the player's file is damaged here and the list stays good. That is why the two
        // broken flags are checked separately and Ann's name is still expected.
        mFolder.writeBytes("profile2.dat", c.bytes);
        GameProperties restarted;
        testing::internal::CaptureStdout();
        restarted.load(false);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(restarted.isProfileDataBroken()) << c.name;
        EXPECT_FALSE(restarted.isProfileListBroken()) << c.name;
        EXPECT_NE(printed.find("[SAVEGAME ERROR]"), std::string::npos) << c.name;
        EXPECT_EQ(restarted.getCurrentProfileName(), u"Ann") << "the list is kept: " << c.name;
        EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalChips, c.chips) << c.name;
        EXPECT_EQ(mFolder.readBytes("profile2.dat"), c.bytes) << "nothing is written by loading";
    }

    // The good player file goes back first, so the list is the only thing wrong. It loses its last
    // three bytes, enough to be rejected, while Ann's name near its start can still be read and
    // matched with her intact file.
    mFolder.writeBytes("profile2.dat", goodData);
    mFolder.writeBytes("profiles.dat", goodList.substr(0, goodList.size() - 3));
    GameProperties restarted;
    testing::internal::CaptureStdout();
    restarted.load(false);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(restarted.isProfileListBroken());
    EXPECT_EQ(restarted.getCurrentProfileName(), u"Ann") << "back under the name the cut list still shows";
    EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalChips, 123u);
    EXPECT_EQ(mFolder.readBytes("profile2.dat"), goodData) << "the good profile file is untouched";
}

// After a damaged list, the players whose own files read cleanly come back into the list at the
// next start (under the names the damaged list still shows legibly, else their ids), told once; a damaged
// player file and a player file beyond the ten the list holds stay as they are, and a file no list
// names stays out unless a damaged list was kept (a removal a kill cut short must not come back).
TEST_F(Profiles, ThePlayersOfADamagedListComeBackFromTheirOwnFiles)
{
    ASSERT_NO_FATAL_FAILURE(saveAnnAndBob(111, 222));
    mProperties.addProfile(u"Cid", true);
    ASSERT_EQ(mProperties.saveAll(), 0);
    const std::string goodList = mFolder.readBytes("profiles.dat");
    const std::string ann = mFolder.readBytes("profile2.dat");
    const std::string bob = mFolder.readBytes("profile3.dat");
    std::string cid = mFolder.readBytes("profile4.dat");
    // A single changed bit makes Cid's file fail its check, so he is not brought back in any case.
    // His file stays on disk all the same, and its id 4 counts as taken when new numbers are
    // handed out.
    cid[cid.size() / 2] = static_cast<char>(cid[cid.size() / 2] ^ 0x04);
    std::string flippedList = goodList;
    flippedList[flippedList.size() / 2] = static_cast<char>(flippedList[flippedList.size() / 2] ^ 0x01);

    // The first three put something unusable where the list belongs. KeptEarlier has no list at
    // all but a damaged copy set aside before, and NoneKept has neither, which looks just like a
    // first start with stray player files.
    enum class List { Flipped, Folder, WrongText, KeptEarlier, NoneKept };
    struct Case {
        const char* name;
        List list;
        int copiesOfAnn; // more player files, ids 5 and on
        std::vector<std::uint32_t> back;
    };
    // In the fifth case the nine copies of Ann's file get ids 5 to 13. Together with 2 and 3 that
    // makes eleven readable players for ten places, so ids are taken in ascending order up to 12
    // and 13 is left out; 4 is missing because it is damaged.
    const std::vector<Case> cases = {
        {"one byte of the list", List::Flipped, 0, {2, 3}},
        {"a folder for the list", List::Folder, 0, {2, 3}},
        {"a player's text over the list", List::WrongText, 0, {2, 3}},
        {"a list kept aside by an earlier start", List::KeptEarlier, 0, {2, 3}},
        {"more players than the list holds", List::Flipped, 9, {2, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"no damaged list", List::NoneKept, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder is emptied for each case, since the round before leaves lists kept
        // aside, and those alone would be enough to bring players back.
        std::filesystem::remove_all(mFolder.saveFolder());
        std::filesystem::create_directories(mFolder.saveFolder());
        mFolder.writeBytes("profile2.dat", ann);
        mFolder.writeBytes("profile3.dat", bob);
        mFolder.writeBytes("profile4.dat", cid);
        for (int copy = 0; copy < c.copiesOfAnn; ++copy)
            mFolder.writeBytes(GameProperties::profileDataFileName(5 + copy), ann);
        if (c.list == List::Flipped)
            mFolder.writeBytes("profiles.dat", flippedList);
        if (c.list == List::Folder)
            std::filesystem::create_directories(mFolder.path("profiles.dat/inside"));
        if (c.list == List::WrongText)
            mFolder.writeBytes("profiles.dat", ann);
        if (c.list == List::KeptEarlier)
            mFolder.writeBytes("profiles.dat.damaged", flippedList);
        // The snapshot covers every plain file; folders are left out because they have no bytes to
        // compare. Comparing it after both loads shows that recovery happens in memory only and
        // that the disk changes with the first save.
        std::map<std::string, std::string> before;
        for (const std::string& name : mFolder.files())
            if (!std::filesystem::is_directory(mFolder.path(name)))
                before[name] = mFolder.readBytes(name);

        GameProperties restarted;
        testing::internal::CaptureStdout();
        restarted.load(false);
        restarted.load(true);
        testing::internal::GetCapturedStdout();
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(mFolder.readBytes(name), bytes) << name << ": a load writes nothing";
        std::vector<std::uint32_t> listed;
        for (const ProfileDesc& profile : restarted.getProfiles())
            listed.push_back(profile.mId);
        // Without any sign of a damaged list the player files are ignored. The remaining steps
        // need recovered players, so this case ends here.
        if (c.back.empty()) {
            EXPECT_EQ(restarted.getPlayersBroughtBack(), 0);
            EXPECT_EQ(restarted.getCurrentProfileName(), u"Player") << "a first start";
            continue;
        }
        EXPECT_EQ(listed, c.back);
        EXPECT_EQ(restarted.getPlayersBroughtBack(), int(c.back.size())) << "told once, though loaded twice";
        EXPECT_EQ(restarted.getCurrentProfileId(), c.back.back());
        EXPECT_FALSE(restarted.isProfileDataBroken());

        // Everyone saved: the damaged list is kept, each player keeps their points, and a new
        // player takes a number no file holds.
        restarted.addProfile(u"Dan", true);
        // The highest numbered file is 4 without copies and 13 with nine of them. Dan must get a
        // higher number than that, even though the recovered list itself stops at 3 or 12.
        EXPECT_GT(restarted.getCurrentProfileId(), 4u + std::uint32_t(c.copiesOfAnn));
        // The loop walks a copy of the list, so selecting and saving inside it cannot disturb the
        // iteration. Each player has to be selected in turn because a save writes only the current
        // player's data.
        for (const ProfileDesc& profile : std::vector<ProfileDesc>(restarted.getProfiles())) {
            restarted.selectProfile(profile.mProfileName);
            EXPECT_EQ(restarted.saveAll(), 0);
        }
        GameProperties again;
        testing::internal::CaptureStdout();
        again.load(false);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(again.isProfileListBroken());
        EXPECT_EQ(again.getPlayersBroughtBack(), 0) << "nobody is left to bring back";
        // Two recovered players and Dan make 3, and ten recovered players and Dan make 11. The
        // limit of ten holds for bringing players back, not for adding one afterwards.
        EXPECT_EQ(again.getProfiles().size(), std::min<std::size_t>(c.back.size() + 1, 11));
        // Ann under the name a legible damaged list still shows, else under her number; Bob under
        // his number, as the flipped byte is in his entry.
        const bool legible = c.list == List::Flipped || c.list == List::KeptEarlier;
        // Looks a player up by id, because the names are what is being tested. An id that is not
        // listed gives an empty name, which fails the comparisons below.
        auto nameOf = [&](std::uint32_t id) {
            for (const ProfileDesc& profile : again.getProfiles())
                if (profile.mId == id)
                    return profile.mProfileName;
            return VX::WString();
        };
        EXPECT_EQ(nameOf(2), legible ? u"Ann" : u"Player2");
        EXPECT_EQ(nameOf(3), u"Player3");
        again.selectProfile(nameOf(2));
        EXPECT_EQ(again.getStats().mData.mTotalStats.mTotalPoints, 111u);
        again.selectProfile(nameOf(3));
        EXPECT_EQ(again.getStats().mData.mTotalStats.mTotalPoints, 222u);
        EXPECT_EQ(mFolder.readBytes("profile4.dat"), cid) << "a damaged player file stays as it was";
        // With nine copies this is id 13, the one the recovered list had no room for. Neither
        // recovery nor the saves that follow may touch it.
        if (c.copiesOfAnn > 0) {
            EXPECT_EQ(mFolder.readBytes(GameProperties::profileDataFileName(4 + c.copiesOfAnn)), ann)
                << "the player with no room stays as they were";
        }
        if (c.list == List::Flipped || c.list == List::KeptEarlier) {
            EXPECT_EQ(mFolder.readBytes("profiles.dat.damaged.handled"), flippedList);
        }
        if (c.list == List::WrongText) {
            EXPECT_EQ(mFolder.readBytes("profiles.dat.damaged.handled"), ann);
        }
        // A folder in the list's place is moved aside as a whole. Finding its inner folder under
        // the new name shows that it was renamed with its contents and not replaced by an empty
        // one.
        if (c.list == List::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(mFolder.path("profiles.dat.damaged.handled/inside")));
        }
    }
}

// A list or profile file that is damaged or cannot be read (a folder in its place) tells the
// player, is kept beside under a new name instead of being written over, and no new profile takes
// the id of a player whose files are still there.
TEST_F(Profiles, AnUnusableFileIsKeptBesideAndNoPlayerLosesTheirPoints)
{
    ASSERT_NO_FATAL_FAILURE(saveAnnAndBob(123546, 777));
    mFolder.writeBytes("quest_progress2.dat", "Ann's quest");
    const std::string goodList = mFolder.readBytes("profiles.dat");
    const std::string ann = mFolder.readBytes("profile2.dat");
    const std::string bob = mFolder.readBytes("profile3.dat");
    // The bytes are taken by value, so the good copy outside the lambda stays usable for every
    // case. One bit in the middle is enough to make the check fail.
    auto flipOneByte = [](std::string bytes) {
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        return bytes;
    };

    enum class Damage { Bytes, Folder };
    struct Case {
        const char* name;
        const char* file;
        Damage damage;
    };
    // Bob was the last one saved, so the list names him as current and his file is read at
    // start-up. Damage to it is therefore noticed without selecting anyone.
    const std::vector<Case> cases = {{"one byte of the list", "profiles.dat", Damage::Bytes},
                                     {"a folder for the list", "profiles.dat", Damage::Folder},
                                     {"one byte of Bob's file", "profile3.dat", Damage::Bytes},
                                     {"a folder for Bob's file", "profile3.dat", Damage::Folder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder.saveFolder());
        std::filesystem::create_directories(mFolder.saveFolder());
        mFolder.writeBytes("profiles.dat", goodList);
        mFolder.writeBytes("profile2.dat", ann);
        mFolder.writeBytes("profile3.dat", bob);
        mFolder.writeBytes("quest_progress2.dat", "Ann's quest");
        // For a folder case there are no damaged bytes to remember. The file is deleted and a
        // folder with another one inside takes its name, and that inner folder is what the later
        // check looks for.
        const std::string original = c.damage == Damage::Bytes ? flipOneByte(mFolder.readBytes(c.file)) : "";
        if (c.damage == Damage::Bytes)
            mFolder.writeBytes(c.file, original);
        else
            std::filesystem::remove(mFolder.path(c.file));
        if (c.damage == Damage::Folder)
            std::filesystem::create_directories(mFolder.path(c.file) + "/inside");

        GameProperties restarted;
        testing::internal::CaptureStdout();
        restarted.load(false);
        restarted.load(true);
        testing::internal::GetCapturedStdout();
        const bool list = std::string(c.file) == "profiles.dat";
        EXPECT_EQ(list ? restarted.isProfileListBroken() : restarted.isProfileDataBroken(), true) << "the player is told";
        restarted.addProfile(u"Cid", true);
        EXPECT_GT(restarted.getProfiles().back().mId, 3u) << "Ann's and Bob's ids still have files";
        // Cid's save writes the list, and Bob's save then writes profile3.dat. These are the two
        // moments at which an unusable file with that name has to be moved aside first.
        restarted.getStats().mData.mTotalStats.mTotalPoints = 5;
        EXPECT_EQ(restarted.saveAll(), 0);
        restarted.selectProfile(u"Bob"); // only in the list when the list was read
        EXPECT_EQ(restarted.saveAll(), 0);

        EXPECT_EQ(mFolder.readBytes("profile2.dat"), ann);
        EXPECT_EQ(mFolder.readBytes("quest_progress2.dat"), "Ann's quest");
        // A kept list is renamed as handled once its players are in the list written.
        const std::string kept = std::string(c.file) + (list ? ".damaged.handled" : ".damaged");
        if (c.damage == Damage::Bytes)
            EXPECT_EQ(mFolder.readBytes(kept), original);
        else
            EXPECT_TRUE(std::filesystem::is_directory(mFolder.path(kept + "/inside")));
        if (!list) {
            // With an intact list everyone is still there: the first player, Ann, Bob and the new
            // Cid. Damage to Bob's file must not cost Ann her place or her points.
            EXPECT_EQ(restarted.getProfiles().size(), 4u);
            restarted.selectProfile(u"Ann");
            EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalPoints, 123546u);
        }
    }
}

// A document that passes the checksum but is not what that file holds (another save's text, a
// name with a NUL, a player without an id, an id twice, a missing member) is damaged: the player
// is told, and the file is kept byte for byte when its name is next written; nothing else changes.
TEST_F(Profiles, FilesThatHoldTheWrongTextAreDamagedNotDefaults)
{
    ASSERT_NO_FATAL_FAILURE(saveAnnAndBob(4242, 0));
    const std::string list = plainText("profiles.dat");
    const std::string ann = plainText("profile2.dat");
    const std::string annBytes = mFolder.readBytes("profile2.dat");
    // Replaces every occurrence and continues the search after the inserted text, so a replacement
    // that contains the searched text cannot be matched again. Changing "root>" alters the opening
    // and the closing tag together and keeps the document well formed.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        const char* file;
        std::string text;
    };
    // Names are stored as one character code per element, so changing 65, the code of A, to 0 puts
    // a NUL at the start of Ann's name. Giving Bob's entry the id 2 makes him share Ann's.
    const std::vector<Case> cases = {
        {"a player's text over the list", "profiles.dat", ann},
        {"the list's text over a player", "profile2.dat", list},
        {"another root", "profiles.dat", replaced(list, "root>", "rooo>")},
        {"a NUL in a name", "profiles.dat", replaced(list, "<mProfileName_0 v=\"65\"", "<mProfileName_0 v=\"0\"")},
        {"a player without an id", "profiles.dat", replaced(list, "<mId v=\"2\" />", "")},
        {"a player without a name", "profiles.dat", replaced(list, "mProfileName", "mProfileNaem")},
        {"an id twice", "profiles.dat", replaced(list, "<mId v=\"3\" />", "<mId v=\"2\" />")},
        {"no next id", "profiles.dat", replaced(list, "mGameProperties_mLastCreatedProfileId", "mNext")},
        {"a player without statistics", "profile2.dat", replaced(ann, "mGameProperties_mProfileStats", "mStats")},
    };
    const std::string goodList = mFolder.readBytes("profiles.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A replacement that finds nothing returns the text unchanged, and the case would then
        // test an undamaged file. This stops the test if the saved format ever changes under one
        // of the searched strings.
        ASSERT_NE(c.text, c.file == std::string("profiles.dat") ? list : ann) << "the case changes the text";
        mFolder.writeBytes("profiles.dat", goodList);
        mFolder.writeBytes("profile2.dat", annBytes);
        // The container is encoded after the edit, so its checksum matches the altered text and
        // the damage can only be noticed by looking at what the document holds.
        const std::string damaged = encodeSaveGameContainer(c.text);
        mFolder.writeBytes(c.file, damaged);
        const bool isList = c.file == std::string("profiles.dat");

        GameProperties restarted;
        testing::internal::CaptureStdout();
        restarted.load(false);
        restarted.load(true);
        // Bob is the current player in the saved list, so Ann's file is not opened until she is
        // selected. Selecting her also makes the save below write profile2.dat, which is when the
        // damaged one is moved aside.
        if (!isList)
            restarted.selectProfile(u"Ann");
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(isList ? restarted.isProfileListBroken() : restarted.isProfileDataBroken());
        EXPECT_TRUE(mLog.contains(std::string(c.file) + " is damaged or cannot be read", "ERROR:"));
        if (!isList) {
            // Ann had 4242 points; none of them may be taken from a document that is not a valid
            // player file.
            EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalPoints, 0u) << "a new player, told so";
        }
        EXPECT_EQ(restarted.saveAll(), 0);
        const std::string kept = std::string(c.file) + (isList ? ".damaged.handled" : ".damaged");
        EXPECT_EQ(mFolder.readBytes(kept), damaged);
        if (isList) {
            EXPECT_EQ(mFolder.readBytes("profile2.dat"), annBytes) << "the players' files stay";
        } else {
            EXPECT_EQ(restarted.getProfiles().size(), 3u) << "the list stays whole";
        }
        // The name must be free again for the next case. If it were still taken, the next damaged
        // file would be kept under a different name and the check above would read the old one.
        std::filesystem::remove(mFolder.path(kept));
    }
}

// The lookup is by name and neither the result nor its type is checked, so the record must be
// registered under exactly this name as a RelaxProfileInfo. The reference points into the given
// properties and must not outlive them.
RelaxProfileInfo& relaxRecord(GameProperties& properties)
{
    return *static_cast<RelaxProfileInfo*>(properties.getStats().mData.mGameModesInfoManager.find("RelaxProfileInfo"));
}

// A player file that passes its byte sum with a member renamed, a number with a letter or two
// bytes swapped (in the totals or in a mode's record) is told and kept byte for byte when it is
// next written; the player keeps every member that reads whole, and nobody else loses anything.
TEST_F(Profiles, APlayerFileDamagedPastItsSumIsToldKeptAndLosesOnlyThatMember)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    // The high half of the number is 3457 and the low half is 5. The halves are saved as separate
    // attributes, and 3457 in v0 is distinctive text for the damage cases below to find.
    mProperties.getStats().mData.mTotalStats.mTotalPoints = (3457ull << 32) + 5;
    mProperties.getStats().mData.mTotalStats.mTotalChips = 123;
    mProperties.getSettings().mData.mMusicVolume = 0.25f;
    relaxRecord(mProperties).mScoresCount = 77;
    relaxRecord(mProperties).mLevel = 6;
    ASSERT_EQ(mProperties.saveAll(), 0);
    // Bob is added last and becomes the current player in the saved list. Ann's damaged file is
    // therefore read only when the test selects her.
    mProperties.addProfile(u"Bob", true);
    mProperties.getStats().mData.mTotalStats.mTotalPoints = 9;
    ASSERT_EQ(mProperties.saveAll(), 0);
    const std::string list = mFolder.readBytes("profiles.dat");
    const std::string bob = mFolder.readBytes("profile3.dat");
    const std::string plain = plainText("profile2.dat");

    struct Case {
        const char* where;
        game_test::TextChange rename, number, swap;
    };
    // Each row damages one member in three ways, once in the totals and once in a mode's own
    // record. Exchanging two bytes is the simplest way past a byte sum, as a sum does not depend
    // on the order of its terms.
    const std::vector<Case> cases = {
        {"the totals", {"", "<mTotalPoints ", "<mTotalPoint "}, {"<mTotalPoints ", "v0=\"3457\"", "v0=\"3457x8\""},
         {"<mTotalPoints ", "3457", ""}},
        {"the relax mode's record", {"", "<mLevel ", "<mLevle "}, {"", "<mLevel v=\"6\"", "<mLevel v=\"6O\""},
         {"", "1.0", ""}},
    };
    for (const Case& c : cases) {
        for (const game_test::SaveDamage& damage : game_test::damagesTheSumLetsThrough(plain, c.rename, c.number, c.swap)) {
            SCOPED_TRACE(std::string(c.where) + ": " + damage.name);
            std::filesystem::remove_all(mFolder.saveFolder());
            std::filesystem::create_directories(mFolder.saveFolder());
            mFolder.writeBytes("profiles.dat", list);
            mFolder.writeBytes("profile3.dat", bob);
            mFolder.writeBytes("profile2.dat", damage.bytes);
            // This capture belongs to a single round, so the error found in it cannot come from an
            // earlier one.
            VX::test::ScopedLogCapture log;

            GameProperties restarted;
            testing::internal::CaptureStdout();
            restarted.load(false);
            restarted.load(true);
            restarted.selectProfile(u"Ann");
            testing::internal::GetCapturedStdout();
            EXPECT_TRUE(restarted.isProfileDataBroken()) << "the player is told";
            EXPECT_TRUE(log.contains("profile2.dat is damaged or cannot be read", "ERROR:"));
            EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalChips, 123u) << "what reads whole is kept";
            EXPECT_EQ(restarted.getSettings().mData.mMusicVolume, 0.25f);
            EXPECT_EQ(relaxRecord(restarted).mScoresCount, 77u);
            // In the second row the level is the damaged member itself, so nothing is promised
            // about it. When the totals are damaged, the relax record is whole and its level of 6
            // must survive.
            if (c.rename.from != "<mLevel ") {
                EXPECT_EQ(relaxRecord(restarted).mLevel, 6u);
            }
            ASSERT_EQ(restarted.saveAll(), 0);
            EXPECT_EQ(mFolder.readBytes("profile2.dat.damaged"), damage.bytes) << "kept byte for byte";
            EXPECT_EQ(mFolder.readBytes("profile3.dat"), bob);
            EXPECT_EQ(restarted.getProfiles().size(), 3u) << "the first start's player, Ann and Bob";

            // A further restart reads the file that the save has just written. It must load
            // without the flag and still hold the chips, which shows that the recovered values
            // were saved and not only held in memory.
            GameProperties again;
            again.load(false);
            again.selectProfile(u"Ann");
            EXPECT_FALSE(again.isProfileDataBroken()) << "the file written anew reads whole";
            EXPECT_EQ(again.getStats().mData.mTotalStats.mTotalChips, 123u);
        }
    }
}

// The list damaged past its byte sum the same three ways: told, its players back under the names
// it still shows legibly (with their points), and kept byte for byte when the list is next written.
TEST_F(Profiles, AListDamagedPastItsSumBringsItsPlayersBackByName)
{
    ASSERT_NO_FATAL_FAILURE(saveAnnAndBob(111, 222));
    const std::string ann = mFolder.readBytes("profile2.dat");
    const std::string bob = mFolder.readBytes("profile3.dat");
    const std::string plain = plainText("profiles.dat");
    // The rename and the added letter touch only the entry for the current profile, not those of
    // the players, so both names can still be read. The plain text was taken after Bob was saved,
    // which is why the current id is 3.
    const auto damages = game_test::damagesTheSumLetsThrough(
        plain, {"", "<mGameProperties_mCurrentProfileId ", "<mGameProperties_mCurrentId "},
        {"", "<mGameProperties_mCurrentProfileId v=\"3\"", "<mGameProperties_mCurrentProfileId v=\"3x\""},
        {"", "1.0", ""});
    for (const game_test::SaveDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(mFolder.saveFolder());
        std::filesystem::create_directories(mFolder.saveFolder());
        mFolder.writeBytes("profile2.dat", ann);
        mFolder.writeBytes("profile3.dat", bob);
        mFolder.writeBytes("profiles.dat", damage.bytes);
        VX::test::ScopedLogCapture log;

        GameProperties restarted;
        testing::internal::CaptureStdout();
        restarted.load(false);
        restarted.load(true);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(restarted.isProfileListBroken());
        EXPECT_TRUE(log.contains("profiles.dat is damaged or cannot be read", "ERROR:"));
        EXPECT_EQ(restarted.getPlayersBroughtBack(), 2) << "told";
        std::vector<VX::WString> names;
        for (const ProfileDesc& profile : restarted.getProfiles())
            names.push_back(profile.mProfileName);
        // The first start's player is in the damaged list too, but he was never saved and has no
        // file of his own, so only Ann and Bob can return.
        EXPECT_EQ(names, (std::vector<VX::WString>{u"Ann", u"Bob"}));
        restarted.selectProfile(u"Ann");
        EXPECT_EQ(restarted.getStats().mData.mTotalStats.mTotalPoints, 111u);
        ASSERT_EQ(restarted.saveAll(), 0);
        EXPECT_EQ(mFolder.readBytes("profiles.dat.damaged.handled"), damage.bytes) << "kept byte for byte";
        // Only Ann is selected before the save, so Bob's file must be untouched. After the next
        // start he is still in the list, since that list was written with both players.
        EXPECT_EQ(mFolder.readBytes("profile3.dat"), bob);

        GameProperties again;
        again.load(false);
        EXPECT_FALSE(again.isProfileListBroken());
        EXPECT_EQ(again.getPlayersBroughtBack(), 0) << "brought back once";
        EXPECT_EQ(again.getProfiles().size(), 2u);
    }
}

// Players come back once: the damaged list is renamed as handled when the list with them is
// written, and a player the damaged list shows removed (its file left by a kill) stays out.
TEST_F(Profiles, PlayersComeBackOnceAndARemovedPlayerStaysOut)
{
    ASSERT_NO_FATAL_FAILURE(saveAnnAndBob(111, 222));
    mProperties.addProfile(u"Cid", true);
    ASSERT_EQ(mProperties.saveAll(), 0);
    // His bytes are taken before the removal deletes the file and are put back afterwards. That
    // gives the state of a run that ended between writing the list without him and deleting his
    // data.
    const std::string cid = mFolder.readBytes("profile4.dat");
    mProperties.removeProfile(u"Cid");
    mFolder.writeBytes("profile4.dat", cid); // the removal was cut short by a kill
    std::string plain = plainText("profiles.dat");
    // Only the last byte of the text damaged: every player still reads whole.
    std::string flipped = encodeSaveGameContainer(plain);
    flipped.back() = static_cast<char>(flipped.back() ^ 0x01);
    // Three things are set up: a damaged list waiting to be dealt with, an older one already
    // marked as handled, and no current list. The older one occupies the name that the waiting
    // list would normally be given.
    mFolder.writeBytes("profiles.dat.damaged", flipped);
    mFolder.writeBytes("profiles.dat.damaged.handled", "handled in an earlier run");
    std::filesystem::remove(mFolder.path("profiles.dat"));

    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        GameProperties restarted;
        testing::internal::CaptureStdout();
        restarted.load(false);
        restarted.load(true);
        testing::internal::GetCapturedStdout();
        std::vector<VX::WString> names;
        for (const ProfileDesc& profile : restarted.getProfiles())
            names.push_back(profile.mProfileName);
        EXPECT_EQ(names, (std::vector<VX::WString>{u"Ann", u"Bob"})) << "Cid was removed";
        // The first start recovers both players and its save writes a proper list. The second and
        // third starts read that list, so there is nobody left to bring back.
        EXPECT_EQ(restarted.getPlayersBroughtBack(), start == 0 ? 2 : 0);
        if (start == 0) {
            // A start that writes no list brings them back again at the next.
            GameProperties unsaved;
            // This second start happens before the first one saves, so the folder is still as it
            // was set up. Moving the check below the save would make it find a good list and
            // report 0.
            unsaved.load(false);
            EXPECT_EQ(unsaved.getPlayersBroughtBack(), 2);
        }
        ASSERT_EQ(restarted.saveAll(), 0);
    }
    EXPECT_EQ(mFolder.readBytes("profile4.dat"), cid) << "left as it was";
    EXPECT_FALSE(mFolder.exists("profiles.dat.damaged"));
    EXPECT_EQ(mFolder.readBytes("profiles.dat.damaged.handled"), "handled in an earlier run");
    // The usual name was already in use, so a number was added to it. Neither of the two kept
    // lists is written over.
    EXPECT_EQ(mFolder.readBytes("profiles.dat.damaged.handled-2"), flipped);
}

TEST_F(Profiles, AnEditedListCannotMakeIdsCollide)
{
    startUp();
    mProperties.addProfile(u"Ann", true);
    // Saves a list with ids 1 and 2 and a next id of 3. Lowering that to 1 in the text gives a
    // counter that points at a number already in use.
    mProperties.saveProfileList();
    std::string text;
    decodeSaveGameContainer(mFolder.readBytes("profiles.dat"), text);
    const std::string from = "<mGameProperties_mLastCreatedProfileId v=\"3\" />";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "<mGameProperties_mLastCreatedProfileId v=\"1\" />");
    mFolder.writeBytes("profiles.dat", encodeSaveGameContainer(text));

    GameProperties restarted;
    restarted.load(false);
    restarted.addProfile(u"Bob", true);
    // Taken literally, the stored counter would give Bob id 1, which belongs to the first player,
    // and with it that player's files. The loader instead continues after the highest id listed,
    // 2, and so reaches 3; the log names the id that contradicted the counter.
    EXPECT_EQ(restarted.getProfiles().back().mId, 3u);
    EXPECT_TRUE(mLog.contains("lists profile id 2", "ERROR:"));
}

} // namespace
