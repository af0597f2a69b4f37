#pragma once
// How the sprites reach into a render data: its vertex attributes in the configured vertex format,
// its texture list and its draw settings. Shared by Sprite and FastSprite.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/vector2.h"

namespace VX {

class RenderData;
class Texture;

// A render data with `count` vertices (z = 0), quads, blend mode 0 (alpha), address mode 0 (wrap)
// and flag 1.
std::unique_ptr<RenderData> makeQuadRenderData(uint32_t count);
uint32_t vertexCount(const RenderData& data);
uint8_t* vertexBytes(RenderData& data);
// Attribute addresses of vertex i: position (x, y, z), diffuse colour, texture coordinates set 0.
float* vertexPosition(RenderData& data, uint32_t i);
uint32_t* vertexColor(RenderData& data, uint32_t i);
const uint32_t* vertexColor(const RenderData& data, uint32_t i);
float* vertexUV(RenderData& data, uint32_t i);
const float* vertexUV(const RenderData& data, uint32_t i);
void setVertexUV(RenderData& data, uint32_t i, float u, float v);

std::vector<Texture*>& textures(RenderData& data);
// The texture the renderer binds (the first entry), or null.
Texture* firstTexture(const RenderData& data);
// `data` takes a reference to `texture` when there is one; returns the size of a sprite over the
// whole of it, 32 x 32 without one.
Vector2<float> addWholeTexture(RenderData& data, Texture* texture);
// 1 / width and 1 / height of `texture`, turning pixel rectangles into texture coordinates; 0 for
// a missing texture or an empty side.
void inverseTextureSize(const Texture* texture, float& invWidth, float& invHeight);
int32_t& blendMode(RenderData& data);
int32_t blendMode(const RenderData& data);
// `to` takes the primitive kind, blend mode, flag and address mode of `from`.
void copyDrawSettings(const RenderData& from, RenderData& to);

}  // namespace VX
