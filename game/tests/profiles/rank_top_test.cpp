// Ranks from point totals and the top tables: thresholds, fallbacks past the configured ranks,
// tables that keep their length, the configuration's element order, and "top.dat" in the layout
// the tables save.
#include "game/rank_system/rank_system.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/top_system/top_system.h"

#include "core_capture.h"
#include "support/game_data_root.h"
#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The rank index and threshold functions are static and need no data, while names, badges and
// tables come from XML that a fixture registers before starting its data root. RankSystem reads
// its list in loadConfig; TopSystem fills its tables in its constructor, from top.dat when that
// can be read and otherwise from the configuration, so the data must be in place before the object
// is built. A total equal to a threshold still belongs to the rank below it: 3137 gives rank 0 and
// 3138 gives rank 1.
TEST(RankIndex, PointTotalsMapToTheSmallestRankWhoseNextThresholdIsReached)
{
    struct Case {
        std::uint64_t points;
        std::int32_t index;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{3137, 0}, Case{3138, 1}, Case{8445, 1}, Case{8446, 2},
                          Case{3000000, 121}, Case{3000001, 122}})
        EXPECT_EQ(RankSystem::getRankIndex(c.points), c.index) << c.points;
    EXPECT_EQ(RankSystem::getRankThreshold(0), 0u);
    EXPECT_EQ(RankSystem::getRankThreshold(1), 3137u);
    EXPECT_EQ(RankSystem::getRankThreshold(2), 8445u);
    EXPECT_EQ(RankSystem::getRankThreshold(10), 84174u);
    EXPECT_EQ(RankSystem::getRankThreshold(122), 3000000u);
    // The largest totals still answer, at once.
    EXPECT_GT(RankSystem::getRankIndex(std::numeric_limits<std::uint64_t>::max()), 122);
}

class Ranks : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the capture covers both the
    // setup and the teardown of the data root.
    VX::test::ScopedLogCapture mLog;
    game_test::GameDataRoot mData;
};

TEST_F(Ranks, TitlesAreLocalizedAndIndicesPastTheListGiveTheLastRank)
{
    std::string ranks = "<root><note/>";
    std::string texts = "<root>";
    for (int i = 1; i <= 10; ++i) {
        // Ten elements follow the note, one called rank and nine called other, so a count of 10
        // shows both that the note is skipped and that names stop mattering after the first rank.
        ranks += "<" + std::string(i == 1 ? "rank" : "other") + " name=\"R" + std::to_string(i) + "\"/>";
        texts += "<string><text>R" + std::to_string(i) + "</text><translate>Rank " + std::to_string(i) +
                 "</translate></string>";
    }
    mData.add("rank_config_xml", ranks + "</root>");
    mData.start();
    mData.texts(texts + "</root>");

    RankSystem system;
    system.loadConfig();
    ASSERT_EQ(system.getRankCount(), 10u) << "every element from the first rank on";
    EXPECT_EQ(system.getRankName(0), u"Rank 1");
    EXPECT_EQ(system.getRankName(3), u"Rank 4");
    // Ten ranks have indices 0 to 9. Both 15 and -1 fall outside and give the tenth name, so a
    // negative index does not mean the first rank.
    EXPECT_EQ(system.getRankName(15), u"Rank 10");
    EXPECT_EQ(system.getRankName(-1), u"Rank 10");
    // No badge image can be loaded here, so the result is null; R10 in the warning shows that
    // index 15 was brought to the last rank first.
    EXPECT_EQ(system.createRankSprite(15), nullptr);
    EXPECT_TRUE(mLog.contains("Can't load image for rank R10", "WARNING:"));
}

TEST_F(Ranks, WithoutAConfigurationThereAreNoRanks)
{
    mData.start();
    RankSystem system;
    system.loadConfig();
    EXPECT_EQ(system.getRankCount(), 0u);
    EXPECT_EQ(system.getRankName(0), u"");
    EXPECT_EQ(system.createRankSprite(5), nullptr);
    EXPECT_TRUE(mLog.contains("rank_config_xml", "ERROR:"));
}

class Tops : public ::testing::Test {
protected:
    game_test::ScopedUserFolder mFolder;
    VX::test::ScopedLogCapture mLog;
    game_test::GameDataRoot mData;
};

TEST_F(Tops, ConfiguredTablesAreSortedAndKeepTheirLength)
{
    // The first table lists an element before its first record (not an entry) and one after it
    // (an entry, whatever its name).
    mData.add("top_config_xml", R"(<Tables>
        <Table name="Lines"><note name="N" score="999"/><record name="P1" score="300"/>
            <record name="P2" score="500"/><entry name="P3" score="100"/><record name="P4" score="400"/>
            <record name="P5" score="200"/></Table>
        <Other name="Queue"><record name="P1"/></Other></Tables>)");
    mData.start();
    mData.texts("<root><string><text>P2</text><translate>Best</translate></string></root>");

    TopSystem tops;
    ASSERT_EQ(tops.mTopsList.size(), 2u);
    EXPECT_EQ(tops.mTopsList[0]->mName, u"Lines");
    EXPECT_EQ(tops.mTopsList[1]->mName, u"Queue");
    EXPECT_EQ(tops.mTopsList[1]->mRecordsList[0].mPoints, 0u) << "a missing score is 0";
    auto points = [&] {
        std::vector<std::uint64_t> out;
        for (const TopInfo& r : tops.mTopsList[0]->mRecordsList)
            out.push_back(r.mPoints);
        return out;
    };
    // Configured as 300, 500, 100, 400, 200, the records come out highest first, and the 999 of
    // the leading note is absent.
    EXPECT_EQ(points(), (std::vector<std::uint64_t>{500, 400, 300, 200, 100}));
    EXPECT_EQ(tops.mTopsList[0]->mRecordsList[0].mProfileName, u"Best");

    // 250 goes in between 300 and 200, and the lowest entry, 100, drops out to keep five.
    tops.addResult(0, TopInfo(u"Ann", 250));
    EXPECT_EQ(points(), (std::vector<std::uint64_t>{500, 400, 300, 250, 200}));
    // 50 is below the last entry, 200, so the full table stays as it was.
    tops.addResult(0, TopInfo(u"Bob", 50));
    EXPECT_EQ(points(), (std::vector<std::uint64_t>{500, 400, 300, 250, 200}));
    // Two tables have indices 0 and 1; a result for index 2 is ignored and creates no table.
    tops.addResult(2, TopInfo(u"Cid", 1000));
    EXPECT_EQ(tops.mTopsList.size(), 2u);

    tops.addResult(0, TopInfo(u"Dee", 500));
    EXPECT_EQ(tops.getBestRecord(0).mProfileName, u"Best") << "the first of equal best entries";
    EXPECT_EQ(tops.getBestRecord(7).mProfileName, u"");
    EXPECT_EQ(tops.getBestRecord(7).mPoints, 0u);
}

TEST_F(Tops, TopFileWinsOverTheConfiguration)
{
    mData.add("top_config_xml", R"(<Tables><Table name="Lines"><record name="P1" score="5"/></Table></Tables>)");
    mData.start();
    {
        TopSystem written;
        // The total needs more than 32 bits, so both stored halves are used: v0 * 4294967296 + v1
        // = 4294967296 + 1705032704 = 6000000000.
        written.mTopsList[0]->mRecordsList[0] = TopInfo(u"Ann", 6000000000ull);
        SaveGameOutputSerializer archive;
        archive.appendRoot();
        archive.saveObject("TopSystem", written);
        ASSERT_EQ(archive.save("top.dat"), 0);
        // A string is stored as a sized list of character codes, 76 105 110 101 115 for Lines, and
        // list elements are numbered from 0 after their list's name.
        EXPECT_EQ(archive.printText(),
                  "<?xml version=\"1.0\"?>\n<root>\n\t<TopSystem>\n\t\t<mTopsList size=\"1\">\n\t\t\t<mTopsList_0>\n"
                  "\t\t\t\t<mName size=\"5\">\n\t\t\t\t\t<mName_0 v=\"76\" />\n\t\t\t\t\t<mName_1 v=\"105\" />\n"
                  "\t\t\t\t\t<mName_2 v=\"110\" />\n\t\t\t\t\t<mName_3 v=\"101\" />\n\t\t\t\t\t<mName_4 v=\"115\" />\n"
                  "\t\t\t\t</mName>\n\t\t\t\t<mRecordsList size=\"1\">\n\t\t\t\t\t<mRecordsList_0>\n"
                  "\t\t\t\t\t\t<mProfileName size=\"3\">\n\t\t\t\t\t\t\t<mProfileName_0 v=\"65\" />\n"
                  "\t\t\t\t\t\t\t<mProfileName_1 v=\"110\" />\n\t\t\t\t\t\t\t<mProfileName_2 v=\"110\" />\n"
                  "\t\t\t\t\t\t</mProfileName>\n\t\t\t\t\t\t<mPoints v0=\"1\" v1=\"1705032704\" />\n"
                  "\t\t\t\t\t</mRecordsList_0>\n\t\t\t\t</mRecordsList>\n\t\t\t</mTopsList_0>\n"
                  "\t\t</mTopsList>\n\t</TopSystem>\n</root>\n");
    }
    TopSystem tops;
    ASSERT_EQ(tops.mTopsList.size(), 1u);
    EXPECT_EQ(tops.getBestRecord(0).mProfileName, u"Ann");
    EXPECT_EQ(tops.getBestRecord(0).mPoints, 6000000000ull);

    // A damaged file falls back to the configuration.
    mFolder.writeBytes("top.dat", mFolder.readBytes("top.dat").substr(0, 20));
    testing::internal::CaptureStdout();
    TopSystem fallback;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fallback.getBestRecord(0).mPoints, 5u);
}

TEST_F(Tops, WithoutAnythingThereAreNoTables)
{
    mData.start();
    testing::internal::CaptureStdout();
    TopSystem tops;
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tops.mTopsList.empty());
    // With no tables even index 0 is out of range, so the result is dropped and the best record is
    // an empty one with 0 points.
    tops.addResult(0, TopInfo(u"Ann", 1));
    EXPECT_EQ(tops.getBestRecord(0).mPoints, 0u);
    EXPECT_TRUE(mLog.contains("top_config_xml", "ERROR:"));
}

} // namespace
