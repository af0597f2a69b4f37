// The extension's in-game interface: the buttons, the game menu and its commands, hiding the
// field to look at the background.
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/states/screen_effects.h"
#include "game/states/state_host.h"
#include "game/states/virtual_screen.h"
#include "game/states/volume_fades.h"
#include "game/states/window_blur.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "sound_system/sound_desc.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <limits>

namespace {

// Below this the widget blur is not running.
constexpr float kNoBlur = 1.1920929e-7f;

using Command = void (BasicGameFieldExtension::*)();
// Pairs a command name with the method it runs. Registering and unregistering both walk the same
// table, so a command added there is also removed again.
struct NamedCommand
{
    const char* name;
    Command method;
};
// Each method takes no arguments and returns nothing, as the Command type demands. Escape handling
// is not in the table.
constexpr NamedCommand kCommands[] = {
    {"btnMenuPressed", &BasicGameFieldExtension::btnMenuPressed},
    {"btnHintPressed", &BasicGameFieldExtension::btnHintPressed},
    {"btnCloseHintPressed", &BasicGameFieldExtension::btnCloseHintPressed},
    {"resumeBtnPressed", &BasicGameFieldExtension::resumeBtnPressed},
    {"restartBtnPressed", &BasicGameFieldExtension::restartBtnPressed},
    {"optionsBtnPressed", &BasicGameFieldExtension::optionsBtnPressed},
    {"mainMenuBtnPressed", &BasicGameFieldExtension::mainMenuBtnPressed},
    {"otherBtnPressed", &BasicGameFieldExtension::otherBtnPressed},
    {"btnPreviewPressed", &BasicGameFieldExtension::btnPreviewPressed},
};

// Widgets are optional here, so a null one is skipped rather than treated as an error.
void hideWidget(VX::UIWidget* widget)
{
    if (widget)
        widget->hide();
}

void hideWidgetForcibly(VX::UIWidget* widget)
{
    if (widget)
        widget->hideForcibly();
}

void hideStats(StatsWindow* window)
{
    if (window)
        window->hide();
}

// The level's time goes into the player's total when the player leaves it.
void addPlayedTime(const GameField* field)
{
    auto* properties = GameProperties::getSingletonPtr();
    if (field && properties)
        properties->getStats().mData.mTotalStats.mTotalGameTime += field->mElapsedLevelTime;
}

} // namespace

void BasicGameFieldExtension::registerLuaFunctions()
{
    auto* commands = VX::LexBindedFunctionManager::getSingletonPtr();
    if (!commands)
        return;
    // Each binder calls back through this pointer, so unregisterLuaFunctions has to run before the
    // extension is destroyed.
    for (const NamedCommand& command : kCommands)
        commands->addBinder(command.name, new VX::LexBinder<BasicGameFieldExtension>(this, command.method));
}

void BasicGameFieldExtension::unregisterLuaFunctions()
{
    auto* commands = VX::LexBindedFunctionManager::getSingletonPtr();
    if (!commands)
        return;
    for (const NamedCommand& command : kCommands)
        commands->removeBinder(command.name, this);
}

void BasicGameFieldExtension::setPlaying(bool playing)
{
    // Until the resources are loaded the call changes neither flag. Afterwards the two are set as
    // opposites here, while hideInterfaceAtLevelEnd clears mPlaying alone and leaves mPaused as it
    // was.
    if (!mResourcesLoaded)
        return;
    mPlaying = playing;
    mPaused = !playing;
}

void BasicGameFieldExtension::setOtherButton(const std::string& caption, VX::IFunction* callback)
{
    // The callback is owned from here on and the previous one is released. This happens before the
    // menu check, so the action is stored even when there is no button to label. A null callback
    // leaves the button without an action.
    mOtherButtonCallback.reset(callback);
    if (!mGameMenuWidget)
        return;
    VX::UIWidget* button = mGameMenuWidget->findChild("button_other");
    // The text is the caption with "#" in front, so "quit" becomes "#quit". An empty caption gives
    // an empty label instead of a lone "#".
    if (auto* label = button ? dynamic_cast<VX::UILabel*>(button->findChild("caption")) : nullptr)
        label->setText(caption.empty() ? std::string() : "#" + caption);
}

void BasicGameFieldExtension::showInterface()
{
    if (mHintButtonWidget)
        mHintButtonWidget->show();
    if (mMenuButtonWidget)
        mMenuButtonWidget->show();
    if (mScoresPanel)
        mScoresPanel->show();
}

void BasicGameFieldExtension::hideInterfaceForcibly()
{
    hideWidgetForcibly(mMenuButtonWidget);
    hideWidgetForcibly(mHintButtonWidget);
    if (mStatsWindow)
        mStatsWindow->hideForcibly();
}

void BasicGameFieldExtension::hideInterfaceAtLevelEnd(bool stopPlaying)
{
    // Only the hiding of the field depends on loaded resources; the interface is marked hidden
    // either way.
    if (mResourcesLoaded)
        mGamefieldHidden = true;
    mInterfaceHidden = true;
    // The list may hold nulls, because the options window and both widgets are optional. The menu
    // button is not in it and keeps its state.
    for (VX::UIWidget* widget : {mHintButtonWidget, mOptionsWnd ? mOptionsWnd->getWidget() : nullptr, mGameMenuWidget})
        if (widget)
            widget->hide();
    // When play goes on, the scores panel stays up and mPlaying is untouched.
    if (!stopPlaying)
        return;
    mPlaying = false;
    if (mScoresPanel)
        mScoresPanel->hide();
}

// The stronger of the two fades wins: a menu at 0.2 with a hint window at 0.7 gives 0.7. Without a
// game menu the result is 0, and the hint window is not asked.
float BasicGameFieldExtension::getMenusAlpha() const
{
    if (!mGameMenuWidget)
        return 0.0f;
    const float menu = mGameMenuWidget->mTransparency;
    return mHintWindow ? std::max(menu, mHintWindow->getAlpha()) : menu;
}

void BasicGameFieldExtension::showStatsWindow()
{
    if (!mStatsWindow)
        return;
    const VX::UIWidget* widget = mStatsWindow->getWidget();
    // A window that is already up returns here, so a repeated call does not add the level's time
    // to the total again.
    if (widget && widget->mShown)
        return;
    mStatsWindow->show();
    addPlayedTime(mGameField);
}

void BasicGameFieldExtension::renderMenuButton()
{
    if (!mMenuButtonWidget || hasFadedOut(mMenuButtonWidget))
        return;
    mMenuButtonWidget->clearRenderedTree();
    mMenuButtonWidget->render(true);
    mMenuButtonWidget->clearRenderedTree();
}

void BasicGameFieldExtension::resumeElements()
{
    // Once the level's goal is reached the elements are left as they are, even when the menu is
    // closed.
    if (isLevelGoalReached() || !mGameField || !mGameField->workingGrid())
        return;
    const GameElementsManager* elements = levelElements(mGameField);
    if (!elements)
        return;
    for (const auto& element : elements->elements())
        element->resume();
}

void BasicGameFieldExtension::btnMenuPressed()
{
    if (mGameMenuWidget)
        mGameMenuWidget->show();
    setPlaying(false);
}

void BasicGameFieldExtension::btnHintPressed()
{
    if (mHintWindow)
        mHintWindow->show();
    setPlaying(false);
}

// Restores the playing flag only. Unlike resumeBtnPressed it does not call resume on the field's
// elements.
void BasicGameFieldExtension::btnCloseHintPressed()
{
    if (mHintWindow)
        mHintWindow->close();
    setPlaying(true);
}

void BasicGameFieldExtension::resumeBtnPressed()
{
    if (mGameMenuWidget)
    {
        mGameMenuWidget->hide();
        setPlaying(true);
    }
    resumeElements();
}

// Toggles the game menu by going through the same handlers as the buttons, so pausing and resuming
// stay in one place. It gives way to the options, hint and stats windows while one of them can
// still be seen.
void BasicGameFieldExtension::escapePressed()
{
    if (!mGameMenuWidget || !mMenuButtonWidget)
        return;
    // Tests the fade and not mShown, so a window that is closing still blocks Escape until it has
    // faded out.
    const auto up = [](const VX::UIWidget* widget) { return widget && !hasFadedOut(widget); };
    if (up(mOptionsWnd ? mOptionsWnd->getWidget() : nullptr) || (mHintWindow && mHintWindow->getAlpha() > 0.0f) ||
        up(mStatsWindow ? mStatsWindow->getWidget() : nullptr))
        return;
    // With neither the menu nor its button shown, as after btnPreviewPressed, Escape does nothing
    // here.
    if (mGameMenuWidget->mShown)
        resumeBtnPressed();
    else if (mMenuButtonWidget->mShown)
        btnMenuPressed();
}

void BasicGameFieldExtension::restartBtnPressed()
{
    if (mStatsWindow && mStatsWindow->getWidget() && mStatsWindow->getWidget()->mShown)
        mStatsWindow->hide();
    // The failed state is cleared before the callback runs, so the restart does not begin with an
    // old failure, its animations or its timers.
    mLevelFailed = false;
    stopLevelFailedAnims();
    mLevelFailedTimer = 0.0f;
    mLevelFailedTime = 0.0f;
    if (mRestartCallback)
        mRestartCallback->call();
    // The relax mode's menu stays: its restart asks first.
    if (getName() != "RelaxGamefieldExtension")
        hideWidget(mGameMenuWidget);
}

void BasicGameFieldExtension::optionsBtnPressed()
{
    if (mOptionsWnd)
        mOptionsWnd->show();
}

void BasicGameFieldExtension::mainMenuBtnPressed()
{
    auto* states = StateHost::getSingletonPtr();
    // A press during a state switch is dropped, so a second click cannot add the played time twice
    // or ask for the menu again.
    if (states && states->isSwitching())
        return;
    beforeLeaveLevel();
    addPlayedTime(mGameField);
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->stopMusic();
    if (mOptionsWnd)
        hideWidget(mOptionsWnd->getWidget());
    hideWidget(mGameMenuWidget);
    hideStats(mStatsWindow.get());
    VolumeFades::setMusicVolume(0.0f, 1.0f);
    if (states)
        states->setState("MainMenu");
}

// Leaves the level like mainMenuBtnPressed, but the stored callback decides where to go and no
// state switch is checked. The callback must not destroy the extension, since the menu widget is
// read after it returns.
void BasicGameFieldExtension::otherBtnPressed()
{
    beforeLeaveLevel();
    addPlayedTime(mGameField);
    if (mOtherButtonCallback)
        mOtherButtonCallback->call();
    hideWidget(mGameMenuWidget);
}

void BasicGameFieldExtension::btnPreviewPressed()
{
    // The preview needs a field that is almost fully visible, a mode that allows hiding it and a
    // goal still open. A press while the field is fading in is therefore ignored.
    if (mGamefieldAlpha < 0.95f || !mCanHideGamefield || isLevelGoalReached())
        return;
    mGamefieldHidden = true;
    const VolumeFades* application = VolumeFades::get();
    // Has to be read before the next call sets the music target to 0. A target of 0.8 is
    // remembered as worth restoring; 0.3, or no VolumeFades at all, is not.
    mRestoreMusic = application && application->getMusicTarget() > 0.6f;
    VolumeFades::setMusicVolume(0.0f, 1.0f);
    VolumeFades::setAmbientVolume(1.0f, 1.0f);
    hideWidget(mHintButtonWidget);
    hideWidget(mMenuButtonWidget);
    if (mScoresPanel)
        mScoresPanel->hide();
    if (mOptionsWnd)
        hideWidget(mOptionsWnd->getWidget());
    hideWidget(mGameMenuWidget);
    hideStats(mStatsWindow.get());
}

// Plays the level's own track if it names one, otherwise a random one from the playlist. Drawn
// tracks are removed, so the default four each come up once before the list is refilled.
void BasicGameFieldExtension::playGameplayMusic()
{
    VX::SoundManager* sounds = VX::SoundManager::getSingletonPtr();
    // A handle of 0 means no track is held. The old one is unloaded before the new one is chosen.
    if (sounds && mMusicHandle != 0)
        sounds->unloadSound(mMusicHandle);
    mMusicHandle = 0;
    if (mMusicPlaylist.empty())
        mMusicPlaylist = {"gameplay01_sound", "gameplay02_sound", "gameplay03_sound", "gameplay04_sound"};

    std::string track;
    if (mGameField && !mGameField->playingTrackId.empty())
        track = mGameField->playingTrackId;
    else
    {
        // Only the last track left (a level's own track played it last): it plays again.
        std::size_t pick = 0;
        // Draws again until the track differs from the last one. The check beforehand is what lets
        // the loop end: if the list held nothing but the last track, it would spin forever. After
        // a refill it also stops the last track from playing twice in a row.
        if (std::any_of(mMusicPlaylist.begin(), mMusicPlaylist.end(), [&](const std::string& t) { return t != mLastTrack; }))
            do
                pick = std::size_t(VX::rand15()) % mMusicPlaylist.size();
            while (mMusicPlaylist[pick] == mLastTrack);
        track = mMusicPlaylist[pick];
        mMusicPlaylist.erase(mMusicPlaylist.begin() + std::ptrdiff_t(pick));
    }
    // Recorded for a level's own track too, so the next random draw avoids it. It is set before
    // the sound check, so a draw counts even without a sound manager.
    mLastTrack = track;
    if (!sounds)
        return;
    std::int32_t index = sounds->getSoundIndex(track);
    // Index 0 stands for a track that is not loaded yet. It is then loaded as looped music, and
    // the index is kept as the handle that the next call unloads.
    if (index == 0)
    {
        VX::SoundDesc desc;
        desc.fileName = track;
        desc.group = VX::kSoundGroupMusic;
        desc.looped = true;
        index = sounds->loadSound(desc);
    }
    const std::int32_t result = sounds->playSoundByIndex(index);
    mMusicHandle = index;
    VX::logMessage("TRACK %i %i", result, index);
}

void BasicGameFieldExtension::findNonFreezeNodes()
{
    // Optional: a background without such nodes (the puzzle's) freezes whole, and says nothing.
    if (mBackScene)
        mNonFreezeNodes = mBackScene->findMarker("non_freeze_nodes");
}

void BasicGameFieldExtension::updateFieldAppearance(float dt)
{
    // Adds up time only while the field is fully in and falls back to 0 otherwise.
    // renderGrayscaleField uses it to tell when the cached picture may be left alone.
    mFieldShownTime = mFieldAppearance > 0.999f ? mFieldShownTime + dt : 0.0f;
    if (!mBackScene)
        return;
    // The background slows as the field appears. At appearance 0.75 and dt 0.04 it advances by
    // 0.01, and the non-freeze nodes get the remaining 0.03 below, so they keep full speed. The
    // range under 0.999 gets the whole dt in any case.
    const float far = (1.0f - mFieldAppearance) * dt;
    mBackScene->updateRange(far, 0.999f, std::numeric_limits<float>::max());
    if (mNonFreezeNodes)
        for (const AE::Marker::Entry& entry : mNonFreezeNodes->getEntries())
            entry.node->update(dt - far);
    mBackScene->updateRange(dt, std::numeric_limits<float>::lowest(), 0.999f);
}

void BasicGameFieldExtension::renderGrayscaleField()
{
    if (!mBackScene)
        return;
    auto* render = VX::RenderSystem::getSingletonPtr();
    auto* post = ScreenEffects::getSingletonPtr();
    // Runs from 1.0 with no field down to 0.4 with the field fully in; halfway it is 0.7.
    const float grey = 1.0f - mFieldAppearance * 0.6f;
    if (mFieldAppearance <= 0.0f)
    {
        if (post)
            post->beginGrayscale(grey, 0.5f);
        AE::drawSceneRange(mBackScene, 1.0f, std::numeric_limits<float>::max());
    }
    else
    {
        // The cached picture is refreshed while the field settles, unless a window's blur would
        // end up in it.
        const auto* blur = WindowBlur::getSingletonPtr();
        // The shown time stays 0 during the appearance, so the picture is redrawn each frame until
        // 0.1 after it ends. Then it can be reused, because the background hardly advances any
        // more. The refresh comes before beginGrayscale because it runs a blur pass of its own.
        if (mFieldShownTime < 0.1f && (!blur || blur->getStrength() < kNoBlur))
            renderBlurredField();
        if (post)
            post->beginGrayscale(grey, 0.5f);
        drawBlurredField(grey);
        // These nodes are left out of the cached picture, so they are drawn live on top of it.
        if (mNonFreezeNodes)
            for (const AE::Marker::Entry& entry : mNonFreezeNodes->getEntries())
                AE::drawScene(entry.node);
    }
    if (render && render->mPixelShader14Supported && render->mVertexShader11Supported && post &&
        post->isGrayscaleReady())
    {
        // Flushing first lets queued drawing go out while the grayscale program is still set.
        render->flush();
        render->resetShaderProgram();
    }
}

void BasicGameFieldExtension::drawBlurredField(float grey)
{
    if (!mBlurTargetReady || !mBlurTarget->mSprite)
        return;
    auto* render = VX::RenderSystem::getSingletonPtr();
    // Holds what the picture depends on: the blur's version, the grey level and the view. A change
    // in one of them makes the kept copy stale.
    const FieldPictureKey key{mBlurVersion, grey, render ? render->mView : VX::RenderView{}};
    // The picture stands for the layer over the target's clear only: nothing may be under it.
    const bool onClear = render && render->isTargetClear();
    if (onClear && mFieldPictureKept && key == mFieldPictureKey && render->copyToTarget(mFieldPicture) == 0)
        return;
    drawTargetFullScreen(mBlurTarget);
    // Kept only once its inputs held for two frames: no copy for every frame of a change.
    mFieldPictureKept = false;
    // With steady inputs the first frame draws and records the key, the second draws and copies
    // the target, and the third returns early with that copy. While the blur is refreshed its
    // version changes each time, so no copy is made.
    if (onClear && key == mLastFieldKey && mFieldPicture)
    {
        std::uint32_t width = 0, height = 0;
        // The copy must match the target's size, so it is created again when either dimension
        // changes.
        if (render->getTargetSize(width, height) &&
            (!mFieldPictureReady || mFieldPicture->mTextureWidth != width || mFieldPicture->mTextureHeight != height))
            mFieldPictureReady = render->createRenderTarget(mFieldPicture, 0, width, height, false) == 0;
        mFieldPictureKept = mFieldPictureReady && render->copyTargetTo(mFieldPicture) == 0;
        mFieldPictureKey = key;
    }
    mLastFieldKey = key;
}

void BasicGameFieldExtension::redrawAfterDeviceReset()
{
    // The kept picture went with the device.
    mFieldPictureKept = false;
    if (!mResourcesLoaded)
        return;
    if (mBackScene)
        renderBlurredField();
    if (mGameField && mGameField->mFireLineEffect)
        mGameField->mFireLineEffect->renderToTexture();
}

void BasicGameFieldExtension::renderBlurredField()
{
    auto* render = VX::RenderSystem::getSingletonPtr();
    auto* post = ScreenEffects::getSingletonPtr();
    if (!mBackScene || !render || !post || !mBlurTarget)
        return;
    // The target is created on first use at half the virtual screen, so 1024 by 768 would give 512
    // by 384. If that fails, the next call tries again.
    if (!mBlurTargetReady)
    {
        const VX::Vector2<float> screen = virtualScreenSize();
        mBlurTargetReady = render->createRenderTarget(mBlurTarget, 0, std::uint32_t(screen.x) / 2,
                                                      std::uint32_t(screen.y) / 2, false) == 0;
        if (!mBlurTargetReady)
            return;
    }
    // Keeps these nodes out of the picture; otherwise they would show twice, once blurred and once
    // live. No return may be added between here and the matching call below, or they would stay
    // disabled.
    setNonFreezeNodesEnabled(false);
    // Makes the key of the kept full-screen copy differ, so drawBlurredField draws from the new
    // blur.
    ++mBlurVersion;
    if (post->beginBlur(mBlurTarget, mFieldAppearance) == 0)
    {
        AE::drawSceneRange(mBackScene, 1.0f, std::numeric_limits<float>::max());
        post->endBlur(mBlurTarget);
    }
    setNonFreezeNodesEnabled(true);
}

// The earlier state is not remembered: enabling turns on each listed node, even one that was
// disabled before.
void BasicGameFieldExtension::setNonFreezeNodesEnabled(bool enabled)
{
    if (!mNonFreezeNodes)
        return;
    for (const AE::Marker::Entry& entry : mNonFreezeNodes->getEntries())
    {
        entry.node->setEnabled(enabled);
        if (enabled)
            entry.node->enableChildren();
        else
            entry.node->disableChildren();
    }
}
