// The scene XML loader: lenient values, node kinds, key frames, children, markers and roots.
#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "scene_fixture.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace AE {
namespace {

// Scale, colour and Enable attributes for objects that should show: a scale or colour that is left
// out is read as zero, not as one.
const char kVisible[] = "scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"";

// Every test writes its scene as text and loads it through the listed resource name, the same way
// for good and broken input.
class SceneLoading : public ::testing::Test {
protected:
    // Each call overwrites the same file and name, so a second load in one test replaces the text
    // of the first; a tree loaded earlier is separate and stays valid. A scene that cannot be
    // loaded comes back as an empty pointer.
    std::unique_ptr<ISceneNode> load(const std::string& xml)
    {
        env.add("test_xml", "scenes/test.xml", xml);
        return std::unique_ptr<ISceneNode>(loadScene("test_xml"));
    }
    // The inner text becomes the element's content, while extra is placed in the opening tag and
    // must therefore consist of attributes, such as filename and tablename for a sprite.
    static std::string object(const std::string& type, const std::string& name, const std::string& inner,
                              const std::string& extra = "")
    {
        return "<Object type=\"" + type + "\" name=\"" + name + "\" " + extra + ">" + inner + "</Object>";
    }

    test::SceneFiles env;
    test::ScopedSceneFormat format{1};
};

TEST_F(SceneLoading, AnObjectWithoutParametersIsADisabledInvisibleNode)
{
    auto root = load("<Scene>" + object("Group", "bare", "") + "</Scene>");
    ASSERT_TRUE(root);
    // The root is made by the loader and not read from the XML. It is named "default" and
    // remembers the resource name it was loaded from.
    EXPECT_EQ(root->getName(), "default");
    EXPECT_EQ(root->getFileName(), "test_xml");
    ASSERT_EQ(root->getChildren().size(), 1u);
    const ISceneNode* bare = root->getChildren()[0];
    EXPECT_EQ(bare->getType(), ISceneNode::kPlain);
    // Leaving Parameters out gives zeros everywhere, not the defaults of a freshly made node: not
    // enabled, scale 0 and a fully transparent black.
    EXPECT_FALSE(bare->isEnabled());
    EXPECT_EQ(bare->getPosition(), VX::Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(bare->getScaleX(), 0.0f);
    EXPECT_EQ(bare->getScaleY(), 0.0f);
    EXPECT_EQ(bare->getColor(), VX::Color(0u));
}

TEST_F(SceneLoading, ParametersAreReadLenientlyAndInTheCLocale)
{
    auto root = load("<Scene>" +
                     object("Group", "n",
                            "<Parameters X=\"  12.5px\" Y=\"-3\" Z=\"2\" angle=\"30\" scaleX=\"1.5\" scaleY=\"2\" "
                            "R=\"1\" G=\"0.5\" B=\"0\" A=\"1\" PivotPointX=\"4\" PivotPointY=\"5\" Enable=\"yes\" "
                            "shear00=\"1\" shear01=\"0.25\" shear11=\"1\"/>") +
                     "</Scene>");
    ASSERT_TRUE(root);
    const ISceneNode* n = root->getChildren()[0];
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // 12.5px" gives 12.5.
    EXPECT_EQ(n->getPosition(), VX::Vector2<float>(12.5f, -3.0f));
    EXPECT_EQ(n->getPosZ(), 2.0f);
    EXPECT_EQ(n->getRotation(), 30.0f);
    EXPECT_EQ(n->getScaleX(), 1.5f);
    // Colour parts are cut off and not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(n->getColor(), VX::Color::fromBytes(255, 127, 0, 255));
    EXPECT_EQ(n->getPivot(), VX::Vector2<float>(4.0f, 5.0f));
    // Enable="yes" counts as true, so the value need not be a number.
    EXPECT_TRUE(n->isEnabled());
    EXPECT_EQ(n->getShear().m01, 0.25f);
    // The shear10 attribute is missing from the XML and reads as 0, while the three given parts
    // keep their values.
    EXPECT_EQ(n->getShear().m10, 0.0f);
}

TEST_F(SceneLoading, UnknownTypesAreCaseSensitiveAndLoadPlain)
{
    // The image must exist, since a sprite that cannot be made is left out of the tree and the
    // lookup of "upper" would then find nothing.
    env.addPlainTexture("white_image", 0xFFFFFFFF);
    auto root = load("<Scene>" + object("sprite", "lower", "", "filename=\"white_image\" tablename=\"default\"") +
                     object("Sprite", "upper", "", "filename=\"white_image\" tablename=\"default\"") + "</Scene>");
    ASSERT_TRUE(root);
    // The lower-case type is not an error: the object is still loaded under its name, as a plain
    // node, and its filename does not make it a sprite.
    EXPECT_EQ(root->findChild("lower")->getType(), ISceneNode::kPlain);
    EXPECT_EQ(root->findChild("upper")->getType(), ISceneNode::kSprite);
}

TEST_F(SceneLoading, FramesKeepTheirValuesTheShearOnlyWhenGivenAndTheLastOfOneNumber)
{
    // Frame 12 appears twice on purpose. The later one replaces the earlier as a whole, including
    // the shear01 that only the earlier one has. Frame 0 leaves out scaleX to show what a missing
    // value becomes.
    const std::string frames = "<frames loop=\"1\">"
                               "<frame StartFrame=\"0\"><Attributes X=\"1\" scaleY=\"1\"/></frame>"
                               "<frame StartFrame=\"12\"><Attributes X=\"5\" scaleX=\"1\" shear01=\"0.5\"/></frame>"
                               "<frame StartFrame=\"12\"><Attributes X=\"7\" scaleX=\"2\" bezierPosEnabled=\"1\" "
                               "bezierX=\"3\" bezierCoeffX=\"0.25\"/></frame></frames>";
    env.addPlainTexture("white_image", 0xFFFFFFFF);
    auto root = load("<Scene>" + object("Group", "plain", "<Parameters " + std::string(kVisible) + "/>" + frames) +
                     object("Sprite", "sprite", "<Parameters " + std::string(kVisible) + "/>" + frames,
                            "filename=\"white_image\" tablename=\"default\"") +
                     "</Scene>");
    ASSERT_TRUE(root);
    // Both kinds get the same frames and must give the same keys, although they differ in when
    // they read a frame's shear.
    for (const char* name : {"plain", "sprite"}) {
        SCOPED_TRACE(name);
        ISceneNode* node = root->findChild(name);
        ASSERT_NE(node, nullptr);
        SceneNodeAnimation& a = node->getAnimation();
        // Three frame elements leave two keys. The second argument of the lookups below is the
        // index of a key and not a frame number, so index 1 means frame 12.
        EXPECT_EQ(node->getKeyFrameNumbers(), (std::vector<std::uint32_t>{0, 12}));
        EXPECT_TRUE(node->isLooped());
        EXPECT_TRUE(a.mLoop);
        // Frame 0 has no scaleX, and its key becomes 0 rather than 1 or the value from Parameters.
        EXPECT_EQ(a.getKeyValue<float>("scaleX", 0), 0.0f);
        EXPECT_EQ(a.getKeyValue<float>("posX", 1), 7.0f);
        EXPECT_EQ(a.getKeyValue<float>("scaleX", 1), 2.0f);
        // The XML has one bezierPosEnabled switch for the position, so it turns the curve on for
        // posY too, although just the x values are given.
        EXPECT_TRUE(a.getKeyBezierEnabled<float>("posY", 1));
        EXPECT_EQ(a.getKeyBezier<float>("posX", 1), 3.0f);
        EXPECT_EQ(a.getKeyBezierCoeff<float>("posX", 1), 0.25f);
        // The sprite reads frame shears only when its Parameters carry one; the plain node per frame.
        for (int k = 0; k < 2; ++k) {
            // With no shear in the surviving frames both nodes hold the identity, 1 and 0. The 0.5
            // of the replaced frame must not show up here.
            EXPECT_EQ(a.getKeyValue<float>("shear00", k), 1.0f);
            EXPECT_EQ(a.getKeyValue<float>("shear01", k), 0.0f);
        }
    }
}

TEST_F(SceneLoading, APlainFramesShearIsReadWhenTheFrameHasOne)
{
    auto root = load("<Scene>" +
                     object("Group", "n",
                            "<frames><frame StartFrame=\"0\"><Attributes shear00=\"2\" shear11=\"1\"/></frame></frames>") +
                     "</Scene>");
    ASSERT_TRUE(root);
    SceneNodeAnimation& a = root->getChildren()[0]->getAnimation();
    EXPECT_EQ(a.getKeyValue<float>("shear00", 0), 2.0f);
    // Once a frame gives any shear, the parts it leaves out are read as 0; here shear00 is the
    // given 2 and shear01 is missing.
    EXPECT_EQ(a.getKeyValue<float>("shear01", 0), 0.0f);
}

TEST_F(SceneLoading, ChildsLoadEveryElementAfterTheFirstObject)
{
    // The first Note comes before any Object and is passed over. From the first Object on, the tag
    // no longer matters, so Other is loaded as a node with its own Childs. Directly under Scene
    // this does not hold: the Note after the object is skipped.
    auto root = load("<Scene>" +
                     object("Group", "parent",
                            "<Childs><Note/><Object name=\"a\"/><Other name=\"b\"><Childs><Object name=\"c\"/>"
                            "</Childs></Other><Object name=\"d\"/></Childs>") +
                     "<Note name=\"skipped\"/></Scene>");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getChildren().size(), 1u);
    const ISceneNode* parent = root->getChildren()[0];
    std::vector<std::string> names;
    for (const ISceneNode* child : parent->getChildren())
        names.push_back(child->getName());
    // These are the direct children alone. Node c lies under b and is found by the search through
    // the whole tree below.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_NE(findNode(root.get(), "c"), nullptr);
}

TEST_F(SceneLoading, MarkerEntriesFindTheirNodesByPathBeforeName)
{
    // The first entry gives a path to "icon" and the name "button", so it shows which of the two
    // wins. The third names a node that does not exist, and the second marker has no playList at
    // all.
    auto nested = load("<Scene>" +
                       object("Group", "window",
                              "<Childs>" + object("Group", "button", "") + object("Group", "icon", "") + "</Childs>") +
                       "<markers><m><name>show</name><playList>"
                       "<e path=\"/window/icon\" name=\"button\" from=\"0\" to=\"12\" looped=\"1\"/>"
                       "<e name=\"button\" from=\"24\" to=\"0\" recursive=\"true\"/>"
                       "<e name=\"missing\" from=\"0\" to=\"1\"/>"
                       "</playList></m><m><name>empty</name></m></markers></Scene>");
    ASSERT_TRUE(nested);
    Marker* show = nested->findMarker("show");
    ASSERT_NE(show, nullptr);
    // An entry whose node is not found is dropped by itself; the marker and its other entries
    // stay.
    ASSERT_EQ(show->getEntries().size(), 2u);
    EXPECT_EQ(show->getEntries()[0].node->getName(), "icon");
    EXPECT_TRUE(show->getEntries()[0].looped);
    EXPECT_EQ(show->getEntries()[1].node->getName(), "button");
    // A from above its to is kept as written, 24 to 0, and not put in order.
    EXPECT_EQ(show->getEntries()[1].from, 24);
    EXPECT_TRUE(show->getEntries()[1].recursive);
    ASSERT_NE(nested->findMarker("empty"), nullptr);
    EXPECT_TRUE(nested->findMarker("empty")->getEntries().empty());
}

TEST_F(SceneLoading, AnObjectsMarkersReachOnlyItsSubtree)
{
    // The outside object comes first in the file and so exists when the owner's markers are read.
    // That its entry is missing is therefore due to the limit to the subtree and not to the order
    // of loading.
    auto root = load("<Scene>" + object("Group", "outside", "") +
                     object("Group", "owner",
                            "<Childs>" + object("Group", "inside", "") + "</Childs><markers><m><name>mine</name>"
                            "<playList><e name=\"inside\" to=\"5\"/><e name=\"outside\" to=\"5\"/></playList></m>"
                            "</markers>") +
                     "</Scene>");
    ASSERT_TRUE(root);
    Marker* mine = root->findChild("owner")->findMarker("mine");
    ASSERT_NE(mine, nullptr);
    // Of the two entries the one for "inside" remains, as the node outside the owner is treated
    // like a missing one.
    ASSERT_EQ(mine->getEntries().size(), 1u);
    EXPECT_EQ(mine->getEntries()[0].node->getName(), "inside");
}

TEST_F(SceneLoading, AnEmptySceneIsARegisteredRootAndBrokenFilesAreNone)
{
    auto root = load("<Scene/>");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->getChildren().empty());
    const auto roots = SceneLoader::loadedRoots();
    // The loader enters the root in its list of loaded roots by itself, even when the scene has no
    // objects.
    EXPECT_NE(std::find(roots.begin(), roots.end(), root.get()), roots.end());

    // A well-formed file without a Scene element is not a failure: it gives an empty root, while
    // text that does not parse gives none.
    auto noScene = load("<Other/>");
    ASSERT_TRUE(noScene);
    EXPECT_TRUE(noScene->getChildren().empty());

    // Neither failure is logged by the loader.
    const std::size_t logged = env.log.lines().size();
    // The Object element is never closed, so the XML itself cannot be parsed.
    EXPECT_FALSE(load("<Scene><Object></Scene>"));
    EXPECT_EQ(loadScene("missing_xml"), nullptr);
    // Only listed resources: a path on the disk is not a scene name.
    EXPECT_EQ(loadScene((env.root() / "scenes/test.xml").c_str()), nullptr);
    EXPECT_EQ(env.log.lines().size(), logged);
}

TEST_F(SceneLoading, ASpriteThatCannotBeMadeSkipsItsSubtreeAndMarkers)
{
    // The image does not exist. The object after the broken one shows that loading goes on with
    // the next sibling.
    auto root = load("<Scene>" +
                     object("Sprite", "broken",
                            "<Childs>" + object("Group", "child", "") + "</Childs>"
                            "<markers><m><name>m</name></m></markers>",
                            "filename=\"no_image\" tablename=\"default\"") +
                     object("Group", "after", "") + "</Scene>");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(root->getChildren()[0]->getName(), "after");
    // The search covers the whole tree, so the child was not moved up to the root when its parent
    // was dropped.
    EXPECT_EQ(findNode(root.get(), "child"), nullptr);
    EXPECT_TRUE(env.log.contains("Failed to create sprite from no_image"));
}

TEST_F(SceneLoading, CamerasTakeTheirActivationFramesAmongTheirKeyFrames)
{
    auto root = load("<Scene>" +
                     object("MovieCamera", "cam",
                            "<Parameters X=\"5\" scaleX=\"1\" scaleY=\"1\" PivotPoint.y=\"3\" Enable=\"1\" "
                            "parallaxEnable=\"1\" parallaxCoef=\"2\"/><frames>"
                            "<frame StartFrame=\"0\"><Attributes X=\"-10\" scaleX=\"1\" scaleY=\"1\" Z=\"9\"/></frame>"
                            "<frame StartFrame=\"10\"><Attributes X=\"-20\" scaleX=\"1\" scaleY=\"1\"/></frame>"
                            "</frames><Activationframes><Attribute startFrame=\"10\"/><Attribute startFrame=\"7\"/>"
                            "<Attribute startFrame=\"0\"/></Activationframes>") +
                     "</Scene>");
    ASSERT_TRUE(root);
    auto* camera = dynamic_cast<MovieCamera*>(root->getChildren()[0]);
    ASSERT_NE(camera, nullptr);
    // Activation frames are kept only where the camera has a key frame. Of 10, 7 and 0 the 7 is
    // dropped, and the rest come out in ascending order rather than in that of the file.
    EXPECT_EQ(camera->getActivationFrames(), (std::vector<std::int32_t>{0, 10}));
    EXPECT_TRUE(camera->isParallaxEnabled());
    EXPECT_EQ(camera->getParallaxCoef(), 2.0f);
    // The view offset is the negated camera position. It is 10, from X="-10" of the first key, and
    // not -5 from the Parameters, so the key at time 0 has already been applied after loading.
    EXPECT_EQ(camera->getViewOffset().x, 10.0f);

    // Without key frames the Parameters stay: a camera's pivot y is "PivotPoint.y".
    auto still = load("<Scene>" +
                      object("MovieCamera", "cam", "<Parameters PivotPointY=\"7\" PivotPoint.y=\"3\" Enable=\"1\"/>") +
                      "</Scene>");
    ASSERT_TRUE(still);
    // Both spellings are given with different values to show which is read: PivotPointY="7" has no
    // effect on a camera.
    EXPECT_EQ(still->getChildren()[0]->getPivot().y, 3.0f);
}

} // namespace
} // namespace AE
