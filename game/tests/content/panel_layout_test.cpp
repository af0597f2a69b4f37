// The panels a mode shows beside its field stand apart: every panel that may show at the same time
// as another (the scores panel and a goal level's move, time and chip displays, which one level may
// all show; the scores panel and the relax mode's growth panel; the quest's chip display and its
// item slot), the combo indicator (its medallion, the bar the comets fill and its plaque) and the
// Help and Menu buttons under them, keeps a gap to the others and stays inside the screen's margin.
// So does every goal display of every shipped level, beside the indicator, the scores panel, the
// buttons and the level's other displays. The relax mode's wonder tree has its own test beside the
// tree.
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "support/button_plates.h"
#include "core/file_system.h"
#include "game/game_modes/puzzle/puzzle_gamefield_extension.h"
#include "support/shipped_game.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr float kGap = 10.0f;
constexpr float kMargin = 20.0f;

struct Box
{
    std::string scene;
    float left = 0, top = 0, right = 0, bottom = 0;
};

class PanelLayout : public game_test::ShippedGameTest
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        mOldFormat = AE::sceneFormatVersion;
        AE::sceneFormatVersion = 1; // the game's scenes
    }
    void TearDown() override
    {
        AE::sceneFormatVersion = mOldFormat;
        ShippedGameTest::TearDown();
    }

    // Where the scene draws its node `name` (its panel), on the 1280 x 960 screen.
    Box panelOf(const char* scene, const char* name = "panel")
    {
        Box box{scene};
        std::unique_ptr<AE::ISceneNode> root(AE::loadScene(scene));
        EXPECT_NE(root, nullptr) << scene;
        if (!root)
            return box;
        root->update(0.0f);
        AE::ISceneNode* panel = AE::findNode(root.get(), name);
        EXPECT_NE(panel, nullptr) << scene << " has no " << name;
        if (!panel)
            return box;
        const VX::Vector2<float> a = panel->getWorldMatrix().transformPoint({0.0f, 0.0f});
        const VX::Vector2<float> b = panel->getWorldMatrix().transformPoint(panel->getSize());
        box.left = std::min(a.x, b.x);
        box.top = std::min(a.y, b.y);
        box.right = std::max(a.x, b.x);
        box.bottom = std::max(a.y, b.y);
        return box;
    }
    // Where the scene draws its node `name` (its plate): its node "panel" when it has one, else the
    // union of the sprites it draws; moved by `offset`.
    Box plateOf(AE::ISceneNode* root, const std::string& where, const char* name, VX::Vector2<float> offset = {})
    {
        Box box{where};
        root->update(0.0f);
        AE::ISceneNode* node = AE::findNode(root, name);
        EXPECT_NE(node, nullptr) << where << " has no " << name;
        if (!node)
            return box;
        if (AE::ISceneNode* panel = AE::findNode(node, "panel"))
            node = panel;
        std::vector<AE::ISceneNode*> nodes;
        node->collectNodes(nodes);
        bool any = false;
        for (AE::ISceneNode* each : nodes) {
            if (!each->getChildren().empty() || each->getSize().x <= 0.0f || each->getSize().y <= 0.0f)
                continue;
            const VX::Vector2<float> a = each->getWorldMatrix().transformPoint({0.0f, 0.0f}) + offset;
            const VX::Vector2<float> b = each->getWorldMatrix().transformPoint(each->getSize()) + offset;
            const Box part{where, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            box = any ? Box{where, std::min(box.left, part.left), std::min(box.top, part.top),
                            std::max(box.right, part.right), std::max(box.bottom, part.bottom)}
                      : part;
            any = true;
        }
        EXPECT_TRUE(any) << where << " draws nothing";
        return box;
    }
    // The combo indicator left of the field, one widget: its medallion, the bar the comets fill and
    // its plaque.
    Box comboIndicator()
    {
        Box box{"combo_mode_indicator_xml", 1e9f, 1e9f, -1e9f, -1e9f};
        std::unique_ptr<AE::ISceneNode> root(AE::loadScene("combo_mode_indicator_xml"));
        EXPECT_NE(root, nullptr);
        if (!root)
            return box;
        for (const char* part : {"medallion", "bar_back", "s_zaplata_combo_mode_indicator_psd"}) {
            const Box each = plateOf(root.get(), std::string("combo_mode_indicator_xml:") + part, part);
            box = {box.scene, std::min(box.left, each.left), std::min(box.top, each.top),
                   std::max(box.right, each.right), std::max(box.bottom, each.bottom)};
        }
        return box;
    }
    // Every display the level's elements put beside the field: a scene it names that holds a
    // "panel" (moved by "ProgressiveScenePosx"/"Posy" where the element names it as its
    // "ProgressiveScene", by "<parameter>OffX"/"OffY" where it names it otherwise), and a node of
    // the mode's background it names ("@back/<path>").
    std::vector<Box> goalDisplaysOf(const std::filesystem::path& file, const std::string& back)
    {
        std::vector<Box> boxes;
        pugi::xml_document level;
        EXPECT_TRUE(level.load_file(file.c_str())) << file;
        for (const pugi::xpath_node& found : level.select_nodes("//GameElement")) {
            const pugi::xml_node element = found.node();
            const auto offsetOf = [&](const char* key) {
                return element.find_child_by_attribute("Parameter", "name", key).child("Value").attribute("v").as_float();
            };
            for (pugi::xml_node parameter : element.children("Parameter")) {
                const std::string value = parameter.child("Value").attribute("v").value();
                const std::string where = file.filename().string() + " " + value;
                if (value.rfind("@back/", 0) == 0) {
                    EXPECT_FALSE(back.empty()) << where << ": a background display outside the quest";
                    std::unique_ptr<AE::ISceneNode> scene(back.empty() ? nullptr : AE::loadScene(back.c_str()));
                    if (scene)
                        boxes.push_back(plateOf(scene.get(), where, value.substr(6).c_str()));
                    continue;
                }
                // A training dialog is a window over the screen, not a display beside the field.
                if (std::string(parameter.attribute("name").value()) == "HintDialogScene")
                    continue;
                const std::string path = VX::FileSystem::getSingleton()->getFilePath("default", value);
                pugi::xml_document scene;
                if (path.empty() || !scene.load_file((game_test::kShippedMedia + path.substr(1)).c_str()) ||
                    std::string(scene.document_element().name()) != "Scene" ||
                    !scene.select_node("//Object[@name='panel']"))
                    continue;
                // The element moves its display by "ProgressiveScenePosx"/"Posy", another scene by
                // "<name>OffX"/"OffY" (the flurn bank's).
                const std::string name = parameter.attribute("name").value();
                const VX::Vector2<float> offset =
                    name == "ProgressiveScene"
                        ? VX::Vector2<float>{offsetOf("ProgressiveScenePosx"), offsetOf("ProgressiveScenePosy")}
                        : VX::Vector2<float>{offsetOf((name + "OffX").c_str()), offsetOf((name + "OffY").c_str())};
                std::unique_ptr<AE::ISceneNode> root(AE::loadScene(value.c_str()));
                EXPECT_NE(root, nullptr) << where;
                if (root)
                    boxes.push_back(plateOf(root.get(), where, "panel", offset));
            }
        }
        return boxes;
    }
    // The scores panel where the puzzle mode draws it: its scene moved and scaled.
    static Box inPuzzle(Box box)
    {
        constexpr float x = PuzzleGamefieldExtension::kScoresPanelX, y = PuzzleGamefieldExtension::kScoresPanelY;
        constexpr float k = PuzzleGamefieldExtension::kScoresPanelScale;
        return {box.scene + " (puzzle)", x + k * box.left, y + k * box.top, x + k * box.right, y + k * box.bottom};
    }
    // Where the in-game interface's button `table` stands.
    Box buttonOf(const char* table)
    {
        Box box{table};
        VX::UIManager* ui = VX::UIManager::getSingleton();
        VX::UIWidget* button = ui->loadUI("ingame_interface_ui", table, nullptr, "default");
        EXPECT_NE(button, nullptr) << table;
        if (!button)
            return box;
        const VX::Rect plate = game_test::screenRect(*button);
        box.left = plate.left;
        box.top = plate.top;
        box.right = plate.right;
        box.bottom = plate.bottom;
        EXPECT_EQ(ui->removeWidget(button), 0);
        return box;
    }

    std::int32_t mOldFormat = 0;
};

// Each set of boxes keeps its gaps and the screen's margin. A box named in `open` (a layout fault
// known and still open) is not failed for it but reported among the names returned.
std::set<std::string> expectApartOnTheScreen(const std::vector<std::vector<Box>>& sets,
                                             const std::set<std::string>& open = {})
{
    std::set<std::string> seen;
    for (const std::vector<Box>& boxes : sets) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            SCOPED_TRACE(a.scene + " at (" + std::to_string(int(a.left)) + ", " + std::to_string(int(a.top)) +
                         ")-(" + std::to_string(int(a.right)) + ", " + std::to_string(int(a.bottom)) + ")");
            EXPECT_GT(a.right, a.left);
            const bool inside = a.left >= kMargin && a.top >= kMargin && a.right <= 1280.0f - kMargin &&
                                a.bottom <= 960.0f - kMargin;
            if (open.count(a.scene) && !inside)
                seen.insert(a.scene);
            else
                EXPECT_TRUE(inside) << "outside the screen's margin";
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                const bool apart = a.right + kGap <= b.left || b.right + kGap <= a.left || a.bottom + kGap <= b.top ||
                                   b.bottom + kGap <= a.top;
                if (!apart && (open.count(a.scene) || open.count(b.scene)))
                    seen.insert(open.count(a.scene) ? a.scene : b.scene);
                else
                    EXPECT_TRUE(apart) << "overlaps or touches " << b.scene << " at (" << b.left << ", " << b.top
                                       << ")-(" << b.right << ", " << b.bottom << ")";
            }
        }
    }
    return seen;
}

// Goal displays of single levels that still overlap a neighbour or leave the margin: their levels
// put them where the Help button or another panel stands. A display that comes clear fails the
// walk: take it off the list then.
const std::set<std::string> kLayoutStillOpen = {};

TEST_F(PanelLayout, PanelsShownTogetherKeepAGapAndStayOnTheScreen)
{
    const Box scores = panelOf("scores_interface_ui_scene_xml");
    const Box help = buttonOf("HintButton");
    const Box menu = buttonOf("MenuButton");
    std::vector<std::vector<Box>> modes = {
        {scores, panelOf("step_progress_xml"), panelOf("progress_timer_xml"), panelOf("chip_counter_xml"), help, menu},
        {scores, panelOf("step_progress_xml"), panelOf("progress_timer_xml"), panelOf("chip_counter_colours_xml"), help,
         menu},
        {scores, panelOf("empty_progress1_xml"), help, menu},
        {scores, panelOf("chip_counter_xml"), panelOf("quest_back_1_xml", "item_panel"), help, menu},
    };
    const Box indicator = comboIndicator();
    for (std::vector<Box>& boxes : modes)
        boxes.push_back(indicator);
    expectApartOnTheScreen(modes);
}

// Every shipped level's goal displays, whatever their kind, with the panels and buttons of its mode.
TEST_F(PanelLayout, EveryLevelsGoalDisplaysStandClearOfTheIndicatorThePanelsAndEachOther)
{
    const std::vector<Box> fixed = [&] {
        std::vector<Box> boxes = {comboIndicator()};
        boxes.push_back(panelOf("scores_interface_ui_scene_xml"));
        boxes.push_back(buttonOf("HintButton"));
        boxes.push_back(buttonOf("MenuButton"));
        return boxes;
    }();
    std::vector<std::vector<Box>> levels;
    std::size_t displays = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game_test::kShippedMedia + "levels")) {
        if (entry.path().extension() != ".xml")
            continue;
        // A quest level plays over its episode's background (level_E_L: quest_back_E).
        std::string back;
        int episode = 0, number = 0;
        if (entry.path().parent_path().filename() == "quest" &&
            std::sscanf(entry.path().filename().c_str(), "level_%d_%d.xml", &episode, &number) == 2)
            back = "quest_back_" + std::to_string(episode) + "_xml";
        std::vector<Box> boxes = goalDisplaysOf(entry.path(), back);
        displays += boxes.size();
        // The puzzle draws its scores panel in a place of its own.
        std::vector<Box> beside = fixed;
        if (entry.path().parent_path().filename() == "puzzle")
            beside[1] = inPuzzle(beside[1]);
        // The episode's item slot (the key) stands in the same column through all its levels.
        if (std::unique_ptr<AE::ISceneNode> scene(back.empty() ? nullptr : AE::loadScene(back.c_str()));
            scene && AE::findNode(scene.get(), "item_panel"))
            boxes.push_back(plateOf(scene.get(), entry.path().filename().string() + " item_panel", "item_panel"));
        boxes.insert(boxes.end(), beside.begin(), beside.end());
        levels.push_back(std::move(boxes));
    }
    EXPECT_GT(levels.size(), 80u) << "the quest's, the puzzle's and the endless modes' levels";
    EXPECT_GT(displays, levels.size()) << "most levels show a goal display or two";
    const std::set<std::string> seen = expectApartOnTheScreen(levels, kLayoutStillOpen);
    for (const std::string& open : kLayoutStillOpen)
        EXPECT_TRUE(seen.count(open)) << open << " stands clear now: take it off the list of open layouts";
}

// The quest's book stands on the screen, and its Play button's plate lies on the right page over
// the area that takes the click ((1032, 578)-(1222, 657), fixed by the book's code).
TEST_F(PanelLayout, TheBookEndsOnTheScreenWithItsPlayButtonOnItsPage)
{
    const Box cover = panelOf("book_scene_xml", "cover");
    EXPECT_GE(cover.left, 0.0f);
    EXPECT_LE(cover.right, 1280.0f) << "the cover's right edge is cut off";
    const Box page = panelOf("book_scene_xml", "page_right");
    const Box plate = panelOf("play_button_xml", "plate");
    EXPECT_LE(plate.right, page.right - kMargin) << "the plate stands out of the page";
    EXPECT_GE(plate.left, page.left);
    EXPECT_LE(plate.left, 1032.0f);
    EXPECT_GE(plate.right, 1222.0f);
    EXPECT_LE(plate.top, 578.0f);
    EXPECT_GE(plate.bottom, 657.0f);
}

} // namespace
