#pragma once
// A colour bomb's fire lines on a field, as the tests that burn them set them up: one batch from the
// cell (1, 8) to three chips, shown at once.
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_field/game_field.h"
#include "render/render_data.h"
#include "render/render_system.h"

namespace game_test {

inline void launchColourBombLines(FireLineEffect& lines, const GameField& field)
{
    const VX::Vector2<float> from = field.toScreen({1.5f, 8.5f});
    for (const VX::Vector2<float> to : {VX::Vector2<float>(7.5f, 2.5f), {4.5f, 1.5f}, {8.5f, 8.5f}})
        lines.startLine(from, field.toScreen(to));
    lines.launchPrepared();
}

// The first shown batch's lines alone, inside the caller's frame: they stand on the flame last drawn
// into their target, which nothing else draws again behind a blurred window.
inline void drawFirstBatchLines(VX::RenderSystem& render, const FireLineEffect& lines)
{
    for (FireLine* line : lines.mActiveGroups.front()->mLines)
        render.drawRenderData(line->mGeometry.get());
}

} // namespace game_test
