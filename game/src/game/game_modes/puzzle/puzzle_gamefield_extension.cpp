/*
 * Adds the win sequence to the base field extension. Activation resets the end state, places the
 * scores panel and primes the combo indicator. After that, updateLevelEnd either advances the
 * finish scene or returns its timers to zero, and renderOverField draws the scene. isResultDue
 * reads the same end time and delay, so activate must run before a new level is updated.
 */
#include "game/game_modes/puzzle/puzzle_gamefield_extension.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/level_limits.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/states/volume_fades.h"
#include "game/windows/options_window.h"
#include "ui/ui_widget.h"

namespace {

constexpr float kMusicFadeSeconds = 1.0f;
// A puzzle level starts with some fire in the combo indicator, short of its first stage.
constexpr float kStartingFire = 0.3f;

} // namespace

PuzzleGamefieldExtension::~PuzzleGamefieldExtension()
{
    // In a destructor this resolves to this class's version, which calls the base's too. It may
    // follow an earlier unload, so both have to bear a second call.
    unloadResources();
}

void PuzzleGamefieldExtension::loadResources(TaskManager* tasks)
{
    mFinishSequence.load();
    BasicGameFieldExtension::loadResources(tasks);
}

void PuzzleGamefieldExtension::unloadResources()
{
    BasicGameFieldExtension::unloadResources();
    mFinishSequence.unload();
}

void PuzzleGamefieldExtension::activate()
{
    mLevelEndTime = 0.0f;
    mLevelEndInterfaceHidden = false;
    mLevelEndStarted = false;
    // A delay given through setLevelEndDelay lasts only until the next activation, so set it after
    // this call.
    mLevelEndDelay = kLevelEndDelay;
    // The previous level's finished scene would otherwise still be drawn over this one.
    mFinishSequence.rewind();
    BasicGameFieldExtension::activate();
    if (mScoresPanel) {
        mScoresPanel->setStarsVisible(true);
        if (AE::ISceneNode* scene = mScoresPanel->getScene()) {
            scene->setPosition(VX::Vector2<float>(kScoresPanelX, kScoresPanelY));
            scene->setScaleX(kScoresPanelScale);
            scene->setScaleY(kScoresPanelScale);
        }
    }
    // The && binds tighter than the ?:, so a missing field or controller gives null and the block
    // is skipped.
    if (ComboSystem* combo = mGameField && mGameField->mFieldController ? mGameField->mFieldController->mComboSystem.get() : nullptr) {
        if (combo->mIndicator)
            if (AE::ISceneNode* plaque = combo->mIndicator->findByPath("/root_group/s_zaplata_combo_mode_indicator_psd"))
                plaque->setEnabled(false);
        if (combo->mProgress) {
            combo->mProgress->mValue = kStartingFire;
            combo->mProgress->mTargetValue = kStartingFire;
        }
    }
    playGameplayMusic();
    // A won level leaves the music at zero volume, so each activation has to raise it again.
    VolumeFades::setMusicVolume(1.0f, kMusicFadeSeconds);
}

void PuzzleGamefieldExtension::updateMode(float dt)
{
    updateFieldAppearance(dt);
}

void PuzzleGamefieldExtension::updateLevelEnd(float dt)
{
    if (isLevelGoalReached() && !mLevelFailed) {
        // The music fades and the level's elements stop as the sequence starts.
        if (mFinishSequence.advance(*this, dt, mLevelEndDelay, mLevelEndInterfaceHidden, mLevelEndStarted,
                                    mLevelEndTime)) {
            VolumeFades::setMusicVolume(0.0f, kMusicFadeSeconds);
            if (GameElementsManager* elements = levelElements(mGameField))
                elements->setActive(false);
        }
        // Copied on each update while the level counts as won, so the statistics stay current
        // after the elements stop.
        if (const GameElementsManager* elements = levelElements(mGameField))
            mLevelStats = levelStats(*elements);
    } else {
        // If the goal no longer holds or the level fails, a later win counts its delay from zero
        // again.
        mLevelEndTime = 0.0f;
        mLevelEndInterfaceHidden = false;
        mLevelEndStarted = false;
        mFinishSequence.update(dt);
    }
    BasicGameFieldExtension::updateLevelEnd(dt);
}

void PuzzleGamefieldExtension::renderOverField()
{
    mFinishSequence.draw();
}

void PuzzleGamefieldExtension::hideInterface()
{
    // The scores panel stays: the puzzle's statistics count its stars.
    hideInterfaceAtLevelEnd(false);
}
