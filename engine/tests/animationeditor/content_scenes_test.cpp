// The scenes of the content set, loaded from the built media folder: every sprite is found, the
// loading scene runs the way the game shell starts it, the showcase's cameras take turns, and the
// showcase draws as its reference images show (off-screen GL).
#include "../render/reference_image.h"
#include "../render/render_fixture.h"
#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "animationeditor/particle_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "particles/particle_system.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"
#include "scene_fixture.h"
#include "text/text_manager.h"
#include "text/ui_font_manager.h"
#include "offscreen_gl.h"
#include "scene_pixels.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace AE {
namespace {

// Loads scenes from the built media folder into a freshly started engine and checks what they
// hold, how they play and what they draw. Each test first calls start(), or startDrawing() where
// pixels are compared, so the managers exist before loadScene() runs. TearDown() destroys them in
// reverse order and then fails the test on errors or warnings found in the captured log, so a
// scene can fail without a failing expectation in the test's body. Drawing tests pass through
// drawnQuarter(), which turns one frame into a 320 x 240 picture for matchesReference().
const char* const kScenes[] = {"loading_xml", "scene_showcase_xml", "popup_achievement_ui_scene_xml"};

class ContentScenes : public ::testing::Test {
protected:
    // window: the GL device's window, or null for the recording device.
    void start(void* window = nullptr, int windowW = 1280, int windowH = 960)
    {
        ASSERT_TRUE(test::MediaRoot::built()) << "build the content target";
        media = std::make_unique<test::MediaRoot>();
        render = std::make_unique<VX::test::RenderEnvironment>(1280, 960, windowW, windowH, 21, window);
        render->config->mCurrentLanguage = "en";
        fastSprites = std::make_unique<VX::SpriteManager<VX::FastSprite>>();
        factory = std::make_unique<VX::ObjectFactory>();
        particles = std::make_unique<VX::ParticleSystem>();
        fonts = std::make_unique<VX::UIFontManager>();
        texts = std::make_unique<VX::TextManager>();
        texts->loadLocalization();
        // With a fixed seed, code that draws from this generator gets the same numbers on each
        // run, so played and drawn results can be repeated.
        VX::seedRand15(7);
    }
    void startDrawing();
    std::vector<uint32_t> drawnQuarter(const std::function<void()>& draw);
    // The sprite XML cache is emptied while the managers still exist, then they go in the reverse
    // of the order start() made them. The log is read last, so messages logged during this
    // destruction count too. If start() gave up early, the pointers it never filled are null and
    // reset() does nothing to them.
    void TearDown() override
    {
        clearSpriteXmlCache();
        texts.reset();
        fonts.reset();
        particles.reset();
        factory.reset();
        fastSprites.reset();
        render.reset();
        media.reset();
        for (const std::string& line : log.lines()) {
            // rfind with position 0 can match only at the start of the line, so it returns 0 for a
            // line that begins with the word and npos otherwise. The word further inside a line is
            // accepted.
            EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
            EXPECT_NE(line.rfind("WARNING", 0), 0u) << line;
            EXPECT_EQ(line.find("Failed to create sprite"), std::string::npos) << line;
        }
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    VX::test::ScopedLogCapture log;
    test::ScopedSceneFormat format{1};
    std::unique_ptr<test::MediaRoot> media;
    std::unique_ptr<VX::test::RenderEnvironment> render;
    std::unique_ptr<VX::SpriteManager<VX::FastSprite>> fastSprites;
    std::unique_ptr<VX::ObjectFactory> factory;
    std::unique_ptr<VX::ParticleSystem> particles;
    std::unique_ptr<VX::UIFontManager> fonts;
    std::unique_ptr<VX::TextManager> texts;
};

TEST_F(ContentScenes, EverySceneLoadsWithAllItsSprites)
{
    start();
    for (const char* name : kScenes) {
        SCOPED_TRACE(name);
        std::unique_ptr<ISceneNode> root(loadScene(name));
        ASSERT_TRUE(root);
        std::vector<ISceneNode*> nodes;
        // The tree is flattened into one list, so nested nodes are checked like direct children.
        root->collectNodes(nodes);
        int sprites = 0;
        for (ISceneNode* node : nodes) {
            if (auto* text = dynamic_cast<TextSceneNode*>(node)) {
                EXPECT_NE(text->getFont(), nullptr) << node->getName();
            }
            if (auto* effect = dynamic_cast<ParticleSceneNode*>(node)) {
                EXPECT_NE(effect->getEffect(), nullptr) << node->getName();
            }
            // The type tag is what makes the static_cast below valid; a node of another type must
            // not get past this line.
            if (node->getType() != ISceneNode::kSprite)
                continue;
            ++sprites;
            EXPECT_NE(static_cast<SpriteSceneNode*>(node)->getSprite(), nullptr) << node->getName();
            EXPECT_TRUE(node->isEnabled()) << node->getName();
            // World colour is checked rather than the node's own, so an ancestor's transparency
            // counts as well.
            EXPECT_NE(node->getWorldColor().a(), 0) << node->getName();
        }
        // Without a lower bound, a scene that loaded no sprites would skip the checks above and
        // still pass.
        EXPECT_GE(sprites, 4);
        // Four seconds of playback, 120 steps of 1/30 s, with no expectation here: what goes wrong
        // while playing shows up as log lines, which TearDown() examines.
        root->play(true);
        for (int i = 0; i < 120; ++i)
            root->update(1.0f / 30.0f);
    }
    // The three roots are already destroyed at this point, yet the cache still holds its entry, so
    // its lifetime is not tied to the scenes and the fixture has to clear it.
    EXPECT_EQ(getSpriteXmlCacheSize(), 1u) << "one sheet for all scenes";
}

// As the game shell starts it: root visible and looping, each direct child played, two seconds on.
TEST_F(ContentScenes, TheLoadingSceneLoopsFromItsDirectChildren)
{
    start();
    std::unique_ptr<ISceneNode> root(loadScene("loading_xml"));
    ASSERT_TRUE(root);
    root->setEnabled(true);
    root->setLooped(true);
    // The root's own range is the single frame 0; the movement comes from the children, which the
    // loop below starts one by one.
    root->playRange(0, 0, false, false);
    for (ISceneNode* child : root->getChildren())
        child->play(false);
    // 118 steps of 0.017 s make 2.006 s, so sampling starts after the scene has been running for a
    // while and not on its first frames.
    for (int i = 0; i < 118; ++i)
        root->update(0.017f);
    auto* spinner = static_cast<SpriteSceneNode*>(root->findChild("spinner"));
    ASSERT_NE(spinner, nullptr);
    std::set<std::int32_t> frames;
    // Both start values lie outside the expected scales, so the first sample replaces them. The
    // 120 samples cover 2.04 s, in which the badge has to go below 1.01 and above 1.06.
    float smallest = 10.0f, largest = 0.0f;
    ISceneNode* badge = root->findChild("badge");
    for (int i = 0; i < 120; ++i) {
        root->update(0.017f);
        frames.insert(spinner->getFrameIndex());
        smallest = std::min(smallest, badge->getScaleX());
        largest = std::max(largest, badge->getScaleX());
    }
    EXPECT_EQ(frames.size(), 6u) << "the spinner shows each of its frames";
    EXPECT_LT(smallest, 1.01f);
    EXPECT_GT(largest, 1.06f);
    // A child without key frames has nothing to play and is excused. The keyed ones must still be
    // running after about 4 s, which shows that they loop.
    for (ISceneNode* child : root->getChildren())
        EXPECT_TRUE(child->getKeyFrameNumbers().empty() || child->isPlaying()) << child->getName();
    auto* caption = dynamic_cast<TextSceneNode*>(root->findChild("caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->getUsePreset());
    EXPECT_EQ(caption->getHAlign(), 1);
}

TEST_F(ContentScenes, TheShowcasesCamerasTakeTurnsWhileItsMarkerPlays)
{
    start();
    std::unique_ptr<ISceneNode> root(loadScene("scene_showcase_xml"));
    ASSERT_TRUE(root);
    auto* wide = dynamic_cast<MovieCamera*>(root->findChild("wide"));
    auto* close = dynamic_cast<MovieCamera*>(root->findChild("close"));
    ASSERT_TRUE(wide && close);
    Marker* intro = root->getMarker("intro");
    ASSERT_NE(intro, nullptr);
    // Both cameras are put at time 0 before they are played, so their activation times count from
    // the same moment.
    wide->setTime(0.0f, false);
    close->setTime(0.0f, false);
    wide->play(false);
    close->play(false);
    intro->play(true);
    root->update(0.05f);
    EXPECT_EQ(root->getActiveCamera(), wide);
    for (int i = 0; i < 24; ++i)
        root->update(1.0f / 24.0f);
    EXPECT_EQ(root->getActiveCamera(), close);
    EXPECT_FLOAT_EQ(close->getLastActivationTime(), 1.0f);
    for (int i = 0; i < 24; ++i)
        root->update(1.0f / 24.0f);
    EXPECT_EQ(intro->getState(), Marker::kFinished);
    EXPECT_NEAR(root->findChild("mover")->getPosition().x, 1072.0f, 0.5f);
}

// Off-screen drawing for the reference images: a 1280 x 960 GL window under the fixture's engine.
void ContentScenes::startDrawing()
{
    // The window has to exist before start(), which hands it to the render environment, and init()
    // comes after both.
    SDL_Window* window = VX::test::OffscreenWindow::create(1280, 960);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    start(window);
    render->render->init();
    ASSERT_NE(render->render->getDevice(), nullptr);
}

// One frame of `draw`, read back from the scene texture and reduced by quarter().
std::vector<uint32_t> ContentScenes::drawnQuarter(const std::function<void()>& draw)
{
    // The scene texture is read between flush() and renderFrame(), while it holds what `draw`
    // produced. The size checks are EXPECTs because gtest's ASSERTs cannot be used in a function
    // that returns a value; on a wrong size the result is an empty vector.
    uint32_t w = 0, h = 0;
    render->render->beginFrame();
    draw();
    render->render->flush();
    const std::vector<uint32_t> px = VX::test::readScene(*render->render, &w, &h);
    render->render->renderFrame();
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 960u);
    return w == 1280u && h == 960u ? VX::test::quarter(px, w, h) : std::vector<uint32_t>();
}

TEST_F(ContentScenes, TheShowcaseDrawsItsKeyFramesMaskAndCameras)
{
    // A fatal assertion returns only from the function it stands in, so without this wrapper the
    // test would go on without a window or device.
    ASSERT_NO_FATAL_FAILURE(startDrawing());
    std::unique_ptr<ISceneNode> root(loadScene("scene_showcase_xml"));
    ASSERT_TRUE(root);
    VX::test::drawFrame(*render->render, [&] { drawScene(root.get()); });  // uploads the sheet
    // Two moments before the close camera's activation at 1.0 s and one after it, so both cameras'
    // views are compared.
    for (const float t : {0.0f, 0.5f, 1.5f}) {
        root->setTime(t, true);
        char name[32];
        // Gives showcase_0.0s, showcase_0.5s and showcase_1.5s, the names the reference images are
        // looked up by.
        std::snprintf(name, sizeof name, "showcase_%.1fs", double(t));
        EXPECT_TRUE(VX::test::matchesReference(name, drawnQuarter([&] { drawScene(root.get()); }), 320, 240, 3));
    }
}


// The level goals' displays. Their elements find these nodes by name and drive them: a missing or
// misnamed node silently switches a feature off in the game, so the names are checked here.
struct GoalDisplay {
    const char* scene;
    const char* markerOwner; // node holding the marker "progress" (the display's bound node)
    // These must be text nodes that have a font; the names in `nodes` need only exist.
    std::vector<const char*> texts;
    std::vector<const char*> nodes;
};

const GoalDisplay kGoalDisplays[] = {
    {"step_progress_xml", "root_group", {"counter"}, {"warning", "s_hodi_step_progress_psd"}},
    {"progress_timer_xml", "root_group", {"counter"}, {"warning", "s_time_shkala_psd"}},
    // An owned display: its marker lives on the loaded root's first child.
    {"chip_counter_xml", "chip_counter", {"text"}, {}},
};

TEST_F(ContentScenes, TheGoalDisplaysHoldTheNodesTheirElementsDrive)
{
    start();
    for (const GoalDisplay& display : kGoalDisplays) {
        SCOPED_TRACE(display.scene);
        std::unique_ptr<ISceneNode> root(loadScene(display.scene));
        ASSERT_TRUE(root);
        ISceneNode* bound = findNode(root.get(), display.markerOwner);
        ASSERT_NE(bound, nullptr);
        Marker* progress = bound->getMarker("progress");
        ASSERT_NE(progress, nullptr);
        // Progress is shown by setting the marker to a fraction of its duration, so with a length
        // of zero each progress would land on the same moment.
        EXPECT_GT(progress->getDuration(), 0.0f);
        for (const char* name : display.texts) {
            // dynamic_cast turns a null pointer into null, so the one assertion below covers both
            // a missing node and a node of another type.
            auto* text = dynamic_cast<TextSceneNode*>(findNode(root.get(), name));
            ASSERT_NE(text, nullptr) << name;
            EXPECT_NE(text->getFont(), nullptr) << name;
        }
        for (const char* name : display.nodes)
            EXPECT_NE(findNode(root.get(), name), nullptr) << name;
        // Optional here, since the chip counter lists no such node; for the other two the loop
        // above has already reported a missing one.
        if (ISceneNode* warning = findNode(root.get(), "warning")) {
            Marker* pulse = warning->getMarker("warning");
            ASSERT_NE(pulse, nullptr);
            EXPECT_TRUE(pulse->getEntries().front().looped) << "the warning pulses until it is stopped";
        }
    }
    // The move limit tints twenty step dots, one per move of a full bar.
    std::unique_ptr<ISceneNode> moves(loadScene("step_progress_xml"));
    ISceneNode* dots = findNode(moves.get(), "s_hodi_step_progress_psd");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->getChildren().size(), 20u);
    // The timer's start scene ends within the two seconds the level is held back.
    std::unique_ptr<ISceneNode> opening(loadScene("start_level_xml"));
    ASSERT_TRUE(opening);
    ISceneNode* banner = opening->getChildren().front();
    opening->play(true);
    // 48 steps of 1/24 s are the two seconds, after which the banner must be fully transparent.
    for (int i = 0; i < 48; ++i)
        opening->update(1.0f / 24.0f);
    EXPECT_EQ(banner->getWorldColor().a(), 0);
}

TEST_F(ContentScenes, TheGoalDisplaysDrawAtTheirProgress)
{
    ASSERT_NO_FATAL_FAILURE(startDrawing());
    // Moves at 0.4 with its warning lit, the timer at a quarter, a counter at 12 of 30, and the
    // start banner a second in.
    struct Shown {
        const char* scene;
        const char* markerOwner;
        float progress;
        const char* textNode;
        const char* text;
    };
    const Shown shown[] = {{"step_progress_xml", "root_group", 0.4f, "counter", "3"},
                           {"progress_timer_xml", "root_group", 0.25f, "counter", "00:30"},
                           {"chip_counter_xml", "chip_counter", 0.4f, "text", "12/30"}};
    std::vector<std::unique_ptr<ISceneNode>> roots;
    for (const Shown& s : shown) {
        roots.emplace_back(loadScene(s.scene));
        ISceneNode* root = roots.back().get();
        ASSERT_TRUE(root);
        ISceneNode* bound = findNode(root, s.markerOwner);
        root->play(true);
        Marker* progress = bound->getMarker("progress");
        // Stopped before its time is set, so that the update below does not carry the marker on
        // from the chosen progress: 0.4 of a 2 s marker would stay at 0.8 s.
        progress->stop(true);
        progress->setTime(s.progress * progress->getDuration());
        static_cast<TextSceneNode*>(findNode(root, s.textNode))->setText(s.text);
        // Goes by the node's presence, so the timer's warning is started as well as that of the
        // moves.
        if (ISceneNode* warning = findNode(root, "warning"))
            warning->getMarker("warning")->play(true);
        // Brings the pulses a quarter of a second in, a fixed moment that the reference image can
        // show.
        root->update(0.25f);
    }
    roots.emplace_back(loadScene("start_level_xml"));
    roots.back()->play(true);
    roots.back()->update(1.0f);
    // Draws the four scenes in load order into one picture. The same function serves the upload
    // frame, whose pixels are not compared, and the compared frame.
    const auto drawAll = [&] {
        for (auto& root : roots)
            drawScene(root.get());
    };
    VX::test::drawFrame(*render->render, drawAll); // uploads the sheets
    EXPECT_TRUE(VX::test::matchesReference("goal_displays", drawnQuarter(drawAll), 320, 240, 3));
}

} // namespace
} // namespace AE
