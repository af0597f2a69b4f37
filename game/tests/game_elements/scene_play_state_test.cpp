// The play state of an element's own scenes saved after its members: a load shows each scene at
// the frame it stood at, by index, and an older save (without the record) leaves the scenes as the
// level's making started them.
#include "game/game_elements/core/scene_play_state.h"

#include "../game_field/scenes/scene_archive_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using scene_test::keyPositionsByFrame;
using scene_test::makeNode;

// A looping scene of 48 frames with a child that keys its own position.
std::unique_ptr<AE::ISceneNode> loopingScene()
{
    std::unique_ptr<AE::ISceneNode> root(makeNode("root"));
    keyPositionsByFrame(*root, {0, 48});
    keyPositionsByFrame(*makeNode("spark", root.get()), {0, 24, 48});
    root->play(true);
    return root;
}

// The scenes as an element holds them: some may be missing.
struct Scenes
{
    std::vector<AE::ISceneNode*> scenes;
    const char* name = "mScenes";
    int save(SaveGameOutputSerializer& out) { return scene_play_state::save(out, name, scenes); }
    int load(SaveGameInputSerializer& in) { return scene_play_state::load(in, name, scenes); }
};

TEST(ScenePlayState, EachSceneComesBackAtItsOwnFrameAndAnOlderSaveLeavesThemAtTheStart)
{
    const struct
    {
        const char* what;
        std::vector<float> played; // seconds each live scene played; < 0: no scene there
        bool older;                // the save holds no record
        std::size_t loadedScenes;  // scenes the loading level has
    } kCases[] = {
        {"two scenes at their own frames", {0.5f, 1.25f}, false, 2},
        {"a missing scene keeps the indices of the next", {-1.0f, 0.75f}, false, 2},
        {"a save with more scenes than the level", {0.5f, 1.0f, 0.25f}, false, 2},
        {"a stopped scene stays stopped", {0.0f, 0.3f}, false, 2},
        {"an older save", {0.5f, 1.25f}, true, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<AE::ISceneNode>> live;
        Scenes saved;
        for (const float seconds : c.played) {
            live.push_back(seconds < 0.0f ? nullptr : loopingScene());
            if (live.back()) {
                live.back()->update(seconds);
                if (seconds == 0.0f)
                    live.back()->stop(true);
            }
            saved.scenes.push_back(live.back().get());
        }
        std::string text = scene_test::savedText(saved);
        if (c.older) {
            saved.name = "mOther";
            text = scene_test::savedText(saved);
        }

        std::vector<std::unique_ptr<AE::ISceneNode>> made;
        Scenes loaded;
        for (std::size_t i = 0; i < c.loadedScenes; ++i) {
            made.push_back(loopingScene());
            loaded.scenes.push_back(made.back().get());
        }
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "state.dat"), 0);
        in.loadObject("state", loaded);

        for (std::size_t i = 0; i < c.loadedScenes; ++i) {
            SCOPED_TRACE(i);
            const bool kept = !c.older && i < live.size() && live[i];
            AE::ISceneNode& scene = *made[i];
            EXPECT_FLOAT_EQ(scene.getAnimation().mTime, kept ? live[i]->getAnimation().mTime : 0.0f);
            EXPECT_FLOAT_EQ(scene.findChild("spark")->getPosition().x,
                            kept ? live[i]->findChild("spark")->getPosition().x : 0.0f);
            EXPECT_EQ(scene.isPlaying(), kept ? live[i]->isPlaying() : true);
        }
    }
}

} // namespace
