#include "game/game_modes/puzzle/puzzle_game_mode_state.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "application/game_application.h"
#include "application/game_state_manager.h"
#include "application/shadow_effect.h"
#include "core/function.h"
#include "core/job.h"
#include "core/job_manager.h"
#include "game/game_modes/profile_info/game_modes_profile_info_manager.h"
#include "game/game_modes/puzzle/puzzle_level_selection_menu.h"
#include "game/game_modes/puzzle/puzzle_levels_stats.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/profiles_system/game_properties.h"

#include <cstdio>

namespace {

constexpr const char* kConfig = "puzzle_config_xml";
constexpr const char* kShadeConfig = "std_shade_config_xml";

PuzzleProfileInfo* currentProfileRecord()
{
    auto* properties = GameProperties::getSingletonPtr();
    if (!properties)
        return nullptr;
    return dynamic_cast<PuzzleProfileInfo*>(
        properties->getStats().mData.mGameModesInfoManager.find("PuzzleProfileInfo"));
}

} // namespace

PuzzleGameModeState::PuzzleGameModeState() : mProperties(std::make_unique<PuzzleProperties>())
{
    mProperties->loadConfig(kConfig);
    registerProgressHolder(this);
}

PuzzleGameModeState::~PuzzleGameModeState()
{
    unload();
    registerProgressHolder(nullptr);
}

void PuzzleGameModeState::registerProgressHolder(PuzzleProgressHolder* holder)
{
    if (PuzzleProfileInfo* record = currentProfileRecord())
        record->setProgressHolder(holder);
}

std::string PuzzleGameModeState::levelResourceName(int stage, int level)
{
    char name[64];
    std::snprintf(name, sizeof(name), "level_puzzle_%i_%i_xml", stage + 1, level + 1);
    return name;
}

void PuzzleGameModeState::load()
{
    getMutex().lock();
    mLevelSelectionMenu = std::make_unique<PuzzleLevelSelectionMenu>(*this);

    mMode.store(kMenu, std::memory_order_release);
    mLevelSelectionMenu->show();

    mShade = std::make_unique<ShadowEffect>();
    mShade->loadConfig(kShadeConfig);

    // The stage the player left from, until the indices are reset below.
    loadBackScene();
    mLevelSelectionMenu->setBackgroundScene(mBackScene);

    mFailedLevelTimer = 0.0f;
    getMutex().unlock();
    mCurrentStage = 0;
    mCurrentLevel = 0;
    mLevelSelectionMenu->scrollToStage(mCurrentStage);
    loadLevelsStats();
    setReady(true);
}

void PuzzleGameModeState::loadBackScene()
{
    const PuzzleProperties::Stage* stage =
        mCurrentStage >= 0 && mCurrentStage < mProperties->getStageCount() ? &mProperties->mStages[mCurrentStage]
                                                                           : nullptr;
    mBackScene = stage && !stage->backScene.empty() ? AE::loadScene(stage->backScene.c_str()) : nullptr;
    if (mBackScene)
        mBackScene->play(true);
}

void PuzzleGameModeState::unload()
{
    if (!isReady())
        return;
    getMutex().lock();
    saveLevelsStats();
    mLevelSelectionMenu.reset();
    mShade.reset();
    delete mBackScene;
    mBackScene = nullptr;
    getMutex().unlock();
    setReady(false);
}

bool PuzzleGameModeState::isShadeRunning() const
{
    return mShade && mShade->isRunning();
}

void PuzzleGameModeState::startClosingShade()
{
    if (mShade)
        mShade->startCovering();
}

void PuzzleGameModeState::update(float dt)
{
    if (!isAvailable())
        return;
    if (getMode() == kMenu) {
        if (mBackScene)
            mBackScene->update(dt);
        mLevelSelectionMenu->update(dt);
    } else if (getMode() == kLevel && mLevelStartPending.exchange(false, std::memory_order_acq_rel)) {
        startLoadedLevel();
    }
    updateShade(dt);
}

void PuzzleGameModeState::updateShade(float dt)
{
    if (!isShadeRunning())
        return;
    const bool closing = mShade->isCovering() && !mShade->isUncovering();
    mShade->update(dt);
    if (mShade->isRunning() || !closing)
        return;
    if (getMode() == kLevel) {
        mLevelSelectionMenu->setBackgroundScene(mBackScene);
        mLevelSelectionMenu->show();
        mMode.store(kMenu, std::memory_order_release);
        mShade->startUncovering();
        return;
    }
    if (getMode() == kMenu) {
        mLevelSelectionMenu->hideWindows();
        mMode.store(kLoading, std::memory_order_release);
        VX::JobManager::getSingleton()
            ->createJob(new VX::Function<PuzzleGameModeState>(this, &PuzzleGameModeState::loadLevelFile))
            ->start();
    }
}

void PuzzleGameModeState::loadLevelFile()
{
    mLevelResultRecorded = false;
    // The shade and the timers are the main thread's: it starts the level when it sees the flag.
    mLevelStartPending.store(true, std::memory_order_release);
    mMode.store(kLevel, std::memory_order_release);
}

void PuzzleGameModeState::startLoadedLevel()
{
    mShade->startUncovering();
    mFailedLevelTimer = 0.0f;
}

void PuzzleGameModeState::render()
{
    if (!isAvailable())
        return;
    if (getMode() == kMenu)
        mLevelSelectionMenu->render();
    if (mShade)
        mShade->draw();
}

void PuzzleGameModeState::saveLevelsStats()
{
    if (mProperties)
        savePuzzleLevelsStats(*mProperties);
}

void PuzzleGameModeState::loadLevelsStats()
{
    loadPuzzleLevelsStats(*mProperties);
}

void PuzzleGameModeState::getPuzzleProgress(std::vector<PuzzleStageDef>& stages)
{
    mProperties->copyToDefs(stages);
}

void PuzzleGameModeState::setPuzzleProgress(const std::vector<PuzzleStageDef>& stages)
{
    mProperties->copyFromDefs(stages);
}

void PuzzleGameModeState::resetPuzzleProgress()
{
    mProperties->resetProgress();
}
