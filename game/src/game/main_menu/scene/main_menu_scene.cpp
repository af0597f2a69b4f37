/*
 * Builds the menu background from three scene files and two XML configurations, then animates and
 * draws it. loadHair and loadCloth share openConfig and readEntries, which turn configuration
 * entries into meshes. update advances the layers and each mesh's clock, and render interleaves
 * the meshes with depth ranges of the middle layer under that layer's camera. mRange0, read along
 * with the hair, is one of the depths where that layer is split. Camera moves are markers of the
 * middle layer, played through moveCamera.
 */
#include "game/main_menu/scene/main_menu_scene.h"

#include <functional>
#include <limits>
#include <string>

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/raise_error.h"
#include "core/xml_data_reader.h"
#include "game/windows/double_sided_mesh.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

namespace {

constexpr const char* kSource = "main_menu_scene";
constexpr const char* kHairConfig = "main_menu_hair_config_xml";
constexpr const char* kClothConfig = "main_menu_cloth_config_xml";
// Middle-layer nodes at or beyond this depth lie behind every mesh.
constexpr float kBackDepth = 10.5f;

// What every cloth and hair entry of the configurations shares.
struct MeshEntry {
    std::string spriteTable;
    VX::Vector2<float> position;
    float angle = 0.0f;
    float scale = 0.0f;
    float phase = 0.0f;
    uint32_t segmentNumX = 0;
    uint32_t segmentNumY = 0;
};

// The key's value, or the default when the entry lacks the key (the reader would give 0).
template <class T>
T valueOr(const VX::XmlDataReader& reader, bool (VX::XmlDataReader::*get)(const std::string&, T*) const,
          const char* key, T fallback)
{
    T value{};
    return (reader.*get)(key, &value) ? value : fallback;
}

// Opens the document's "Config" and reads its count (0 is fatal), leaving the reader on "Config".
uint32_t openConfig(VX::XmlDataReader& reader, const char* document, const char* countKey)
{
    if (!reader.load("default", document))
        VX::raiseMissing(kSource, __LINE__, std::string(document) + ": the document");
    reader.enterNode("Config");
    if (!reader.getCurrentNode())
        VX::raiseMissing(kSource, __LINE__, std::string(document) + ": Config");
    // Starts at 0 so that a missing key ends in the same fatal error as a written 0.
    uint32_t count = 0;
    reader.getUnsigned(countKey, &count);
    if (count == 0)
        VX::raiseMissing(kSource, __LINE__, std::string(document) + ": a " + countKey + " above 0");
    return count;
}

// Walks the list's entries "v1", "v2", ... (at most `count`), the reader on each in turn.
void readEntries(VX::XmlDataReader& reader, const char* document, const char* listKey, uint32_t count,
                 uint32_t defaultSegmentsX, const std::function<void(uint32_t, const MeshEntry&)>& make)
{
    const pugi::xml_node list = reader.getCurrentNode().child(listKey);
    if (!list)
        VX::raiseMissing(kSource, __LINE__, std::string(document) + ": " + listKey);
    for (uint32_t n = 0; n < count; ++n) {
        // The walk ends at the first gap: with v1, v2 and v4 in the list, only v1 and v2 are read,
        // and make is not called for the remaining slots.
        const pugi::xml_node item = list.child(("v" + std::to_string(n + 1)).c_str());
        if (!item)
            break;
        // The reader has to stand on the entry before make runs, because the callbacks read keys
        // of their own from it, such as "stiffness" and "type".
        reader.setCurrentNode(item);
        MeshEntry entry;
        reader.getString("spriteTableName", &entry.spriteTable);
        reader.getVector2("position", &entry.position);
        entry.angle = valueOr(reader, &VX::XmlDataReader::getFloat, "angle", 60.0f);
        entry.scale = valueOr(reader, &VX::XmlDataReader::getFloat, "scale", 1.0f);
        entry.phase = valueOr(reader, &VX::XmlDataReader::getFloat, "phase", 0.0f);
        entry.segmentNumX = valueOr(reader, &VX::XmlDataReader::getUnsigned, "segmentNumX", defaultSegmentsX);
        entry.segmentNumY = valueOr(reader, &VX::XmlDataReader::getUnsigned, "segmentNumY", 1u);
        make(n, entry);
    }
    // Puts the reader back on the element that holds the list, where it stood on entry.
    reader.setCurrentNode(list.parent());
}

// The comparison is exact, and a missing or unknown type becomes Plain.
int32_t clothKind(const std::string& type)
{
    if (type == "kapor")
        return ClothMesh::Kapor;
    if (type == "dress")
        return ClothMesh::Dress;
    return ClothMesh::Plain;
}

// The sprite pointers are reached through the meshes, so the sprites are destroyed before the
// vector is cleared. Null slots and meshes without a sprite are passed over.
template <class Mesh>
void releaseMeshes(std::vector<std::unique_ptr<Mesh>>& meshes)
{
    for (std::unique_ptr<Mesh>& mesh : meshes)
        if (mesh && mesh->getSprite())
            VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(mesh->getSprite());
    meshes.clear();
}

} // namespace

MainMenuScene::~MainMenuScene() { clear(); }

void MainMenuScene::load()
{
    // Makes a repeated load start from nothing: the earlier meshes' sprites are destroyed before
    // their slots are filled again.
    clear();
    mFront.reset(AE::loadScene("main_menu_background0_xml"));
    mMiddle.reset(AE::loadScene("main_menu_background1_xml"));
    if (mMiddle)
        mMiddle->playMarker("initial", true);
    mBack.reset(AE::loadScene("main_menu_background2_xml"));
    loadHair();
    loadCloth();

    // Every cloth waves on the scale of the first.
    if (!mCloths.empty() && mCloths[0]) {
        // With a first cloth 200 high and another 100 high, the other's mHeightRatio is 2 and its
        // referenceHeight 100 * 2 = 200, the same as the first's. The first keeps its ratios of 1.
        // This has to follow loadCloth, which creates the meshes.
        const ClothMesh& first = *mCloths[0];
        for (size_t i = 1; i < mCloths.size(); ++i) {
            if (!mCloths[i])
                continue;
            mCloths[i]->mWidthRatio = first.getWidth() / mCloths[i]->getWidth();
            mCloths[i]->mHeightRatio = first.getHeight() / mCloths[i]->getHeight();
        }
    }
}

void MainMenuScene::loadHair()
{
    VX::XmlDataReader reader;
    const uint32_t count = openConfig(reader, kHairConfig, "curlsNum");
    std::string spriteFile;
    // The sprite file and range0 belong to "Config" itself, so they are read before readEntries
    // moves the reader into the list.
    reader.getString("spriteFileName", &spriteFile);
    reader.getFloat("range0", &mRange0);
    mCurls.resize(count);
    // A curl without "segmentNumX" gets 16 columns; a cloth, in loadCloth, gets 32. The callback
    // runs inside readEntries, so capturing the local reader and sprite file by reference holds.
    readEntries(reader, kHairConfig, "curls", count, 16, [&](uint32_t n, const MeshEntry& e) {
        const float stiffness = valueOr(reader, &VX::XmlDataReader::getFloat, "stiffness", 1.0f);
        mCurls[n] = std::make_unique<HairMesh>(e.segmentNumX, e.segmentNumY, spriteFile, e.spriteTable, e.angle,
                                               e.scale, e.phase, stiffness, e.position);
    });
}

void MainMenuScene::loadCloth()
{
    VX::XmlDataReader reader;
    const uint32_t count = openConfig(reader, kClothConfig, "clothMeshNum");
    std::string spriteFile;
    reader.getString("spriteFileName", &spriteFile);
    mCloths.resize(count);
    readEntries(reader, kClothConfig, "cloth", count, 32, [&](uint32_t n, const MeshEntry& e) {
        std::string type;
        reader.getString("type", &type);
        mCloths[n] = std::make_unique<ClothMesh>(e.segmentNumX, e.segmentNumY, spriteFile, e.spriteTable, e.angle,
                                                 e.scale, e.phase, clothKind(type), e.position);
    });
}

void MainMenuScene::clear()
{
    mVignette.release();
    mFront.reset();
    mMiddle.reset();
    mBack.reset();
    releaseMeshes(mCurls);
    releaseMeshes(mCloths);
}

void MainMenuScene::update(float dt)
{
    for (AE::ISceneNode* layer : {mFront.get(), mMiddle.get(), mBack.get()})
        if (layer)
            layer->update(dt);
    for (std::unique_ptr<ClothMesh>& cloth : mCloths) {
        if (!cloth)
            continue;
        // The clock moves first because the mesh's update takes its wave phase from mTime; the
        // other way round the shape would lag one frame behind.
        cloth->mTime += dt;
        cloth->update();
    }
    for (std::unique_ptr<HairMesh>& curl : mCurls) {
        if (!curl)
            continue;
        curl->mTime += dt;
        curl->update();
    }
}

// An index past the end or an empty slot draws nothing, so render can name cloths 0 to 4 however
// many the configuration holds.
void MainMenuScene::drawCloth(uint32_t index)
{
    if (index < mCloths.size() && mCloths[index])
        drawMeshDoubleSided(mCloths[index]->getRenderData());
}

void MainMenuScene::renderBackLayer()
{
    if (!mBack)
        return;
    // The far range goes first through the kept drawing, and the nodes nearer than kBackdropDepth
    // are then drawn over it. Swapping the two calls would cover the light spots.
    mBackdrop.draw([this] { AE::drawSceneRange(mBack.get(), kBackdropDepth, std::numeric_limits<float>::max()); });
    AE::drawSceneRange(mBack.get(), std::numeric_limits<float>::lowest(), kBackdropDepth);
}

void MainMenuScene::renderFrontLayer()
{
    if (!mFront)
        return;
    // Same order as in the back layer: the vignette's range first, then the nodes in front of it.
    mVignette.draw([this] { AE::drawSceneRange(mFront.get(), kVignetteDepth, std::numeric_limits<float>::max()); });
    AE::drawSceneRange(mFront.get(), std::numeric_limits<float>::lowest(), kVignetteDepth);
}

void MainMenuScene::render()
{
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    // The camera's view applies only to this pass. The old view is set again at the end, so the
    // front layer drawn afterwards does not move with the camera. Without a middle layer or an
    // active camera, a default view is used.
    const VX::RenderView saved = render->mView;
    VX::RenderView view;
    if (const AE::MovieCamera* camera = mMiddle ? mMiddle->getActiveCamera() : nullptr) {
        view.x = camera->getViewOffset().x;
        view.y = camera->getViewOffset().y;
        view.scaleX = camera->getViewScale().x;
        view.scaleY = camera->getViewScale().y;
        view.angle = camera->getViewRotation();
    }
    render->setView(view);

    AE::ISceneNode* middle = mMiddle.get();
    // Drawing runs from far to near, and the order of calls decides what covers what: cloths 2, 0
    // and 4 follow the nodes from kBackDepth on, cloth 1 and then the curls follow those between
    // mRange0 and kBackDepth, and cloth 3 comes last, over everything else here.
    AE::drawSceneRange(middle, kBackDepth, std::numeric_limits<float>::max());
    for (uint32_t index : {2u, 0u, 4u})
        drawCloth(index);
    AE::drawSceneRange(middle, mRange0, kBackDepth);
    drawCloth(1);
    for (const std::unique_ptr<HairMesh>& curl : mCurls)
        if (curl)
            drawMeshDoubleSided(curl->getRenderData());
    // The lower bound is the smallest positive normal float, unlike the lowest() used for the
    // other two layers, so this range starts just above 0.
    AE::drawSceneRange(middle, std::numeric_limits<float>::min(), mRange0);
    drawCloth(3);

    render->setView(saved);
}

void MainMenuScene::activate()
{
    if (mFront)
        mFront->play(true);
    if (mMiddle) {
        mMiddle->play(true);
        mMiddle->playMarker("initial", true);
    }
    // The first activation leaves "initial" playing. Later ones also finish the game-modes marker,
    // which has to come after "initial" is started; if the marker is not found, nothing more
    // happens to the camera.
    if (!mActivatedBefore) {
        mActivatedBefore = true;
    } else if (AE::Marker* toModes = mMiddle ? mMiddle->findMarker("camera_to_game_modes_menu") : nullptr) {
        // Back from a game mode: the game-modes menu shows without the camera move.
        toModes->finish();
    }
    if (mBack)
        mBack->play(true);
}

void MainMenuScene::moveCamera(const char* marker)
{
    if (!mMiddle)
        return;
    // Markers already playing are stopped first, so an earlier camera move does not compete with
    // the new one.
    mMiddle->stopMarkers(false, true);
    mMiddle->playMarker(marker, true);
}

void MainMenuScene::showGameModesMenu() { moveCamera("camera_to_game_modes_menu"); }
void MainMenuScene::showMainMenu() { moveCamera("camera_to_main_menu"); }
void MainMenuScene::showAuthors() { moveCamera("camera_to_authors_menu"); }
void MainMenuScene::hideAuthors() { moveCamera("camera_from_authors_menu"); }
