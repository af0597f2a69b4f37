// The quest's best results on the shipped content when their file is damaged past its byte sum:
// told, kept aside when the book next writes them, and every level but the damaged entry's keeps
// its best result and player.
#include "quest_mode_fixture.h"

#include "game/save_game/save_game_container.h"
#include "support/damaged_save.h"

#include <filesystem>
#include <vector>

namespace {

using quest_test::QuestMode;
using QS = QuestGameModeState;

class QuestDamagedResults : public QuestMode
{
protected:
    // Every level of the quest, in the file's order.
    std::vector<LevelStats*> levelStats() const
    {
        std::vector<LevelStats*> all;
        for (const auto& episode : quest().getEpisodes())
            for (const auto& scene : episode->mScenes)
                for (const auto& level : scene->mLevels)
                    all.push_back(&level->mStats);
        return all;
    }
};

TEST_F(QuestDamagedResults, ADamagedEntryCostsOnlyItsOwnLevelAndTheFileIsToldAndKept)
{
    mPlantedFile = QS::kLevelsStatsFile;
    const std::vector<LevelStats*> levels = levelStats();
    ASSERT_GE(levels.size(), 5u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i]->mBestPointsCount = 1000 + 7 * static_cast<std::int32_t>(i);
        levels[i]->mBestPlayerName = VX::toWide("P" + std::to_string(i));
    }
    mState->saveLevelsStats();
    std::string plain;
    ASSERT_EQ(decodeSaveGameContainer(mFolder.readBytes(QS::kLevelsStatsFile), plain), SaveGameContainerStatus::Ok);

    // Entry 3 of the list, each time.
    const auto damages = game_test::levelStatsEntryDamages(plain);
    for (const game_test::SaveDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(mFolder.path(std::string(QS::kLevelsStatsFile) + ".damaged"));
        mFolder.writeBytes(QS::kLevelsStatsFile, damage.bytes);
        for (LevelStats* stats : levels) {
            stats->mBestPointsCount = 0;
            stats->mBestPlayerName.clear();
        }
        VX::test::ScopedLogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(mState->checkBestResults()) << "told";
        mState->loadLevelsStats();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(log.contains("quest_levels_stats.bin is damaged or cannot be read", "ERROR:"));
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The damaged entry's own level: left out, or read as it now stands.
            if (i == 3)
                continue;
            EXPECT_EQ(levels[i]->mBestPointsCount, 1000 + 7 * static_cast<std::int32_t>(i)) << i;
            EXPECT_EQ(levels[i]->mBestPlayerName, VX::toWide("P" + std::to_string(i))) << i;
        }
        EXPECT_EQ(mFolder.readBytes(QS::kLevelsStatsFile), damage.bytes) << "reading writes nothing";

        mState->saveLevelsStats();
        EXPECT_EQ(mFolder.readBytes(std::string(QS::kLevelsStatsFile) + ".damaged"), damage.bytes) << "kept byte for byte";
        EXPECT_TRUE(mState->checkBestResults()) << "the file written anew reads whole";
    }
}

} // namespace
