// The panels a mode shows beside its field stand apart: every panel that may show at the same time
// as another (the scores panel and a goal level's move, time and chip displays, which one level may
// all show; the scores panel and the relax mode's growth panel; the quest's chip display and its
// item slot), and the Help and Menu buttons under them, keeps a gap to the others and stays inside
// the screen's margin. The relax mode's wonder tree has its own test beside the tree.
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "support/button_plates.h"
#include "support/shipped_game.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <memory>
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

TEST_F(PanelLayout, PanelsShownTogetherKeepAGapAndStayOnTheScreen)
{
    const Box scores = panelOf("scores_interface_ui_scene_xml");
    const Box help = buttonOf("HintButton");
    const Box menu = buttonOf("MenuButton");
    const std::vector<std::vector<Box>> modes = {
        {scores, panelOf("step_progress_xml"), panelOf("progress_timer_xml"), panelOf("chip_counter_xml"), help, menu},
        {scores, panelOf("empty_progress1_xml"), help, menu},
        {scores, panelOf("chip_counter_xml"), panelOf("quest_back_1_xml", "item_panel"), help, menu},
    };
    for (const std::vector<Box>& boxes : modes) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            SCOPED_TRACE(a.scene + " at (" + std::to_string(int(a.left)) + ", " + std::to_string(int(a.top)) +
                         ")-(" + std::to_string(int(a.right)) + ", " + std::to_string(int(a.bottom)) + ")");
            EXPECT_GT(a.right, a.left);
            EXPECT_GE(a.left, kMargin);
            EXPECT_GE(a.top, kMargin);
            EXPECT_LE(a.right, 1280.0f - kMargin);
            EXPECT_LE(a.bottom, 960.0f - kMargin);
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                const bool apart = a.right + kGap <= b.left || b.right + kGap <= a.left || a.bottom + kGap <= b.top ||
                                   b.bottom + kGap <= a.top;
                EXPECT_TRUE(apart) << "overlaps or touches " << b.scene << " at (" << b.left << ", " << b.top
                                   << ")-(" << b.right << ", " << b.bottom << ")";
            }
        }
    }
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
