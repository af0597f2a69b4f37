// Scene save data of arbitrary text. The input is the plain XML text, wrapped in a container with
// a correct checksum here so that mutations reach the records. What loads is restored onto a
// small tree with markers, as a save game restores a freshly loaded scene.
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

AE::ISceneNode* makeNode(const char* name, AE::ISceneNode* parent)
{
    auto* node = new AE::ISceneNode();
    node->setName(name);
    if (parent)
        parent->addChild(node, true);
    return node;
}

std::unique_ptr<AE::ISceneNode> makeScene()
{
    std::unique_ptr<AE::ISceneNode> root(makeNode("root", nullptr));
    AE::ISceneNode* top = makeNode("top", root.get());
    for (const char* name : {"a", "b"}) {
        AE::ISceneNode* child = makeNode(name, top);
        for (int frame : {0, 12, 24})
            child->writeKeyFrame(frame, float(frame), 0, 0, 0, 1, 1, VX::Color(0xFFFFFFFFu), VX::Matrix3(), 0, 0);
    }
    auto* marker = new AE::Marker("progress");
    marker->addEntry(top->findChild("a"), 0, 24, false, false);
    marker->addEntry(top->findChild("b"), 6, -1, true, true);
    top->addMarker(marker);
    return root;
}

std::size_t countRecords(const ScenenodeSaveData& record)
{
    std::size_t count = 1;
    for (const auto& child : record.mChilds)
        if (child)
            count += countRecords(*child);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SaveGameInputSerializer in;
    if (in.loadFromBytes(encodeSaveGameContainer(input), "fuzz.dat") != 0)
        return 0;

    ScenenodeSaveData state;
    in.loadObject("state", state);
    // A pointer list fills each of its slots up to the archive's cap, present in the file or not.
    if (countRecords(state) > (size + 1) * kMaxSaveGamePointerSlots)
        std::abort();
    std::unique_ptr<AE::ISceneNode> scene = makeScene();
    state.restore(scene.get());
    scene->update(0.1f);

    std::unique_ptr<ProgressiveScene> progress = std::make_unique<ProgressiveScene>();
    progress->setParametres(makeScene().release(), "progress", true, 0, 0, 0.0f);
    loadProgressiveScene(in, "progress", progress);
    progress->update(0.1f);
    progress->getScene()->update(0.1f);
    return 0;
}
