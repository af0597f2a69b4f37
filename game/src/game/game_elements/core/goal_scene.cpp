/*
 * Passes drawing, fading and warning requests of the goal displays on to scene nodes and turns a
 * chip's grid place into screen units. Every layer function ends in the first drawOwnedRange,
 * which alone tests ownership and a null scene before drawing; the overloads for a display only
 * unpack its scene and mOwnScene. Nothing is remembered between calls.
 */
#include "game/game_elements/core/goal_scene.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/color.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace goal_scene {

namespace {

// Limits the over and under layers only; the top and bottom layers run to the ends of the float
// range instead.
constexpr float kLayerDepth = 1000000.0f;

} // namespace

void setAlpha(AE::ISceneNode* node, float alpha)
{
    if (!node)
        return;
    const VX::Color own = node->getColor();
    // Clamped first, because converting a float outside the byte's range is undefined. The
    // fraction is cut off, so 0.5 gives 127.5 and is stored as 127.
    const auto byte = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    node->setColor(VX::Color::fromBytes(own.r(), own.g(), own.b(), byte));
}

void showWarning(AE::ISceneNode* warning)
{
    if (!warning)
        return;
    warning->setEnabled(true);
    // A node without this marker is still shown; there is just nothing to play.
    if (AE::Marker* marker = warning->findMarker("warning"))
        marker->play(true);
}

void hideWarning(AE::ISceneNode* warning, bool withChildren)
{
    if (!warning)
        return;
    warning->setEnabled(false);
    if (withChildren)
        warning->disableChildren();
    warning->stop(true);
}

void drawOwnedRange(AE::ISceneNode* scene, bool owned, float from, float to)
{
    if (owned && scene)
        AE::drawSceneRange(scene, from, to);
}

void drawOwnedRange(const ProgressiveScene* display, float from, float to)
{
    if (display)
        drawOwnedRange(display->getScene(), display->mOwnScene, from, to);
}

void drawOwnedTop(AE::ISceneNode* scene, bool owned)
{
    drawOwnedRange(scene, owned, 1.0f, std::numeric_limits<float>::max());
}

void drawOwnedMiddle(AE::ISceneNode* scene, bool owned) { drawOwnedRange(scene, owned, 0.0f, 1.0f); }

void drawOwnedBottom(AE::ISceneNode* scene, bool owned)
{
    // lowest() is the most negative float; min() would be the smallest positive one and give a
    // range that misses every depth below 0.
    drawOwnedRange(scene, owned, std::numeric_limits<float>::lowest(), 0.0f);
}

void drawOwnedOver(AE::ISceneNode* scene, bool owned) { drawOwnedRange(scene, owned, 0.0f, kLayerDepth); }

void drawOwnedUnder(AE::ISceneNode* scene, bool owned) { drawOwnedRange(scene, owned, -kLayerDepth, 0.0f); }

void drawOwnedTop(const ProgressiveScene* display)
{
    if (display)
        drawOwnedTop(display->getScene(), display->mOwnScene);
}

void drawOwnedMiddle(const ProgressiveScene* display)
{
    if (display)
        drawOwnedMiddle(display->getScene(), display->mOwnScene);
}

void drawOwnedBottom(const ProgressiveScene* display)
{
    if (display)
        drawOwnedBottom(display->getScene(), display->mOwnScene);
}

void drawOwnedOver(const ProgressiveScene* display)
{
    if (display)
        drawOwnedOver(display->getScene(), display->mOwnScene);
}

void drawOwnedUnder(const ProgressiveScene* display)
{
    if (display)
        drawOwnedUnder(display->getScene(), display->mOwnScene);
}

void advanceDisplay(ProgressiveScene& display, float dt)
{
    // The scene moves first, so display.update runs when the scene has already taken this frame's
    // step. The display gets dt even when the scene is not its own.
    if (display.mOwnScene && display.getScene())
        display.getScene()->update(dt);
    display.update(dt);
}

VX::Vector2<float> chipScreenPosition(const ElementHost* owner, const Chip& chip)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    // The caller cannot tell this fallback from a chip that really stands at (0, 0).
    if (!grid)
        return {0.0f, 0.0f};
    // The chip's position counts in cells, so a cell width of 40, a column of 3 and an offset of
    // 100 give 40 * 3 + 100 = 220.
    return {grid->mCellWidth * chip.mPosition.x + static_cast<float>(grid->mGridOffsetX),
            grid->mCellHeight * chip.mPosition.y + static_cast<float>(grid->mGridOffsetY)};
}

} // namespace goal_scene
