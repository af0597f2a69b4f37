// The main menu's background: its two configurations, the layering of meshes between the middle
// layer's nodes, and the camera markers of activation and the menu moves.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../../../engine/tests/animationeditor/scene_fixture.h"
#include "../../../engine/tests/animationeditor/scene_test_helpers.h"
#include "../../../engine/tests/support/fatal_reports.h"
#include "../../../engine/tests/support/offscreen_gl.h"
#include "../../../engine/tests/support/scene_pixels.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/sprite_xml_cache.h"
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_node.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "game/main_menu/scene/main_menu_scene.h"
#include "render/render_target.h"
#include "render/render_system.h"

namespace {

using V2 = VX::Vector2<float>;

std::string num(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// One configuration entry: its keys as XML elements ("<angle v=\"10\"/>...").
std::string entry(int n, const std::string& keys) { return "<v" + std::to_string(n) + ">" + keys + "</v" + std::to_string(n) + ">"; }
std::string value(const char* key, const std::string& v) { return std::string("<") + key + " v=\"" + v + "\"/>"; }
std::string vec(const char* key, float x, float y)
{
    return std::string("<") + key + " v0=\"" + num(x) + "\" v1=\"" + num(y) + "\"/>";
}
std::string config(const std::string& inner) { return "<root><Config>" + inner + "</Config></root>"; }

std::string sceneSprite(const std::string& name, const std::string& texture, float x, float z, float scaleX,
                        float scaleY)
{
    return "<Object type=\"Sprite\" name=\"" + name + "\" filename=\"" + texture +
           "\" tablename=\"default\"><Parameters X=\"" + num(x) + "\" Y=\"0\" Z=\"" + num(z) +
           "\" angle=\"0\" scaleX=\"" + num(scaleX) + "\" scaleY=\"" + num(scaleY) +
           "\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/></Object>";
}

class MainMenuScenes : public ::testing::Test {
protected:
    static constexpr int kW = 128, kH = 96;

    void start(SDL_Window* window = nullptr)
    {
        files = std::make_unique<AE::test::SceneFiles>(window, kW, kH);
        this->window = window;
        files->render->render->init();
    }
    void TearDown() override
    {
        scene.reset();
        files.reset();
        if (window)
            SDL_DestroyWindow(window);
    }
    // Mesh sprites: table t<i> is texel block i of the palette image, stretched to `size`.
    void addMeshSprites(const std::vector<V2>& sizes)
    {
        std::string script;
        for (size_t i = 0; i < sizes.size(); ++i)
            script += "t" + std::to_string(i) + " = { Image0 = \"palette_image\", SrcRect0 = {" +
                      std::to_string(8 * i + 2) + ", 2, " + std::to_string(8 * i + 6) + ", 6}, Size = {" +
                      num(sizes[i].x) + ", " + num(sizes[i].y) + "} }\n";
        files->add("mesh_sprites_lua", "mesh_sprites.lua", script);
    }
    void addPalette(const std::vector<uint32_t>& colours)
    {
        const uint32_t w = uint32_t(colours.size()) * 8;
        std::vector<uint32_t> argb(size_t(w) * 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < w; ++x)
                argb[y * w + x] = 0xFF000000 | colours[x / 8];
        files->addTexture("palette_image", "palette.png", argb, w, 8);
    }
    void addConfigs(const std::string& hair, const std::string& cloth)
    {
        files->add("main_menu_hair_config_xml", "hair.xml", hair);
        files->add("main_menu_cloth_config_xml", "cloth.xml", cloth);
    }
    void addMiddle(const std::string& objects, const std::string& markers = "")
    {
        files->add("main_menu_background1_xml", "middle.xml",
                   "<Scene>" + objects + "<markers>" + markers + "</markers></Scene>");
    }
    // A valid pair of configurations: one curl, five cloth entries, all without sprites.
    void addPlainConfigs()
    {
        std::string cloth;
        for (int n = 1; n <= 5; ++n)
            cloth += entry(n, value("spriteTableName", "none"));
        addConfigs(config(value("curlsNum", "1") + value("range0", "1") + "<curls>" + entry(1, "") + "</curls>"),
                   config(value("clothMeshNum", "5") + "<cloth>" + cloth + "</cloth>"));
    }
    void load()
    {
        scene = std::make_unique<MainMenuScene>();
        scene->load();
    }

    AE::test::ScopedSceneFormat format{1};
    SDL_Window* window = nullptr;
    std::unique_ptr<AE::test::SceneFiles> files;
    std::unique_ptr<MainMenuScene> scene;
};

TEST_F(MainMenuScenes, EntriesTakeTheirDefaultsAndTheClothTypeIsReadExactly)
{
    start();
    addPalette({0x102030, 0x405060, 0x708090});
    addMeshSprites({V2(64, 16), V2(32, 8), V2(16, 4)});
    const struct {
        const char* type;  // null: no "type" key
        int32_t kind;
    } types[] = {{"kapor", ClothMesh::Kapor}, {"dress", ClothMesh::Dress}, {"Dress", ClothMesh::Plain},
                 {"veil", ClothMesh::Plain},  {nullptr, ClothMesh::Plain}};
    std::string cloth;
    for (int n = 1; n <= 5; ++n) {
        const char* type = types[n - 1].type;
        cloth += entry(n, value("spriteTableName", n == 1 ? "t0" : "t1") + (type ? value("type", type) : ""));
    }
    // Entries past the count are not read; a count above the entries leaves empty slots.
    cloth += entry(6, value("spriteTableName", "t2") + value("type", "dress"));
    addConfigs(config(value("curlsNum", "3") + value("spriteFileName", "mesh_sprites_lua") + value("range0", "2.5") +
                      "<curls>" +
                      entry(1, value("spriteTableName", "t2")) +
                      entry(2, value("spriteTableName", "t2") + vec("position", 5, 6) + value("angle", "10") +
                                   value("scale", "2") + value("phase", "0.5") + value("stiffness", "0.25") +
                                   value("segmentNumX", "3") + value("segmentNumY", "2")) +
                      "</curls>"),
               config(value("clothMeshNum", "5") + value("spriteFileName", "mesh_sprites_lua") + "<cloth>" + cloth +
                      "</cloth>"));
    load();

    EXPECT_EQ(scene->getHairDepthSplit(), 2.5f);
    const auto& curls = scene->getCurls();
    ASSERT_EQ(curls.size(), 3u);
    ASSERT_TRUE(curls[0] && curls[1]);
    EXPECT_EQ(curls[2], nullptr);
    const HairMesh& plain = *curls[0];
    EXPECT_EQ(plain.mSegmentNumX, 16u);
    EXPECT_EQ(plain.mSegmentNumY, 1u);
    EXPECT_EQ(plain.mAngle, 60.0f);
    EXPECT_EQ(plain.mPhase, 0.0f);
    EXPECT_EQ(plain.mStiffness, 1.0f);
    EXPECT_EQ(plain.mPosition, V2(0, 0));
    EXPECT_EQ(plain.getWidth(), 16.0f);
    const HairMesh& given = *curls[1];
    EXPECT_EQ(given.mSegmentNumX, 3u);
    EXPECT_EQ(given.mSegmentNumY, 2u);
    EXPECT_EQ(given.mAngle, 10.0f);
    EXPECT_EQ(given.mPhase, 0.5f);
    EXPECT_EQ(given.mStiffness, 0.25f);
    EXPECT_EQ(given.mPosition, V2(5, 6));
    EXPECT_EQ(given.getWidth(), 32.0f);
    EXPECT_EQ(given.getRenderData()->getVertexCount(), 3u * 2u * 4u);

    const auto& cloths = scene->getCloths();
    ASSERT_EQ(cloths.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(cloths[i]) << i;
        EXPECT_EQ(cloths[i]->mKind, types[i].kind) << (types[i].type ? types[i].type : "(none)");
        EXPECT_EQ(cloths[i]->mSegmentNumX, 32u);
    }
    // Every cloth after the first waves on the first one's size (64 x 16 against 32 x 8).
    EXPECT_EQ(cloths[0]->mWidthRatio, 1.0f);
    EXPECT_EQ(cloths[1]->mWidthRatio, 2.0f);
    EXPECT_EQ(cloths[4]->mHeightRatio, 2.0f);
}

TEST_F(MainMenuScenes, BrokenConfigurationsAreFatal)
{
    start();
    const std::string curls = "<curls>" + entry(1, "") + "</curls>";
    const std::string hairOk = config(value("curlsNum", "1") + value("range0", "1") + curls);
    const std::string clothOk = config(value("clothMeshNum", "1") + "<cloth>" + entry(1, "") + "</cloth>");
    const auto loading = [this](const std::string& hair, const std::string& cloth) {
        return [this, hair, cloth] {
            addConfigs(hair, cloth);
            load();
        };
    };
    VX::test::expectFatalReports({
        {"no Config", loading("<root/>", clothOk), "", "main_menu_scene", 0, "main_menu_hair_config_xml: Config"},
        {"no curls", loading(config(value("curlsNum", "1")), clothOk), "", "main_menu_scene", 0,
         "main_menu_hair_config_xml: curls"},
        {"no curl count", loading(config(curls), clothOk), "", "main_menu_scene", 0, "curlsNum"},
        {"no cloth", loading(hairOk, config(value("clothMeshNum", "2"))), "", "main_menu_scene", 0,
         "main_menu_cloth_config_xml: cloth"},
        {"cloth count 0", loading(hairOk, config(value("clothMeshNum", "0") + "<cloth/>")), "", "main_menu_scene", 0,
         "clothMeshNum"},
        {"no document", [this, hairOk] {
             files->add("main_menu_hair_config_xml", "hair.xml", hairOk);
             files->add("main_menu_cloth_config_xml", "missing/cloth.xml", "");
             std::filesystem::remove(files->root() / "missing/cloth.xml");
             load();
         }, "", "main_menu_scene", 0, "main_menu_cloth_config_xml"},
    });
}

// Nine items, each covering the screen from its own column block to the right edge, listed in the
// order they must be drawn: every block shows its own item only if each one is drawn after all the
// items left of it.
TEST_F(MainMenuScenes, MeshesAreLayeredBetweenTheMiddleLayersDepthRanges)
{
    window = VX::test::OffscreenWindow::create(kW, kH);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    start(window);
    const float range0 = 2.5f;
    const float belowRange0 = std::nextafter(range0, 0.0f);
    const std::vector<uint32_t> colours = {0xE02020, 0x20E020, 0x2020E0, 0xE0E020, 0xE020E0,
                                           0x20E0E0, 0xE08020, 0x8020E0, 0x808080};
    enum Item { Back, Cloth2, Cloth0, Cloth4, AtRange0, Cloth1, Curl, BelowRange0, Cloth3 };
    const int block = 12;
    const auto size = [&](int item) { return V2(float(kW - block * item), float(kH)); };
    const auto left = [&](int item) { return float(block * item); };

    addPalette(colours);
    // Sprite table t<i> has colour i; the cloth index c is drawn as item kClothItem[c].
    const int kClothItem[5] = {Cloth0, Cloth1, Cloth2, Cloth3, Cloth4};
    std::vector<V2> sizes;
    for (int item = 0; item < 9; ++item)
        sizes.push_back(size(item));
    addMeshSprites(sizes);
    std::string cloth;
    for (int c = 0; c < 5; ++c)
        cloth += entry(c + 1, value("spriteTableName", "t" + std::to_string(kClothItem[c])) +
                                  vec("position", left(kClothItem[c]), 0) + value("segmentNumX", "4"));
    addConfigs(config(value("curlsNum", "1") + value("spriteFileName", "mesh_sprites_lua") +
                      value("range0", num(range0)) + "<curls>" +
                      entry(1, value("spriteTableName", "t" + std::to_string(Curl)) + vec("position", left(Curl), 0)) +
                      "</curls>"),
               config(value("clothMeshNum", "5") + value("spriteFileName", "mesh_sprites_lua") + "<cloth>" + cloth +
                      "</cloth>"));
    std::string nodes;
    const struct {
        int item;
        float depth;
    } placed[] = {{Back, 10.5f}, {AtRange0, range0}, {BelowRange0, belowRange0}};
    for (const auto& p : placed) {
        const std::string texture = "node" + std::to_string(p.item) + "_image";
        files->addPlainTexture(texture, 0xFF000000 | colours[p.item], 16, 16);
        nodes += sceneSprite(texture, texture, left(p.item), p.depth, size(p.item).x / 16.0f, size(p.item).y / 16.0f);
    }
    // Nodes at depth 0 or below are never drawn by the background; this one would cover everything.
    files->addPlainTexture("front_image", 0xFFFFFFFF, 16, 16);
    nodes += sceneSprite("front", "front_image", 0, 0.0f, kW / 16.0f, kH / 16.0f);
    addMiddle(nodes);
    load();

    VX::RenderSystem& render = *files->render->render;
    // Nodes take their world values from an update; meshes are left at rest (no update).
    scene->getMiddleLayer()->update(0.0f);
    // The first frame uploads the textures.
    VX::test::drawFrame(render, [&] { scene->render(); });
    const std::vector<uint32_t> px = VX::test::drawFrame(render, [&] {
        render.setView(VX::RenderView{3.0f, 4.0f, 1.0f, 1.0f, 0.0f});
        scene->render();
        // The view the scene found is the view it leaves.
        EXPECT_EQ(render.mView.x, 3.0f);
        EXPECT_EQ(render.mView.y, 4.0f);
        render.setView(VX::RenderView{});
    });
    for (int item = 0; item < 9; ++item) {
        const uint32_t got = VX::test::colourAt(px, kW, block * item + block / 2, kH / 2);
        EXPECT_EQ(got & 0xFFFFFF, colours[item]) << "block " << item << ": 0x" << std::hex << got;
    }
}

const char kCameraMoves[] = R"(
  <Object type="Group" name="ambient">
    <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  </Object>
  <Object type="Group" name="camera_rig">
    <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="10"><Attributes X="100" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="20"><Attributes X="300" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object>)";
const char kCameraMarkers[] = R"(
  <marker><name>initial</name><playList><item name="ambient" from="0" to="-1"/></playList></marker>
  <marker><name>camera_to_game_modes_menu</name><playList><item name="camera_rig" from="0" to="10"/></playList></marker>
  <marker><name>camera_to_authors_menu</name><playList><item name="camera_rig" from="10" to="20"/></playList></marker>)";

TEST_F(MainMenuScenes, OnlyTheFirstActivationOfARunPlaysTheCameraToTheGameModesMenu)
{
    start();
    addPlainConfigs();
    addMiddle(kCameraMoves, kCameraMarkers);
    load();
    AE::Marker* toModes = scene->getMiddleLayer()->findMarker("camera_to_game_modes_menu");
    ASSERT_NE(toModes, nullptr);
    scene->activate();
    EXPECT_NE(toModes->getState(), AE::Marker::kFinished);

    // The menu's content is unloaded and loaded again while a game mode runs.
    scene->clear();
    scene->load();
    toModes = scene->getMiddleLayer()->findMarker("camera_to_game_modes_menu");
    scene->activate();
    EXPECT_EQ(toModes->getState(), AE::Marker::kFinished);
    EXPECT_EQ(AE::findNode(scene->getMiddleLayer(), "camera_rig")->getPosition().x, 100.0f);
    // The next frame starts from there.
    scene->update(0.1f);
    EXPECT_EQ(AE::findNode(scene->getMiddleLayer(), "camera_rig")->getPosition().x, 100.0f);
}

TEST_F(MainMenuScenes, AMenuMoveStopsAndRewindsTheOtherMarkersAndPlaysItsOwn)
{
    start();
    addPlainConfigs();
    addMiddle(kCameraMoves, kCameraMarkers);
    load();
    scene->activate();
    scene->showGameModesMenu();
    AE::ISceneNode* middle = scene->getMiddleLayer();
    EXPECT_EQ(middle->findMarker("camera_to_game_modes_menu")->getState(), AE::Marker::kPlaying);
    scene->update(0.1f);

    scene->showAuthors();
    EXPECT_EQ(middle->findMarker("camera_to_game_modes_menu")->getState(), AE::Marker::kStopped);
    EXPECT_EQ(middle->findMarker("camera_to_game_modes_menu")->getElapsed(), 0.0f);
    EXPECT_EQ(middle->findMarker("camera_to_authors_menu")->getState(), AE::Marker::kPlaying);
    // A move whose marker the layer lacks only stops the others; a scene without its middle layer
    // ignores the moves and still updates and draws.
    scene->hideAuthors();
    EXPECT_EQ(middle->findMarker("camera_to_authors_menu")->getState(), AE::Marker::kStopped);
    files->add("main_menu_background1_xml", "middle.xml", "not a scene");
    load();
    EXPECT_EQ(scene->getMiddleLayer(), nullptr);
    scene->showMainMenu();
    scene->activate();
    scene->update(0.1f);
    scene->render();
}

TEST_F(MainMenuScenes, UpdatesAdvanceEveryMeshClock)
{
    start();
    addPlainConfigs();
    load();
    scene->update(0.25f);
    scene->update(0.5f);
    for (const auto& cloth : scene->getCloths())
        EXPECT_EQ(cloth->mTime, 0.75f);
    EXPECT_EQ(scene->getCurls()[0]->mTime, 0.75f);
}

} // namespace

// The shipped background, from the built media folder: every layer, mesh and sprite is found and
// the camera markers the menu's buttons play exist and move the view.
TEST(ShippedMainMenuScene, LoadsWholeAndMovesItsCamera)
{
    ASSERT_TRUE(AE::test::MediaRoot::built()) << "build the content target";
    AE::test::ScopedSceneFormat format{1};
    VX::test::ScopedLogCapture log;
    {
        AE::test::MediaRoot media;
        VX::test::RenderEnvironment render(1280, 960, 1280, 960, 21);
        MainMenuScene scene;
        scene.load();
        ASSERT_TRUE(scene.getFrontLayer() && scene.getMiddleLayer() && scene.getBackLayer());
        ASSERT_GE(scene.getCloths().size(), 5u);
        for (const auto& cloth : scene.getCloths())
            EXPECT_TRUE(cloth && cloth->getSprite());
        ASSERT_FALSE(scene.getCurls().empty());
        for (const auto& curl : scene.getCurls())
            EXPECT_TRUE(curl && curl->getSprite());
        EXPECT_GT(scene.getHairDepthSplit(), 0.0f);
        EXPECT_LT(scene.getHairDepthSplit(), 10.5f);

        scene.activate();
        scene.update(0.05f);
        const AE::MovieCamera* camera = scene.getMiddleLayer()->getActiveCamera();
        ASSERT_NE(camera, nullptr);
        const V2 mainView = camera->getViewOffset();
        const auto same = [](V2 a, V2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; };
        // At each stop the backdrop fills the screen and the floor spans it: a camera moved past
        // the hall's edge shows the bare clear colour.
        AE::ISceneNode* backdrop = AE::findNode(scene.getBackLayer(), "backdrop");
        AE::ISceneNode* floor = AE::findNode(scene.getMiddleLayer(), "floor");
        ASSERT_TRUE(backdrop && floor);
        // Both are top-level nodes of their layers: their own place and scale give the rectangle.
        const auto rectOf = [](const AE::ISceneNode* node) {
            const V2 at = node->getWorldPosition(), size = node->getSize();
            return std::pair<V2, V2>(at, V2(at.x + size.x * node->getScaleX(), at.y + size.y * node->getScaleY()));
        };
        // The view offset moves the scene on the screen: the screen shows the scene from -offset.
        const auto expectHallFills = [&](V2 view, const char* stop) {
            const V2 from(-view.x, -view.y), to(-view.x + 1280.0f, -view.y + 960.0f);
            const auto [min, max] = rectOf(backdrop);
            EXPECT_TRUE(min.x <= from.x && min.y <= from.y && max.x >= to.x && max.y >= to.y)
                << stop << ": screen shows " << from.x << "," << from.y << " - " << to.x << "," << to.y << ", backdrop "
                << min.x << "," << min.y << " - " << max.x << "," << max.y;
            const auto [left, right] = rectOf(floor);
            EXPECT_TRUE(left.x <= from.x && right.x >= to.x)
                << stop << ": screen shows x " << from.x << " - " << to.x << ", floor " << left.x << " - " << right.x;
        };
        expectHallFills(mainView, "main menu");
        const auto settle = [&] {
            for (int i = 0; i < 40; ++i)
                scene.update(0.05f);
            return scene.getMiddleLayer()->getActiveCamera()->getViewOffset();
        };
        scene.showGameModesMenu();
        const V2 modesView = settle();
        EXPECT_FALSE(same(modesView, mainView));
        expectHallFills(modesView, "game modes");
        scene.showMainMenu();
        EXPECT_TRUE(same(settle(), mainView));
        scene.showAuthors();
        const V2 authorsView = settle();
        EXPECT_FALSE(same(authorsView, mainView));
        expectHallFills(authorsView, "authors");
        EXPECT_FALSE(same(authorsView, modesView));
        scene.hideAuthors();
        EXPECT_TRUE(same(settle(), mainView));
        // Back from a game mode: the game-modes view at once.
        scene.activate();
        scene.update(0.05f);
        EXPECT_TRUE(same(scene.getMiddleLayer()->getActiveCamera()->getViewOffset(), modesView));
        AE::clearSpriteXmlCache();
    }
    for (const std::string& line : log.lines()) {
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
        EXPECT_NE(line.rfind("WARNING", 0), 0u) << line;
    }
}

// The back layer as the menu draws it: the still backdrop, once kept, is copied instead of drawn
// while the light spots in front of it go on moving, and every frame shows the pixels of the whole
// layer drawn (window and virtual screen of one size, so the scene is drawn in the window itself).
// Under a window the layer goes into the blur's half-size scene target: kept and copied there too.
TEST(ShippedMainMenuScene, TheKeptBackdropShowsTheWholeLayersPixels)
{
    ASSERT_TRUE(AE::test::MediaRoot::built()) << "build the content target";
    AE::test::ScopedSceneFormat format{1};
    VX::test::ScopedLogCapture log;
    SDL_Window* window = VX::test::OffscreenWindow::create(1280, 960);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        AE::test::MediaRoot media;
        VX::test::RenderEnvironment render(1280, 960, 1280, 960, 21, window);
        render.render->init();
        GamePostProcessingRenderer post;
        VX::RenderSystem& r = *render.render;
        for (const bool blurred : {false, true}) {
            SCOPED_TRACE(blurred ? "under the blur" : "in the frame");
            MainMenuScene scene;
            scene.load();
            scene.activate();
            const auto layer = [&](bool kept) {
                return VX::test::drawFrame(r, [&] {
                    VX::RenderTarget* destination = blurred ? acquireHalfScreenTarget(false) : nullptr;
                    if (blurred)
                    {
                        ASSERT_EQ(post.beginBlur(destination, 1.0f), 0);
                    }
                    if (kept)
                        scene.renderBackLayer();
                    else
                        AE::drawScene(scene.getBackLayer());
                    if (!blurred)
                        return;
                    post.endBlur(destination);
                    drawTargetFullScreen(destination);
                    destination->mInUse = false;
                });
            };
            // The first frame of each path uploads the textures and settles where the scene is drawn.
            for (const bool shortcuts : {false, true}) {
                r.mFrameShortcuts = shortcuts;
                layer(false);
            }
            int copied = 0;
            for (int frame = 0; frame < 6; ++frame) {
                scene.update(1.0f / 60.0f);
                r.mFrameShortcuts = false;
                const auto whole = layer(false);
                r.mFrameShortcuts = true;
                const auto kept = layer(true);
                copied += scene.backdropCopied();
                EXPECT_EQ(VX::test::differingPixels(whole, kept), 0u) << "frame " << frame;
                EXPECT_EQ(whole.size(), kept.size());
            }
            // The first two draw (the second keeps), the rest copy.
            EXPECT_EQ(copied, 4);
        }
        // The cached sprite tables live in this media root's allocators: the next test must not find them.
        AE::clearSpriteXmlCache();
    }
    SDL_DestroyWindow(window);
}

// The whole hall as the menu draws it: the front layer's vignette, once kept, is laid over the
// moving hall instead of drawn while it holds, and every frame shows the pixels of the layers all
// drawn (window and virtual screen of one size). Under a window the hall goes into the blur's
// half-size scene target, where the vignette is drawn.
TEST(ShippedMainMenuScene, TheKeptVignetteShowsTheWholeHallsPixels)
{
    ASSERT_TRUE(AE::test::MediaRoot::built()) << "build the content target";
    AE::test::ScopedSceneFormat format{1};
    VX::test::ScopedLogCapture log;
    SDL_Window* window = VX::test::OffscreenWindow::create(1280, 960);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        AE::test::MediaRoot media;
        VX::test::RenderEnvironment render(1280, 960, 1280, 960, 21, window);
        render.render->init();
        GamePostProcessingRenderer post;
        VX::RenderSystem& r = *render.render;
        for (const bool blurred : {false, true}) {
            SCOPED_TRACE(blurred ? "under the blur" : "in the frame");
            MainMenuScene scene;
            scene.load();
            scene.activate();
            const auto hall = [&](bool kept) {
                return VX::test::drawFrame(r, [&] {
                    VX::RenderTarget* destination = blurred ? acquireHalfScreenTarget(false) : nullptr;
                    if (blurred)
                    {
                        ASSERT_EQ(post.beginBlur(destination, 1.0f), 0);
                    }
                    scene.renderBackLayer();
                    scene.render();
                    if (kept)
                        scene.renderFrontLayer();
                    else
                        AE::drawScene(scene.getFrontLayer());
                    if (!blurred)
                        return;
                    post.endBlur(destination);
                    drawTargetFullScreen(destination);
                    destination->mInUse = false;
                });
            };
            for (const bool shortcuts : {false, true}) {
                r.mFrameShortcuts = shortcuts;
                hall(false);
            }
            int laid = 0;
            std::vector<std::uint32_t> first;
            for (int frame = 0; frame < 6; ++frame) {
                scene.update(1.0f / 60.0f);
                r.mFrameShortcuts = false;
                const auto whole = hall(false);
                r.mFrameShortcuts = true;
                const auto kept = hall(true);
                laid += scene.vignetteLaid();
                EXPECT_EQ(VX::test::differingPixels(whole, kept), 0u) << "frame " << frame;
                EXPECT_EQ(whole.size(), kept.size());
                if (frame == 0) {
                    first = whole;
                } else if (frame == 5) {
                    EXPECT_GT(VX::test::differingPixels(first, whole), 10000u) << "the hall moves under the vignette";
                }
            }
            // The first draws, the second keeps and lays, the rest lay; never in the half-size target.
            EXPECT_EQ(laid, blurred ? 0 : 5);
        }
        AE::clearSpriteXmlCache();
    }
    SDL_DestroyWindow(window);
}
