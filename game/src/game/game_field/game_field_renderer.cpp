/*
 * Collects what the field wants shown and eases the fade value. Entries pile up through the add
 * and start calls; update drops the score texts and fire cells but leaves the draw list, which has
 * its own clear.
 */
#include "game/game_field/game_field_renderer.h"

#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"

#include <algorithm>
#include <cmath>

void GameFieldRenderer::update(float dt)
{
    const float distance = std::fabs(mFadeTarget - mFadeValue);
    // Capped at the distance left, so the fade cannot overshoot: with mFadeTime 2, a dt of 0.1
    // moves it by 0.05.
    const float step = std::min(distance, dt / mFadeTime);
    mFadeValue += mFadeTarget > mFadeValue ? step : -step;
    mScoreTexts.clear();
    mFireParticleCells.clear();
}

void GameFieldRenderer::addToDrawList(Drawable* drawable, float x, float y, std::int32_t layer)
{
    mDrawList.push_back({drawable, x, y, layer});
}

void GameFieldRenderer::addScoreText(float x, float y, std::uint32_t points, std::uint8_t group)
{
    mScoreTexts.push_back({x, y, points, group});
}

void GameFieldRenderer::computeAppearanceCentre(const GameFieldProperties& grid)
{
    const float width = grid.mCellWidth * float(grid.mGridWidth);
    const float height = grid.mCellHeight * float(grid.mGridHeight);
    // Skips row 0: with offset 0 and 8 rows of 90, y is 90 + 360 = 450.
    mAppearanceCentre = VX::Vector2<float>(float(grid.mGridOffsetX) + width * 0.5f,
                                           float(grid.mGridOffsetY) + grid.mCellHeight + height * 0.5f);
}

void GameFieldRenderer::startFireParticle(int column, int row) { mFireParticleCells.emplace_back(column, row); }
