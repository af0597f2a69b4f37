#include "application/game_application.h"

#include "animationeditor/scene_format.h"
#include "animationeditor/sprite_xml_cache.h"
#include "application/game_state_manager.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "application/post_processing/widget_blur_post_process_renderer.h"
#include "core/config_manager.h"
#include "core/log_system.h"
#include "core/string_utils.h"
#include "core/release_object.h"
#include "core/timer_manager.h"
#include "core/vertex_format.h"
#include "game/achievements/popup_achievements.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_files.h"
#include "game/states/game_state.h"
#include "input/input_manager.h"
#include "particles/particle_system.h"
#include "platform/message_box.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "ui/ui_manager.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct ProfileVolumes
{
    float music = 1.0f;
    float sound = 1.0f;
};

// The current profile's volume settings; full volume without profiles.
ProfileVolumes profileVolumes()
{
    auto* props = GameProperties::getSingletonPtr();
    if (!props)
        return ProfileVolumes{};
    const auto& settings = props->getSettings().mData;
    return ProfileVolumes{settings.mMusicVolume, settings.mSoundVolume};
}

} // namespace

GameApplication::GameApplication(bool windowFirst) : VX::Application(windowFirst)
{
    VX::logMessage("Application started");
    setVertexFormat(VX::kGameVertexFormat);
    // Every scene and sprite node of the game is of the later format; nothing has loaded yet.
    AE::sceneFormatVersion = 1;
    // The base's constructor started the whole engine before this class was there to hear it.
    if (engineStarted())
        onEngineStarted();
}

void GameApplication::onEngineStarted()
{
    setTitle(VX::toNarrow(VX::TextManager::getSingleton()->getText("GAME_TITLE")));
}

GameApplication::~GameApplication() = default;

GameApplication* GameApplication::get()
{
    return dynamic_cast<GameApplication*>(gApplication);
}

void GameApplication::create()
{
    VX::logMessage("void GameApplication::create()");
    // The window and the device's first frame show the start colour (startColour); the logo fades
    // from it, so that no black frame comes before the logo.
    mRender->mFadeColour = kStartColour;
    // Effects are advanced by their owners.
    mParticles->autoUpdate = false;

    if (!GamePostProcessingRenderer::getSingletonPtr())
        new GamePostProcessingRenderer();
    GamePostProcessingRenderer::getSingleton()->loadShaders();
    if (!WidgetBlurPostProcessRenderer::getSingletonPtr())
        new WidgetBlurPostProcessRenderer();
    mUIManager->addEventListener(WidgetBlurPostProcessRenderer::getSingletonPtr());

    mStateManager = new GameStateManager();

    // The achievements exist before the profiles are reread, so the current profile's file
    // fills them; the entry's first load knew none.
    if (auto* props = GameProperties::getSingletonPtr()) {
        props->createAchievements();
        props->load(true);
    }
    if (!PopupAchievements::getSingletonPtr())
        new PopupAchievements();

    mCursor = mSprites->createSprite("cursor_sprites", "cursor", "default");

    VX::EngineNotificationDispatcher::getSingleton()->registerListener(this);
}

void GameApplication::destroy()
{
    VX::logMessage("void GameApplication::destroy()");
    if (mCursor) {
        mSprites->destroySprite(mCursor);
        mCursor = nullptr;
    }
    delete PopupAchievements::getSingletonPtr();
    VX::releaseObject(mStateManager);
    // The states' scenes are gone; their parsed sheets go while the engine still stands.
    AE::clearSpriteXmlCache();
    if (auto* renderer = GamePostProcessingRenderer::getSingletonPtr()) {
        renderer->releaseShaders();
        delete renderer;
    }
    if (auto* blur = WidgetBlurPostProcessRenderer::getSingletonPtr()) {
        if (mUIManager)
            mUIManager->removeEventListener(blur);
        delete blur;
    }
}

float GameApplication::frameTime()
{
    const float dt = VX::TimerManager::getSingleton()->getFrameTime();
    // Not-a-number fails the comparison and is capped too.
    return dt < kMaxFrameTime ? dt : kMaxFrameTime;
}

void GameApplication::update()
{
    if (auto* props = GameProperties::getSingletonPtr())
        getWindowInfo().customCursor = props->getSettings().mData.mCustomCursor;
    updateVolumes();
    const float dt = frameTime();
    if (auto* blur = WidgetBlurPostProcessRenderer::getSingletonPtr())
        blur->update(dt);
    if (auto* states = GameStateManager::getSingletonPtr())
        states->update(dt);
}

float GameApplication::framePace()
{
    auto* states = GameStateManager::getSingletonPtr();
    IGameState* state = states ? states->getCurrentState() : nullptr;
    if (!state || !state->pacesWhenIdle() || states->isSwitching() ||
        states->getPhase() != GameStateManager::kRunning)
        return 0.0f;
    // A window over the scene is the player's turn to act, and it blurs in and out.
    if (auto* blur = WidgetBlurPostProcessRenderer::getSingletonPtr(); blur && blur->getStrength() > 0.0f)
        return 0.0f;
    if (moviePlays() || secondsSinceEvent() < kIdleAfterSeconds)
        return 0.0f;
    return 1.0f / kIdleFramesPerSecond;
}

void GameApplication::render()
{
    mRender->beginFrame();
    if (auto* blur = WidgetBlurPostProcessRenderer::getSingletonPtr())
        blur->renderScene();
    mRender->renderFrame();
    // A lost device is flagged by present; the next frame start resets it.
    mRender->present();
}

void GameApplication::drawCursor(float scale)
{
    if (!mCursor || !getWindowInfo().customCursor)
        return;
    auto* mouse = mInput ? mInput->getMouse() : nullptr;
    if (!mouse)
        return;
    mCursor->setScaleXY(scale, scale);
    mCursor->setPositionXY(static_cast<float>(mouse->getX()), static_cast<float>(mouse->getY()));
    mCursor->updateVertices();
    mCursor->draw();
}

void GameApplication::onApplicationQuit()
{
    const unsigned failedBefore = failedSaveCount();
    if (auto* props = GameProperties::getSingletonPtr())
        props->saveAll();
    auto* states = GameStateManager::getSingletonPtr();
    if (states && states->getCurrentState())
        states->getCurrentState()->onApplicationQuit();
    // The files on disk are whole, but the player must know this session's progress is not in them.
    if (failedSaveCount() != failedBefore)
        VX::showMessageBox(VX::toNarrow(VX::localizedText("save_failed_title")),
                           VX::toNarrow(VX::localizedText("save_failed")), VX::MessageBoxButtons::Ok,
                           VX::MessageBoxIcon::Error);
}

void GameApplication::storeFullscreenSetting(bool fullscreen)
{
    if (auto* props = GameProperties::getSingletonPtr())
        props->getSettings().mData.mFullscreen = fullscreen ? 1 : 0;
}

void GameApplication::onNotification(const VX::NotificationEvent& event)
{
    if (event.code == VX::NotificationEvent::ApplicationDeactivated)
        pauseRunningMode();
    else if (event.code == VX::NotificationEvent::DeviceReset) {
        if (auto* blur = WidgetBlurPostProcessRenderer::getSingletonPtr())
            blur->raiseDeviceReset();
    }
}

void GameApplication::pauseRunningMode()
{
    auto* states = GameStateManager::getSingletonPtr();
    IGameState* state = states ? states->getCurrentState() : nullptr;
    if (state && state->isAvailable())
        state->pauseOnDeactivate();
}

void GameApplication::Fade::set(float newTarget, float seconds)
{
    target = newTarget;
    if (seconds < std::numeric_limits<float>::epsilon()) {
        volume = newTarget;
        speed = 0.0f;
    } else {
        speed = (newTarget - volume) / seconds;
    }
}

void GameApplication::Fade::advance(float dt)
{
    const float step = speed * dt;
    if (std::fabs(target - volume) < std::fabs(step)) {
        volume = target;
        speed = 0.0f;
    } else {
        volume += step;
    }
}

void GameApplication::fade(Fade GameApplication::*which, float target, float seconds)
{
    VX::ScopedLock lock(mFadeMutex);
    (this->*which).set(target, seconds);
    // An immediate change is heard at once; it does not advance the other fade a frame early.
    if (seconds < std::numeric_limits<float>::epsilon())
        applyVolumes();
}

void GameApplication::updateVolumes()
{
    VX::ScopedLock lock(mFadeMutex);
    const float dt = frameTime();
    mMusic.advance(dt);
    mAmbient.advance(dt);
    applyVolumes();
}

void GameApplication::applyVolumes()
{
    auto* sounds = VX::SoundManager::getSingletonPtr();
    if (!sounds)
        return;
    const ProfileVolumes profile = profileVolumes();
    sounds->setMusicVolume(mMusic.volume * profile.music);
    sounds->setAmbientVolume(mAmbient.volume * profile.sound);
    sounds->setSoundsVolume(profile.sound);
}

float GameApplication::getMusicVolume() const
{
    VX::ScopedLock lock(mFadeMutex);
    return mMusic.volume;
}

float GameApplication::getMusicTarget() const
{
    VX::ScopedLock lock(mFadeMutex);
    return mMusic.target;
}

float GameApplication::getAmbientVolume() const
{
    VX::ScopedLock lock(mFadeMutex);
    return mAmbient.volume;
}

