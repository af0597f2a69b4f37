// The third field objects drawn by their own elements on levels of ours, off screen, against their
// reference images: water half-way along its channel between its walls, a walked path's glowing
// front, the darkness round its lit circle, the moving chip on its road, spiders, the parking and
// the drifting cloud.
#include "game/game_elements/field_objects/darkness_game_element.h"
#include "game/game_elements/field_objects/moving_chip_game_element.h"
#include "game/game_elements/field_objects/path_game_element.h"
#include "game/game_elements/field_objects/path_two_game_element.h"
#include "game/game_field/cell.h"
#include "game/game_field/game_field_properties.h"

#include "field_object_levels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using field_object_test::Cell2;

class FieldObjects3Pixels : public goal_test::GoalPixels
{
public:
    template <class T> T* find() const
    {
        for (const auto& e : elements()->elements())
            if (auto* found = dynamic_cast<T*>(e.get()))
                return found;
        return nullptr;
    }
    static bool beside(const Cell2& a, const Cell2& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }
    bool besideIce(const Cell2& cell) const
    {
        for (const auto& target : find<PathGameElement>()->mTargetsList)
            for (const auto& step : target.mSteps)
                if (!target.isOpen({step.column, step.row}) && beside(cell, {step.column, step.row}))
                    return true;
        return false;
    }
    bool atTheFront(const Cell2& cell) const
    {
        const PathTwoGameElement* path = find<PathTwoGameElement>();
        if (!path->activePath)
            return !path->mPathList.empty() && cell == path->mPathList[0].mBegin;
        for (const Cell2& front : path->activePath->mLastCells)
            if (beside(cell, front))
                return true;
        return false;
    }
    bool blue(const Cell2& cell) const
    {
        const Cell* at = field->getCell(cell.x, cell.y);
        return at && at->chip && at->chip->mGroup == 5;
    }
    bool any(const Cell2&) const { return false; }
};

struct Shown
{
    const char* level;
    const char* backScene; // or null
    int moves;             // aimed at the cells `wanted` names (the hint's when none)
    float seconds;
    const char* ref;
    bool (FieldObjects3Pixels::*wanted)(const Cell2&) const;
};

const Shown kShown[] = {
    {"level_water_xml", nullptr, 3, 1.0f, "field_water_half_way", &FieldObjects3Pixels::besideIce},
    {"level_walked_xml", nullptr, 3, 1.0f, "field_walked_path", &FieldObjects3Pixels::atTheFront},
    {"level_darkness_xml", "darkness_back_xml", 3, 3.0f, "field_darkness_circle", &FieldObjects3Pixels::blue},
    {"level_moving_chip_xml", nullptr, 2, 2.0f, "field_moving_chip_road", &FieldObjects3Pixels::blue},
    {"level_spiders_xml", nullptr, 2, 1.0f, "field_spiders", &FieldObjects3Pixels::any},
    {"level_parking_xml", nullptr, 3, 1.0f, "field_parking", &FieldObjects3Pixels::any},
    {"level_drifting_xml", nullptr, 3, 2.0f, "field_drifting_cloud", &FieldObjects3Pixels::any},
};

TEST_F(FieldObjects3Pixels, EachFieldObjectDrawsAsItsElementDrivesIt)
{
    for (const Shown& shown : kShown)
    {
        SCOPED_TRACE(shown.level);
        mode.reset();
        backScene.reset();
        if (shown.backScene)
        {
            ASSERT_NO_FATAL_FAILURE(useBackScene(shown.backScene));
        }
        ASSERT_NO_FATAL_FAILURE(start(shown.level));
        for (int i = 0; i < shown.moves; ++i)
        {
            if (!field_object_test::AimedSwap(*field)([&](const Cell2& cell) { return (this->*shown.wanted)(cell); }))
                ASSERT_NO_FATAL_FAILURE(move());
            else
                run(4.0f);
        }
        run(shown.seconds);
        ASSERT_FALSE(mode->mLevelFailed);
        EXPECT_TRUE(VX::test::matchesReference(shown.ref, drawnQuarter([&] { drawElements(); }), 320, 240, 3));
    }
}

// The program renders a level's passes in this order: the top layers, the middle ones, then the
// chips with the bottom layers over them. The darkness must lie over the chips outside its light:
// the field's top-left cells, far from the light, show no bright chip through it.
TEST_F(FieldObjects3Pixels, TheDarknessCoversTheChipsOutsideItsLightInTheProgramsDrawOrder)
{
    ASSERT_NO_FATAL_FAILURE(useBackScene("darkness_back_xml"));
    ASSERT_NO_FATAL_FAILURE(start("level_darkness_xml"));
    run(1.0f);
    const std::vector<std::uint32_t> px = drawnQuarter([&] {
        mode->render();
        mode->renderOverlay();
        mode->renderDebugInfo();
    });
    ASSERT_EQ(px.size(), 320u * 240u);
    const GameFieldProperties* grid = field->workingGrid();
    // Cells 1 and 2 of the board's second row, clear of its frame, in the quarter-size image.
    const float cellWidth = grid->mCellWidth, cellHeight = grid->mCellHeight;
    const int left = static_cast<int>(static_cast<float>(grid->mGridOffsetX) + cellWidth) / 4;
    const int top = static_cast<int>(static_cast<float>(grid->mGridOffsetY) + 2.0f * cellHeight) / 4;
    const int width = static_cast<int>(2.0f * cellWidth) / 4, height = static_cast<int>(cellHeight) / 4;
    int brightest = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
        {
            const std::uint32_t p = px[static_cast<std::size_t>(y) * 320u + static_cast<std::size_t>(x)];
            brightest = std::max({brightest, static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
                                  static_cast<int>(p & 255)});
        }
    EXPECT_LT(brightest, 90) << "a chip shines through the darkness";
}

} // namespace
