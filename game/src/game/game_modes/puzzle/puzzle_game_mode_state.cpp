/*
 * Runs the puzzle mode as a loop of menu, shade, level and menu again. A covering run of the shade
 * that ends is what switches the mode: from the menu it starts a job that loads the level file,
 * from the level it brings the menu back. The job only loads and raises atomic flags; the next
 * update on the main thread then starts the level or refuses it. While a level runs, updateLevel
 * watches the extension for a win, a due result or a failure and leads to the statistics or back
 * to the menu. The object also registers itself as progress holder with the current profile's
 * record, from construction to destruction.
 */
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/function.h"
#include "core/job.h"
#include "core/job_manager.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/puzzle/puzzle_gamefield_extension.h"
#include "game/game_modes/puzzle/puzzle_level_selection_menu.h"
#include "game/game_modes/puzzle/puzzle_levels_stats.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/profile_info/game_modes_profile_info_manager.h"
#include "game/states/shadow_effect.h"
#include "game/states/state_host.h"
#include "game/states/volume_fades.h"
#include "game/windows/message_wnd.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_widget.h"

#include <cstdio>

namespace {

constexpr const char* kConfig = "puzzle_config_xml";
constexpr const char* kShadeConfig = "std_shade_config_xml";
// A lost level returns to the menu after this long with the shade idle.
constexpr float kFailedLevelReturn = 3.0f;

// Looks the record up afresh on each call, so it belongs to whichever profile's stats are current
// at that moment. Null without GameProperties or when the entry found is not a PuzzleProfileInfo.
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
    // The stages are read before the holder is registered, so they are in place when a profile
    // first asks for progress.
    mProperties->loadConfig(kConfig);
    registerProgressHolder(this);
}

PuzzleGameModeState::~PuzzleGameModeState()
{
    // Does nothing if the state was already unloaded. The holder is withdrawn while mProperties
    // still exists, so the record is not left pointing at a destroyed state.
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
    // The indices count from 0 and the names from 1: stage 0, level 3 gives
    // "level_puzzle_1_4_xml". Even two 11-character numbers make only 40 characters, so the buffer
    // cannot cut a name short.
    std::snprintf(name, sizeof(name), "level_puzzle_%i_%i_xml", stage + 1, level + 1);
    return name;
}

void PuzzleGameModeState::load()
{
    // The mutex is locked and unlocked by hand, so a return added in between would leave it
    // locked.
    getMutex().lock();
    mExtension = std::make_unique<PuzzleGamefieldExtension>();
    mLevelSelectionMenu = std::make_unique<PuzzleLevelSelectionMenu>(*this);
    auto* states = StateHost::getSingletonPtr();
    mExtension->loadResources(states ? states->getTaskManager() : nullptr);
    // The game menu's restart and its own button are the mode's: the base's reload would keep the
    // run's result flags and the level's start.
    mExtension->mRestartCallback =
        std::make_unique<VX::Function<PuzzleGameModeState>>(this, &PuzzleGameModeState::restartLevel);
    mExtension->setOtherButton("BACK_TO_LEVEL_SELECT_MENU",
                               new VX::Function<PuzzleGameModeState>(this, &PuzzleGameModeState::backToLevelSelectMenu));
    // The statistics window's OK thus leads to the same path back as the game menu's button and
    // the failure timer.
    if (mExtension->mStatsWindow)
        mExtension->mStatsWindow->setCloseCallback(
            new VX::Function<PuzzleGameModeState>(this, &PuzzleGameModeState::backToLevelSelectMenu));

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
    // Comes last, when everything is built; unload relies on this flag to tell whether there is
    // anything to release.
    setReady(true);
}

// Leaves mBackScene null when the stage index is out of range or the stage names no scene; the
// users of the pointer here check for that. The old pointer is overwritten without a delete, so
// the previous scene must have been released by unload first.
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
    // Makes a repeated call harmless, including the one from the destructor, and guards the
    // mExtension calls below, which have no null check.
    if (!isReady())
        return;
    getMutex().lock();
    saveLevelsStats();
    // The menu was given the raw background pointer, so it goes before the scene is deleted.
    mLevelSelectionMenu.reset();
    mExtension->unloadLevel();
    mExtension->unloadResources();
    mShade.reset();
    mNotice.reset();
    delete mBackScene;
    mBackScene = nullptr;
    mExtension.reset();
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

// Advances the part that belongs to the current mode and then the shade. The shade comes last
// because the end of its run may change the mode, which then takes effect from the next frame. In
// kLoading just the shade is left to update.
void PuzzleGameModeState::update(float dt)
{
    if (!isAvailable())
        return;
    // The game menu holds everything behind it; only its options window runs.
    if (mExtension->mGameMenuWidget && mExtension->mGameMenuWidget->mShown) {
        if (mExtension->mOptionsWnd && mExtension->mOptionsWnd->getWidget()->getStateName() != "onHide")
            mExtension->mOptionsWnd->update(dt);
        return;
    }
    if (getMode() == kMenu) {
        if (mBackScene)
            mBackScene->update(dt);
        mLevelSelectionMenu->update(dt);
    } else if (getMode() == kLevel) {
        // The exchange takes the flag down as it reads it, so each load is started or refused
        // once. It pairs with the job's release store, which makes the loaded level and
        // mLevelRefused visible here.
        if (mLevelStartPending.exchange(false, std::memory_order_acq_rel)) {
            if (mLevelRefused.load(std::memory_order_acquire)) {
                refuseLoadedLevel();
                return;
            }
            startLoadedLevel();
        }
        updateLevel(dt);
    }
    updateShade(dt);
}

void PuzzleGameModeState::updateShade(float dt)
{
    if (!isShadeRunning())
        return;
    // Noted before the update, because the update may end the run. Only a covering run that ends
    // in this very call goes on to switch the mode; the end of an uncovering run changes nothing.
    const bool closing = mShade->isCovering() && !mShade->isUncovering();
    mShade->update(dt);
    if (mShade->isRunning() || !closing)
        return;
    // The screen is fully covered at this point, so the level can give way to the menu unseen.
    if (getMode() == kLevel) {
        mLevelSelectionMenu->setBackgroundScene(mBackScene);
        mLevelSelectionMenu->show();
        mMode.store(kMenu, std::memory_order_release);
        mShade->startUncovering();
        return;
    }
    if (getMode() == kMenu) {
        mLevelSelectionMenu->hideWindows();
        // The mode must be set before the job starts. A quick job could otherwise store kLevel
        // first and have it overwritten by kLoading, and the level would never start.
        mMode.store(kLoading, std::memory_order_release);
        VX::JobManager::getSingleton()
            ->createJob(new VX::Function<PuzzleGameModeState>(this, &PuzzleGameModeState::loadLevelFile))
            ->start();
    }
}

void PuzzleGameModeState::rewindFailureScenes()
{
    mExtension->rewindLevelFailedAnims();
}

// Runs on the job thread while the main thread stays in kLoading and leaves the extension's level
// alone. The three stores at the end are the handover, and their order matters: the refusal, then
// the pending flag, then the mode.
void PuzzleGameModeState::loadLevelFile()
{
    rewindFailureScenes();
    // The field logged why a level is refused; the main thread takes the player back.
    mLevelRefused.store(!mExtension->loadLevel(levelResourceName(mCurrentStage, mCurrentLevel)),
                        std::memory_order_release);
    // Activation and everything after it are the main thread's: it starts the level when it sees
    // the flag.
    mLevelStartPending.store(true, std::memory_order_release);
    // The mode goes last, so whoever reads kLevel also finds the pending flag set. That keeps
    // render and pauseOnDeactivate from treating a loaded but not yet started level as one in
    // play.
    mMode.store(kLevel, std::memory_order_release);
}

void PuzzleGameModeState::startLoadedLevel()
{
    startLevel(mCurrentStage, mCurrentLevel);
    mExtension->mBackScene = mBackScene;
    mExtension->findNonFreezeNodes();
    mShade->startUncovering();
    mExtension->mLevelFailed = false;
    mExtension->mLevelFailReason = 0;
    mFailedLevelTimer = 0.0f;
}

// Undoes what the end of the covering run did: the menu's windows were hidden and the mode had
// left kMenu. The shade still covers the screen, so the menu appears under the uncovering run. The
// notice window is created at the first refusal and reused after that.
void PuzzleGameModeState::refuseLoadedLevel()
{
    mLevelSelectionMenu->setBackgroundScene(mBackScene);
    mLevelSelectionMenu->show();
    mMode.store(kMenu, std::memory_order_release);
    mShade->startUncovering();
    if (!mNotice)
        mNotice = std::make_unique<MessageWnd>();
    mNotice->show("level_refused");
}

// Shared by the first start and a restart, so it works on the given indices and leaves the shade
// and the mode alone. The level must already be loaded.
void PuzzleGameModeState::startLevel(int stage, int level)
{
    mExtension->activate();
    // The menu and hint buttons and the scores panel.
    mExtension->showInterface();
    if (PuzzleProperties::Level* record = mProperties->findLevel(stage, level)) {
        // The old value is read before the flag is set, so the hint shows at the level's first
        // start and not at later ones. If the level has no record, the extension's flag keeps its
        // value.
        mExtension->mShowLevelHint = !record->hintWasShown;
        record->hintWasShown = true;
    }
    // Noted per run: a note kept from an earlier level would make a restart at its end load that
    // level again.
    mLevelCompletedNoted = false;
    mLevelResultRecorded = false;
}

// The extension goes first, so the checks below see this frame's win or failure. A win is noted at
// once with its stage and level, while its result waits until the extension reports it due and the
// shade is idle.
void PuzzleGameModeState::updateLevel(float dt)
{
    mExtension->update(dt);
    GameField* field = mExtension->mGameField;
    // Won and lost in one frame: the loss wins.
    if (field && field->isLevelCompleted() && !mLevelCompletedNoted && !mExtension->mLevelFailed) {
        mCompletedStage = mCurrentStage;
        mCompletedLevel = mCurrentLevel;
        mLevelCompletedNoted = true;
    }
    if (mExtension->isResultDue() && !isShadeRunning() && !mLevelResultRecorded) {
        // Set before the call, so the result is recorded once although isResultDue may stay true
        // for many frames.
        mLevelResultRecorded = true;
        onLevelFinished();
    }
    if (mExtension->mLevelFailed && !isShadeRunning()) {
        // Time counts only while the shade is idle, so the uncovering run at a level's start does
        // not use it up. With dt 0.5 the sixth such update reaches 3.0 and starts the way back;
        // the covering run then keeps this branch from counting again.
        mFailedLevelTimer += dt;
        if (mFailedLevelTimer >= kFailedLevelReturn) {
            mFailedLevelTimer = 0.0f;
            backToLevelSelectMenu();
        }
    }
}

void PuzzleGameModeState::handleInput(const InputSnapshot& input)
{
    if (getMode() == kLevel && mExtension)
        mExtension->handleInput(input);
}

// Reloads directly on the calling thread, with neither the job nor the shade. The elements are
// stopped before the load replaces the level they belong to.
void PuzzleGameModeState::restartLevel()
{
    if (!mExtension || !mExtension->mGameField)
        return;
    if (GameElementsManager* elements = levelElements(mExtension->mGameField))
        elements->setActive(false);
    // Asked before the load and before startLevel, which clears the note of the win. Once the
    // result is due, the level noted at the win is replayed; until then it is the chosen one.
    const bool completed = mExtension->isResultDue();
    const int stage = completed ? mCompletedStage : mCurrentStage;
    const int level = completed ? mCompletedLevel : mCurrentLevel;
    rewindFailureScenes();
    mExtension->loadLevel(levelResourceName(stage, level));
    startLevel(stage, level);
    mFailedLevelTimer = 0.0f;
}

// Only prepares the return: the mode stays kLevel, and the level is still updated and drawn until
// updateShade sees the covering run end and shows the menu. That is why the windows, buttons,
// music and elements are stopped here one by one. It can be reached from a button, from the
// statistics window's OK or from the failure timer, so parts that are absent or already hidden are
// expected.
void PuzzleGameModeState::backToLevelSelectMenu()
{
    if (!mExtension)
        return;
    if (mExtension->mStatsWindow)
        mExtension->mStatsWindow->hide();
    if (GameElementsManager* elements = levelElements(mExtension->mGameField))
        elements->setActive(false);
    for (VX::UIWidget* button : {mExtension->mHintButtonWidget, mExtension->mMenuButtonWidget})
        if (button)
            button->hide();
    if (mExtension->mScoresPanel)
        mExtension->mScoresPanel->hide();
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->stopMusic();
    if (mExtension->mOptionsWnd)
        mExtension->mOptionsWnd->getWidget()->hide();
    if (mExtension->mGameMenuWidget)
        mExtension->mGameMenuWidget->hide();
    startClosingShade();
    // The level's start must not run again behind the menu, nor its hint keep the elements.
    mExtension->mLevelStartHandled = true;
    if (mExtension->mHintWindow)
        mExtension->mHintWindow->close();
    if (GameFieldProperties* grid = mExtension->mGameField ? mExtension->mGameField->workingGrid() : nullptr)
        grid->mElementsDisabled = true;
}

// Without a scores panel there are no thresholds to compare with, and the answer is 0 stars.
int PuzzleGameModeState::starsFor(std::int32_t points) const
{
    const GamefieldScoresPanel* panel = mExtension ? mExtension->mScoresPanel : nullptr;
    return panel ? panel->starsReached(points) : 0;
}

// The order matters: the old best is read, the new result is stored, the window gets both, and
// only then is it shown. The file is saved last, so it includes the new result.
void PuzzleGameModeState::onLevelFinished()
{
    if (const GameField* field = mExtension->mGameField)
        FieldProfileLink::levelWon(*field);
    // A copy: setCurrentLevelStats adds the stars to it for the window and the record, while the
    // extension's own statistics stay as they were.
    LevelStats result = mExtension->mLevelStats;
    // The window shows the best result as it stood before this one.
    const PuzzleProperties::Level* record = mProperties->findLevel(mCurrentStage, mCurrentLevel);
    const std::int32_t previousBest = record ? record->stats.mBestPointsCount : 0;
    // Copied by value, since the record it comes from is about to receive the new result. A level
    // without a record gives 0 points and an empty name.
    const VX::WString previousPlayer = record ? record->stats.mBestPlayerName : VX::WString();
    setCurrentLevelStats(result);
    if (mExtension->mStatsWindow)
        mExtension->mStatsWindow->setLevelStats(result, previousBest, previousPlayer);
    mExtension->showStatsWindow();
    mProperties->completeLevel(mCurrentStage, mCurrentLevel);
    saveLevelsStats();
}

void PuzzleGameModeState::setCurrentLevelStats(LevelStats& result)
{
    // The stars are filled in before the result is stored, and through the reference the caller
    // gets them too.
    result.mStarsCount = starsFor(result.mPointsCount);
    auto* profiles = GameProperties::getSingletonPtr();
    const VX::WString player = profiles ? profiles->getCurrentProfileName() : VX::WString();
    mProperties->setLevelResult(mCurrentStage, mCurrentLevel, result, player);
}

void PuzzleGameModeState::onDeviceReset()
{
    if (mExtension)
        mExtension->redrawAfterDeviceReset();
}

void PuzzleGameModeState::pauseOnDeactivate()
{
    // A pending start means the level is loaded but not yet activated, so there is nothing to
    // pause.
    if (getMode() != kLevel || !mExtension || mLevelStartPending.load(std::memory_order_acquire))
        return;
    // The game menu or the hint already shows.
    if (mExtension->mGameMenuWidget && mExtension->getMenusAlpha() > 0.001f)
        return;
    const GameField* field = mExtension->mGameField;
    // A won level, a lost one and a running shade are already on their way to another screen, and
    // the game menu would hold them up, since update stops behind it.
    if ((field && field->isLevelCompleted()) || isShadeRunning() || mExtension->mLevelFailed)
        return;
    mExtension->btnMenuPressed();
}

// The shade is drawn last, over whatever the mode shows. While a level loads or waits for its
// start, nothing but the shade is drawn.
void PuzzleGameModeState::render()
{
    if (!isAvailable())
        return;
    if (getMode() == kMenu)
        mLevelSelectionMenu->render();
    else if (getMode() == kLevel && !mLevelStartPending.load(std::memory_order_acquire))
        renderLevel();
    if (mShade)
        mShade->draw();
}

void PuzzleGameModeState::renderLevel()
{
    // The far layer of the background greyed behind the field, then the field's passes between
    // its nearer layers.
    if (!mExtension->isLevelGoalReached())
        mExtension->mFieldAppearance = mExtension->mGamefieldAlpha;
    mExtension->renderGrayscaleField();
    mExtension->render();
    // The background is split at 0: the range from 0 to 1 goes over the field but under the
    // overlay, the range below 0 over the overlay and debug info. The interface comes last, so no
    // background layer covers it.
    if (mBackScene)
        AE::drawSceneRange(mBackScene, 0.0f, 1.0f);
    mExtension->renderOverlay();
    mExtension->renderDebugInfo();
    if (mBackScene)
        AE::drawSceneRange(mBackScene, -1000000.0f, 0.0f);
    mExtension->renderInterface();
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

// The profile record calls these three to save, load and reset progress. They need only
// mProperties, which exists from the constructor on, so they also work while the state is not
// loaded.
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
