/*
 * Runs the state manager through complete switches, frame by frame, and checks the order of its
 * phases, which state is loaded, updated or given input, and what happens to queued tasks and
 * render targets. Two fake states stand in for real ones: a switch job calls their load on another
 * thread, where a gate holds it until the test has seen the manager waiting. The fixture's switch
 * helper calls update, opens the gates at that point and returns the phases passed, which the
 * tests compare with number lists where 0 is kRunning and 2 is kWaiting. The last tests cover the
 * release of render targets across two threads and the pausing of a mode when the application is
 * deactivated.
 */
#include "application/game_state_manager.h"

#include "core/job_manager.h"
#include "core_capture.h"
#include "core/lex_binded_function_manager.h"
#include "game/game_modes/stand_in_mode_state.h"
#include "game/states/game_state.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Manager = GameStateManager;

// Switch jobs run on threads of their own, which a busy machine may hold back for long: waits
// end on a generous deadline rather than after a count of frames.
bool beforeDeadline(std::chrono::steady_clock::time_point start)
{
    // The steady clock does not follow changes of the system time, so a clock adjustment can
    // neither cut a wait short nor stretch it.
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(60);
}

// A state that counts what the manager does to it and records the phases in which it got input.
class FakeState : public IGameState
{
public:
    explicit FakeState(std::string name) : mName(std::move(name)) {}

    // Called from the switch job's thread. The mutex stays locked for as long as the gate is
    // closed, which the manager reads as still loading. Readiness is set last, after the load has
    // been counted and the mutex freed.
    void load() override
    {
        getMutex().lock();
        // Held until the manager is seen waiting for it.
        while (gate.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++loads;
        getMutex().unlock();
        setReady(true);
    }
    void unload() override
    {
        // An unload of a state that is not ready returns uncounted, so the counter shows real
        // unloads: a reload of a loaded state adds one unload and one load.
        if (!isReady())
            return;
        getMutex().lock();
        ++unloads;
        getMutex().unlock();
        setReady(false);
    }
    void update(float) override { ++updates; }
    void render() override
    {
        if (onRender)
            onRender();
    }
    std::string getName() const override { return mName; }
    // Stores the phase at the moment of input, so an entry other than 0 (kRunning) would reveal
    // input handed over in the middle of a switch.
    void handleInput(const InputSnapshot&) override { inputPhases.push_back(Manager::getSingleton()->getPhase()); }

    // True means closed. It is atomic because the test thread opens it while load polls it on the
    // job's thread; the two counters below are changed in that job as well.
    std::atomic<bool> gate{true};
    std::atomic<int> loads{0};
    std::atomic<int> unloads{0};
    int updates = 0;
    std::vector<int> inputPhases;
    // Lets a test act in the middle of the manager's drawing. It is empty by default, and calling
    // an empty std::function throws, hence the check in render.
    std::function<void()> onRender;

private:
    std::string mName;
};

class GameStateManagerTest : public ::testing::Test
{
protected:
    GameStateManagerTest()
    {
        mManager = std::make_unique<Manager>();
        mManager->registerState(mA = new FakeState("FakeA"));
        mManager->registerState(mB = new FakeState("FakeB"));
    }
    ~GameStateManagerTest() override
    {
        // A switch job may still run; it uses the manager.
        mA->gate = mB->gate = false;
        // The gates had to open first: a load held at a closed gate loops without end, and its job
        // with it. The manager may go only after the jobs that use it.
        VX::JobManager::getSingleton()->destroyAllJobs();
        mManager.reset();
    }

    // Frames of `dt` until the manager runs a state again; the phases it passed, without repeats.
    std::vector<int> runSwitch(float dt = 0.05f)
    {
        // The phase before the first update is recorded too, so a switch requested just before
        // begins with 6, and one picked up while waiting begins with 2.
        std::vector<int> phases{mManager->getPhase()};
        for (const auto start = std::chrono::steady_clock::now(); beforeDeadline(start);) {
            mManager->update(dt);
            if (phases.back() != mManager->getPhase())
                phases.push_back(mManager->getPhase());
            if (mManager->getPhase() == Manager::kRunning && !mManager->isSwitching())
                break;
            // The gates open only once kWaiting has been seen, so phase 2 cannot be missed however
            // fast the job's thread is. Both are opened because the helper does not know which
            // state is loading.
            if (mManager->getPhase() == Manager::kWaiting)
                mA->gate = mB->gate = false;
            // The switch job runs on a thread of its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(mManager->getPhase(), Manager::kRunning) << "the switch never ended";
        // Closed again so that the next switch is held at its load in the same way.
        mA->gate = mB->gate = true;
        return phases;
    }

    // Declared before the manager, so it is built first and destroyed last.
    test::TestGame mGame;
    std::unique_ptr<Manager> mManager;
    FakeState* mA = nullptr;
    FakeState* mB = nullptr;
};

TEST_F(GameStateManagerTest, SwitchesRunTheirPhasesAndInputReachesAStateOnlyWhileRunning)
{
    // The logo state is requested at construction; a second request replaces it.
    EXPECT_EQ(mManager->getRequestedState(), mManager->getState("LogoGameState"));
    mManager->setState("FakeA");
    // 6 is the phase left by the request, 2 the wait for the load and 0 running; a shaded switch
    // adds 1 before the wait and 3 and 4 after it.
    EXPECT_EQ(runSwitch(), (std::vector<int>{6, 2, 0})) << "the first switch shows no shade";
    EXPECT_EQ(mManager->getCurrentState(), mA);
    EXPECT_EQ(mManager->getState("LogoGameState")->isReady(), true) << "never loaded, still as built";
    // The frame that ends a switch already hands the state its input.
    EXPECT_EQ(mA->inputPhases, (std::vector<int>{0}));
    mManager->update(0.05f);
    EXPECT_EQ(mA->inputPhases, (std::vector<int>{0, 0}));

    mManager->setShadedTransitions(true);
    mManager->setState("FakeB");
    const int updatesBefore = mA->updates;
    EXPECT_EQ(runSwitch(), (std::vector<int>{6, 1, 2, 3, 4, 0}));
    EXPECT_GT(mA->updates, updatesBefore) << "the old state keeps updating while the shade covers it";
    EXPECT_EQ(mA->unloads, 1);
    EXPECT_EQ(mB->loads, 1);
    // Both entries date from before the request: one from the frame that ended the first switch,
    // one from the single update after it.
    EXPECT_EQ(mA->inputPhases, (std::vector<int>{0, 0})) << "no input after the request";
    EXPECT_EQ(mB->inputPhases, (std::vector<int>{0})) << "input only once the shade has uncovered it";
    EXPECT_FALSE(mManager->getShade()->isRunning());
    EXPECT_FALSE(mManager->getShade()->isFinishedCovered());
}

TEST_F(GameStateManagerTest, TheFirstFrameThatHandsAStateInputIsLoggedOncePerSwitch)
{
    VX::test::ScopedLogCapture log;
    // FakeA comes twice so that the log line is shown to belong to the switch and not to the first
    // use of a state.
    for (const char* name : {"FakeA", "FakeB", "FakeA"}) {
        mManager->setState(name);
        runSwitch();
        // One more frame with input after the switch: a line logged per frame would show up twice
        // here.
        mManager->update(0.05f);
    }
    std::vector<std::string> taken;
    for (const std::string& line : log.lines())
        if (line.find("takes input") != std::string::npos)
            taken.push_back(line);
    EXPECT_EQ(taken, (std::vector<std::string>{"FakeA takes input", "FakeB takes input", "FakeA takes input"}));
}

TEST_F(GameStateManagerTest, RequestsAndReloads)
{
    mManager->setState("FakeA");
    runSwitch();

    // Two requests in one frame: only the second state is loaded; unknown names change nothing.
    mManager->setShadedTransitions(true);
    mManager->setState("FakeB");
    mManager->setState("LogoGameState");
    mManager->setState("NoSuchState");
    EXPECT_EQ(mManager->getRequestedState(), mManager->getState("LogoGameState"));
    // No update has run since the earlier requests, so this one replaces the logo state before
    // anything is loaded, and FakeB's load count ends at 1.
    mManager->setState("FakeB");
    runSwitch();
    EXPECT_EQ(mManager->getCurrentState(), mB);
    EXPECT_EQ(mB->loads, 1);

    // The current state's own name reloads it behind the shade.
    mManager->setState("FakeB");
    EXPECT_EQ(runSwitch(), (std::vector<int>{6, 1, 2, 3, 4, 0}));
    EXPECT_EQ(mB->unloads, 1);
    EXPECT_EQ(mB->loads, 2);

    // The script command reaches the manager too.
    VX::ILexBinder* command = VX::LexBindedFunctionManager::getSingleton()->findBinder("setState");
    ASSERT_NE(command, nullptr);
    std::unique_ptr<VX::ILexBinder> bound(command->bind({"FakeA"}));
    bound->call();
    // No frame has run since the call, so the request is what can be checked, not the current
    // state.
    EXPECT_EQ(mManager->getRequestedState(), mA);
}

TEST_F(GameStateManagerTest, AStateThatTurnsUnreadyGoesBackThroughTheLoadingScene)
{
    mManager->setState("FakeA");
    runSwitch();
    mManager->setShadedTransitions(true);

    // Readiness is withdrawn without any setState call; the manager has to notice it by itself in
    // its next update.
    mA->setReady(false);
    std::vector<int> phases;
    // 40 frames of 0.05 make 2 seconds of game time. Phases are recorded after each update here,
    // so the running phase from before the loop does not appear in the list.
    for (int frame = 0; frame < 40; ++frame) {
        mManager->update(0.05f);
        if (phases.empty() || phases.back() != mManager->getPhase())
            phases.push_back(mManager->getPhase());
    }
    EXPECT_EQ(phases, (std::vector<int>{6, 1, 2})) << "it waits with the loading scene";
    EXPECT_TRUE(mManager->isSwitching());
    EXPECT_EQ(mA->loads, 1) << "no switch job: the state loads itself";

    // A held mutex counts as loading as well.
    mA->getMutex().lock();
    // Ready alone is not enough: the manager leaves kWaiting only when the state is ready and its
    // mutex is free.
    mA->setReady(true);
    mManager->update(0.05f);
    EXPECT_EQ(mManager->getPhase(), Manager::kWaiting);
    mA->getMutex().unlock();
    EXPECT_EQ(runSwitch(), (std::vector<int>{2, 3, 4, 0}));
    EXPECT_EQ(mA->inputPhases, (std::vector<int>{0, 0})) << "input resumes only after the sequence";
}

TEST_F(GameStateManagerTest, TheMainThemeIsQueuedOnceAndStoppedOnlyWhenStarted)
{
    TaskManager& tasks = *mManager->getTaskManager();
    mManager->stopMainTheme();
    EXPECT_EQ(tasks.getCount(), 0u);

    mManager->playMainTheme();
    mManager->playMainTheme();
    EXPECT_EQ(tasks.getCount(), 1u);
    EXPECT_TRUE(mManager->isThemeRequested());
    // The levels fade out for a second before the theme starts and fades them back in.
    EXPECT_FLOAT_EQ(mGame.getMusicVolume(), 1.0f);
    tasks.removeTasks(false);
    EXPECT_EQ(tasks.getCount(), 1u) << "the theme survives a level's clearing";

    // 11 frames of 0.1 make 1.1 seconds, just past the one-second fade, so the queued task has
    // started the theme and left the queue.
    for (int frame = 0; frame < 11; ++frame) {
        mGame.updateVolumes();
        tasks.update(0.1f);
    }
    EXPECT_TRUE(mManager->isThemePlaying());
    EXPECT_EQ(tasks.getCount(), 0u);

    mManager->stopMainTheme();
    EXPECT_FALSE(mManager->isThemeRequested());
    tasks.update(1.0f);
    EXPECT_FALSE(mManager->isThemePlaying());
    EXPECT_FLOAT_EQ(mGame.getMusicVolume(), 1.0f) << "music returns at once when the theme goes";
}

TEST_F(GameStateManagerTest, TheTaskQueueIsNotProcessedInTheFirstFrame)
{
    int runs = 0;
    struct Counting : Task
    {
        explicit Counting(int& count) : count(count) {}
        bool run() override { return ++count, true; }
        // A reference to the test's own counter, so reading it does not depend on how long the
        // queue keeps the task.
        int& count;
    };
    // The fixture builds a new manager for each test and runs no frame on it, so the update below
    // is its first.
    mManager->getTaskManager()->addTask(new Counting(runs));
    mManager->update(0.05f);
    EXPECT_EQ(runs, 0);
    mManager->update(0.05f);
    EXPECT_EQ(runs, 1);
}

TEST_F(GameStateManagerTest, RenderTargetsQueuedInAFrameAreReleasedAfterItsDrawing)
{
    mManager->setState("FakeA");
    runSwitch();
    auto* sprites = VX::SpriteManager<VX::Sprite>::getSingleton();
    std::size_t whileDrawing = 0;
    mA->onRender = [&] {
        auto* target = new VX::RenderTarget();
        target->mSprite = sprites->createSpriteFromTexture(nullptr);
        mManager->queueRenderTargetRelease(target);
        // Counted after the target's sprite was made: with 5 sprites before, this holds 6, and the
        // count must be back at 5 when render returns.
        whileDrawing = sprites->getSpriteCount();
    };
    mManager->render();
    EXPECT_EQ(sprites->getSpriteCount(), whileDrawing - 1) << "released at the end of the frame";
}

// The switch job's unload queues targets while the render thread releases the ones queued before:
// a target queued in the middle of a release is released by the next one, once.
TEST_F(GameStateManagerTest, ATargetQueuedByAnotherThreadDuringAReleaseIsReleasedByTheNextOne)
{
    std::atomic<bool> releasing{false};
    std::atomic<bool> queued{false};
    std::atomic<int> lateDeletes{0};
    struct HeldTarget : VX::RenderTarget
    {
        HeldTarget(std::atomic<bool>& releasing, std::atomic<bool>& queued) : releasing(releasing), queued(queued) {}
        // Holds the release in its middle until the other thread has queued.
        ~HeldTarget() override
        {
            // The hand-over between the threads: this flag lets the other thread queue its target,
            // and that thread's flag lets the destructor return. If a release held a lock that
            // queueing needs while it deletes, both would be stuck here until the deadline.
            releasing = true;
            for (const auto start = std::chrono::steady_clock::now(); beforeDeadline(start) && !queued;)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::atomic<bool>& releasing;
        std::atomic<bool>& queued;
    };
    struct CountedTarget : VX::RenderTarget
    {
        explicit CountedTarget(std::atomic<int>& deletes) : deletes(deletes) {}
        ~CountedTarget() override { ++deletes; }
        std::atomic<int>& deletes;
    };

    mManager->queueRenderTargetRelease(new HeldTarget(releasing, queued));
    std::thread job([&] {
        for (const auto start = std::chrono::steady_clock::now(); beforeDeadline(start) && !releasing;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mManager->queueRenderTargetRelease(new CountedTarget(lateDeletes));
        // Set after the queueing call has returned, so the held destructor goes on only when the
        // second target is really in the queue.
        queued = true;
    });
    mManager->releaseRenderTargets();
    // Joined before the second release, so the late target is certain to be queued by then.
    job.join();
    mManager->releaseRenderTargets();
    EXPECT_EQ(lateDeletes, 1) << "the target queued during the first release";
    // A further release finds nothing left; a target kept in the queue after its deletion would be
    // deleted twice.
    mManager->releaseRenderTargets();
    EXPECT_EQ(lateDeletes, 1);
}

TEST_F(GameStateManagerTest, AllSixStatesAreRegisteredAndAStandInReturnsToTheMenu)
{
    for (const char* name : {"LogoGameState", "MainMenu", "QuestGameMode", "RelaxGameMode", "PuzzleGameModeState",
                             "UnlimitedGameMode"}) {
        ASSERT_NE(mManager->getState(name), nullptr) << name;
        EXPECT_EQ(mManager->getState(name)->getName(), name);
    }
    auto* standIn = new StandInModeState("StandInMode");
    mManager->registerState(standIn);
    mManager->setState("StandInMode");
    runSwitch();
    EXPECT_EQ(mManager->getCurrentState(), mManager->getState("MainMenu")) << "back as soon as it runs";
    EXPECT_FALSE(standIn->isReady());
    EXPECT_TRUE(mManager->getCurrentState()->isReady());
}

TEST_F(GameStateManagerTest, DeactivationPausesOnlyARunningMode)
{
    auto* quest = new StandInModeState("StandInMode");
    mManager->registerState(quest);
    mManager->setState("FakeA");
    runSwitch();
    mGame.pauseRunningMode();

    // While it loads (its mutex held by the switch job) nothing is paused.
    quest->getMutex().lock();
    // The test already holds the mutex, so the load cannot finish. One update is enough to make
    // the mode current, which gives a current mode that is still loading.
    mManager->setState("StandInMode");
    mManager->update(0.05f);
    ASSERT_EQ(mManager->getCurrentState(), quest);
    mGame.pauseRunningMode();
    quest->getMutex().unlock();
    EXPECT_EQ(quest->getPauseRequests(), 0);

    for (const auto start = std::chrono::steady_clock::now(); beforeDeadline(start) && !quest->isAvailable();)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mGame.onNotification(VX::NotificationEvent{VX::NotificationEvent::ApplicationDeactivated});
    EXPECT_EQ(quest->getPauseRequests(), 1);
}

} // namespace
