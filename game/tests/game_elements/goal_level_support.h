#pragma once
// Goal elements played headless on the shipped content: a level of ours loaded into a mode's
// extension, the field faded in, moves made where the field's hint points, frames run at 60 Hz.
// GoalPixels plays the same levels in the game application over an off-screen GL window and
// draws the elements' displays for their reference images.
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "game/services/task_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/engine_allocators.h"
#include "core/object_factory.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_system.h"
#include "render/sprite_manager.h"

#include "../../../engine/tests/render/reference_image.h"
#include "core/random.h"
#include "core_capture.h"
#include "offscreen_gl.h"
#include "platform/sdl_window_handle.h"
#include "scene_pixels.h"
#include "support/shipped_media.h"
#include "held_goal.h"
#include "shipped_level_names.h"
#include "test_game.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace goal_test {

inline const std::string& kMedia = game_test::kShippedMedia;
constexpr float kFrame = 1.0f / 60.0f;

// The bonus chips on reaching the level (shipped_level_names.h), every earlier level read.
inline int bonusLevelOnReaching(const std::string& level)
{
    return bonusLevelOnReaching(level, kMedia, [](const std::string& earlier) { ADD_FAILURE() << earlier << " does not read"; });
}

class GoalLevel : public game_test::ShippedMediaTest
{
protected:
    void SetUp() override
    {
        ShippedMediaTest::SetUp();
        if (HasFatalFailure())
            return;
        mOldSceneFormat = AE::sceneFormatVersion;
        AE::sceneFormatVersion = 1; // the game's scenes, as the game application sets it
        mAllocators.init();
        FieldRandom::useFixedSeed(20261214u);
    }
    void TearDown() override
    {
        mode.reset();
        mGameParticles.reset(); // after the mode, whose elements hand their effects back
        mEffectFactory.reset();
        backScene.reset();
        AE::clearSpriteXmlCache(); // while the allocators its readers came from stand
        FieldRandom::useFixedSeed(std::nullopt);
        if (mOldSceneFormat)
            AE::sceneFormatVersion = *mOldSceneFormat;
        mOldSceneFormat.reset();
        ShippedMediaTest::TearDown();
    }

    // The game's particle system, with the factory its emitters are made by: the levels started
    // from now on play their elements' effects.
    void useParticles()
    {
        mEffectFactory = std::make_unique<VX::ObjectFactory>();
        mGameParticles = std::make_unique<VX::ParticleSystem>();
    }

    // Loads the level into a new mode and adds the held goal; unless `play` is false, fades the field
    // in until the elements are switched on, then runs `settle` seconds more.
    void start(const std::string& level, bool play = true, float settle = 4.0f)
    {
        mode.reset();
        mode = std::make_unique<BasicGameFieldExtension>();
        mode->mBackScene = backScene.get();
        mode->loadResources(&tasks);
        field = mode->mGameField;
        ASSERT_TRUE(mode->loadLevel(level));
        // Played before: its hint would hold the elements until a player closes it.
        mode->mShowLevelHint = false;
        mode->activate();
        goal = new HeldGoal();
        elements()->addElement(goal);
        if (!play)
            return;
        for (int i = 0; i < 600 && !elements()->mActivated; ++i)
        {
            mode->mGamefieldAlpha = std::min(1.0f, mode->mGamefieldAlpha + 2.0f * kFrame);
            frame();
        }
        ASSERT_TRUE(elements()->mActivated);
        run(settle); // filled from above and settled
    }
    GameElementsManager* elements() const { return levelElements(field); }
    // The level's own goals are met: every element but the held goal is at full progress, as the
    // mode finds a won level (the elements' mean progress at 1).
    bool goalsReached() const
    {
        bool any = false;
        for (const auto& element : elements()->elements())
        {
            if (element.get() == goal)
                continue;
            any = true;
            if (element->getProgress() < 1.0f)
                return false;
        }
        return any;
    }
    // An element built from a block of our own ("GameElement"@type@name="block" around the
    // parameters) and added to the level's elements.
    template <class T> T* buildElement(const char* type, const std::string& parameters)
    {
        pugi::xml_document document;
        const std::string text =
            std::string("<GameElement type=\"") + type + "\" name=\"block\">" + parameters + "</GameElement>";
        EXPECT_TRUE(document.load_string(text.c_str()));
        auto* built = new T(elements(), mode.get());
        built->initFromXml(document.child("GameElement"));
        elements()->addElement(built);
        return built;
    }
    template <class T> T* element(const char* type) const
    {
        for (const auto& e : elements()->elements())
            if (e->getTypeName() == type)
                return static_cast<T*>(e.get());
        return nullptr;
    }
    void frame()
    {
        if (beforeEachFrame)
            beforeEachFrame();
        mode->update(kFrame);
        tasks.update(kFrame);
        if (backScene)
            backScene->update(kFrame); // as the mode showing it would
    }
    // The levels started from now on play over this back scene ("@back" references), updated with
    // every frame; its nodes move only as the elements' markers play them.
    void useBackScene(const char* name)
    {
        backScene.reset(AE::loadScene(name));
        ASSERT_NE(backScene, nullptr) << name;
    }
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            frame();
    }
    // Saves the level's elements as a save game holds them, starts the level again without playing
    // it, and loads the save into the new elements; `edit` may change the saved text first.
    void reloadWithSavedElements(const std::string& level, const std::function<void(std::string&)>& edit = {})
    {
        SaveGameOutputSerializer out;
        out.appendRoot();
        out.saveObject("elements", *elements());
        std::string saved = out.printText();
        if (edit)
            edit(saved);
        ASSERT_NO_FATAL_FAILURE(start(level, false));
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved), "goal.dat"), 0);
        ASSERT_EQ(in.loadObject("elements", *elements()), 0);
    }
    // Swaps the pair the field's hint finds, then lets every chain reaction settle (or runs
    // `settle` seconds of it).
    void move(float settle = 4.0f)
    {
        SwapFieldController& controller = *field->mFieldController;
        controller.findHint();
        ASSERT_NE(controller.mHintFirst, nullptr) << "no move left on the board";
        const VX::Vector2<float> second = field->toScreen(controller.mHintSecond->mPosition);
        controller.onPress(field->toScreen(controller.mHintFirst->mPosition));
        controller.onRelease();
        controller.onPress(second);
        controller.onRelease();
        run(settle);
    }

    // The game application over an off-screen GL window (1280 x 960) in place of the headless
    // managers: a pixel test's SetUp, instead of GoalLevel's. closeGame() puts the data root and the
    // scene format back.
    void openGame()
    {
        if (!game_test::shippedMediaBuilt())
            GTEST_FAIL() << "no content in " << kMedia << " (build the content target)";
        mWindow = VX::test::OffscreenWindow::create(1280, 960);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        mOldRoot = gDataRoot;
        mOldSceneFormat = AE::sceneFormatVersion;
        mGame = std::make_unique<test::TestGame>(kMedia);
        mGame->getWindowInfo().window = VX::toPlatformWindow(mWindow);
        mGame->getWindowInfo().width = 1280;
        mGame->getWindowInfo().height = 960;
        mGame->createDevice();
        // The application brings its own log; the start-up lines are not the level's.
        mDrawLog.emplace();
        FieldRandom::useFixedSeed(20261214u);
        VX::seedRand15(7);
    }
    // After the level's mode and back scene are gone.
    void closeGame()
    {
        // The application's sound manager refuses effect sounds past its playing limit when a
        // cascade breaks many chips at once; that is its matter, not the level's.
        if (mDrawLog)
            expectQuietLog(mDrawLog->lines(), "Sound can not be queued");
        mDrawLog.reset();
        FieldRandom::useFixedSeed(std::nullopt);
        mGame.reset();
        if (mWindow)
        {
            SDL_DestroyWindow(mWindow);
            mWindow = nullptr;
            gDataRoot = mOldRoot;
            AE::sceneFormatVersion = *mOldSceneFormat;
            mOldSceneFormat.reset();
        }
    }
    // One frame of `draw` read back from the scene, a quarter the size (320 x 240). The first frame
    // uploads what the draw uses.
    template <class Draw> std::vector<std::uint32_t> drawnQuarter(Draw&& draw)
    {
        VX::RenderSystem& render = *mGame->getRenderSystem();
        VX::test::drawFrame(render, draw);
        render.beginFrame();
        draw();
        render.flush();
        std::uint32_t w = 0, h = 0;
        const std::vector<std::uint32_t> px = VX::test::readScene(render, &w, &h);
        render.renderFrame();
        EXPECT_EQ(w, 1280u);
        EXPECT_EQ(h, 960u);
        return w == 1280u && h == 960u ? VX::test::quarter(px, w, h) : std::vector<std::uint32_t>();
    }
    // The level's elements drawn as the field draws them: every bottom layer, then every middle
    // one, then every top one.
    void drawElements() const
    {
        for (const auto& element : elements()->elements())
            element->drawBottomLayers();
        for (const auto& element : elements()->elements())
            element->drawMiddleLayers();
        for (const auto& element : elements()->elements())
            element->drawTopLayers();
    }

    SDL_Window* mWindow = nullptr;
    std::unique_ptr<test::TestGame> mGame;
    std::optional<VX::test::ScopedLogCapture> mDrawLog;
    std::optional<std::int32_t> mOldSceneFormat; // set while the test holds the game's scene format
    VX::EngineAllocators mAllocators;
    TaskManager tasks;
    std::unique_ptr<VX::ObjectFactory> mEffectFactory;
    std::unique_ptr<VX::ParticleSystem> mGameParticles;
    std::unique_ptr<AE::ISceneNode> backScene;
    std::unique_ptr<BasicGameFieldExtension> mode;
    GameField* field = nullptr;
    HeldGoal* goal = nullptr;
    std::function<void()> beforeEachFrame; // or empty
};

class GoalPixels : public GoalLevel
{
protected:
    void SetUp() override { openGame(); }
    void TearDown() override
    {
        mode.reset();
        backScene.reset();
        closeGame();
    }
};

} // namespace goal_test
