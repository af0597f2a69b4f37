// Scene node widgets: owned and borrowed nodes, visibility, states as markers, and the loader's
// "@parent" borrowing.
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "ui/ui_scene_node.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace VX::test {
namespace {

// A plain node that reports its deletion.
struct WatchedNode : AE::ISceneNode
{
    // The flag belongs to the test and is written from the destructor, so it has to be declared
    // before whatever may delete the node.
    explicit WatchedNode(bool* deleted, const std::string& name = "default") : mDeleted(deleted) { setName(name); }
    ~WatchedNode() override { *mDeleted = true; }
    bool* mDeleted;
};

class UISceneNodeTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        startUI();
    }
    // Built with the fixture, before SetUp() runs, so messages logged while the UI starts are
    // captured as well.
    ScopedLogCapture mLogCapture;
};

TEST_F(UISceneNodeTest, HidingDisablesTheNodeAndItsChildren)
{
    auto* node = new AE::ISceneNode();
    auto* child = new AE::ISceneNode();
    child->setParent(node, true);
    // The last argument hands the node over: the test has no delete for it, since the widget
    // destroys an owned node.
    UISceneNode widget("scene", nullptr, node, true);
    widget.setVisible(false);
    EXPECT_FALSE(widget.mVisible);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    widget.setVisible(true);
    EXPECT_TRUE(child->isEnabled());
}

TEST_F(UISceneNodeTest, ReplacingABorrowedNodeKeepsItAndOwnsTheNewOne)
{
    bool borrowedGone = false, replacementGone = false, ownedGone = false;
    WatchedNode borrowed(&borrowedGone);
    {
        // The inner scope ends the widget while the borrowed node and the flags are still alive,
        // so its destructor's effect on both nodes can be checked afterwards.
        UISceneNode widget("scene", nullptr, &borrowed, false);
        widget.setSceneNode(new WatchedNode(&replacementGone));
        EXPECT_FALSE(borrowedGone);
        EXPECT_TRUE(widget.ownsSceneNode());
        // Passing the current node must not run the usual replacement, which would delete the
        // owned node and then keep a dangling pointer to it.
        widget.setSceneNode(widget.getSceneNode());
        EXPECT_FALSE(replacementGone) << "setting the same node again keeps it";
    }
    EXPECT_TRUE(replacementGone) << "owned from the replacement on";
    EXPECT_FALSE(borrowedGone);

    UISceneNode widget("scene", nullptr, new WatchedNode(&ownedGone), true);
    // The widget is still alive at the check below, so the deletion has to come from this call and
    // not from the widget's destructor.
    widget.setSceneNode(nullptr);
    EXPECT_TRUE(ownedGone) << "an owned node replaced by none is not lost";
}

TEST_F(UISceneNodeTest, TransparencyOffsetAndStatesReachTheNode)
{
    auto* node = new AE::ISceneNode();
    node->setColor(Color::fromBytes(10, 20, 30, 255));
    auto* marker = new AE::Marker("onSelect");
    node->addMarker(marker);
    auto* root = new UIWidget("root", nullptr);
    root->mPosition = Vector2<float>(100, 50);
    auto* widget = new UISceneNode("scene", root, node, true);
    root->addChild(widget, 0);
    widget->mPosition = Vector2<float>(5, 6);
    widget->mTransparency = 0.5f;
    // The update carries the widget's values to the node: alpha 255 * 0.5 = 127.5 is cut to 127
    // with the colour kept, and the position is the root's plus the widget's, (100 + 5, 50 + 6).
    widget->update(0.0f);
    EXPECT_EQ(node->getColor(), Color::fromBytes(10, 20, 30, 127));
    EXPECT_EQ(node->getPosition(), Vector2<float>(105, 56)) << "an owned node sits at the widget";

    // The state's id equals the marker's name, which is what links them. No update follows
    // addState(), so adding the state has to start the marker at once.
    auto* state = new UIState("onSelect");
    widget->addState("onSelect", state);
    EXPECT_EQ(marker->getState(), AE::Marker::kPlaying) << "the state's marker plays";
    delete root;

    // A node on the stack must be passed as borrowed, or the widget would delete it. The offset
    // set below would show up in its position if the update moved borrowed nodes.
    AE::ISceneNode scene;
    scene.setPosition(Vector2<float>(40, 40));
    UISceneNode borrowing("part", nullptr, &scene, false);
    borrowing.mOffset = Vector2<float>(3, 4);
    borrowing.update(0.0f);
    EXPECT_EQ(scene.getPosition(), Vector2<float>(40, 40)) << "a borrowed node keeps its place";
}

TEST_F(UISceneNodeTest, DescriptionsBorrowFromEnclosingScenesOrLogAMissingNode)
{
    addFile("test_ui", R"(
        Part = { id = "part", class = "UISceneNode", scene = "@parent/glow", scale = { 2, 3 } }
        Missing = { id = "missing", class = "UISceneNode", scene = "@parent/nothing" }
    )");
    // SetUp() has already started the UI once; it is started again now that the description file
    // is in place.
    startUI();
    bool glowGone = false;
    auto* scene = new AE::ISceneNode();
    scene->setName("panel");
    auto* glow = new WatchedNode(&glowGone, "glow");
    glow->setParent(scene, true);
    auto* outer = new UISceneNode("outer", nullptr, scene, true);
    // The holder has no scene node of its own, so resolving "@parent" has to climb past the direct
    // parent to reach the outer widget's scene.
    auto* holder = new UIWidget("holder", outer);
    outer->addChild(holder, 0);
    mUI->addWidget(outer);

    auto* part = dynamic_cast<UISceneNode*>(mUI->loadUI("test_ui", "Part", holder, "default"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getSceneNode(), glow) << "found through a plain widget in between";
    EXPECT_FALSE(part->ownsSceneNode());
    EXPECT_EQ(glow->getScaleX(), 2.0f);
    EXPECT_EQ(glow->getScaleY(), 3.0f);
    // Deleting the widget must leave the glow node alone: it is a child of the panel scene, which
    // the outer widget owns.
    holder->deleteChild(part);
    EXPECT_FALSE(glowGone) << "a borrowed node stays with its scene";

    // A failed lookup still yields a widget, just without a node. Code using it must cope with
    // null, as hitTest() does here by reporting no hit.
    auto* missing = dynamic_cast<UISceneNode*>(mUI->loadUI("test_ui", "Missing", holder, "default"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getSceneNode(), nullptr);
    EXPECT_FALSE(missing->hitTest(Vector2<float>(0, 0)));
    EXPECT_TRUE(mLogCapture.contains("ERROR: Can't load scene node from @parent/nothing!"));
}

} // namespace
} // namespace VX::test
