// The panels a mode shows beside its field stand apart: every panel that may show at the same time
// as another (the scores panel and a goal level's move, time and chip displays, which one level may
// all show; the scores panel and the relax mode's growth panel) keeps a gap to the others and
// stays inside the screen's margin.
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "support/shipped_game.h"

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

    // Where the scene draws its panel ("panel" sprite), on the 1280 x 960 screen.
    Box panelOf(const char* scene)
    {
        Box box{scene};
        std::unique_ptr<AE::ISceneNode> root(AE::loadScene(scene));
        EXPECT_NE(root, nullptr) << scene;
        if (!root)
            return box;
        root->update(0.0f);
        AE::ISceneNode* panel = AE::findNode(root.get(), "panel");
        EXPECT_NE(panel, nullptr) << scene << " has no panel";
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

    std::int32_t mOldFormat = 0;
};

TEST_F(PanelLayout, PanelsShownTogetherKeepAGapAndStayOnTheScreen)
{
    const std::vector<std::vector<const char*>> modes = {
        {"scores_interface_ui_scene_xml", "step_progress_xml", "progress_timer_xml", "chip_counter_xml"},
        {"scores_interface_ui_scene_xml", "empty_progress1_xml"},
    };
    for (const auto& mode : modes) {
        std::vector<Box> boxes;
        for (const char* scene : mode)
            boxes.push_back(panelOf(scene));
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

} // namespace
