// Scene drawing order by depth, ranged drawing, camera views with parallax, sizes and bounds.
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "scene_fixture.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

// A node kind that notes its name and the render view's offset when it is drawn.
class NotingNode : public ISceneNode {
public:
    // The node keeps references to the caller's lists, so these must outlive it. A null viewX
    // switches off the noting of views.
    NotingNode(const std::string& name, std::vector<std::string>& drawn, std::vector<float>* viewX = nullptr)
        : mDrawn(drawn), mViewX(viewX)
    {
        setName(name);
    }
    void draw() override
    {
        // The view has to be applied before it is read below, or the noted offset would belong to
        // whatever was drawn before this node.
        applyCameraView();
        mDrawn.push_back(getName());
        if (mViewX)
            mViewX->push_back(VX::RenderSystem::getSingleton()->mView.x);
    }

private:
    std::vector<std::string>& mDrawn;
    std::vector<float>* mViewX;
};

class SceneDrawing : public ::testing::Test {
protected:
    // Without a parent the node goes under the root. The tree takes ownership, so the returned
    // pointer must not be deleted while the node is still attached.
    NotingNode* add(const std::string& name, float z, ISceneNode* parent = nullptr)
    {
        auto* node = new NotingNode(name, drawn, &viewX);
        node->setPosZ(z);
        (parent ? parent : root.get())->addChild(node, true);
        return node;
    }

    test::SceneFiles env;
    std::vector<std::string> drawn;
    std::vector<float> viewX;
    // Declared last and so destroyed first: its nodes refer to the lists above and need the
    // services of env while they go.
    std::unique_ptr<ISceneNode> root{new NotingNode("root", drawn, &viewX)};
};

TEST_F(SceneDrawing, LargerDepthsDrawFirst)
{
    add("front", -5.0f);
    add("back", 5.0f);
    add("middle", 0.0f);
    // At depth 1 the root falls between its own children, 5 before it and 0 and -5 after it. A
    // parent thus has no fixed place before or after its subtree.
    root->setPosZ(1.0f);
    drawScene(root.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "middle", "front"}));
}

TEST_F(SceneDrawing, EqualDepthsDrawInReverseCollectionOrderAtAnySize)
{
    ISceneNode* child = add("child", 0.0f);
    drawScene(root.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"child", "root"}));

    // Past the size where an unstable sort stops behaving like an insertion sort.
    root->removeChild(child, true);
    // Removing a child hands it back to the caller, who has to delete it.
    delete child;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        add("n" + std::to_string(i), 0.0f);
    // The nodes are collected as root, n0 to n39 and drawn backwards, from n39 down to n0 with the
    // root at the end.
    for (int i = 39; i >= 0; --i)
        expected.push_back("n" + std::to_string(i));
    expected.push_back("root");
    drawn.clear();
    drawScene(root.get());
    EXPECT_EQ(drawn, expected);
}

TEST_F(SceneDrawing, ARangeDrawsOnlyItsDepths)
{
    root->setPosZ(-1.0f);
    add("zero", 0.0f);
    add("five", 5.0f);
    add("ten", 10.0f);
    // The range includes its lower bound and excludes its upper one: depth 0 is drawn, 10 is not,
    // and the root at -1 is left out without hiding its children.
    drawSceneRange(root.get(), 0.0f, 10.0f);
    EXPECT_EQ(drawn, (std::vector<std::string>{"five", "zero"}));
}

struct ParallaxCase {
    bool parallax;
    float coef;
    float z;
    float expectedX;
};

class CameraParallax : public SceneDrawing, public ::testing::WithParamInterface<ParallaxCase> {};

// The camera stands at x = -120, so the undivided view offset is 120. Each case gives the offset
// expected while a node at depth z is drawn.
TEST_P(CameraParallax, TheCameraOffsetIsDividedByDepthTimesCoefficient)
{
    const ParallaxCase c = GetParam();
    auto* camera = new MovieCamera();
    root->addChild(camera, true);
    camera->setPosition({-120.0f, 0.0f});
    camera->setParallaxEnabled(c.parallax);
    camera->setParallaxCoef(c.coef);
    root->update(0.0f);
    root->setActiveCamera(camera);
    add("node", c.z);
    VX::RenderView before;
    // Values unlike the defaults, so that the checks at the end can tell whether drawScene put the
    // previous view back.
    before.x = 7.0f;
    before.scaleX = 2.0f;
    env.render->render->setView(before);
    drawScene(root.get());
    ASSERT_EQ(drawn.size(), 2u);
    // The root at depth 0 is noted as well, and its place depends on z: a node at 2 is drawn
    // before it, one at -4 after it. Both lists are filled together, so the index found by name
    // fits the views too.
    EXPECT_FLOAT_EQ(viewX[drawn[0] == "node" ? 0 : 1], c.expectedX);
    const VX::RenderView& after = env.render->render->mView;
    EXPECT_EQ(after.x, 7.0f);
    EXPECT_EQ(after.scaleX, 2.0f);
}

// Depth 2 gives 120 / 2 = 60, and depth 3 with coefficient 2 gives 120 / 6 = 20. Depth 0.5 stays
// at 120 instead of growing to 240, depth -4 counts as 4 and gives 30, and with parallax off the
// depth has no effect.
INSTANTIATE_TEST_SUITE_P(SceneDrawing, CameraParallax,
                         ::testing::Values(ParallaxCase{true, 1.0f, 2.0f, 60.0f}, ParallaxCase{true, 1.0f, 0.5f, 120.0f},
                                           ParallaxCase{false, 1.0f, 2.0f, 120.0f},
                                           ParallaxCase{true, 2.0f, 3.0f, 20.0f},
                                           ParallaxCase{true, 1.0f, -4.0f, 30.0f}));

TEST(SceneBounds, SizesAndTheBoxFromTheWorldOrigin)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    ISceneNode* child = test::makeNode("child", root.get());
    child->setPosition({10.0f, 20.0f});
    root->update(0.0f);
    EXPECT_EQ(root->getSize(), VX::Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(child->getSize(), VX::Vector2<float>(64.0f, 64.0f));
    // The box reaches from the world origin to the child's far corner: 10 + 64 = 74 and 20 + 64 =
    // 84. The root's own size stays zero, which is why the point over the child does not hit the
    // root below.
    EXPECT_EQ(root->getBoundingSize(), VX::Vector2<float>(74.0f, 84.0f));
    EXPECT_FALSE(root->hitTest(10.0f, 20.0f));
}

TEST(SceneCameras, SwitchingCamerasOffOnALeafSwitchesOffTheTree)
{
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    ISceneNode* leaf = test::makeNode("leaf", test::makeNode("middle", root.get()));
    EXPECT_TRUE(leaf->getCamerasEnabled());
    // The leaf sits two levels down, and the change is read back from the root, so the setting
    // counts for the whole tree and not for the node it was called on.
    leaf->setCamerasEnabled(false);
    EXPECT_FALSE(root->getCamerasEnabled());
    EXPECT_FALSE(leaf->getCamerasEnabled());
}

} // namespace
} // namespace AE
