// Every level a player can reach, judged by where what it draws lands on the screen (the renderer's
// list of drawn quads), played in its own mode's extension over its mode's background. At its start
// nothing the level or its elements draw (panels, icons, queues, element art, its displays on the
// background, the episode's key slot) lies over the Help or Menu button, the scores panel, the
// combo indicator or the field's frame, over another display, or off the screen. At its end banner
// nothing of it is left.
#include "game_elements/goal_level_support.h"
#include "reachable_levels.h"

#include "animationeditor/scene_drawing.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/puzzle/puzzle_gamefield_extension.h"
#include "game/game_modes/quest/quest_gamefield_extension.h"
#include "game/game_modes/relax_mode/relax_gamefield_extension.h"
#include "game/game_modes/unlimited_mode/unlimited_gamefield_extension.h"
#include "render/drawn_quads.h"
#include "support/button_plates.h"
#include "support/kept_textures.h"
#include "support/swept_levels.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Quads = std::vector<VX::DrawnQuad>;

// Fainter than this, a quad is not taken as seen.
constexpr float kSeen = 0.05f;
// The end banner: the caption has risen in and the field has wiped out; the interface goes at 3 s.
constexpr float kBannerTime = 2.5f;

struct Part
{
    std::string name;
    Quads quads;
};

// A sprite's quad holds a clear margin round its art (a panel's shadow and rim take up to 10
// units): two quads lie over each other when they share more than this across both ways.
constexpr float kMargin = 8.0f;

bool overlap(const VX::DrawnQuad& a, const VX::DrawnQuad& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kMargin &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kMargin;
}

bool within(const VX::DrawnQuad& q, const VX::DrawnQuad& area, float slack = 1.0f)
{
    return q.left >= area.left - slack && q.top >= area.top - slack && q.right <= area.right + slack &&
           q.bottom <= area.bottom + slack;
}

std::string where(const VX::DrawnQuad& q)
{
    return "(" + std::to_string(int(q.left)) + ", " + std::to_string(int(q.top)) + ")-(" + std::to_string(int(q.right)) +
           ", " + std::to_string(int(q.bottom)) + ")";
}

// A quad that draws something: seen, and with an area.
bool drawn(const VX::DrawnQuad& q) { return q.alpha >= kSeen && q.right - q.left > 0.5f && q.bottom - q.top > 0.5f; }

// The union of the quads.
VX::DrawnQuad bounds(const Quads& quads)
{
    VX::DrawnQuad all{1e9f, 1e9f, -1e9f, -1e9f, 1.0f};
    for (const VX::DrawnQuad& q : quads)
        all = {std::min(all.left, q.left), std::min(all.top, q.top), std::max(all.right, q.right),
               std::max(all.bottom, q.bottom), 1.0f};
    return all;
}

bool sameQuads(const Quads& a, const Quads& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const VX::DrawnQuad& x, const VX::DrawnQuad& y) {
        return std::fabs(x.left - y.left) < 0.5f && std::fabs(x.top - y.top) < 0.5f &&
               std::fabs(x.right - y.right) < 0.5f && std::fabs(x.bottom - y.bottom) < 0.5f &&
               std::fabs(x.alpha - y.alpha) < 0.02f;
    });
}

class DrawnLayout : public goal_test::GoalPixels
{
protected:
    void TearDown() override
    {
        mode.reset();
        backScene.reset();
        kept.release();
        goal_test::GoalPixels::TearDown();
    }

    // The level in its own mode's extension: its field in view, the interface shown, its elements
    // playing for a second and a half.
    void startInMode(const game_test::Reachable& level)
    {
        mode.reset();
        ASSERT_NO_FATAL_FAILURE(useBackScene(level.back.c_str()));
        mode = makeExtension(level.level);
        mode->mBackScene = backScene.get();
        mode->loadResources(&tasks);
        field = mode->mGameField;
        ASSERT_TRUE(mode->loadLevel(level.level));
        mode->mShowLevelHint = false;
        mode->activate();
        ASSERT_NE(elements(), nullptr);
        // The background's nodes the level shows its displays on, as it found them.
        found.clear();
        for (AE::ISceneNode* node : elements()->backDisplays())
            found.emplace_back(node, quadsOf([node] { AE::drawScene(node); }));
        for (int i = 0; i < 600 && !(elements() && elements()->mActivated); ++i)
            frame();
        ASSERT_TRUE(elements() && elements()->mActivated) << "the level's elements switch on";
        mode->showInterface();
        run(1.5f);
        kept.keep();
    }
    static std::unique_ptr<BasicGameFieldExtension> makeExtension(const std::string& level)
    {
        if (level.rfind("level_quest_", 0) == 0)
            return std::make_unique<QuestGamefieldExtension>();
        if (level.rfind("level_puzzle_", 0) == 0)
            return std::make_unique<PuzzleGamefieldExtension>();
        if (level == "relax_level_xml")
            return std::make_unique<RelaxGamefieldExtension>();
        return std::make_unique<UnlimitedGamefieldExtension>();
    }
    // The quads `draw` hands the renderer in one frame (after one that loads what it uses).
    Quads quadsOf(const std::function<void()>& draw)
    {
        VX::RenderSystem& render = *mGame->getRenderSystem();
        render.beginFrame();
        draw();
        render.flush();
        render.renderFrame();
        // Only what `draw` hands over, not the frame's own passes.
        render.beginFrame();
        auto listening = std::make_unique<VX::DrawnQuads>();
        draw();
        render.flush();
        Quads quads;
        std::copy_if(listening->quads().begin(), listening->quads().end(), std::back_inserter(quads), drawn);
        listening.reset();
        render.renderFrame();
        return quads;
    }
    // What stands beside the field whatever the level: the Help and Menu buttons' plates, and the
    // scores panel, the combo indicator and the field's frame as they draw.
    std::vector<Part> interfaceParts()
    {
        std::vector<Part> parts;
        for (auto [name, widget] : {std::pair{"Help", mode->mHintButtonWidget}, std::pair{"Menu", mode->mMenuButtonWidget}})
        {
            EXPECT_NE(widget, nullptr) << name;
            if (!widget)
                continue;
            // A button's plate, where it takes the click (the UI manager, not the mode, runs its
            // fade, so a frame here would find it still hidden).
            const VX::Rect plate = game_test::screenRect(*widget);
            parts.push_back({name, {{plate.left, plate.top, plate.right, plate.bottom, 1.0f}}});
        }
        if (AE::ISceneNode* scores = mode->mScoresPanel ? mode->mScoresPanel->getScene() : nullptr)
            parts.push_back({"the scores panel", quadsOf([scores] { AE::drawScene(scores); })});
        parts.push_back({"the combo indicator", quadsOf([this] { field->mFieldController->mComboSystem->draw(); })});
        parts.push_back({"the field's frame", quadsOf([this] { field->mGameFieldRenderer->drawOverlay(); })});
        for (const Part& part : parts)
            EXPECT_FALSE(part.quads.empty()) << part.name << " draws nothing";
        return parts;
    }
    // Everything of the level, one part each: every element's three passes, every background node
    // it shows a display on, and the episode's key slot.
    std::vector<Part> levelParts()
    {
        std::vector<Part> parts;
        for (const auto& element : elements()->elements())
        {
            IGameElement* e = element.get();
            parts.push_back({e->getTypeName() + " \"" + e->name + "\"", quadsOf([e] {
                                 e->drawBottomLayers();
                                 e->drawMiddleLayers();
                                 e->drawTopLayers();
                             })});
        }
        for (const auto& [node, before] : found)
            parts.push_back({"the background's " + node->getName(), quadsOf([node = node] { AE::drawScene(node); })});
        if (AE::ISceneNode* slot = backScene->findByPath("/item_panel"))
            parts.push_back({"the key slot", quadsOf([slot] { AE::drawScene(slot); })});
        return parts;
    }
    // What the level leaves at its end: the elements' passes as the field draws them, and each
    // background node it showed a display on that does not draw as the level found it.
    std::vector<std::string> leftAtTheEnd()
    {
        std::vector<std::string> left;
        const Quads drawn = quadsOf([this] {
            elements()->drawBottomLayers();
            elements()->drawMiddleLayers();
            elements()->drawTopLayers();
        });
        if (!drawn.empty())
            left.push_back(std::to_string(drawn.size()) + " quads of its elements, the first at " + where(drawn.front()) +
                           " with alpha " + std::to_string(drawn.front().alpha));
        for (const auto& [node, before] : found)
            if (!sameQuads(quadsOf([node = node] { AE::drawScene(node); }), before))
                left.push_back("the background's " + node->getName() + " not as the level found it");
        return left;
    }

    std::vector<std::pair<AE::ISceneNode*, Quads>> found;
    game_test::KeptTextures kept;
    // Reached: the goal won (the field's own completion step) for a mode that wins, lost for the
    // endless ones. False for the relax garden, which never ends.
    bool endLevel(const std::string& level)
    {
        if (level == "relax_level_xml")
            return false;
        if (level.rfind("level_quest_", 0) == 0 || level.rfind("level_puzzle_", 0) == 0)
        {
            elements()->setActive(false);
            field->mFinished = true;
        }
        else
            mode->mLevelFailed = true;
        return true;
    }
};

// Every quad of a level's part is either the field's own (its centre right of the frame's left
// edge: cells, banners, creatures over and around the field), which keeps off the buttons and the
// scores panel, or beside the field, which also keeps off the combo indicator, the frame, the
// other parts' quads beside the field and the screen's edge. Answers the faults, one line each, with the part's
// name first.
std::vector<std::string> layoutFaults(const std::vector<Part>& level, const std::vector<Part>& interface,
                                      const VX::DrawnQuad& field)
{
    std::vector<std::string> faults;
    const VX::DrawnQuad screen{0.0f, 0.0f, 1280.0f, 960.0f, 1.0f};
    // Beside the field means left of it, in the column of the displays and the buttons; above,
    // below and right of the field only creatures of the field come and go.
    const auto onField = [&](const VX::DrawnQuad& q) { return (q.left + q.right) / 2.0f > field.left; };
    for (std::size_t i = 0; i < level.size(); ++i)
        for (const VX::DrawnQuad& q : level[i].quads)
        {
            const bool own = onField(q);
            if (!own && !within(q, screen))
                faults.push_back(level[i].name + " " + where(q) + " off the screen");
            for (const Part& other : interface)
            {
                if (own && other.name != "Help" && other.name != "Menu" && other.name != "the scores panel")
                    continue;
                const auto hit = std::find_if(other.quads.begin(), other.quads.end(),
                                              [&](const VX::DrawnQuad& o) { return overlap(q, o); });
                if (hit != other.quads.end())
                    faults.push_back(level[i].name + " " + where(q) + " over " + other.name + " " + where(*hit));
            }
            if (own)
                continue;
            for (std::size_t j = i + 1; j < level.size(); ++j)
            {
                const auto hit = std::find_if(level[j].quads.begin(), level[j].quads.end(),
                                              [&](const VX::DrawnQuad& o) { return !onField(o) && overlap(q, o); });
                if (hit != level[j].quads.end())
                    faults.push_back(level[i].name + " " + where(q) + " over " + level[j].name + " " + where(*hit));
            }
        }
    return faults;
}

TEST_F(DrawnLayout, EveryLevelStartsClearOfTheInterfaceAndLeavesNothingAtItsEndBanner)
{
    const std::vector<game_test::Reachable> levels = game_test::reachableLevels();
    ASSERT_GE(levels.size(), 30u + 48u + 5u) << "three quest episodes, six puzzle stages, the endless levels";
    // Thinned, the sweep still lays out and ends every element type (swept_levels.h); where the
    // levels put their displays is the same in every build, and the plain build sweeps them all.
    const auto name = [](const game_test::Reachable& level) { return level.level; };
    for (const game_test::Reachable& level : game_test::sweptLevels(levels, name))
    {
        SCOPED_TRACE(level.level);
        ASSERT_NO_FATAL_FAILURE(startInMode(level));
        const std::vector<Part> interface = interfaceParts();
        const std::vector<Part> parts = levelParts();
        const bool drawsAny =
            std::any_of(parts.begin(), parts.end(), [](const Part& part) { return !part.quads.empty(); });
        EXPECT_TRUE(drawsAny || elements()->elements().empty()) << "the level's elements draw something";
        const VX::DrawnQuad fieldEdge = bounds(interface.back().quads); // the frame's outer edge
        const std::vector<std::string> faults = layoutFaults(parts, interface, fieldEdge);
        std::string first;
        for (std::size_t i = 0; i < faults.size() && i < 6; ++i)
            first += "\n  " + faults[i];
        EXPECT_TRUE(faults.empty()) << "at the start, " << faults.size() << " quads misplaced:" << first;

        if (!endLevel(level.level))
            continue;
        run(kBannerTime);
        ASSERT_TRUE(mode->isLevelGoalReached());
        for (const std::string& left : leftAtTheEnd())
            ADD_FAILURE() << "at the end banner: " << left;
    }
}

} // namespace
