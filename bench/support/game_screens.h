#pragma once
// The game's screens driven as a player reaches them, for the benchmarks that play the game: the
// application with its state manager, windows, blur and post-processing on the built content, a
// frame as the application's loop runs it at a fixed step of 1/60 s, the main menu (with or without
// its first-start window) and a level of each mode entered from it and played up to the field at
// rest. The target defines VX_BINARY_DIR (the build folder). Thread: main thread.
#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "bench_game.h"
#include "field_play.h"

#include "application/game_state_manager.h"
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
#include "render/render_system.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace bench_play {

constexpr float kFrame = 1.0f / 60.0f;
// Frames drawn after a screen opens and before it is timed: textures upload, windows come in.
constexpr int kWarmUp = 90;

class Screens
{
public:
    Screens(SDL_Window* window, int width, int height)
    {
        mRender = mGame.openDevice(window, width, height);
        if (!ready())
            return;
        FieldRandom::useFixedSeed(20261214u);
        BasicGameFieldExtension::sHintCaptionShown = true;
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mGame.create();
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

    // Draws until `done` (at most `limit` frames), closing a level's first hint as a player would.
    bool until(const std::function<bool()>& done, BasicGameFieldExtension* extension = nullptr, int limit = 6000)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            if (extension && extension->mHintWindow)
                if (VX::UIWidget* hint = extension->mHintWindow->getSmallWindow();
                    hint && hint->mShown && !extension->mHintWindow->isSmallWindowClosing())
                    extension->mHintWindow->closeSmallHelpWndBtnPressed();
            frame();
            std::this_thread::yield();
        }
        return done();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    void warmUp() { frames(kWarmUp); }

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

    // The quest's book on `episode`, every level up to `level` open; unless `inBook`, that level
    // (both counted from 0) in play.
    GameField* quest(bool inBook, int episode = 0, int level = 0)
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
        for (int open = 0; open <= std::max(level, 1); ++open)
            if (QuestLevel* each = progress.getLevel(episode, open))
                each->mEnabled = true;
        if (episode > 0)
            progress.getEpisodes()[std::size_t(episode)]->mEnabled = true;
        progress.mCurrentEpisode = episode;
        progress.mCurrentLevel = level;
        if (!enter("QuestGameMode") ||
            !until([&] { return quest->getQuestState() == QuestGameModeState::kBook; }))
            return nullptr;
        warmUp();
        if (inBook)
            return nullptr;
        quest->startBookLevel(episode, level, false);
        return playing(quest->getExtension(), [&] { return quest->getQuestState() == QuestGameModeState::kGamefield; });
    }
    QuestProperties* questProgress()
    {
        auto* quest = state<QuestGameModeState>("QuestGameMode");
        return quest ? quest->getProperties() : nullptr;
    }
    BookMenu* book()
    {
        auto* quest = state<QuestGameModeState>("QuestGameMode");
        return quest ? dynamic_cast<BookMenu*>(quest->getBook()) : nullptr;
    }

    // A level of a puzzle stage (the first of each when not given; both counted from 0) in play.
    GameField* puzzle(int stage = 0, int level = 1)
    {
        auto* puzzle = state<PuzzleGameModeState>("PuzzleGameModeState");
        if (!puzzle || !enter("MainMenu") || !enter("PuzzleGameModeState"))
            return nullptr;
        PuzzleLevelSelectionMenu* menu = puzzle->getMenu();
        if (!menu)
            return nullptr;
        warmUp();
        menu->btnStagePressed(stage);
        menu->btnPlayLevelPressed(level);
        return playing(puzzle->getExtension(), [&] { return puzzle->getMode() == PuzzleGameModeState::kLevel; });
    }

    // The unlimited mode's `variant` (counted from 0).
    GameField* unlimited(int variant = 1)
    {
        auto* unlimited = state<UnlimitedGameModeState>("UnlimitedGameMode");
        if (!unlimited || !enter("MainMenu"))
            return nullptr;
        data().mAvailableQueueMode = true;
        unlimited->setVariant(variant);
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

} // namespace bench_play
