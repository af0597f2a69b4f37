#pragma once
// The shared body of the main menu's deforming sprites (cloth and hair): a sprite image laid over
// a grid of segmentNumX x segmentNumY quads whose vertices travelling sine waves move each update.
// The kinds differ only in their wave weights, wave scale and shading (the subclasses).
//
// Ownership: the mesh owns its render data; the sprite belongs to the sprite manager and is the
// scene's to release (getSprite). Threads: main thread only.
// Errors: creating render data twice is a fatal engine error.
#include <cstdint>
#include <memory>
#include <string>

#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"

namespace VX {
class RenderData;
class Sprite;
class Texture;
} // namespace VX

class WaveMesh {
public:
    virtual ~WaveMesh();
    WaveMesh(const WaveMesh&) = delete;
    WaveMesh& operator=(const WaveMesh&) = delete;

    // Lays every vertex at its rest position with its texture coordinates and colour. The texture
    // (may be null: a 1 x 1 texture is assumed) replaces the render data's textures, one reference
    // added.
    void buildMesh(VX::Texture* texture, const VX::Color& color, const VX::Rect& source);
    // One deformation step at the current time (the owner adds the frame time to mTime first).
    void update();

    VX::RenderData* getRenderData() const { return mRenderData.get(); }
    VX::Sprite* getSprite() const { return mSprite; }
    float getWidth() const { return mWidth; }
    float getHeight() const { return mHeight; }

    // Piecewise-linear curve through `count` (x, y) points: the first segment holding t, else the
    // last point's y.
    static float evaluateCurve(const VX::Vector2<float>* points, uint32_t count, float t);

    uint32_t mSegmentNumX;
    uint32_t mSegmentNumY;
    VX::Vector2<float> mPosition;  // rest top-left corner and centre of rotation
    float mTime = 0.0f;            // seconds
    float mSpeed = 2.0f;
    float mAngle;                  // rest rotation, degrees
    float mPhase;

protected:
    // How one grid corner (u, v across 0..1) moves: amplitude, radial, tangential and lift weights,
    // and the rotation it is bent by.
    struct Weights {
        float a, wr, wt, k, angle;
    };

    WaveMesh(uint32_t segmentNumX, uint32_t segmentNumY, const std::string& spriteFile,
             const std::string& spriteTable, float angle, float scale, float phase,
             const VX::Vector2<float>& position, const char* sourceName);

    // Reference height H; the wave length and lift units are multiples of it.
    virtual float referenceHeight() const = 0;
    virtual float waveLengthUnit() const = 0;
    virtual float liftUnit() const = 0;
    virtual Weights weightsAt(float u, float v) const = 0;
    // Called with each moved corner's rest point and new position; cloth shades its vertex here.
    virtual void shadeVertex(uint32_t vertex, const VX::Vector2<float>& rest,
                             const VX::Vector2<float>& moved);

    std::unique_ptr<VX::RenderData> mRenderData;
    VX::Sprite* mSprite = nullptr;
    float mWidth;
    float mHeight;
};
