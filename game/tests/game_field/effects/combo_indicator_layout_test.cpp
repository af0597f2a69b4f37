// Where the combo indicator stands on the shipped content: left of the field in every mode, with
// nothing of it (medallion, glow, plaque, fire bar, the fire of every stage and the launched fire's
// leap) over a cell of any shipped level, and the comets and the fire helper ending their flights
// in the medallion.
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/effects/fire_bonus_ribbon.h"
#include "game/game_field/effects/fire_rush.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/profiles_system/game_properties.h"
#include "game_elements/goal_level_support.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Box
{
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;

    void add(VX::Vector2<float> p)
    {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    bool contains(VX::Vector2<float> p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
    // Boxes that only touch do not overlap.
    bool overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom << ")";
}

// Every enabled sprite under the node grows its own box by the corners it is drawn at now.
void addSprites(const AE::ISceneNode& node, std::map<std::string, Box>& boxes)
{
    if (!node.isEnabled())
        return;
    if (node.getType() == AE::ISceneNode::kSprite)
    {
        const VX::Vector2<float> size = node.getSize();
        const VX::Matrix3& world = node.getWorldMatrix();
        for (const VX::Vector2<float> corner : {VX::Vector2<float>(0.0f, 0.0f), VX::Vector2<float>(size.x, 0.0f),
                                                VX::Vector2<float>(0.0f, size.y), size})
            boxes[node.getName()].add(world.transformPoint(corner));
    }
    for (const AE::ISceneNode* child : node.getChildren())
        addSprites(*child, boxes);
}

class ComboIndicatorLayout : public goal_test::GoalLevel
{
protected:
    void SetUp() override
    {
        GoalLevel::SetUp();
        if (HasFatalFailure())
            return;
        mProfile = std::make_unique<GameProperties>();
        mProfile->getStats().mData.mAvailableFire = true;
    }
    void TearDown() override
    {
        mode.reset();
        mProfile.reset();
        GoalLevel::TearDown();
    }

    ComboSystem& combo() const { return *field->mFieldController->mComboSystem; }

    // The indicator's sprites over a whole fire, frame by frame: each stage's fire in turn, then a
    // launch of the big fire through its leap, the fire helper's flight and the fire's return.
    std::map<std::string, Box> sweepOneFire()
    {
        ComboSystem& system = combo();
        std::map<std::string, Box> boxes;
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i)
            {
                frame();
                addSprites(*system.mIndicator, boxes);
            }
        };
        for (const float fire : {0.0f, 0.4f, 0.7f, 1.0f})
        {
            system.mProgress->mValue = system.mProgress->mTargetValue = fire;
            frames(30);
        }
        EXPECT_EQ(system.mFireStage, 3);
        system.launchFire();
        for (int i = 0; i < 1800 && system.mLaunched; i += 10)
            frames(10);
        EXPECT_FALSE(system.mLaunched) << "the fire helper has flown and the fire has come back";
        frames(60);
        return boxes;
    }

    // The level's cells on the screen, rows 1 to the grid's height.
    Box board() const
    {
        Box cells;
        cells.add(field->cellTopLeft(0.0f, 1.0f));
        cells.add(field->cellTopLeft(float(field->gridWidth), float(field->gridHeight + 1)));
        return cells;
    }

    std::unique_ptr<GameProperties> mProfile;
};

// "<prefix><stage>_<level>_xml" for every level of every stage.
std::vector<std::string> levelNames(const std::string& prefix, int stages, int levels)
{
    std::vector<std::string> names;
    for (int stage = 1; stage <= stages; ++stage)
        for (int level = 1; level <= levels; ++level)
            names.push_back(prefix + std::to_string(stage) + "_" + std::to_string(level) + "_xml");
    return names;
}

TEST_F(ComboIndicatorLayout, NothingOfTheIndicatorCoversACellOfAnyModesLevelAndTheFireEndsInTheMedallion)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_1_1_xml"));
    ASSERT_TRUE(combo().mLoaded);
    const std::map<std::string, Box> sprites = sweepOneFire();
    for (const char* piece : {"medallion", "glow", "s_zaplata_combo_mode_indicator_psd", "bar_back", "fill",
                              "s_nol_fire_anim_psd_sprite", "s_small_fire_anim_psd_sprite",
                              "s_middle_fire_anim_psd_sprite", "s_big_fire_anim_psd_sprite"})
        EXPECT_EQ(sprites.count(piece), 1u) << piece << " was drawn";
    const Box screen{0.0f, 0.0f, 1280.0f, 960.0f};
    for (const auto& [name, box] : sprites)
    {
        EXPECT_GE(box.left, screen.left) << name << " " << box;
        EXPECT_LE(box.right, screen.right) << name << " " << box;
        EXPECT_GE(box.top, screen.top) << name << " " << box;
        EXPECT_LE(box.bottom, screen.bottom) << name << " " << box;
    }

    // The comets' and the fire helper's last points are written in code beside the scene.
    const Box& medallion = sprites.at("medallion");
    EXPECT_TRUE(medallion.contains(FireBonusRibbon::kWayPoints[3])) << medallion;
    EXPECT_TRUE(medallion.contains(FireRush::kEndPoint)) << medallion;

    const struct
    {
        const char* mode;
        std::vector<std::string> levels;
    } modes[] = {
        {"relax", {"relax_level_xml"}},
        {"unlimited", {"unlimited_svetlyak_xml", "unlimited_queue_xml", "unlimited_lines_xml", "unlimited_timer_xml"}},
        {"puzzle", levelNames("level_puzzle_", 2, 8)},
        {"quest", levelNames("level_quest_", 1, 10)},
    };
    for (const auto& m : modes)
        for (const std::string& level : m.levels)
        {
            SCOPED_TRACE(std::string(m.mode) + " " + level);
            ASSERT_NO_FATAL_FAILURE(start(level, false));
            const Box cells = board();
            ASSERT_GT(cells.right - cells.left, 0.0f);
            for (const auto& [name, box] : sprites)
                EXPECT_FALSE(box.overlaps(cells)) << name << " " << box << " over the cells " << cells;
            EXPECT_FALSE(cells.contains(FireBonusRibbon::kWayPoints[3]));
            EXPECT_FALSE(cells.contains(FireRush::kEndPoint));
        }
}

} // namespace
