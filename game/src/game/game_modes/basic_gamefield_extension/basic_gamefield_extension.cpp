/*
 * Builds, runs and draws one level's field together with the interface around it. State passes
 * between the frame calls through a few shared members: update moves the clocks and
 * mGamefieldAlpha, the draw passes show the result, and handleInput trusts the mWasPlaying value
 * that update left behind. Loading a level and starting it are separate steps, so loadLevel fills
 * the field under mMutex while activate later resets the per-level state and lets the field fade
 * in. A lost level is played out by updateLevelEnd, which polls the failure scenes instead of
 * waiting for a callback. Until loadResources has set mResourcesLoaded, update and the draw passes
 * return at once.
 */
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_animation.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/function.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/vtimer.h"
#include "core/xml_data_reader.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/states/input_snapshot.h"
#include "game/states/state_host.h"
#include "game/states/volume_fades.h"
#include "game/states/window_blur.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_system.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The index is the failure reason: 0 the plain loss, 1 no moves, 2 no time. updateLevelEnd falls
// back to index 0 after kFailureReasonTime and switches off 1 and 2, so the order must stay.
constexpr const char* kFailureScenes[3] = {"level_failed_xml", "no_more_moves_xml", "time_up_xml"};

// A scene of the interface; missing ones are skipped wherever they are used.
std::unique_ptr<AE::ISceneNode> loadOptionalScene(const char* name)
{
    return std::unique_ptr<AE::ISceneNode>(AE::loadScene(name));
}

// White with `alpha`, under the parent's world colour when the node has a parent.
void fadeNode(AE::ISceneNode* node, float alpha)
{
    VX::Color color(1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f));
    if (const AE::ISceneNode* parent = node->getParent())
        color = color * parent->getWorldColor();
    node->setColor(color);
}

// A node that plays a whole timeline keeps its playing flag past the end; it still runs while
// any node of the tree plays a looped timeline or has not reached its timeline's end.
bool sceneStillRuns(const AE::ISceneNode& node)
{
    const AE::SceneNodeAnimation& timeline = node.getAnimation();
    // A node without key frames never counts itself and leaves the answer to its children. With
    // mDuration 2 a playing node at mTime 1.9 still runs, while at 2.0 it has ended unless it is
    // looped.
    if (node.isPlaying() && !timeline.getKeyFrames().empty() &&
        (timeline.isLooped() || timeline.mTime < timeline.mDuration))
        return true;
    return std::any_of(node.getChildren().begin(), node.getChildren().end(),
                       [](const AE::ISceneNode* child) { return sceneStillRuns(*child); });
}

// A widget the extension draws itself, hidden until the interface shows it.
VX::UIWidget* loadManualWidget(VX::UIManager& ui, const char* script, const char* table)
{
    VX::UIWidget* widget = ui.loadUI(script, table, nullptr, "default");
    widget->mManualRendering = true;
    widget->hideForcibly();
    return widget;
}

// Takes the pointer by reference and clears it even when the UI manager is already gone, so a
// second unloading finds nothing to remove.
void removeWidget(VX::UIWidget*& widget)
{
    if (auto* ui = VX::UIManager::getSingletonPtr(); ui && widget)
        ui->removeWidget(widget);
    widget = nullptr;
}

// Accepts null, which is what the widgets are without a UI manager. A widget that is hiding is
// still drawn until its opacity reaches 0, so its fade-out is seen to the end.
void renderForced(VX::UIWidget* widget)
{
    if (widget && !BasicGameFieldExtension::hasFadedOut(widget))
        widget->render(true);
}

} // namespace

BasicGameFieldExtension::BasicGameFieldExtension() = default;

// mTransparency works as opacity here: 0 is invisible. Both conditions are needed, since a shown
// widget may stand at 0 as it begins to fade in, and a hidden one at 0.4 is still fading out. The
// widget must not be null.
bool BasicGameFieldExtension::hasFadedOut(const VX::UIWidget* widget)
{
    return !widget->mShown && widget->mTransparency <= 0.0f;
}

// Inside a destructor the call reaches this class's unloadResources, never a mode's override, so
// whatever a mode adds must be released before. After an explicit unloading this second run finds
// only null pointers.
BasicGameFieldExtension::~BasicGameFieldExtension() { unloadResources(); }

void BasicGameFieldExtension::releaseBlurTarget()
{
    releaseTarget(mBlurTarget, mBlurTargetReady);
    releaseTarget(mFieldPicture, mFieldPictureReady);
    // The flag speaks of the picture's content, so it has to fall together with the target.
    mFieldPictureKept = false;
}

// The way out depends on `ready`. A target whose surface was never made is only an object and is
// deleted here; one with a surface goes to the state manager's queue, or without a state manager
// gives up its texture and sprite first. The caller's pointer and flag are reset in each case.
void BasicGameFieldExtension::releaseTarget(VX::RenderTarget*& target, bool& ready)
{
    if (!target)
        return;
    auto* states = StateHost::getSingletonPtr();
    if (!ready)
        delete target;
    else if (states) // unloading may run on a job thread: the state manager frees it after its frame
        states->queueRenderTargetRelease(target);
    else
    {
        // The texture and the sprite are reached through the target, so both must go before the
        // target itself is deleted.
        if (auto* textures = VX::TextureManager::getSingletonPtr(); textures && target->mTexture)
            textures->destroyTexture(target->mTexture);
        if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr(); sprites && target->mSprite)
            sprites->destroySprite(target->mSprite);
        delete target;
    }
    target = nullptr;
    ready = false;
}

void BasicGameFieldExtension::loadResources(TaskManager* tasks)
{
    VX::VTimer timer;
    mGameField = new GameField(this, tasks);
    VX::logMessage("@@@ wnew GameField %f", timer.getElapsedSeconds());
    releaseBlurTarget();
    mBlurTarget = new VX::RenderTarget();
    mFieldPicture = new VX::RenderTarget();
    // Only the name is handed over, for a loadLevel that came before the resources; the level
    // itself is not read here. reloadLevel later takes its name from the same field.
    if (!mLoadingLevel.empty())
        mGameField->levelName = mLoadingLevel;
    if (mResourcesLoaded)
    {
        mGamefieldHidden = true;
        mPlaying = true;
        mPaused = false;
    }
    mTargetSpeed = mCurrentSpeed = 1.0f;
    // Has to precede the first widget load and last until the final one, because the commands are
    // registered only for that span.
    registerLuaFunctions();

    VX::UIManager* ui = VX::UIManager::getSingletonPtr();
    if (ui)
    {
        timer.reset();
        mMenuButtonWidget = loadManualWidget(*ui, "ingame_interface_ui", "MenuButton");
        VX::logMessage("@@@ mMenuButtonWidget loading %f", timer.getElapsedSeconds());
        timer.reset();
        mHintButtonWidget = loadManualWidget(*ui, "ingame_interface_ui", "HintButton");
        VX::logMessage("@@@ mHintButtonWidget load %f", timer.getElapsedSeconds());
    }
    timer.reset();
    mHintCaptionScene = loadOptionalScene("hint_caption_xml");
    VX::logMessage("@@@ mHintCaptionScene load %f", timer.getElapsedSeconds());
    if (ui)
    {
        timer.reset();
        mHintWindow = std::make_unique<HintWindow>(this);
        VX::logMessage("@@@ HintWindow %f", timer.getElapsedSeconds());
        timer.reset();
        mOptionsWnd = std::make_unique<OptionsWindow>();
        VX::logMessage("@@@ mOptionsWnd %f", timer.getElapsedSeconds());
        timer.reset();
        mGameMenuWidget = loadManualWidget(*ui, "game_menu_ui", "GameMenu");
        if (auto* blur = WindowBlur::getSingletonPtr())
            blur->pushWidget(mGameMenuWidget);
        VX::logMessage("@@@ mGameMenuWidget %f", timer.getElapsedSeconds());
    }
    // A pointer to a virtual method still dispatches by the object's real type, so a mode that
    // overrides reloadLevel gets its own version run by the restart command.
    mRestartCallback = std::make_unique<VX::Function<BasicGameFieldExtension>>(this, &BasicGameFieldExtension::reloadLevel);
    // Comes after the game menu has been loaded, since the button it sets is a child of that
    // widget.
    setOtherButton("", nullptr);
    if (ui)
    {
        timer.reset();
        mStatsWindow = std::make_unique<StatsWindow>();
        mStatsWindow->mOwner = this;
        mStatsWindow->load("stats_wnd_puzzle_ui", "PuzzleStatsWindow");
        VX::logMessage("@@@ mStatsWindow %f", timer.getElapsedSeconds());
    }
    timer.reset();
    mScoresPanel = new GamefieldScoresPanel(mGameField, this);
    if (mStatsWindow)
        mStatsWindow->mScoresPanel = mScoresPanel;
    VX::logMessage("@@@ mScoresPanel %f", timer.getElapsedSeconds());
    timer.reset();
    mContinueHintScene = loadOptionalScene("click_to_continue_ui_scene_xml");
    VX::logMessage("@@@ mContinueHintScene %f", timer.getElapsedSeconds());
    timer.reset();
    readConfig();
    VX::logMessage("@@@ readConfig %f", timer.getElapsedSeconds());
    timer.reset();
    for (std::size_t i = 0; i < 3; ++i)
        mLevelFailedAnim[i] = loadOptionalScene(kFailureScenes[i]);
    stopLevelFailedAnims();
    VX::logMessage("@@@ mLevelFailedAnim %f", timer.getElapsedSeconds());
    unregisterLuaFunctions();
    // Set last: until then loadLevel only stores a name, and update and the draw passes do nothing
    // with the half-built interface.
    mResourcesLoaded = true;
}

void BasicGameFieldExtension::unloadResources()
{
    removeWidget(mGameMenuWidget);
    delete mGameField;
    mGameField = nullptr;
    // The statistics window holds a plain pointer to the scores panel, so it goes before the panel
    // is deleted.
    mStatsWindow.reset();
    mOptionsWnd.reset();
    delete mScoresPanel;
    mScoresPanel = nullptr;
    mContinueHintScene.reset();
    mHintCaptionScene.reset();
    removeWidget(mMenuButtonWidget);
    removeWidget(mHintButtonWidget);
    for (auto& scene : mLevelFailedAnim)
        scene.reset();
    mHintWindow.reset();
    releaseBlurTarget();
    mResourcesLoaded = false;
}

void BasicGameFieldExtension::readConfig()
{
    // A missing or broken file is logged by the reader and keeps the starting value.
    VX::XmlDataReader reader;
    if (!reader.load("default", "gamefield_extension_config_xml"))
        return;
    // A file that loads but lacks the node or its attribute gives 0, whereas a file that fails to
    // load leaves the value untouched.
    mHintShowTime = reader.getCurrentNode().child("hintDelay").attribute("time").as_float(0.0f);
}

bool BasicGameFieldExtension::loadLevel(const std::string& name)
{
    // True here means only that the name was kept; nothing has been read or checked yet.
    if (!mResourcesLoaded)
    {
        mLoadingLevel = name;
        return true;
    }
    // Sheets of the previous level that nothing holds any more.
    AE::clearSpriteXmlCache();
    // Held until the function returns, so tryLockField fails meanwhile and the draw passes skip
    // the field. The mutex is not recursive: nothing reached from the field's loading may lock it
    // again on this thread.
    std::lock_guard<std::mutex> lock(mMutex);
    mTargetSpeed = mCurrentSpeed = 1.0f;
    // A level without a hint scene must not show the previous level's.
    mHintSceneName.clear();
    // The last level's points never show in the next, whether it sets star targets or loads at all.
    if (mScoresPanel)
        mScoresPanel->restartCount();
    // The result is only remembered: the resets below run for a failed load too, so no state of
    // the previous level survives it. The hint scene's name was cleared before this call and is
    // read after it, which picks up whatever the load has set.
    const bool loaded = mGameField->loadLevel(name);
    mCanHideGamefield = false;
    if (mHintWindow)
        mHintWindow->setLevelHintScene(mHintSceneName);
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
    {
        particles->clearPool();
        particles->clearPrototypes();
    }
    mFieldAppearance = 0.0f;
    mLevelFailedTimer = 0.0f;
    mLevelFailedTime = 0.0f;
    mShowLevelHint = true;
    mInterfaceHidden = false;
    return loaded;
}

void BasicGameFieldExtension::unloadLevel()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mGameField)
        mGameField->releaseLoadedLevel();
    // The modes install their callbacks again when the next level starts.
    mOtherButtonCallback.reset();
    mRestartCallback.reset();
    // Handle 0 stands for no track. It is set back to 0 below so that a repeated unloading does
    // not release the same track twice.
    if (VX::SoundManager* sounds = VX::SoundManager::getSingletonPtr(); sounds && mMusicHandle != 0)
        sounds->unloadSound(mMusicHandle);
    mMusicHandle = 0;
}

void BasicGameFieldExtension::reloadLevel()
{
    if (!mGameField)
        return;
    // A copy and not a reference: loadLevel takes its name by reference, and this string belongs
    // to the very field that is about to be loaded again.
    const std::string name = mGameField->levelName;
    loadLevel(name);
    activate();
}

void BasicGameFieldExtension::activate()
{
    VX::logMessage("BasicGameFieldExtension::activate() BEGIN");
    VX::VTimer timer;
    if (mGameField)
        mGameField->activateLoadedLevel();
    hideInterfaceForcibly();
    // Starting from 0 with the field not hidden makes update fade it in from nothing.
    mGamefieldAlpha = 0.0f;
    if (mResourcesLoaded)
        mGamefieldHidden = false;
    // Lets updateLevelStart run once more when the new board comes into view.
    mLevelStartHandled = false;
    mPlaying = true;
    // A level starts unlost, whatever the one before it ended as: the field reads the flag as
    // the end of the level, and a mode that goes on after a lost level (the quest) would see its
    // next level end as soon as its elements switch on.
    mLevelFailed = false;
    mLevelFailReason = 0;
    mLevelFailedTimer = 0.0f;
    mLevelFailedTime = 0.0f;
    // Rewound, not only stopped: a banner stopped where the last loss left it stays drawn.
    rewindLevelFailedAnims();
    mLevelStats = LevelStats();
    if (mGameField)
        mGameField->mFieldController->reset(true);
    VolumeFades::setAmbientVolume(1.0f, 1.0f);
    mHintShowTime = 0.0f;
    VX::logMessage("BasicGameFieldExtension::activate() END %f", timer.getElapsedSeconds());
}

// Several clocks run side by side. The caption, the failure scenes and the options window take the
// raw dt; the scores panel, the mode and the field's fade take t, which the menu slows and the
// help pages stop; the field's own logic takes fieldTime, which also obeys pauses, hiding and
// mCurrentSpeed.
void BasicGameFieldExtension::update(float dt)
{
    if (!mResourcesLoaded)
        return;
    if (mHintCaptionScene)
    {
        fadeNode(mHintCaptionScene.get(), mGamefieldAlpha);
        mHintCaptionScene->update(dt);
    }
    for (auto& scene : mLevelFailedAnim)
        if (scene)
            scene->update(dt);
    updateLevelStart();
    mGameField->mGameFieldRenderer->update(mCurrentSpeed * dt);

    // Interface time: the game menu slows it down as it fades in.
    float t = dt;
    // With dt 0.016 and the menu at opacity 0.25, t is 0.012; at full opacity it is 0 and the
    // level stands still.
    if (mGameMenuWidget)
        t = dt * (1.0f - mGameMenuWidget->mTransparency);
    if (mHintWindow)
    {
        // Updated before t is set to 0, so the window goes on animating while it holds up the rest
        // of the level.
        mHintWindow->update(t);
        // The help pages stop the level.
        if (mHintWindow->isOpen())
            t = 0.0f;
    }
    // Runs on dt because t is 0 while the game menu is fully opaque, which would freeze this
    // window too.
    if (mOptionsWnd && mOptionsWnd->getWidget()->getStateName() != "onHide")
        mOptionsWnd->update(dt);
    if (mScoresPanel)
        mScoresPanel->update(t);
    updateMode(t);

    // The rate is 2 per second, so a whole fade takes 0.5 s of interface time; a t of 0.02 moves
    // it by 0.04. While t is 0 the fade stands still.
    mGamefieldAlpha = std::clamp(mGamefieldAlpha + (mGamefieldHidden ? -2.0f : 2.0f) * t, 0.0f, 1.0f);
    if (mContinueHintScene)
    {
        // The opposite of the field's opacity, so the hint appears exactly as the field goes.
        fadeNode(mContinueHintScene.get(), 1.0f - mGamefieldAlpha);
        mContinueHintScene->update(t);
    }
    // A click while the field is hidden brings it back.
    const auto* states = StateHost::getSingletonPtr();
    // Asking for an opacity below 0.05 means that a fully shown field has been fading for about
    // 0.475 s, so the click that hid it cannot also bring it back.
    if (mCurrentSpeed > 0.0f && mCanHideGamefield && mGamefieldHidden && mGamefieldAlpha < 0.05f && !mInterfaceHidden &&
        states && states->getInputSnapshot().leftPressed)
    {
        mGamefieldHidden = false;
        if (mRestoreMusic)
        {
            VolumeFades::setMusicVolume(1.0f, 1.0f);
            VolumeFades::setAmbientVolume(0.0f, 1.0f);
        }
        showInterface();
    }
    // Recorded before the frame's later calls. handleInput needs both this and mPlaying, so when
    // play resumes after this point, the board takes no press until another update has run.
    mWasPlaying = mPlaying;

    // While play is stopped the factor is 1 minus mGameStopDelay and not below 0: a delay of 0.25
    // gives 0.75, and 1 or more halts the field.
    const float playing = mPlaying ? 1.0f : std::max(0.0f, 1.0f - mGameStopDelay);
    const float shown = mGamefieldHidden ? 0.0f : 1.0f;
    // Once the level is over its end plays at full speed whatever the pauses.
    const float fieldTime = isLevelGoalReached() ? t : t * playing * shown * mCurrentSpeed;
    // With t 0.02 and speed 0.5 a running, shown field gets 0.01, a hidden one 0, and one whose
    // level is over the full 0.02.
    mGameField->update(fieldTime);
    // Leaves out the play and hidden factors, so the visuals keep moving while the field's logic
    // is paused or hidden.
    mGameField->updateVisuals(mCurrentSpeed * t);
    mHintShowTime += t;
    if (mStatsWindow)
        mStatsWindow->update(t);
    updateLevelEnd(t);
}

void BasicGameFieldExtension::updateLevelStart()
{
    // As the board comes into view: its chips and light settle behind the hint, not before it.
    if (!mGameField || mGameField->mAppearancePhase < 2 || mLevelStartHandled ||
        (mGameMenuWidget && mGameMenuWidget->mShown))
        return;
    // Without a hint window (no interface) there is nobody to close it: the level starts at once.
    if (mShowLevelHint && mHintWindow)
    {
        mHintWindow->showLevelHint();
        setPlaying(false);
        // The level's elements wait until the hint window has closed.
        if (GameFieldProperties* grid = mGameField->workingGrid())
            grid->mElementsDisabled = true;
        onLevelStart();
        mLevelStartHandled = true;
        return;
    }
    // The flag is static and outlives this extension. A level that opens the hint window has
    // returned above without setting it, so the caption is still due at a later start.
    if (!sHintCaptionShown)
    {
        playHintCaption();
        sHintCaptionShown = true;
    }
    onLevelStart();
    mLevelStartHandled = true;
}

void BasicGameFieldExtension::playHintCaption()
{
    // Noted in the player's stats before the scene is tested, so it is recorded even when the
    // caption could not be loaded.
    if (auto* properties = GameProperties::getSingletonPtr())
        properties->getStats().mData.mFirstButtonHintShowed = true;
    if (!mHintCaptionScene)
        return;
    mHintCaptionScene->stop(true);
    mHintCaptionScene->play(true);
}

void BasicGameFieldExtension::hideHint()
{
    if (!mHintCaptionScene || mHintCaptionScene->getChildren().empty())
        return;
    AE::ISceneNode* top = mHintCaptionScene->getChildren().front();
    // From 3.75 s on the caption is left to run out by itself. Before that it is stopped and sent
    // to its "disappear" marker, or simply stopped when it has no such marker.
    if (!top->isPlaying() || mHintCaptionScene->getMaxCurrentTime() >= 3.75f)
        return;
    mHintCaptionScene->stop(true);
    if (AE::Marker* disappear = top->findMarker("disappear"))
        disappear->play(true);
}

void BasicGameFieldExtension::setStarTargets(int bronze, int silver, int gold)
{
    if (mScoresPanel)
        mScoresPanel->setStarsTargetScores(bronze, silver, gold);
}

void BasicGameFieldExtension::countScoresFast()
{
    if (!mScoresPanel)
        return;
    mScoresPanel->mCountSpeed = 2000.0f;
    mScoresPanel->mCountDistance = 5.0f;
}

VX::Vector2<float> BasicGameFieldExtension::scoresTarget() const
{
    return mScoresPanel ? mScoresPanel->getProgressFxPosition() : VX::Vector2<float>();
}

void BasicGameFieldExtension::handleInput(const InputSnapshot& input)
{
    if (mCurrentSpeed <= 0.0f || mGamefieldHidden || !mGameField || mGameField->isLevelCompleted())
        return;
    const VX::Vector2<float> point(float(input.x), float(input.y));
    SwapFieldController& controller = *mGameField->mFieldController;
    // Only the swap controls and the hover depend on play; the fire further down does not. One
    // snapshot causes at most one of press, release and movement, in that order of preference, so
    // movement in the frame of a press is not passed on.
    if (mWasPlaying && mPlaying)
    {
        if (input.leftPressed)
            controller.onPress(point);
        else if (input.leftReleased)
            controller.onRelease();
        else if (point != mLastCursor)
        {
            if (input.leftDown)
                controller.mDragPoint = point;
            controller.mComboSystem->updateIndicatorHover(point);
        }
    }
    // The fire launches whether or not the field takes swaps now.
    ComboSystem& combo = *controller.mComboSystem;
    // Still subject to the first test of this method: no launch with the speed at 0, the field
    // hidden or the level completed.
    if (input.leftPressed && combo.mFireStage >= 1 && combo.hitsIndicator(point))
        combo.launchFire();
    mLastCursor = point;
}

bool BasicGameFieldExtension::isLevelGoalReached() const
{
    if (!mGameField)
        return false;
    const GameElementsManager* elements = levelElements(mGameField);
    // Activated elements decide alone, and the field's finished flag is not consulted. The limit
    // just under 1 keeps rounding in a mean of floats from holding a finished level open.
    if (elements && elements->mActivated)
        return elements->getProgress() > 0.999f || mLevelFailed;
    return mGameField->mFinished;
}

// Two timers run from the loss. mLevelFailedTime only grows and picks the scene; mLevelFailedTimer
// returns to 0 after each check. For reason 1 the moves banner plays from about 0.1 s, and from
// 1.5 s on the plain loss takes its place.
void BasicGameFieldExtension::updateLevelEnd(float dt)
{
    if (!mLevelFailed)
        return;
    mLevelFailedTime += dt;
    if (mLevelFailedTime >= kFailureReasonTime) {
        // Now the plain loss. The reasons' banners go, since a stopped one would stay drawn over
        // it (some show in full from their first frame), and stay gone though a limit that is
        // still out gives its reason again.
        for (std::size_t i = 1; i < 3; ++i)
            if (AE::ISceneNode* scene = mLevelFailedAnim[i].get(); scene && scene->isEnabled()) {
                // The enabled test around this makes it happen once per loss;
                // rewindLevelFailedAnims enables the scenes again for the next start.
                scene->stop(true);
                scene->setTime(0.0f, true);
                scene->setEnabled(false);
            }
    }
    // Spaces the checks out: with frames of 0.03 s the sum reaches 0.12 on the fourth, the check
    // runs, and counting starts over.
    mLevelFailedTimer += dt;
    if (mLevelFailedTimer < 0.1f)
        return;
    // The clamp keeps the index inside the array: a reason of 7 would play scene 2, and -1 scene
    // 0.
    const std::size_t reason =
        mLevelFailedTime >= kFailureReasonTime ? 0 : std::size_t(std::clamp(mLevelFailReason, 0, 2));
    // A scene that is still running is left alone; without this test each check would throw it
    // back to its start.
    if (AE::ISceneNode* scene = mLevelFailedAnim[reason].get(); scene && !sceneStillRuns(*scene))
    {
        scene->setEnabled(true);
        scene->stop(true);
        scene->play(true);
    }
    if (mGameField)
        mGameField->mGameFieldRenderer->fadeOutLevel();
    mLevelFailedTimer = 0.0f;
}

void BasicGameFieldExtension::hideInterface()
{
    // Also stops update from bringing a hidden field back on a click.
    mInterfaceHidden = true;
    if (VX::SoundManager* sound = VX::SoundManager::getSingletonPtr())
        sound->stopMusic();
    if (mOptionsWnd)
        mOptionsWnd->getWidget()->hide();
    if (mGameMenuWidget)
        mGameMenuWidget->hide();
    if (mStatsWindow)
        mStatsWindow->hide();
}

void BasicGameFieldExtension::stopLevelFailedAnims()
{
    for (auto& scene : mLevelFailedAnim)
        if (scene)
            scene->stop(true);
}

void BasicGameFieldExtension::rewindLevelFailedAnims()
{
    stopLevelFailedAnims();
    for (auto& scene : mLevelFailedAnim)
        if (scene) {
            scene->setTime(0.0f, true);
            // Undoes the disabling that updateLevelEnd does to the reasons' banners; otherwise a
            // later loss would find them switched off.
            scene->setEnabled(true);
        }
}

// A true result must be followed by fieldDrawn on the same thread, a false one must not. The calls
// may not be nested, since trying a std::mutex that the same thread already holds is undefined.
bool BasicGameFieldExtension::tryLockField() { return mMutex.try_lock(); }

void BasicGameFieldExtension::fieldDrawn() { mMutex.unlock(); }

void BasicGameFieldExtension::render()
{
    if (!mResourcesLoaded)
        return;
    renderUnderField();
    // Drawn before the field's top part and outside the lock, so it stays visible while a level is
    // being loaded.
    if (mCanHideGamefield && mContinueHintScene)
        AE::drawScene(mContinueHintScene.get());
    if (tryLockField())
    {
        mGameField->drawTop();
        fieldDrawn();
    }
}

void BasicGameFieldExtension::renderOverlay()
{
    if (!mResourcesLoaded)
        return;
    if (tryLockField())
    {
        mGameField->drawMiddle();
        fieldDrawn();
    }
    // Outside the lock as well: the panel is drawn even in frames that skip the field.
    if (mScoresPanel && mScoresPanel->getScene())
        AE::drawScene(mScoresPanel->getScene());
}

// Despite its name this pass draws the main part of the field. The buttons come first and so lie
// under it, and the failure scenes follow and lie over it.
void BasicGameFieldExtension::renderDebugInfo()
{
    if (!mResourcesLoaded)
        return;
    renderForced(mHintButtonWidget);
    renderMenuButton();
    if (tryLockField())
    {
        mGameField->draw();
        fieldDrawn();
    }
    for (auto& scene : mLevelFailedAnim)
        if (scene)
            AE::drawScene(scene.get());
    renderOverField();
}

void BasicGameFieldExtension::renderInterface()
{
    if (!mResourcesLoaded)
        return;
    // mResourcesLoaded implies that the field exists, so it is not tested here. This pass takes no
    // lock and relies on not overlapping a level load.
    SwapFieldController& controller = *mGameField->mFieldController;
    controller.drawSelectionScene();
    controller.mComboSystem->draw();
    controller.drawNoMovesScene();
    if (mHintCaptionScene)
        AE::drawScene(mHintCaptionScene.get());
    if (mHintWindow)
    {
        renderForced(mHintWindow->getSmallWindow());
        renderForced(mHintWindow->getMainWindow());
    }
    if (mStatsWindow)
        renderForced(mStatsWindow->getWidget());
    renderForced(mGameMenuWidget);
    // Drawn last, so that the options window lies over the game menu.
    if (mOptionsWnd)
        renderForced(mOptionsWnd->getWidget());
}

// Each value is read back by load under the same name, so a renamed or added key has to change in
// both.
int BasicGameFieldExtension::save(SaveGameOutputSerializer& out)
{
    if (mGameField)
        out.saveObject("mGameField", *mGameField);
    out.saveFloat("mCurrentSpeed", mCurrentSpeed);
    out.saveFloat("mTargetSpeed", mTargetSpeed);
    out.saveFloat("mSlowdownCoef", mSlowdownCoef);
    out.saveFloat("mSlowdownPerSec", mSlowdownPerSec);
    out.saveFloat("mGameStopDelay", mGameStopDelay);
    out.saveString("mLoadingLevel", mLoadingLevel);
    if (mScoresPanel)
    {
        out.saveObject("mScoresPanel", *mScoresPanel);
        // Saving touches the running level too: the shown score jumps to the real points instead
        // of counting up, and the level hint is no longer due.
        mScoresPanel->mDisplayedScore = mGameField ? float(mGameField->mGamePoints) : 0.0f;
    }
    mShowLevelHint = false;
    out.saveObject("mLevelStats", mLevelStats);
    out.saveBool("mCanHideGamefield", mCanHideGamefield);
    out.saveFloat("mHintShowDelay", mHintShowDelay);
    out.saveFloat("mHintShowTime", mHintShowTime);
    return 0;
}

int BasicGameFieldExtension::load(SaveGameInputSerializer& in)
{
    if (!mGameField || !mScoresPanel)
        VX_RAISE_ERROR("BasicGameFieldExtension: a save game is loaded only onto a loaded level");
    // The field comes first because the panel's shown score is set below from the restored
    // mGamePoints.
    in.loadObject("mGameField", *mGameField);
    in.loadFloat("mCurrentSpeed", mCurrentSpeed);
    in.loadFloat("mTargetSpeed", mTargetSpeed);
    in.loadFloat("mSlowdownCoef", mSlowdownCoef);
    in.loadFloat("mSlowdownPerSec", mSlowdownPerSec);
    in.loadFloat("mGameStopDelay", mGameStopDelay);
    in.loadString("mLoadingLevel", mLoadingLevel);
    // They scale every frame of the field: a damaged value keeps the level's own.
    if (!std::isfinite(mCurrentSpeed) || mCurrentSpeed < 0.0f)
        mCurrentSpeed = 1.0f;
    if (!std::isfinite(mGameStopDelay))
        mGameStopDelay = 0.0f;
    in.loadObject("mScoresPanel", *mScoresPanel);
    mScoresPanel->mDisplayedScore = float(mGameField->mGamePoints);
    // A restored level was already under way, so updateLevelStart skips the hint window and starts
    // it directly.
    mShowLevelHint = false;
    in.loadObject("mLevelStats", mLevelStats);
    in.loadBool("mCanHideGamefield", mCanHideGamefield);
    in.loadFloat("mHintShowDelay", mHintShowDelay);
    in.loadFloat("mHintShowTime", mHintShowTime);
    return 0;
}
