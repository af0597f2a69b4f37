// The goal displays' draw passes: an element draws a scene it owns (a progress display's or a plain
// one) in the depth range of each pass, and never a node it was lent by the mode's back scene.
#include "game/game_elements/core/goal_scene.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/scenes/progressive_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A node that notes its name in the journal when it is drawn.
class JournalNode : public AE::ISceneNode
{
public:
    JournalNode(std::string name, float depth, std::vector<std::string>& journal) : mJournal(journal)
    {
        setName(name);
        setPosZ(depth);
    }
    void draw() override { mJournal.push_back(getName()); }

private:
    std::vector<std::string>& mJournal;
};

struct Layers
{
    std::vector<std::string> journal;
    std::unique_ptr<AE::ISceneNode> root = std::make_unique<JournalNode>("root", 0.5f, journal);
    Layers()
    {
        for (const auto& [name, depth] : std::vector<std::pair<std::string, float>>{
                 {"deep", -2.0e6f}, {"under", -5.0f}, {"middle", 0.0f}, {"top", 3.0f}, {"far", 2.0e6f}})
            root->addChild(new JournalNode(name, depth, journal), true);
    }
};

TEST(OwnedSceneDrawing, EachPassDrawsItsDepthsOfAnOwnedSceneAndNothingOfALentOne)
{
    using Helper = std::function<void(AE::ISceneNode*, bool)>;
    struct Case {
        const char* pass;
        Helper draw;
        std::vector<std::string> drawn; // back to front
    };
    const Case cases[] = {
        {"top", [](AE::ISceneNode* s, bool o) { goal_scene::drawOwnedTop(s, o); }, {"far", "top"}},
        {"middle", [](AE::ISceneNode* s, bool o) { goal_scene::drawOwnedMiddle(s, o); }, {"root", "middle"}},
        {"bottom", [](AE::ISceneNode* s, bool o) { goal_scene::drawOwnedBottom(s, o); }, {"under", "deep"}},
        {"over", [](AE::ISceneNode* s, bool o) { goal_scene::drawOwnedOver(s, o); }, {"top", "root", "middle"}},
        {"under", [](AE::ISceneNode* s, bool o) { goal_scene::drawOwnedUnder(s, o); }, {"under"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        Layers plain;
        c.draw(plain.root.get(), true);
        EXPECT_EQ(plain.journal, c.drawn);
        plain.journal.clear();
        c.draw(plain.root.get(), false);
        EXPECT_TRUE(plain.journal.empty()) << "a lent node is drawn by the back scene";
        c.draw(nullptr, true);
    }
}

TEST(OwnedSceneDrawing, AProgressDisplayDrawsThroughTheSameRangesWhenItOwnsItsScene)
{
    for (const bool owned : {true, false})
    {
        SCOPED_TRACE(owned);
        Layers scene;
        ProgressiveScene display;
        display.setParametres(scene.root.get(), "", owned, 0, 0, 0.0f);
        goal_scene::drawOwnedTop(&display);
        const std::vector<std::string> drawn = owned ? std::vector<std::string>{"far", "top"} : std::vector<std::string>{};
        EXPECT_EQ(scene.journal, drawn);
        if (owned)
            display.mOwnScene = false; // the scene stays with the test
    }
}

} // namespace
