#pragma once
// The engine's single-quad sprite for glyphs, UI and overlays: one textured rectangle with
// position, size, scale, rotation about a centre, optional clipping and mirroring, and frames of
// source rectangles. Its four corners (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) are
// recomputed on every draw, so its public state can be changed freely between draws without
// marking anything. Texture coordinates and colours live only in the render data's vertices.
//
// Made and deleted only through SpriteManager<FastSprite>; no lock of its own; drawn on the main
// thread. Fatal errors as for Sprite ("Failed to load script '%s' from package '%s' ", "Failed to
// open table '%s' in script '%s' from package '%s' ", "Failed to load texture").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/matrix3.h"
#include "core/rect.h"
#include "core/vector2.h"

class LuaScript;

namespace VX {

class RenderData;
class Texture;

class FastSprite {
public:
    FastSprite();
    FastSprite(const FastSprite&) = delete;
    FastSprite& operator=(const FastSprite&) = delete;
    virtual ~FastSprite();

    void loadFromLua(const std::string& script, const std::string& package, const std::string& table);
    // 0 on success; 1 after logging "ERROR: Failed to load sprite %s %s" for a missing script or table.
    int tryLoadFromLua(const std::string& script, const std::string& package, const std::string& table);
    // The sprite description keys without "Mesh", "Color" read before "BlendMode".
    void readDescription(LuaScript& script);
    void readImage(LuaScript& script);
    void loadTexture(const std::string& name, const std::string& package);
    // A quad over the whole texture (32 x 32 and untextured without one); clipping and scale stay.
    void initWithTexture(Texture* texture);

    // Recomputes the corners (rotated only for |angle| > 1 degree) and submits the quad.
    void draw();
    // Corners through the matrix instead of the angle (UI fonts).
    void drawTransformed(const Matrix3& matrix);
    // The corner work of draw (or, given a matrix, of drawTransformed) without submitting.
    void updateCorners(const Matrix3* matrix = nullptr);
    // Corner k (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) as last written.
    Vector2<float> getCorner(int k) const;
    Vector2<float> getCornerUV(int k) const;
    Color getCornerColor(int k) const;

    void setSrcRect(unsigned index, const Rect& rect);
    Rect getSrcRect() const;
    const std::vector<Rect>& getFrames() const { return mFrames; }
    void updateUVs();
    void setColor(const Color& color);

    void setBlendMode(int32_t mode);
    int32_t getBlendMode() const;
    RenderData* getRenderData() { return mRenderData.get(); }
    Texture* getTexture() const;

    // Public state, set directly before each draw.
    float mAngle = 0.0f;
    Vector2<float> mPosition;
    Vector2<float> mRotCenter;
    Vector2<float> mScale{1.0f, 1.0f};
    Vector2<float> mSize;
    Rect mClipRect;
    bool mClipping = false;
    bool mMirrorH = false;
    bool mMirrorV = false;

private:
    void createRenderData();
    void finishRenderData(const Color& color);
    void clipCorners(float kxs, float kys, bool transformed);
    void transformCorners(const Matrix3& matrix);

    std::vector<Rect> mFrames;
    float mInvTextureWidth = 0.0f;
    float mInvTextureHeight = 0.0f;
    std::unique_ptr<RenderData> mRenderData;
    float* mCorners[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace VX
