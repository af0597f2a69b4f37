// Whole frames of the game's screens as a player sees them, at 1280 x 960: the main menu, the menu
// under its first-start name window (blurred behind it), a level of each mode in play and
// mid-cascade, the quest's book turning a page, and the relax mode with its tree grown. The game
// runs as the program does (its state manager, windows, blur and post-processing, the built content),
// each frame stepping 1/60 s whatever it took; vertical sync off. A frame is timed from its update
// to the end of its rasterisation (glFinish, as a present to a window waits for it). Time is the wall
// time, CPU the main thread's (the rasteriser's threads are not in it); the counter process_ms is the
// whole process's processor time per frame, every thread's, which a loaded machine changes little.
//
// The runs repeat in two processes, one with the rasteriser on two threads (LP_NUM_THREADS=2) and one
// at its default; the label says which. --single runs once with the environment as given (profiling).
// Mid-cascade benchmarks time only frames in which chips move or effects play; the book only frames
// of a turning page.
//
// --exact-backdrop blurs the backdrop under windows the long way (four passes) for comparison.
//
//   screens_bench [--offscreen] [--single] [--exact-backdrop] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "bench_game.h"
#include "field_play.h"
#include "game_window.h"

#include "application/game_application.h"
#include "application/game_state_manager.h"
#include "application/post_processing/widget_blur_post_process_renderer.h"
#include "core/data_root.h"
#include "core/job_manager.h"
#include "core/timer_manager.h"
#include "game/game_field/field_random.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_gamefield_extension.h"
#include "game/game_modes/puzzle/puzzle_level_selection_menu.h"
#include "game/game_modes/quest/book_menu.h"
#include "game/game_modes/quest/quest_game_mode_state.h"
#include "game/game_modes/quest/quest_gamefield_extension.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/game_modes/relax_mode/relax_game_mode_state.h"
#include "game/game_modes/relax_mode/relax_gamefield_extension.h"
#include "game/game_modes/relax_mode/wonder_tree.h"
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"
#include "game/game_modes/unlimited_mode/unlimited_gamefield_extension.h"
#include "game/profiles_system/game_properties.h"
#include "game/rank_system/rank_system.h"
#include "game/top_system/top_system.h"
#include "particles/particle_system.h"
#include "platform/device/device.h"
#include "platform/sdl_window_handle.h"
#include "render/render_system.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;
// Frames drawn after a screen opens and before it is timed: textures upload, windows come in.
constexpr int kWarmUp = 90;

using bench_play::Game;

const char* gLabel = "";
bool gExactBackdrop = false;

using bench_play::processSeconds;

// Processor time of the whole process over the timed frames, per frame.
class ProcessTime
{
public:
    void start() { mStarted = processSeconds(); }
    void stop() { mTotal += processSeconds() - mStarted; }
    void report(benchmark::State& state) const
    {
        state.counters["process_ms"] = benchmark::Counter(mTotal * 1000.0, benchmark::Counter::kAvgIterations);
    }

private:
    double mStarted = 0.0;
    double mTotal = 0.0;
};

class Screens
{
public:
    explicit Screens(SDL_Window* window)
    {
        mRender = mGame.openDevice(window, kWidth, kHeight);
        if (!ready())
            return;
        FieldRandom::useFixedSeed(20261214u);
        BasicGameFieldExtension::sHintCaptionShown = true;
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mGame.create();
        if (auto* blur = WidgetBlurPostProcessRenderer::getSingletonPtr())
            blur->setExactBackdrop(gExactBackdrop);
        mRanks = std::make_unique<RankSystem>();
        mTops = std::make_unique<TopSystem>();
        mRanks->loadConfig();
    }
    ~Screens()
    {
        if (auto* jobs = VX::JobManager::getSingletonPtr())
            jobs->destroyAllJobs();
        mTops.reset();
        mRanks.reset();
        if (ready())
            mGame.destroy();
        mProperties.reset();
    }

    bool ready() const { return mRender && mRender->getDevice(); }

    // One frame as the application's loop runs it, at a fixed step; `draw` false updates only.
    void frame(bool draw = true)
    {
        VX::TimerManager::getSingleton()->setFrameTime(kFrame);
        VX::ParticleSystem::getSingleton()->update();
        if (VX::JobManager::getSingleton()->collectFinishedJobs() > 0) {
            mGame.updateLoading();
            if (draw)
                mGame.renderLoading();
        } else {
            VX::UIManager::getSingleton()->update();
            mGame.update();
            if (draw)
                mGame.render();
        }
        if (draw)
            glFinish();
    }

    GameStateManager& states() { return *mGame.getStateManager(); }
    ProfileStats::Data& data() { return mProperties->getStats().mData; }
    template <class State>
    State* state(const char* name)
    {
        return dynamic_cast<State*>(states().getState(name));
    }

    // Switches to `name` as the game does and draws until the switch has finished.
    bool enter(const char* name)
    {
        states().setState(name);
        IGameState* target = states().getState(name);
        for (int i = 0; i < 6000; ++i) {
            if (states().getPhase() == GameStateManager::kRunning && !states().isSwitching() &&
                states().getCurrentState() == target)
                return true;
            frame();
            std::this_thread::yield();
        }
        return false;
    }

    // Draws until `done`, closing a level's first hint as a player would.
    bool until(const std::function<bool()>& done, BasicGameFieldExtension* extension = nullptr)
    {
        for (int i = 0; i < 6000 && !done(); ++i) {
            if (extension && extension->mHintWindow)
                if (VX::UIWidget* hint = extension->mHintWindow->getSmallWindow();
                    hint && hint->mShown && !extension->mHintWindow->isSmallWindowClosing())
                    extension->mHintWindow->closeSmallHelpWndBtnPressed();
            frame();
            std::this_thread::yield();
        }
        return done();
    }
    void warmUp()
    {
        for (int i = 0; i < kWarmUp; ++i)
            frame();
    }

    // ---- the screens; each returns the field in play (or null for the menus and the book) ----

    bool menu(bool modal)
    {
        // The first-start name window opens while the only profile is the unnamed one.
        mProperties->getSettings().mData.mUserCreated = modal ? 0 : 1;
        // A switch to the menu it already runs reloads it.
        if (!enter("MainMenu"))
            return false;
        warmUp();
        return true;
    }

    GameField* quest(bool inBook)
    {
        auto* quest = state<QuestGameModeState>("QuestGameMode");
        if (!quest || !enter("MainMenu"))
            return nullptr;
        QuestProperties& progress = *quest->getProperties();
        progress.resetProgress();
        for (const auto& record : progress.getEpisodes()) {
            record->mMoviePlayed = true;
            for (const auto& scene : record->mScenes)
                for (const auto& each : scene->mLevels)
                    each->mHintShown = true;
        }
        progress.getLevel(0, 1)->mEnabled = true;
        progress.mCurrentEpisode = 0;
        progress.mCurrentLevel = 0;
        if (!enter("QuestGameMode") ||
            !until([&] { return quest->getQuestState() == QuestGameModeState::kBook; }))
            return nullptr;
        warmUp();
        if (inBook)
            return nullptr;
        quest->startBookLevel(0, 0, false);
        return playing(quest->getExtension(), [&] { return quest->getQuestState() == QuestGameModeState::kGamefield; });
    }
    BookMenu* book()
    {
        auto* quest = state<QuestGameModeState>("QuestGameMode");
        return quest ? dynamic_cast<BookMenu*>(quest->getBook()) : nullptr;
    }

    GameField* puzzle()
    {
        auto* puzzle = state<PuzzleGameModeState>("PuzzleGameModeState");
        if (!puzzle || !enter("MainMenu") || !enter("PuzzleGameModeState"))
            return nullptr;
        PuzzleLevelSelectionMenu* menu = puzzle->getMenu();
        if (!menu)
            return nullptr;
        warmUp();
        menu->btnStagePressed(0);
        menu->btnPlayLevelPressed(1);
        return playing(puzzle->getExtension(), [&] { return puzzle->getMode() == PuzzleGameModeState::kLevel; });
    }

    GameField* unlimited()
    {
        auto* unlimited = state<UnlimitedGameModeState>("UnlimitedGameMode");
        if (!unlimited || !enter("MainMenu"))
            return nullptr;
        data().mAvailableQueueMode = true;
        unlimited->setVariant(1);
        unlimited->continueSavedGame = false;
        if (!enter("UnlimitedGameMode"))
            return nullptr;
        return playing(unlimited->getExtension(), [] { return true; });
    }

    GameField* relax()
    {
        auto* relax = state<RelaxGameModeState>("RelaxGameMode");
        if (!relax || !enter("MainMenu"))
            return nullptr;
        data().mAvailableRelaxMode = true;
        data().mRelaxModeHintShowed = true;
        relax->continueSavedGame = false;
        if (!enter("RelaxGameMode"))
            return nullptr;
        GameField* field = playing(relax->getExtension(), [] { return true; });
        WonderTree* tree = relax->getWonderTree();
        if (!field || !tree)
            return nullptr;
        // Grown: the last stage, its sprouts and flowers shown at once.
        tree->stageIndex = tree->stagesNum - 1;
        tree->setProgress(float(tree->stageIndex) * tree->stageStep);
        warmUp();
        return field;
    }

private:
    // Once `started`, the extension's field has appeared and its goal runs, the field at rest.
    GameField* playing(BasicGameFieldExtension* extension, const std::function<bool()>& started)
    {
        if (!extension || !until(started, extension))
            return nullptr;
        GameField* field = extension->mGameField;
        if (!field || !until([&] { return field->mAppearancePhase == 3 && extension->mGamefieldAlpha >= 1.0f; },
                             extension))
            return nullptr;
        until([&] { return bench_play::resting(*field); }, extension);
        warmUp();
        return field;
    }

    Game mGame;
    VX::RenderSystem* mRender = nullptr;
    std::unique_ptr<GameProperties> mProperties;
    std::unique_ptr<RankSystem> mRanks;
    std::unique_ptr<TopSystem> mTops;
};

Screens* gScreens = nullptr;

// Every frame timed.
void timeFrames(benchmark::State& state)
{
    ProcessTime process;
    process.start();
    for (auto _ : state)
        gScreens->frame();
    process.stop();
    process.report(state);
    state.SetLabel(gLabel);
}

void MainMenu(benchmark::State& state)
{
    if (!gScreens->menu(false))
        return state.SkipWithError("the menu did not open");
    timeFrames(state);
}

void MainMenuUnderWindow(benchmark::State& state)
{
    if (!gScreens->menu(true))
        return state.SkipWithError("the menu did not open");
    timeFrames(state);
}

// A level in play: the field at rest, its interface and background running.
void inPlay(benchmark::State& state, const std::function<GameField*()>& open)
{
    if (!open())
        return state.SkipWithError("the level did not start");
    timeFrames(state);
}

// Mid-cascade frames only: a hint's swap whenever the field rests; the calm frames between run
// undrawn and untimed.
void cascade(benchmark::State& state, const std::function<GameField*()>& open)
{
    GameField* field = open();
    if (!field)
        return state.SkipWithError("the level did not start");
    double moving = 0.0, effects = 0.0;
    ProcessTime process;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 3600 && !bench_play::active(*field); ++i) {
            if (bench_play::resting(*field))
                bench_play::swapByHint(*field); // none left: the field mixes its chips by itself
            gScreens->frame(false);
        }
        process.start();
        state.ResumeTiming();
        gScreens->frame();
        process.stop();
        moving += bench_play::movingChips(*field);
        effects += bench_play::effects(*field);
    }
    process.report(state);
    state.counters["moving"] = benchmark::Counter(moving, benchmark::Counter::kAvgIterations);
    state.counters["effects"] = benchmark::Counter(effects, benchmark::Counter::kAvgIterations);
    state.SetLabel(gLabel);
}

void QuestInPlay(benchmark::State& s) { inPlay(s, [] { return gScreens->quest(false); }); }
void QuestCascade(benchmark::State& s) { cascade(s, [] { return gScreens->quest(false); }); }
void PuzzleInPlay(benchmark::State& s) { inPlay(s, [] { return gScreens->puzzle(); }); }
void PuzzleCascade(benchmark::State& s) { cascade(s, [] { return gScreens->puzzle(); }); }
void UnlimitedInPlay(benchmark::State& s) { inPlay(s, [] { return gScreens->unlimited(); }); }
void UnlimitedCascade(benchmark::State& s) { cascade(s, [] { return gScreens->unlimited(); }); }
void RelaxGrownTree(benchmark::State& s) { inPlay(s, [] { return gScreens->relax(); }); }
void RelaxGrownTreeCascade(benchmark::State& s) { cascade(s, [] { return gScreens->relax(); }); }

// The book turning between the episode's first two levels' pages; only turning frames are timed.
void BookPageTurn(benchmark::State& state)
{
    gScreens->quest(true);
    BookMenu* book = gScreens->book();
    if (!book || !book->mBookWidget)
        return state.SkipWithError("the book did not open");
    unsigned level = 1;
    ProcessTime process;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 600 && book->mTurnState == 0; ++i) {
            book->bookSelectLevel(level);
            level = 1 - level;
            gScreens->frame(false);
        }
        process.start();
        state.ResumeTiming();
        gScreens->frame();
        process.stop();
    }
    process.report(state);
    state.SetLabel(gLabel);
}

// A fixed run of frames: a screen's set-up takes far longer than its frames.
constexpr int kFrames = 120;
BENCHMARK(MainMenu)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(MainMenuUnderWindow)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(QuestInPlay)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(QuestCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(PuzzleInPlay)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(PuzzleCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(UnlimitedInPlay)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(UnlimitedCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(RelaxGrownTree)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(RelaxGrownTreeCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(BookPageTurn)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// Runs the benchmarks in this process on a fresh user folder; 0 on success.
int runScreens(bool offscreen)
{
    return bench_play::withGameWindow("screens", offscreen, kWidth, kHeight, [](SDL_Window* window) {
        Screens screens(window);
        if (!screens.ready()) {
            std::fprintf(stderr, "no render device\n");
            return 1;
        }
        gScreens = &screens;
        benchmark::RunSpecifiedBenchmarks();
        gScreens = nullptr;
        return 0;
    });
}

} // namespace

int main(int argc, char** argv)
{
    bool offscreen = false, single = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (std::strcmp(argv[i], "--single") == 0)
            single = true;
        else if (std::strcmp(argv[i], "--exact-backdrop") == 0)
            gExactBackdrop = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    int result = 0;
    if (single) {
        gLabel = std::getenv("LP_NUM_THREADS") ? "as set" : "default threads";
        result = runScreens(offscreen);
    } else {
        // The rasteriser reads its thread count once, as its first context opens: one process each.
        for (const char* threads : {"2", static_cast<const char*>(nullptr)}) {
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) {
                if (threads)
                    ::setenv("LP_NUM_THREADS", threads, 1);
                else
                    ::unsetenv("LP_NUM_THREADS");
                gLabel = threads ? "2 rasteriser threads" : "default threads";
                const int rc = runScreens(offscreen);
                std::fflush(nullptr);
                ::_exit(rc);
            }
            int status = 0;
            if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                result = 1;
        }
    }
    benchmark::Shutdown();
    return result;
}
