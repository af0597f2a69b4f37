/*
 * Keeps every progression flag in one list of stages and derives the rest from it on demand.
 * loadConfig has to run first, because the other methods walk or index only the stages it created;
 * it gives them default flags, so a profile's progress must be copied in afterwards. A finished
 * level needs setLevelResult before completeLevel: the second reads the stars the first has stored
 * when it decides about the eighth level.
 */
#include "game/game_modes/puzzle/puzzle_properties.h"

#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/profile_info/puzzle_profile_info.h"
#include "game/profiles_system/game_properties.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The eighth level opens only by stars.
constexpr int kLastLevel = PuzzleProperties::kLevelsPerStage - 1;
// One open level below this count is enough to keep its stage's eighth level shut.
constexpr int kStarsForGold = 3;

// Takes the 0-based index of the stage just completed; stages from index 3 on unlock nothing here.
void unlockModeAfterStage(GameAchievements& events, int stage)
{
    switch (stage) {
    case 0: events.unlockQueueMode(); break;
    case 1: events.unlockLinesMode(); break;
    case 2: events.unlockTetrisMode(); break;
    default: break;
    }
}

} // namespace

void PuzzleProperties::loadConfig(const std::string& name)
{
    // Cleared before the file is opened, so after a failure findLevel gives null for every index
    // and the completed fraction is 0.
    mStages.clear();
    auto* files = VX::FileSystem::getSingletonPtr();
    std::unique_ptr<VX::File> file(files ? files->openFile("default", name) : nullptr);
    if (!file) {
        VX::logMessage("ERROR:Can't load PuzzleProperties::loadConfig config xml %s", name.c_str());
        return;
    }
    // A negative size would become a huge length in the cast, so it is raised to 0 first. The
    // second resize cuts the buffer to what was read, so that a short read leaves no zero bytes
    // for the parser.
    std::string text(static_cast<std::size_t>(std::max(0, file->size())), '\0');
    text.resize(static_cast<std::size_t>(VX::readFully(*file, text.data(), file->size())));
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        VX::logMessage("ERROR:Can't parse XML file %s", name.c_str());
        return;
    }
    // Only elements at the top of the document are matched: stages wrapped in a common root
    // element would give an empty list without an error. A missing attribute reads as an empty
    // string.
    for (pugi::xml_node node : document.children("Stage")) {
        Stage stage;
        stage.backScene = node.attribute("backScene").value();
        stage.menuWidget = node.attribute("menuWidget").value();
        // Fresh levels are all open, the eighth too; resetProgress or copyFromDefs closes it.
        stage.levels.resize(kLevelsPerStage);
        mStages.push_back(std::move(stage));
    }
}

void PuzzleProperties::completeLevel(int stageIndex, int levelIndex)
{
    Level* completed = findLevel(stageIndex, levelIndex);
    if (!completed)
        return;
    completed->complete = true;
    Stage& stage = mStages[static_cast<std::size_t>(stageIndex)];

    // Counted after the level was marked. With three levels complete, finishing a fourth gives 4 >
    // 3 and opens the next stage, while replaying one of the three leaves the count at 3.
    int completeCount = 0;
    bool allOpenGold = true;
    for (const Level& level : stage.levels) {
        if (level.complete)
            ++completeCount;
        // Closed levels are passed over, or the eighth, still without stars, would keep itself
        // closed.
        if (level.available && level.stats.mStarsCount < kStarsForGold)
            allOpenGold = false;
    }

    GameAchievements* events = GameAchievements::getSingletonPtr();
    // Every later completion in such a stage counts again.
    if (completeCount > kLevelsToCompleteStage) {
        stage.completed = true;
        // The last stage has no successor to index, so it advances the achievement instead.
        if (stageIndex == getStageCount() - 1) {
            if (Achievement* record = events ? events->get(GameAchievements::kPuzzleComplete) : nullptr)
                record->addProgress(1);
        } else {
            mStages[static_cast<std::size_t>(stageIndex) + 1].available = true;
            if (events)
                unlockModeAfterStage(*events, stageIndex);
        }
    }
    if (allOpenGold)
        stage.levels[kLastLevel].available = true;

    if (GameProperties* profiles = GameProperties::getSingletonPtr()) {
        profiles->getStats().mData.mTotalStats.mPuzzleProgress = getCompletedFraction();
        if (events) {
            // Copied after the flags above changed, so the check sees the new completion and a
            // newly opened eighth level.
            std::vector<PuzzleStageDef> defs;
            copyToDefs(defs);
            events->checkAllGoldPuzzle(defs);
        }
        profiles->saveProfileList();
        profiles->saveProfileData();
    }
}

bool PuzzleProperties::setLevelResult(int stage, int level, LevelStats& result, const VX::WString& player)
{
    Level* record = findLevel(stage, level);
    if (!record) {
        VX::logMessage("ERROR: Can't get level %i in episode %i for setCurrentLevelStats", level + 1, stage + 1);
        return false;
    }
    LevelStats& stats = record->stats;
    std::int32_t best = stats.mBestPointsCount;
    VX::WString bestPlayer = stats.mBestPlayerName;
    // Strictly less, so a tie keeps the earlier player: with a best of 500, a run of 500 changes
    // nothing and one of 520 replaces both points and name.
    if (best < result.mPointsCount) {
        best = result.mPointsCount;
        bestPlayer = player;
    }
    stats.mPointsCount = result.mPointsCount;
    stats.mStarsCount = std::max(stats.mStarsCount, result.mStarsCount);
    // Relies on the line before: with 2 stars stored, a run with 1 leaves both at 2 and a run with
    // 3 raises both. The result's own star count stays that of the run.
    stats.mBestStarsCount = std::max(stats.mBestStarsCount, stats.mStarsCount);
    stats.mTimeCount = result.mTimeCount;
    stats.mStepsCount = result.mStepsCount;
    stats.mBestPointsCount = best;
    stats.mBestPlayerName = bestPlayer;
    result.mBestPointsCount = best;
    result.mBestPlayerName = bestPlayer;
    return true;
}

void PuzzleProperties::resetProgress()
{
    for (std::size_t s = 0; s < mStages.size(); ++s) {
        Stage& stage = mStages[s];
        stage.available = s == 0;
        stage.completed = false;
        for (std::size_t l = 0; l < stage.levels.size(); ++l) {
            Level& level = stage.levels[l];
            level.available = l != static_cast<std::size_t>(kLastLevel);
            level.complete = false;
            level.hintWasShown = false;
            // A copy, not a reference, since the next line replaces the statistics it comes from.
            const VX::WString bestPlayer = level.stats.mBestPlayerName;
            level.stats = LevelStats();
            level.stats.mBestPlayerName = bestPlayer;
        }
    }
}

// Closed levels count in the total, so 1 is reached only with every eighth level complete; 8
// complete of 32 give 0.25.
float PuzzleProperties::getCompletedFraction() const
{
    int all = 0, complete = 0;
    for (const Stage& stage : mStages) {
        for (const Level& level : stage.levels) {
            ++all;
            complete += level.complete ? 1 : 0;
        }
    }
    return all == 0 ? 0.0f : static_cast<float>(complete) / static_cast<float>(all);
}

void PuzzleProperties::copyToDefs(std::vector<PuzzleStageDef>& defs) const
{
    // The scene and widget names are not copied; they come from the configuration alone.
    defs.resize(mStages.size());
    for (std::size_t s = 0; s < mStages.size(); ++s) {
        const Stage& stage = mStages[s];
        PuzzleStageDef& def = defs[s];
        def.mCompleted = stage.completed ? 1 : 0;
        def.mAvailable = stage.available ? 1 : 0;
        def.mLevels.resize(stage.levels.size());
        for (std::size_t l = 0; l < stage.levels.size(); ++l) {
            const Level& level = stage.levels[l];
            PuzzleLevelDef& levelDef = def.mLevels[l];
            levelDef.mComplete = level.complete ? 1 : 0;
            levelDef.mAvailable = level.available ? 1 : 0;
            levelDef.mHintWasShown = level.hintWasShown ? 1 : 0;
            levelDef.mLevelStats = level.stats;
        }
    }
}

void PuzzleProperties::copyFromDefs(const std::vector<PuzzleStageDef>& defs)
{
    // The smaller count protects both lists when a record has another shape than the
    // configuration; surplus saved stages are ignored.
    const std::size_t stageCount = std::min(defs.size(), mStages.size());
    for (std::size_t s = 0; s < stageCount; ++s) {
        Stage& stage = mStages[s];
        const PuzzleStageDef& def = defs[s];
        stage.completed = def.mCompleted != 0;
        stage.available = def.mAvailable != 0;
        const std::size_t levelCount = std::min(def.mLevels.size(), stage.levels.size());
        for (std::size_t l = 0; l < levelCount; ++l) {
            Level& level = stage.levels[l];
            const PuzzleLevelDef& levelDef = def.mLevels[l];
            level.complete = levelDef.mComplete != 0;
            level.available = levelDef.mAvailable != 0;
            level.hintWasShown = levelDef.mHintWasShown != 0;
            level.stats = levelDef.mLevelStats;
        }
    }
}

PuzzleProperties::Level* PuzzleProperties::findLevel(int stage, int level)
{
    // as_const selects the const overload; without it this method would call itself endlessly.
    return const_cast<Level*>(std::as_const(*this).findLevel(stage, level));
}

// The pointer leads into the stage list and is invalid once loadConfig replaces the stages.
const PuzzleProperties::Level* PuzzleProperties::findLevel(int stage, int level) const
{
    if (stage < 0 || stage >= getStageCount())
        return nullptr;
    const Stage& s = mStages[static_cast<std::size_t>(stage)];
    if (level < 0 || level >= static_cast<int>(s.levels.size()))
        return nullptr;
    return &s.levels[static_cast<std::size_t>(level)];
}
