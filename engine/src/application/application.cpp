#include "application/application.h"

#include "application/input_manager.h"
#include "application/resource_group_manager.h"
#include "core/benchmarker.h"
#include "core/clock.h"
#include "core/engine_allocators.h"
#include "core/job_manager.h"
#include "core/log_system.h"
#include "core/notification.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "core/timer_manager.h"
#include "platform/crash_handler.h"
#include "platform/system_services.h"

#include <cstdlib>

VX::Application* gApplication = nullptr;

namespace VX {

Application::Application()
{
    installCrashHandler();
    mWindowInfo = new WindowInfo();
    startEngine();
}

Application::~Application()
{
    delete mWindowInfo;
    mWindowInfo = nullptr;
}

void Application::startEngine()
{
    if (!EngineNotificationDispatcher::getSingletonPtr())
        new EngineNotificationDispatcher();
    mBenchmarker = new Benchmarker();
    mLog = new LogSystem();
    logMessage("Init EngineAllocators ...");
    mAllocators = new EngineAllocators();
    mAllocators->init();
    logMessage("Init LexBindedFunctionManager...");
    logMessage("Init JobManager...");
    mJobs = new JobManager();
    logMessage("Init TimerManager...");
    mTimers = new TimerManager();
    logMessage("Init FileSystem...");
    logMessage("Init TextManager...");
    logMessage("Init ConfigManager...");
    logMessage("Init RenderSystem...");
    logMessage("Init SoundManager...");
    mResourceGroups = new ResourceGroupManager();
    logMessage("Init ParticleSystem...");
    logMessage("Init InputManager...");
    mInput = new InputManager(this);
    logMessage("Init SpriteManager...");
    logMessage("Init TextureManager...");
    logMessage("Init UIManager...");
    logMessage("Init UIFontManager...");
    logMessage("Init VideoSurfaceStreame...");
    logMessage("Init VideoPlayer...");
    mRunning = true;
    onActivate();
}

void Application::getWindowConfig(IntPair& renderSize, std::int32_t& fitType, float& minimalAspect)
{
    renderSize = {1024, 768};
    fitType = 0;
    minimalAspect = 1.33f;
}

void Application::createDevice()
{
    mInput->createDevices();
}

void Application::tick()
{
    if (!mRunning || !isActive())
        return;
    mTimers->tick(readPerformanceCounter());
    if (InputManager* input = mInput) {
        if (MouseDevice* mouse = input->getMouse())
            mouse->update();
        if (KeyboardDevice* keyboard = input->getKeyboard())
            keyboard->update();
    }
    if (mJobs->collectFinishedJobs() > 0) {
        updateLoading();
    } else {
        update();
    }
}

void Application::renderFrame()
{
    if (!mRunning || !isActive())
        return;
    if (mJobs->collectFinishedJobs() > 0)
        renderLoading();
    else
        render();
}

void Application::paint()
{
    renderFrame();
}

void Application::renderLoading()
{
    const float frame = mTimers ? mTimers->getFrameTime() : 0.0f;
    const float d = frame < 0.1f ? frame : 0.1f;
    (void)d;
}

void Application::adjustSceneBlit(Vector2<float>&, Vector2<float>&) {}

void Application::drawCursor(float) {}

void Application::onActivate()
{
    if (!isActive()) {
        if (auto* d = EngineNotificationDispatcher::getSingletonPtr())
            d->notify(NotificationEvent::ApplicationActivated);
    }
    mActive.store(true, std::memory_order_release);
}

void Application::onDeactivate()
{
    if (isActive()) {
        if (auto* d = EngineNotificationDispatcher::getSingletonPtr())
            d->notify(NotificationEvent::ApplicationDeactivated);
    }
    mActive.store(false, std::memory_order_release);
}

void Application::resetDevice() {}

void Application::quitApplication()
{
    if (!mQuitNotified.exchange(true))
        onApplicationQuit();
}

void Application::shutdownEngine()
{
    if (mJobs)
        mJobs->destroyAllJobs();
    destroy();
    mRunning = false;

    delete mInput;
    mInput = nullptr;
    delete mResourceGroups;
    mResourceGroups = nullptr;
    delete mTimers;
    mTimers = nullptr;
    delete mJobs;
    mJobs = nullptr;
    delete mLog;
    mLog = nullptr;
    delete mAllocators;
    mAllocators = nullptr;
    delete mBenchmarker;
    mBenchmarker = nullptr;
    delete EngineNotificationDispatcher::getSingletonPtr();
}

void Application::shutdown()
{
    quitApplication();
    shutdownEngine();
    std::exit(0);
}

} // namespace VX
