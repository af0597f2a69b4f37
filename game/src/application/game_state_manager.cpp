/*
 * Runs one game state at a time and swaps it for another while frames go on. setState only records
 * a request; update carries it through the phases, starts a job that unloads the old state and
 * loads the new one, and waits until the job has ended and the state reports itself available.
 * Until then render draws the loading scene or the plain start cover in its place. The main theme
 * is faded and started through tasks under a lock of its own, and render targets queued for
 * release are freed at the end of a frame.
 */
#include "application/game_state_manager.h"

#include "animationeditor/sprite_xml_cache.h"
#include "application/game_application.h"
#include "core/color.h"
#include "core/job_manager.h"
#include "core/lex_binded_function_manager.h"
#include "core/log_system.h"
#include "core/process_heap.h"
#include "game/achievements/popup_achievements.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/quest/quest_game_mode_state.h"
#include "game/game_modes/relax_mode/relax_game_mode_state.h"
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"
#include "game/main_menu/main_menu.h"
#include "game/profiles_system/field_shell_link.h"
#include "game/states/game_state.h"
#include "game/states/virtual_screen.h"
#include "input/input_manager.h"
#include "logo/logo_game_state.h"
#include "particles/particle_system.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "sound_system/sound_desc.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_manager.h"

namespace {

constexpr const char* kThemeSound = "main_menu_sound";
// Serves both as the length of the fades in seconds and as the first argument of the tasks that
// follow them. From 1 to 0 the level falls by 0.1 in a frame of 0.1 s.
constexpr float kThemeFade = 1.0f;
constexpr int kThemeChannel = 2;

} // namespace

GameStateManager::GameStateManager()
{
    installFieldShell();
    mTasks = std::make_unique<TaskManager>();
    mLoadingScene.create();
    mShade = std::make_unique<ShadowEffect>();
    mShade->loadConfig("game_modes_shade_config_xml");
    mSwitching = false;

    VX::LexBindedFunctionManager::getSingleton()->addBinder(
        "setState", new VX::LexBinder1<std::string, GameStateManager>(this, &GameStateManager::setState));

    auto* menu = new MainMenu();
    auto* logo = new LogoGameState();
    auto* quest = new QuestGameModeState();
    auto* relax = new RelaxGameModeState();
    auto* puzzle = new PuzzleGameModeState();
    auto* unlimited = new UnlimitedGameModeState();
    for (IGameState* state : {static_cast<IGameState*>(logo), static_cast<IGameState*>(menu),
                              static_cast<IGameState*>(quest), static_cast<IGameState*>(relax),
                              static_cast<IGameState*>(puzzle), static_cast<IGameState*>(unlimited)})
        registerState(state);
    // These pointers are borrowed, since mStates deletes the states. The keys are separate from
    // the names the states register under, and the puzzle mode has no entry.
    mModes = {{"QuestGameMode", quest}, {"RelaxGameMode", relax}, {"UnlimitedGameMode", unlimited}};

    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr()) {
        // A sprite without a texture, coloured through its vertices, covers the screen in the
        // start colour while the first state loads.
        mStartCover = sprites->createSpriteFromTexture(nullptr);
        mStartCover->setSize(virtualScreenSize());
        mStartCover->setPosition(VX::Vector2<float>(0.0f, 0.0f));
        for (std::uint32_t i = 0; i < mStartCover->getVertexCount(); ++i)
            mStartCover->setVertexColor(i, VX::Color(GameApplication::kStartColour));
        mStartCover->updateVertices();
    }

    // Nothing is loaded here: the request waits for the first update, and with shading off the
    // phases go straight from kFadingOut to kWaiting to kRunning.
    mShadedTransitions = false;
    setState("LogoGameState");
    FrameSource::install(this);
}

StartableMode* GameStateManager::getMode(const std::string& name) const
{
    const auto it = mModes.find(name);
    return it == mModes.end() ? nullptr : it->second;
}

void GameStateManager::resetDevice()
{
    if (mCurrent && mCurrent->isAvailable())
        mCurrent->onDeviceReset();
}

GameStateManager::~GameStateManager()
{
    VX::logMessage("GameStateManager::~GameStateManager()");
    if (FrameSource::installed() == this)
        FrameSource::install(nullptr);
    // The command would call into a deleted manager.
    if (auto* commands = VX::LexBindedFunctionManager::getSingletonPtr())
        commands->removeBinder("setState", this);
    for (auto& [name, state] : mStates)
        delete state;
    mStates.clear();
    // The theme tasks hold a raw pointer to this manager, so they go before the members they would
    // use.
    mTasks.reset();
    mShade.reset();
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr(); sprites && mStartCover)
        sprites->destroySprite(mStartCover);
    unloadTheme();
    // Comes after the states are deleted, so that targets they queue on their way out are freed
    // too.
    releaseRenderTargets();
}

// An unknown name leaves the present state running. A second request made before the switch begins
// replaces the first, and asking for the current state again unloads and reloads it.
void GameStateManager::setState(std::string name)
{
    const auto it = mStates.find(name);
    if (it == mStates.end() || !it->second)
        return;
    mRequested = it->second;
    mPhase = kFadingOut;
    if (mShadedTransitions && mCurrent)
        mShade->startCovering();
}

// On success the manager owns the state. When the name is already taken it returns false and the
// state stays with the caller.
bool GameStateManager::registerState(IGameState* state)
{
    return state && mStates.emplace(state->getName(), state).second;
}

IGameState* GameStateManager::getState(const std::string& name) const
{
    const auto it = mStates.find(name);
    return it == mStates.end() ? nullptr : it->second;
}

// The phase checks are separate ifs in the order of the phases, so one call can pass through
// several. A shaded switch runs kFadingOut, kRevealingLoading, kWaiting, kCoveringLoading,
// kRevealingState, kRunning.
void GameStateManager::update(float dt)
{
    // A switch job still running (a request during a switch) holds the next one back.
    if (mPhase == kFadingOut && shadeDone() && mSwitchJobs.load() == 0) {
        if (mRequested) {
            // The next state makes what its own blur needs; the last one's stays idle otherwise.
            if (auto* render = VX::RenderSystem::getSingletonPtr()) {
                render->releaseIdleRenderTargets();
                render->releaseIdleSceneTextures();
            }
            mPrevious = mCurrent;
            mCurrent = mRequested;
            mRequested = nullptr;
            mInputLogged = false;
            // Counted before the job starts, so that its decrement cannot come first and the
            // checks for zero cannot miss a job waiting to run.
            ++mSwitchJobs;
            VX::JobManager::getSingleton()
                ->createJob(new VX::Function<GameStateManager>(this, &GameStateManager::switchStates))
                ->start();
        }
        // Also reached without a request, when the running state became unavailable: no job
        // starts, and the loading picture stays until that state is available again.
        mSwitching = true;
        if (mShadedTransitions) {
            mPhase = kRevealingLoading;
            mShade->startUncovering();
        } else {
            mPhase = kWaiting;
        }
    }
    if (mPhase == kRevealingLoading && shadeDone())
        mPhase = kWaiting;

    mShade->update(dt);

    // Availability alone is not enough: a state being reloaded may still report itself available
    // before the job has unloaded it.
    if (mPhase == kWaiting && mSwitchJobs.load() == 0 && mCurrent && mCurrent->isAvailable()) {
        if (mShadedTransitions) {
            mShade->startCovering();
            mPhase = kCoveringLoading;
        } else {
            mPhase = kRunning;
            mSwitching = false;
        }
    }
    if (mPhase == kCoveringLoading && shadeDone()) {
        // Cleared while the shade covers the screen, so the change from loading scene to state is
        // hidden. The state then updates and draws during the reveal, but gets no input before
        // kRunning.
        mSwitching = false;
        mShade->startUncovering();
        mPhase = kRevealingState;
    }
    if (mPhase == kRevealingState && shadeDone())
        mPhase = kRunning;

    // While a switch is on, mCurrent may be in the middle of load on the job's thread, so it is
    // not updated here.
    if (mSwitching) {
        if (mShadedTransitions)
            mLoadingScene.update(dt);
    } else if (mCurrent) {
        mCurrent->update(dt);
        if (mPhase == kRunning && !mCurrent->isAvailable()) {
            mPhase = kFadingOut;
            mShade->startCovering();
        }
        if (mPhase == kRunning)
            dispatchInput();
    }

    // Tasks already marked as updating are not advanced in this frame. The mark is cleared either
    // way, so the next frame can advance them.
    if (!mTasks->isUpdating())
        mTasks->update(dt);
    mTasks->setUpdating(false);

    if (auto* popup = PopupAchievements::getSingletonPtr())
        popup->update(dt);
}

void GameStateManager::dispatchInput()
{
    auto* input = VX::InputManager::getSingletonPtr();
    // The previous snapshot is passed in along with the devices. Without a keyboard or mouse the
    // state is handed the last snapshot again.
    if (input && input->getKeyboard() && input->getMouse())
        mInput = InputSnapshot::capture(*input->getKeyboard(), *input->getMouse(), mInput);
    if (mCurrent && mCurrent->isAvailable()) {
        if (!mInputLogged)
            VX::logMessage("%s takes input", mCurrent->getName().c_str());
        mInputLogged = true;
        mCurrent->handleInput(mInput);
    }
}

// Runs on the job's thread. The old state unloads before the particle pool and prototypes are
// cleared, and the new one loads after, so what it creates survives the clearing.
void GameStateManager::switchStates()
{
    if (mPrevious)
        mPrevious->unload();
    if (auto* particles = VX::ParticleSystem::getSingletonPtr()) {
        particles->clearPool();
        particles->clearPrototypes();
    }
    mCurrent->load();
    AE::clearSpriteXmlCache();
    // What the last state freed lies scattered in the heap under what this one made.
    VX::giveFreeHeapBack();
    // Must stay last: at zero, update may run the new state or start the next switch, which
    // changes mPrevious and mCurrent.
    --mSwitchJobs;
}

void GameStateManager::render()
{
    if (mSwitching || !mCurrent) {
        if (mShadedTransitions)
            mLoadingScene.draw();
        else if (mStartCover)
            mStartCover->draw();
    } else {
        mCurrent->render();
        if (auto* ui = VX::UIManager::getSingletonPtr())
            ui->render();
    }
    // Drawn after the state and the interface, so the shade darkens both.
    mShade->draw();
    releaseRenderTargets();
}

// Fades out what is playing and leaves the start of the theme to a task. mThemeRequested is set at
// once and mThemePlaying only when that task runs, so repeated calls in between do nothing.
void GameStateManager::playMainTheme()
{
    VX::ScopedLock lock(mThemeMutex);
    if (mThemeRequested)
        return;
    if (auto* sounds = VX::SoundManager::getSingletonPtr()) {
        mThemeSound = sounds->getSoundIndex(kThemeSound);
        // Index 0 means the sound is not loaded yet; any other index is reused.
        if (mThemeSound == 0) {
            VX::SoundDesc desc;
            desc.fileName = kThemeSound;
            desc.group = VX::kSoundGroupMusic;
            desc.volume = 1.0f;
            desc.looped = true;
            desc.priority = 0;
            mThemeSound = sounds->loadSound(desc);
        }
    }
    GameApplication::setMusicVolume(0.0f, kThemeFade);
    GameApplication::setAmbientVolume(0.0f, kThemeFade);
    mTasks->addTask(new Param1Task<GameStateManager*, &GameStateManager::playMainThemeRes>(kThemeFade, kThemeChannel, this));
    mThemeRequested = true;
}

void GameStateManager::playMainThemeRes(GameStateManager* manager)
{
    VX::ScopedLock lock(manager->mThemeMutex);
    if (manager->mThemePlaying)
        return;
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSoundByIndex(manager->mThemeSound);
    GameApplication::setMusicVolume(1.0f, kThemeFade);
    GameApplication::setAmbientVolume(1.0f, kThemeFade);
    manager->mThemePlaying = true;
}

// Only fades and queues the removal; the sound stays loaded until removeMainThemeRes runs.
void GameStateManager::stopMainTheme()
{
    VX::ScopedLock lock(mThemeMutex);
    if (!mThemeRequested)
        return;
    GameApplication::setMusicVolume(0.0f, kThemeFade);
    GameApplication::setAmbientVolume(0.0f, kThemeFade);
    mTasks->addTask(
        new Param1Task<GameStateManager*, &GameStateManager::removeMainThemeRes>(kThemeFade, kThemeChannel, this));
    mThemeRequested = false;
}

void GameStateManager::removeMainThemeRes(GameStateManager* manager)
{
    VX::ScopedLock lock(manager->mThemeMutex);
    // unloadTheme takes the same lock again, so this relies on the mutex being re-entrant.
    if (manager->mThemePlaying)
        manager->unloadTheme();
}

void GameStateManager::unloadTheme()
{
    VX::ScopedLock lock(mThemeMutex);
    if (!mThemePlaying)
        return;
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->unloadSound(mThemeSound);
    // Music comes back at once; the ambient level stays where its fade left it.
    GameApplication::setMusicVolume(1.0f, 0.0f);
    mThemePlaying = false;
}

bool GameStateManager::isThemeRequested() const
{
    VX::ScopedLock lock(mThemeMutex);
    return mThemeRequested;
}

bool GameStateManager::isThemePlaying() const
{
    VX::ScopedLock lock(mThemeMutex);
    return mThemePlaying;
}

// Hands over ownership: the target is deleted later, so the caller must not use it again or queue
// it twice. Null is ignored.
void GameStateManager::queueRenderTargetRelease(VX::RenderTarget* target)
{
    if (!target)
        return;
    VX::ScopedLock lock(mReleasedMutex);
    mReleasedTargets.push_back(target);
}

void GameStateManager::releaseRenderTargets()
{
    // The switch job's unload queues while a frame releases: the frame takes the list as it
    // stands, and what comes in meanwhile waits for the next frame.
    std::vector<VX::RenderTarget*> released;
    {
        VX::ScopedLock lock(mReleasedMutex);
        released.swap(mReleasedTargets);
    }
    auto* textures = VX::TextureManager::getSingletonPtr();
    auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr();
    for (VX::RenderTarget* target : released) {
        // The texture and sprite go back through their managers before the target that points to
        // them is deleted. If a manager is already gone, its part is skipped.
        if (target->mTexture && textures)
            textures->destroyTexture(target->mTexture);
        if (target->mSprite && sprites)
            sprites->destroySprite(target->mSprite);
        delete target;
    }
}
