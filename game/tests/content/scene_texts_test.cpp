// Every text a shipped scene shows, laid out in the shipped font as the text node lays it out,
// stays inside the node's text area: a longer story in the book or a wider caption would otherwise
// run over its page or panel. Across, every text; down, the texts that take more than one line (a
// single line is placed by its area's middle or top, and the glyph cells are taller than the
// letters). A localized text's key must be defined, or the node shows "!ERROR!".
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/file_system.h"
#include "text/text_manager.h"
#include "text/ui_font.h"

#include "shipped_scenes.h"
#include "support/shipped_game.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Glyph corners are snapped to whole pixels.
constexpr float kSnap = 1.0f;

void expectTextsInsideTheirAreas(AE::ISceneNode& root, const std::string& scene, int* checked)
{
    std::vector<AE::ISceneNode*> nodes;
    root.collectNodes(nodes);
    for (AE::ISceneNode* node : nodes) {
        const auto* text = dynamic_cast<const AE::TextSceneNode*>(node);
        if (!text || !text->getFont() || text->getText().empty())
            continue;
        const std::string key = VX::toNarrow(text->getText());
        const std::string where = scene + ": text " + text->getName() + " (" + key + ")";
        if (text->getLocaleEnable() && !VX::TextManager::getSingleton()->hasText(key)) {
            ADD_FAILURE() << where << " names no defined text";
            continue;
        }
        const VX::WString shown = text->getLocaleEnable() ? VX::localizedText(key) : text->getText();
        const VX::Vector2<float> area = text->getSize();
        const VX::Rect box = text->getFont()->measureText({0.0f, 0.0f}, shown, text->getWordWrap(), text->getHAlign(),
                                                          text->getVAlign(), text->getXCoeff(), text->getYCoeff(),
                                                          area.x, area.y);
        EXPECT_TRUE(box.left >= -kSnap && box.right <= area.x + kSnap)
            << where << " spans x " << box.left << ".." << box.right << " in an area " << area.x << " wide";
        std::array<VX::UIFont::Line, VX::UIFont::kMaxLines> lines;
        const bool severalLines =
            text->getFont()->layoutLines(shown, text->getWordWrap(), area.x, text->getXCoeff(), lines) > 1;
        EXPECT_TRUE(!severalLines || (box.top >= -kSnap && box.bottom <= area.y + kSnap))
            << where << " spans y " << box.top << ".." << box.bottom << " in an area " << area.y << " high";
        ++*checked;
    }
}

using SceneTexts = game_test::ShippedGameTest;

TEST_F(SceneTexts, EveryShippedTextFitsItsAreaInTheShippedFont)
{
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    ASSERT_NE(files, nullptr);
    int scenes = 0, checked = 0;
    for (const auto& [path, document] : game_test::shippedSceneFiles()) {
        files->mapFile("default", "scene_texts_scene", path);
        std::unique_ptr<AE::ISceneNode> scene(AE::loadScene("scene_texts_scene"));
        ASSERT_NE(scene, nullptr) << path;
        scene->update(0.0f);
        expectTextsInsideTheirAreas(*scene, path, &checked);
        ++scenes;
    }
    EXPECT_GT(scenes, 20);
    // The book's notes alone hold two texts per quest level.
    EXPECT_GT(checked, 100);
}

} // namespace
