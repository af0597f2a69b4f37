/*
 * Drives the end of a quest level on top of the base game-field extension. Activation clears the
 * finish flags and the timer, and updateLevelEnd then runs each frame and holds them at zero until
 * the level's goal check passes. From there a loss and a win take separate branches that share the
 * same two flags and one timer, so each one-time step runs once per level end. Those three values
 * are also what save and load add to the base's data. Separately, a list of borrowed scene nodes
 * is switched on and off as the field fades.
 */
#include "game/game_modes/quest/quest_gamefield_extension.h"

#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/vtimer.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/level_limits.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/states/volume_fades.h"

#include <algorithm>

namespace {
constexpr float kSoundFade = 0.4f;
}

QuestGamefieldExtension::~QuestGamefieldExtension()
{
    // Inside a destructor this call runs this class's version, while its members still exist; it
    // can follow an earlier explicit unload, so unloading has to stand being repeated.
    unloadResources();
}

void QuestGamefieldExtension::loadResources(TaskManager* tasks)
{
    VX::VTimer timer;
    mFinishSequence.load();
    VX::logMessage("@@@ mFinishLevelAnim loading %f", timer.getElapsedSeconds());
    VX::VTimer base;
    BasicGameFieldExtension::loadResources(tasks);
    VX::logMessage("@@@ BasicGameFieldExtension::loadResources %f", base.getElapsedSeconds());
    // The quest's own window in place of the base's (there is none without a UI manager).
    if (mStatsWindow) {
        VX::VTimer window;
        // The assignment destroys the window the base has just loaded. Owner and scores panel are
        // set before load, and mScoresPanel exists only after the base's loading, so this block
        // has to follow it.
        mStatsWindow = std::make_unique<StatsWindow>();
        mStatsWindow->mOwner = this;
        mStatsWindow->mScoresPanel = mScoresPanel;
        mStatsWindow->load("stats_wnd_quest_ui", "QuestStatsWindow");
        VX::logMessage("@@@ mStatsWindow loading %f", window.getElapsedSeconds());
    }
}

void QuestGamefieldExtension::unloadResources()
{
    BasicGameFieldExtension::unloadResources();
    mFinishSequence.unload();
    // Only the pointers are dropped; the nodes are not deleted here.
    mConcealableNodes.clear();
}

void QuestGamefieldExtension::activate()
{
    mAfterFinishLevelTime = 0.0f;
    mLevelFinishProcessed = false;
    mFinishLevelAnimationStarted = false;
    BasicGameFieldExtension::activate();
    if (mScoresPanel)
        mScoresPanel->setStarsVisible(false);
    mFinishSequence.rewind();
    // Set last, so a delay set before or during the base's activation is overwritten; a level
    // script's own delay has to arrive after this call.
    mLevelFinishDelay = kDefaultFinishDelay;
}

void QuestGamefieldExtension::updateLevelEnd(float dt)
{
    // Resetting on every frame before the goal makes the timer start from zero on the frame the
    // goal is reached.
    if (!isLevelGoalReached()) {
        mLevelFinishProcessed = false;
        mFinishLevelAnimationStarted = false;
        mAfterFinishLevelTime = 0.0f;
        mFinishSequence.update(dt);
        return;
    }
    // A loss gets here only when isLevelGoalReached reports true for it as well.
    if (mLevelFailed) {
        // No finish scene and no result: a loss shown as a win let players walk through the quest.
        if (!mFinishLevelAnimationStarted) {
            mFinishLevelAnimationStarted = true;
            mAfterFinishLevelTime = 0.0f;
            VolumeFades::setMusicVolume(0.0f, kSoundFade);
            VolumeFades::setAmbientVolume(0.0f, kSoundFade);
        }
        mAfterFinishLevelTime += dt;
        // The comparison is strict: at exactly 3.0 s the interface still shows, and it goes on the
        // next frame. The flag keeps later frames from hiding it again.
        if (!mLevelFinishProcessed && mAfterFinishLevelTime > kHideInterfaceAfter) {
            hideInterface();
            mLevelFinishProcessed = true;
        }
        mFinishSequence.update(dt);
        BasicGameFieldExtension::updateLevelEnd(dt);
        return;
    }
    // The result is taken and the sounds fade as the sequence starts.
    if (mFinishSequence.advance(*this, dt, kHideInterfaceAfter, mLevelFinishProcessed, mFinishLevelAnimationStarted,
                                mAfterFinishLevelTime)) {
        // Without the field's elements the previous mLevelStats stays as it was.
        if (const GameElementsManager* elements = levelElements(mGameField))
            mLevelStats = levelStats(*elements);
        VolumeFades::setMusicVolume(0.0f, kSoundFade);
        VolumeFades::setAmbientVolume(0.0f, kSoundFade);
    }
}

void QuestGamefieldExtension::renderOverField()
{
    mFinishSequence.draw();
}

void QuestGamefieldExtension::hideInterface()
{
    hideInterfaceAtLevelEnd(true);
}

void QuestGamefieldExtension::onLevelStart()
{
    if (mCurrentQuestLevel)
        mCurrentQuestLevel->mHintShown = true;
}

int QuestGamefieldExtension::save(SaveGameOutputSerializer& out)
{
    // The names and their order match those in load, so a change here needs the same change there.
    BasicGameFieldExtension::save(out);
    out.saveBool("mLevelFinishProcessed", mLevelFinishProcessed);
    out.saveBool("mFinishLevelAnimationStarted", mFinishLevelAnimationStarted);
    return out.saveFloat("mAfterFinishLevelTime", mAfterFinishLevelTime);
}

int QuestGamefieldExtension::load(SaveGameInputSerializer& in)
{
    BasicGameFieldExtension::load(in);
    in.loadBool("mLevelFinishProcessed", mLevelFinishProcessed);
    in.loadBool("mFinishLevelAnimationStarted", mFinishLevelAnimationStarted);
    return in.loadFloat("mAfterFinishLevelTime", mAfterFinishLevelTime);
}

void QuestGamefieldExtension::addConcealableNode(AE::ISceneNode* node)
{
    // Null and repeated nodes are ignored, so a script hook that runs again does no harm. The list
    // does not own the nodes: it has to be cleared before they are destroyed.
    if (node && std::find(mConcealableNodes.begin(), mConcealableNodes.end(), node) == mConcealableNodes.end())
        mConcealableNodes.push_back(node);
}

void QuestGamefieldExtension::updateConcealableNodes()
{
    // A node stands where the field shows: it goes as the field comes.
    const bool fieldAway = mGamefieldHidden || mGamefieldAlpha < 0.5f;
    // At an alpha of exactly 0.5 the field counts as showing and the nodes are disabled.
    for (AE::ISceneNode* node : mConcealableNodes)
        node->setEnabled(fieldAway);
}
