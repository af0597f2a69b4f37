// Centred texts drawn larger than 1 in the shipped scenes. The text area grows from its left edge
// with the scale, so a node placed for scale 1 drifts right by the growth; every such text must
// still sit over the middle of what it titles: the panel sprite under it, else the point its node
// is placed at (an area reaching left of its parent), else the screen. Pages shown inside another
// scene's window (level hints, the hint window's pages) are checked attached where the game puts
// them.
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/file_system.h"
#include "shipped_scenes.h"
#include "support/shipped_game.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kScreenWidth = 1280.0f;

struct Host
{
    const char* scene;
    const char* attachPath;
};

// Where the game attaches pages: the small help window takes the level's hint, the hint window's
// page nodes take its help pages.
constexpr Host kSmallHelpWindow = {"help_wnd_small_scene_xml", "/root_group/help_scene_attach_node"};
constexpr Host kHintWindowPage = {"hint_window_scene_xml", "/root/page2"};
constexpr const char* kHintWindowPages[] = {"help_fire_xml", "help_combo_xml", "help_bonus_xml"};

bool isScaledCentredText(const AE::ISceneNode& node)
{
    const auto* text = dynamic_cast<const AE::TextSceneNode*>(&node);
    if (!text || text->getHAlign() != 1 || std::fabs(text->getScaleX() - 1.0f) < 1e-3f)
        return false;
    // Scaled about its own middle, a text stays centred on the point it is placed at.
    return std::fabs(text->getPivot().x - text->getSize().x / 2) > 0.5f;
}

// The middle of the text's scaled area on the screen.
VX::Vector2<float> middleOf(const AE::ISceneNode& text)
{
    const VX::Vector2<float> size = text.getSize();
    return text.getWorldMatrix().transformPoint({size.x / 2, size.y / 2});
}

// What the text titles, as the x of its middle on the screen; `what` names it for the failure.
float titledMiddle(const AE::ISceneNode& text, std::string* what)
{
    const VX::Vector2<float> at = middleOf(text);
    for (const AE::ISceneNode* node = &text; node->getParent(); node = node->getParent()) {
        const AE::ISceneNode* parent = node->getParent();
        std::vector<AE::ISceneNode*> around = parent->getChildren();
        around.push_back(const_cast<AE::ISceneNode*>(parent));
        const AE::ISceneNode* panel = nullptr;
        float widest = 0.0f;
        for (AE::ISceneNode* candidate : around) {
            if (candidate == node || candidate->getType() != AE::ISceneNode::kSprite || !candidate->isEnabled())
                continue;
            const VX::Matrix3& m = candidate->getWorldMatrix();
            const float width = candidate->getSize().x * std::hypot(m.m00, m.m01);
            if (width > widest && candidate->hitTest(at.x, at.y)) {
                panel = candidate;
                widest = width;
            }
        }
        if (panel) {
            *what = "its panel " + panel->getName();
            const VX::Vector2<float> size = panel->getSize();
            return panel->getWorldMatrix().transformPoint({size.x / 2, size.y / 2}).x;
        }
    }
    if (text.getPosition().x < 0.0f && text.getParent()) {
        *what = "the point " + text.getParent()->getName() + " is placed at";
        return text.getParent()->getWorldMatrix().transformPoint({0.0f, 0.0f}).x;
    }
    *what = "the screen";
    return kScreenWidth / 2;
}

void expectCentred(AE::ISceneNode& root, const std::string& scene, int* checked)
{
    std::vector<AE::ISceneNode*> nodes;
    root.collectNodes(nodes);
    for (AE::ISceneNode* node : nodes) {
        if (!isScaledCentredText(*node))
            continue;
        std::string what;
        const float expected = titledMiddle(*node, &what);
        // A pixel of rounding is not seen; a node placed for scale 1 is off by tens.
        EXPECT_NEAR(middleOf(*node).x, expected, 1.5f)
            << scene << ": text " << node->getName() << " at scale " << node->getScaleX() << " over " << what;
        ++*checked;
    }
}

std::unique_ptr<AE::ISceneNode> loadUpdated(const std::string& name)
{
    std::unique_ptr<AE::ISceneNode> scene(AE::loadScene(name.c_str()));
    if (scene)
        scene->update(0.0f);
    return scene;
}

using WindowTitles = game_test::ShippedGameTest;

TEST_F(WindowTitles, EveryScaledCentredTextSitsOverTheMiddleOfWhatItTitles)
{
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    ASSERT_NE(files, nullptr);
    int checked = 0;

    std::set<std::string> pagePaths;
    std::vector<std::pair<std::string, Host>> pages;
    for (const std::string& hint : game_test::levelHintScenes())
        pages.emplace_back(hint, kSmallHelpWindow);
    for (const char* page : kHintWindowPages)
        pages.emplace_back(page, kHintWindowPage);
    ASSERT_GT(pages.size(), std::size(kHintWindowPages));
    for (const auto& [page, host] : pages) {
        SCOPED_TRACE(page);
        pagePaths.insert(files->getFilePath("default", page));
        std::unique_ptr<AE::ISceneNode> window(AE::loadScene(host.scene));
        ASSERT_NE(window, nullptr) << host.scene;
        AE::ISceneNode* attach = window->findByPath(host.attachPath);
        ASSERT_NE(attach, nullptr) << host.attachPath;
        AE::ISceneNode* content = AE::loadScene(page.c_str());
        ASSERT_NE(content, nullptr);
        attach->addChild(content, true);
        window->update(0.0f);
        expectCentred(*content, page + " in " + host.scene, &checked);
    }

    // Every other scene the content ships.
    int scenes = 0;
    for (const auto& [path, document] : game_test::shippedSceneFiles()) {
        if (pagePaths.count(path))
            continue;
        files->mapFile("default", "window_titles_scene", path);
        std::unique_ptr<AE::ISceneNode> scene = loadUpdated("window_titles_scene");
        ASSERT_NE(scene, nullptr) << path;
        expectCentred(*scene, path, &checked);
        ++scenes;
    }
    EXPECT_GT(scenes, 20);
    // The windows' titles at least.
    EXPECT_GE(checked, 6);
}

// A key frame leaving out a text's alignment or area sets them to 0 when it applies: a centred
// title that is animated would be drawn from its left edge in a 64-unit box.
TEST(WindowTitlesFrames, EveryKeyFrameOfAnAlignedTextKeepsItsAlignmentAndArea)
{
    if (!game_test::shippedMediaBuilt())
        GTEST_SKIP() << "the content is not built";
    int texts = 0;
    for (const auto& [path, document] : game_test::shippedSceneFiles()) {
        for (const pugi::xpath_node& found : document.select_nodes("//Object[@type='Text']")) {
            const pugi::xml_node text = found.node();
            const pugi::xml_node parameters = text.child("Parameters");
            for (const pugi::xml_node frame : text.child("frames").children("frame")) {
                const pugi::xml_node keys = frame.child("Attributes");
                for (const char* value : {"HAlign", "VAlign", "TextAreaX", "TextAreaY"})
                    EXPECT_STREQ(keys.attribute(value).as_string("0"), parameters.attribute(value).as_string("0"))
                        << path << ": text " << text.attribute("name").value() << ", " << value << " at frame "
                        << frame.attribute("StartFrame").value();
            }
            ++texts;
        }
    }
    EXPECT_GT(texts, 50);
}

} // namespace
