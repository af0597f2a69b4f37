/*
 * Builds and fills the quad buffers of layered fog and glow; the form fixed at construction makes
 * a layer one cell, one cell cut into small quads, or the whole grid. configure sizes the
 * per-layer lists, build or buildWithTextureSize makes the buffers, a placing or updating method
 * writes them for the moment, and drawLayer or drawAll sends them out. The calls must come in that
 * order, and drawable turns away a layer not yet built. The cell forms have one buffer per layer,
 * written anew for each cell, so a cell must be drawn before the next is placed.
 */
#include "game/game_elements/field_objects/fog_layers.h"

#include "core/color.h"
#include "core/raise_error.h"
#include "core/random.h"
#include "core/vertex_format.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/level_parameters.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFormTwoRise = 90.0f; // a glow layer is first built one row's height below the grid offset

// Must agree with the loops in makeLayer, since writeVertex raises an error past this count. A 9
// by 9 FieldGrid takes 324 vertices; a negative width or height counts as 0.
unsigned vertexCountOf(FogLayers::Form form, const GameFieldProperties& grid)
{
    switch (form)
    {
    case FogLayers::Form::SingleCell:
        return 4;
    case FogLayers::Form::SubdividedCell:
        return 4 * FogLayers::kCellDivisions * FogLayers::kCellDivisions;
    case FogLayers::Form::FieldGrid:
        return 4u * static_cast<unsigned>(std::max(grid.mGridWidth, 0)) * static_cast<unsigned>(std::max(grid.mGridHeight, 0));
    }
    return 0;
}

// Corners of a quad in drawing order: top-left, top-right, bottom-right, bottom-left.
constexpr int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

// The two speeds go to the first two layers; source names the origin in the errors raised here.
FogLayers::FogLayers(Form form, VX::Vector2<float> speed0, VX::Vector2<float> speed1, const char* source)
    : mForm(form), mSpeed0(speed0), mSpeed1(speed1), mSource(source)
{
}

FogLayers::~FogLayers() = default;

// Sets the three per-layer lists to the same length, which the other methods rely on when they
// index them. A negative count gives no layers.
void FogLayers::configure(int count, const std::string& textures)
{
    mLayersCount = std::max(count, 0);
    mTextures = textures;
    // Clearing first drops the old buffers; resize alone would keep those that still fit, built
    // with the former settings.
    mLayers.clear();
    mLayers.resize(static_cast<std::size_t>(mLayersCount));
    mLayerSpeeds.assign(static_cast<std::size_t>(mLayersCount), {0.0f, 0.0f});
    mTextureSizes.assign(static_cast<std::size_t>(mLayersCount), {0.0f, 0.0f});
}

void FogLayers::configure(const pugi::xml_node& block)
{
    configure(ElementParameters::count(block, "LayersCount", 0, 0, kMaxLayers),
              LevelParameters::getString(block, "Textures"));
    // The answer is not used: if build then cannot fetch the texture, the size stays zero and
    // drawable keeps a textured layer out.
    ElementParameters::knownTexture("Textures", textureName());
}

// Takes the first name of a list parted by semicolons, so "fog;mist" gives "fog"; without a
// semicolon the whole string is kept.
std::string FogLayers::textureName() const { return mTextures.substr(0, mTextures.find(';')); }

void FogLayers::build(const GameFieldProperties& grid)
{
    for (int i = 0; i < mLayersCount; ++i)
        makeLayer(i, grid, {0.0f, 0.0f}, true);
}

// Fetches no texture: the size given here serves the coordinates of the textured forms, and
// drawable refuses them unless both its sides are above zero.
void FogLayers::buildWithTextureSize(const GameFieldProperties& grid, VX::Vector2<float> textureSize)
{
    for (int i = 0; i < mLayersCount; ++i)
        makeLayer(i, grid, textureSize, false);
}

// Picks the layer's speed, makes its buffer and writes first positions. The buffer is stored last,
// when it is complete.
void FogLayers::makeLayer(int i, const GameFieldProperties& grid, VX::Vector2<float> textureSize, bool useManager)
{
    const std::string texture = textureName();
    if (i == 0)
        mLayerSpeeds[0] = mSpeed0;
    else if (i == 1)
        mLayerSpeeds[1] = mSpeed1;
    else
    {
        // Further layers drift at random between -2 and 2 on each axis: a draw of 0 gives -2, one
        // of 32767 gives 2. The first draw serves y and the second x, and a rebuild draws new
        // speeds.
        const float r1 = static_cast<float>(VX::rand15()) / 32767.0f;
        const float r2 = static_cast<float>(VX::rand15()) / 32767.0f;
        mLayerSpeeds[i] = {4.0f * r2 - 2.0f, 4.0f * r1 - 2.0f};
    }

    auto data = VX::makeQuadRenderData(vertexCountOf(mForm, grid));
    // The glow draws without texture.
    if (mForm != Form::SubdividedCell)
    {
        auto* manager = useManager ? VX::TextureManager::getSingletonPtr() : nullptr;
        // The size of a texture found replaces the one passed in; without one the passed size
        // stands, which is zero when build calls.
        if (VX::Texture* found = manager && !texture.empty() ? manager->getTexture(texture, "default") : nullptr)
        {
            data->mTextures.push_back(found); // the reference getTexture took
            textureSize = {static_cast<float>(found->getWidth()), static_cast<float>(found->getHeight())};
        }
    }
    mTextureSizes[i] = textureSize;

    const float cw = grid.mCellWidth, ch = grid.mCellHeight;
    // FieldGrid keeps the positions made from these offsets, as updateFieldGrid reads them back.
    // The cell forms get new ones from mGridOffsetX and mGridOffsetY when placed.
    const float bx = static_cast<float>(grid.mBasigGridOffsetX), by = static_cast<float>(grid.mBasigGridOffsetY);
    switch (mForm)
    {
    case Form::SingleCell:
        // The four corners coincide, so the quad has no area until placeOnCell spreads it.
        for (unsigned k = 0; k < 4; ++k)
            writeVertex(*data, k, 0.0f, 0.0f, 1.0f);
        break;
    case Form::SubdividedCell:
        // The quad in row j and column k starts at vertex (j * kCellDivisions + k) * 4;
        // placeSubdivided counts the same way.
        for (int j = 0; j < kCellDivisions; ++j)
            for (int k = 0; k < kCellDivisions; ++k)
                for (unsigned v = 0; v < 4; ++v)
                    writeVertex(*data, static_cast<unsigned>((j * kCellDivisions + k) * 4) + v,
                                bx + (static_cast<float>(k + kCorner[v][0])) * cw / kCellDivisions,
                                by + kFormTwoRise + (static_cast<float>(j + kCorner[v][1])) * ch / kCellDivisions, 1.0f);
        break;
    case Form::FieldGrid:
        // Row j lies one cell height below its plain place: with an offset of 10 and cells 90
        // high, row 0 covers y from 100 to 190. updateFieldGrid relies on this vertex order.
        for (int j = 0; j < grid.mGridHeight; ++j)
            for (int k = 0; k < grid.mGridWidth; ++k)
                for (unsigned v = 0; v < 4; ++v)
                    writeVertex(*data, static_cast<unsigned>((j * grid.mGridWidth + k) * 4) + v,
                                bx + static_cast<float>(k + kCorner[v][0]) * cw,
                                by + static_cast<float>(j + 1 + kCorner[v][1]) * ch, 1.0f);
        break;
    }
    mLayers[i] = std::move(data);
}

// Writes position, colour and, where the format has one, the normal. Texture coordinates are left
// to writeUV, since the glow has none.
void FogLayers::writeVertex(VX::RenderData& data, unsigned index, float x, float y, float alpha) const
{
    // An index past the end would write outside the buffer, so it is stopped before the first
    // write.
    if (index >= VX::vertexCount(data))
        VX_RAISE_ERROR_IN(mSource, "ATATA");
    float* position = VX::vertexPosition(data, index);
    position[0] = x;
    position[1] = y;
    position[2] = 1.0f;
    // The game's vertex format carries a normal; the engine's does not.
    if ((VX::getConfiguredVertexFormat() & VX::VF_NORMAL) != 0)
    {
        auto* normal = reinterpret_cast<float*>(VX::vertexBytes(data) + index * VX::getVertexStride() +
                                                VX::getVertexAttributeOffset(VX::VF_NORMAL));
        normal[0] = 0.0f;
        normal[1] = 0.0f;
        normal[2] = -1.0f;
    }
    *VX::vertexColor(data, index) = VX::Color(1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f)).argb;
}

void FogLayers::writeUV(VX::RenderData& data, unsigned index, float u, float v) const
{
    if (index >= VX::vertexCount(data))
        VX_RAISE_ERROR_IN(mSource, "ATATA");
    VX::setVertexUV(data, index, u, v);
}

bool FogLayers::drawable(int i) const
{
    // The size check below also keeps placeOnCell and updateFieldGrid from dividing by zero.
    if (i < 0 || i >= mLayersCount || !mLayers[i])
        return false;
    // A textured form needs the texture's size for its coordinates.
    return mForm == Form::SubdividedCell || (mTextureSizes[i].x > 0.0f && mTextureSizes[i].y > 0.0f);
}

// Moves the layer's single quad onto a cell and scrolls its texture. False means that nothing was
// written, because the form is another or the layer is not drawable.
bool FogLayers::placeOnCell(int i, int column, int row, const GameFieldProperties& grid, float time, float visibility)
{
    if (mForm != Form::SingleCell || !drawable(i))
        return false;
    VX::RenderData& data = *mLayers[i];
    const float x0 = grid.mCellWidth * static_cast<float>(column) + static_cast<float>(grid.mGridOffsetX);
    const float y0 = grid.mCellHeight * static_cast<float>(row) + static_cast<float>(grid.mGridOffsetY);
    // The far edges are cut to whole units: a cell 90.6 wide gets a quad 90 wide.
    const float x1 = x0 + std::trunc(grid.mCellWidth);
    const float y1 = y0 + std::trunc(grid.mCellHeight);
    // A speed of 2 shifts the texture by 1.0, one full width of it, while time grows by 10.
    const float t = time * 0.05f;
    const VX::Vector2<float> speed = mLayerSpeeds[i];
    const float su = grid.mCellHeight / mTextureSizes[i].y;
    const float sv = grid.mCellWidth / mTextureSizes[i].x;
    // The coordinates run on from cell to cell: the right edge of column 3 and the left edge of
    // column 4 both take 4 * su, so the pattern continues across the border.
    const float u[2] = {speed.x * t + static_cast<float>(column) * su, speed.x * t + static_cast<float>(column + 1) * su};
    const float v[2] = {speed.y * t + static_cast<float>(row) * sv, speed.y * t + static_cast<float>(row + 1) * sv};
    const float xs[2] = {x0, x1}, ys[2] = {y0, y1};
    // Only the layer with index 1 is halved here, whereas updateFieldGrid halves every layer but
    // the first.
    const float alpha = i == 1 ? visibility * 0.5f : visibility;
    for (unsigned k = 0; k < 4; ++k)
    {
        writeVertex(data, k, xs[kCorner[k][0]], ys[kCorner[k][1]], alpha);
        writeUV(data, k, u[kCorner[k][0]], v[kCorner[k][1]]);
    }
    return true;
}

// Spreads the small quads over a cell and fades them out towards the sides in dry; with dry empty
// the whole cell is opaque.
void FogLayers::placeSubdivided(int i, int column, int row, const GameFieldProperties& grid,
                                const std::vector<VX::Vector2<int>>& dry)
{
    if (mForm != Form::SubdividedCell || !drawable(i))
        return;
    VX::RenderData& data = *mLayers[i];
    const float x0 = grid.mCellWidth * static_cast<float>(column) + static_cast<float>(grid.mGridOffsetX);
    const float y0 = grid.mCellHeight * static_cast<float>(row) + static_cast<float>(grid.mGridOffsetY);
    // Whole units again, so the quads together can fall a little short of the cell's far edge.
    const float w = std::trunc(grid.mCellWidth / kCellDivisions);
    const float h = std::trunc(grid.mCellHeight / kCellDivisions);
    const VX::Vector2<float> centre{grid.mCellWidth * (static_cast<float>(column) + 0.5f) + static_cast<float>(grid.mGridOffsetX),
                                    grid.mCellHeight * (static_cast<float>(row) + 0.5f) + static_cast<float>(grid.mGridOffsetY)};
    for (int j = 0; j < kCellDivisions; ++j)
        for (int k = 0; k < kCellDivisions; ++k)
            for (unsigned v = 0; v < 4; ++v)
            {
                const float x = x0 + static_cast<float>(k + kCorner[v][0]) * w;
                const float y = y0 + static_cast<float>(j + kCorner[v][1]) * h;
                float alpha = 1.0f;
                for (const VX::Vector2<int>& side : dry)
                {
                    // The distance from the cell's centre towards that side: for side (1, 0) it is
                    // x - centre.x. Vertices on the other half are negative and keep their alpha.
                    const float d = static_cast<float>(side.x) * (x - centre.x) + static_cast<float>(side.y) * (y - centre.y);
                    if (d >= 0.0f)
                        alpha *= std::max(0.0f, 1.0f - d / 40.0f);
                }
                writeVertex(data, static_cast<unsigned>((j * kCellDivisions + k) * 4) + v, x, y, alpha);
            }
}

// Rewrites alpha and texture coordinates over the whole grid, leaving a clear hole of the given
// radius around centre, which is in the same coordinates as the vertices.
void FogLayers::updateFieldGrid(const GameFieldProperties& grid, float time, VX::Vector2<float> centre, float radius,
                                float visibility)
{
    if (mForm != Form::FieldGrid)
        return;
    const int width = grid.mGridWidth, height = grid.mGridHeight;
    // A grid one cell wide or high spreads the texture over that one cell.
    const float spanX = static_cast<float>(std::max(width - 1, 1));
    const float spanY = static_cast<float>(std::max(height - 1, 1));
    const float t = time * 0.05f;
    for (int i = 0; i < mLayersCount; ++i)
    {
        if (!drawable(i))
            continue;
        VX::RenderData& data = *mLayers[i];
        // Guards the indexing below, which takes its width and height from the grid passed in now.
        if (VX::vertexCount(data) != 4u * static_cast<unsigned>(std::max(width, 0) * std::max(height, 0)))
            continue; // built on another grid
        const VX::Vector2<float> speed = mLayerSpeeds[i];
        const float us = static_cast<float>(width) * grid.mCellWidth / mTextureSizes[i].x;
        const float vs = static_cast<float>(height) * grid.mCellHeight / mTextureSizes[i].y;
        const float a = i == 0 ? visibility : visibility * 0.5f;
        for (int j = 0; j < height; ++j)
            for (int k = 0; k < width; ++k)
                for (unsigned v = 0; v < 4; ++v)
                {
                    const unsigned index = static_cast<unsigned>((j * width + k) * 4) + v;
                    const float* position = VX::vertexPosition(data, index);
                    const float dist = std::hypot(position[0] - centre.x, position[1] - centre.y);
                    // The rim is 100 units wide, centred on the radius: with a radius of 200 the
                    // fog is clear up to 150, half there at 200 and full from 250.
                    const float alpha = a * std::clamp((dist - (radius - 50.0f)) / 100.0f, 0.0f, 1.0f);
                    // The position goes back in unchanged; it passes through writeVertex because
                    // that also sets the alpha.
                    writeVertex(data, index, position[0], position[1], alpha);
                    writeUV(data, index, speed.x * t + vs * static_cast<float>(k + kCorner[v][0]) / spanX,
                            speed.y * t + us * static_cast<float>(j + kCorner[v][1]) / spanY);
                }
    }
}

// Does nothing while there is no render system.
void FogLayers::flush()
{
    if (auto* render = VX::RenderSystem::getSingletonPtr())
        render->flush();
}

void FogLayers::drawLayer(int i) const
{
    if (!drawable(i))
        return;
    auto* render = VX::RenderSystem::getSingletonPtr();
    if (!render)
        return;
    // What was queued before goes out first and so lies beneath the layer; the second flush sends
    // the layer out before its buffer can be rewritten for another cell.
    render->flush();
    render->drawRenderData(mLayers[i].get());
    render->flush();
}

// Draws in index order, so later layers lie over earlier ones. It suits buffers that already hold
// their final positions, as it places nothing itself.
void FogLayers::drawAll() const
{
    for (int i = 0; i < mLayersCount; ++i)
        drawLayer(i);
    flush();
}
