#pragma once
// Stacked translucent layers drawn over field cells: the water of the channels, the glow of a
// walked path and the darkness around a lit circle. Each layer is one mesh whose texture scrolls at
// its own speed; the owner raises its clock and says where and how a layer is placed. Three mesh
// forms: one quad on one cell (textured), one cell cut into 6 x 6 quads (untextured, fading toward
// its dry sides), and a quad per cell of the whole grid (textured, clear inside a circle).
//
// Level parameters the owner hands over: "LayersCount" and "Textures" (names separated by ";";
// every layer takes the first one). A count below 1 builds and draws nothing.
// Ownership: the layers own their meshes, and each mesh holds one reference to its texture.
// Thread: built and drawn on the main thread, at the owner's first middle-layer draw; the vertex
// writers are plain CPU work and are also run by tests without a renderer.
#include "core/vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace VX {
class RenderData;
}
class GameFieldProperties;

class FogLayers
{
public:
    enum class Form
    {
        SingleCell,     // 4 vertices
        SubdividedCell, // 6 x 6 quads, 144 vertices
        FieldGrid,      // width x height quads
    };
    static constexpr int kCellDivisions = 6;

    // `speed0` and `speed1` are the owner's fixed scroll speeds of layers 0 and 1 (texture units
    // per 20 s of its clock); `source` names the owner's source file in the fatal index report.
    FogLayers(Form form, VX::Vector2<float> speed0, VX::Vector2<float> speed1, const char* source);
    ~FogLayers();
    FogLayers(const FogLayers&) = delete;
    FogLayers& operator=(const FogLayers&) = delete;

    // The level's "LayersCount" and "Textures"; drops any built layers.
    void configure(int count, const std::string& textures);
    // The same read from the element's block: each layer is a mesh over the whole field, so the
    // count is checked (0..kMaxLayers, ElementParameters).
    void configure(const pugi::xml_node& block);
    static constexpr int kMaxLayers = 8;
    // The texture every layer takes: the text before the first ";".
    std::string textureName() const;
    bool built() const { return !mLayers.empty() && mLayers.front() != nullptr; }
    // Builds every layer on `grid` (speeds of layers 2+ drawn anew each time). Textures come from
    // the texture manager when there is one.
    void build(const GameFieldProperties& grid);
    // As build, with textures of the given pixel size instead of the texture manager's (0: none).
    void buildWithTextureSize(const GameFieldProperties& grid, VX::Vector2<float> textureSize);

    // Single cell: layer i on cell (column, row) at the owner's clock `time`; alpha = visibility,
    // halved for layer 1. False (nothing written) for a layer without a texture size.
    bool placeOnCell(int i, int column, int row, const GameFieldProperties& grid, float time, float visibility);
    // Subdivided cell: layer i on cell (column, row); each entry of `dry` is a unit direction
    // (column, row step) toward a dry side, along which the alpha falls to 0 at 40 px from the centre.
    void placeSubdivided(int i, int column, int row, const GameFieldProperties& grid,
                         const std::vector<VX::Vector2<int>>& dry);
    // Field grid: texture coordinates at `time` and alphas around the circle (`centre`, `radius`):
    // clear nearer than radius - 50, `visibility` (halved after layer 0) beyond radius + 50.
    void updateFieldGrid(const GameFieldProperties& grid, float time, VX::Vector2<float> centre, float radius,
                         float visibility);

    // Flush, the layer's mesh, flush; a layer without texture size (textured forms) is skipped.
    void drawLayer(int i) const;
    // Every layer once, then one more flush.
    void drawAll() const;
    // Flush of the render batch (after a pass's last layer).
    static void flush();

    int count() const { return mLayersCount; }
    bool drawable(int i) const;

    Form mForm;
    std::vector<std::unique_ptr<VX::RenderData>> mLayers;
    std::vector<VX::Vector2<float>> mLayerSpeeds;
    std::vector<VX::Vector2<float>> mTextureSizes; // pixels; (0, 0) without a texture
    std::string mTextures;
    int mLayersCount = 0;

private:
    void makeLayer(int i, const GameFieldProperties& grid, VX::Vector2<float> textureSize, bool useManager);
    void writeVertex(VX::RenderData& data, unsigned index, float x, float y, float alpha) const;
    void writeUV(VX::RenderData& data, unsigned index, float u, float v) const;

    VX::Vector2<float> mSpeed0;
    VX::Vector2<float> mSpeed1;
    const char* mSource;
};
