/*
 * Handles the end of an unlimited level. Once the level has failed, updateLevelEnd fades the field
 * out, gathers the statistics, enters the score in the variant's top table and fades music and
 * ambience to silence. levelEndStarted lets that block run once per failure, and levelEndTime
 * counts the seconds after it until the interface hides. activate puts the end time, the
 * statistics and the finish scene back to their start for a new level. Loading wraps the base
 * class's and swaps in another statistics window.
 */
#include "game/game_modes/unlimited_mode/unlimited_gamefield_extension.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/level_limits.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/unlimited_mode/endless_modes.h"
#include "game/states/volume_fades.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "game/top_system/top_system.h"
#include "ui/ui_widget.h"

namespace {

constexpr float kHideInterfaceAfter = 3.0f;

VX::WString currentProfileName()
{
    const GameProperties* properties = GameProperties::getSingletonPtr();
    return properties ? properties->getCurrentProfileName() : VX::WString();
}

} // namespace

// Releases the resources here because virtual calls made from the base destructor no longer reach
// this class's override.
UnlimitedGamefieldExtension::~UnlimitedGamefieldExtension() { unloadResources(); }

void UnlimitedGamefieldExtension::loadResources(TaskManager* tasks)
{
    levelFinishedScene.reset(AE::loadScene("level_finished_scene_xml"));
    if (levelFinishedScene)
        levelFinishedScene->stop(true);
    BasicGameFieldExtension::loadResources(tasks);
    // The quest and unlimited modes' own statistics window (only where the base built one).
    if (mStatsWindow) {
        // The assignment destroys the window the base has just loaded, so a pointer to that one
        // must not be kept past this line.
        mStatsWindow = std::make_unique<StatsWindow>();
        mStatsWindow->mOwner = this;
        mStatsWindow->mScoresPanel = mScoresPanel;
        mStatsWindow->load("stats_wnd_quest_ui", "QuestStatsWindow");
    }
    loadEndlessGameMenu(*this);
}

void UnlimitedGamefieldExtension::unloadResources()
{
    BasicGameFieldExtension::unloadResources();
    levelFinishedScene.reset();
}

void UnlimitedGamefieldExtension::activate()
{
    levelEndTime = 0.0f;
    levelEndInterfaceHidden = false;
    mLevelStats = LevelStats();
    BasicGameFieldExtension::activate();
    if (mScoresPanel)
        mScoresPanel->setStarsVisible(false);
    if (levelFinishedScene) {
        levelFinishedScene->setTime(0.0f, true);
        levelFinishedScene->update(0.0f);
        levelFinishedScene->stop(true);
    }
    // Set anew for each level, because setLevelEndDelay may have lengthened it during the last
    // one.
    levelEndDelay = 5.0f;
    showInterface();
}

void UnlimitedGamefieldExtension::hideInterface()
{
    hideInterfaceAtLevelEnd(true);
}

void UnlimitedGamefieldExtension::updateLevelEnd(float dt)
{
    // Until the level fails, the end state is held at its start values, so a failure finds
    // levelEndStarted false and enters the block below.
    if (!mLevelFailed) {
        levelEndTime = 0.0f;
        levelEndInterfaceHidden = false;
        levelEndStarted = false;
    } else {
        mCanHideGamefield = false;
        // Tested before this frame's dt is added, so the interface hides on the first call after
        // the sum has passed 3 s.
        if (!levelEndInterfaceHidden && levelEndTime > kHideInterfaceAfter) {
            hideInterface();
            levelEndInterfaceHidden = true;
        }
        if (!levelEndStarted) {
            if (mGameField)
                mGameField->mGameFieldRenderer->fadeOutLevel();
            levelEndTime = 0.0f;
            levelEndStarted = true;
            const GameElementsManager* elements = levelElements(mGameField);
            mLevelStats = elements ? levelStats(*elements) : LevelStats();
            mLevelStats.mStarsCount = 0;
            if (mGameField)
                mLevelStats.mPointsCount = std::int32_t(mGameField->mGamePoints);
            TopSystem* tops = TopSystem::getSingletonPtr();
            // Read before addResult below, or this game's own score could come back as the record
            // to beat.
            const TopInfo best = tops ? tops->getBestRecord(std::size_t(topTableIndex)) : TopInfo();
            bestName = best.mProfileName;
            bestPoints = best.mPoints;
            mLevelStats.mBestPointsCount = std::int32_t(std::uint32_t(best.mPoints));
            mLevelStats.mBestPlayerName = best.mProfileName;
            // A strict comparison, so a tie keeps the old holder's name. With a best of 5000 and
            // 6200 points scored, mLevelStats holds 6200 under the current profile, while
            // setLevelStats still gets 5000 and the former holder as separate arguments.
            if (mLevelStats.mBestPointsCount < mLevelStats.mPointsCount) {
                mLevelStats.mBestPointsCount = mLevelStats.mPointsCount;
                mLevelStats.mBestPlayerName = currentProfileName();
            }
            if (mStatsWindow)
                mStatsWindow->setLevelStats(mLevelStats, std::int32_t(std::uint32_t(best.mPoints)), best.mProfileName);
            VolumeFades::setMusicVolume(0.0f, 0.4f);
            VolumeFades::setAmbientVolume(0.0f, 0.4f);
            if (tops)
                tops->addResult(std::size_t(topTableIndex),
                                TopInfo(currentProfileName(), std::uint64_t(std::int64_t(mLevelStats.mPointsCount))));
        }
        levelEndTime += dt;
    }
    if (levelFinishedScene)
        levelFinishedScene->update(dt);
    BasicGameFieldExtension::updateLevelEnd(dt);
}

void UnlimitedGamefieldExtension::renderOverField()
{
    if (levelFinishedScene)
        AE::drawScene(levelFinishedScene.get());
}
