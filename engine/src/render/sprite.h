#pragma once
// The engine's general textured sprite: a grid of sizeX x sizeY cells whose (sizeX + 1) x
// (sizeY + 1) vertices are laid over the sprite's size. Each vertex has a local position, a texture
// coordinate in texture pixels and a packed colour. The sprite is placed in the world (position,
// scale about the position, rotation about position + rotCenter), may mirror its texture and clip
// its cells against a rectangle, and draws cell by cell as textured quads. A vertex in column col
// and row row has the index row * (sizeX + 1) + col everywhere.
//
// Sprites are made and deleted only through SpriteManager<Sprite>. A sprite has no lock: it is
// built under the manager's lock on any thread and then used by one thread at a time (drawing on
// the main thread).
//
// Texture references: every texture the sprite uses is referenced once by each of its two render
// data objects and released when they are deleted.
//
// Errors are fatal engine errors (raiseError): "Bad coordinates specified" from the vertex
// accessors, "Bad index specified" from updateUVs, "Failed to load texture" from loadTexture, and
// those of the description readers (sprite_description.cpp).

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

class Animation;
class RenderData;
class Texture;
class XmlDataReader;

class Sprite {
public:
    Sprite();
    // Deep copy: frames, transform, flags, grid, vertex data and both render data (one more
    // reference per texture); the texture coordinates are laid over the copied frames again.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    virtual ~Sprite();

    // ---- Descriptions (sprite_description.cpp)
    // Loads the script, opens the table and reads it; a missing script or table is fatal.
    void loadFromLua(const std::string& script, const std::string& package, const std::string& table);
    // The same, but a missing script or table logs "ERROR: Failed to load sprite %s %s" and returns
    // 1; 0 on success. Other failures stay fatal.
    int tryLoadFromLua(const std::string& script, const std::string& package, const std::string& table);
    // Read a description into a sprite that was just constructed.
    void readDescription(LuaScript& script);
    void readImage(LuaScript& script);
    void readMesh(LuaScript& script);
    void readDescriptionFromXml(XmlDataReader& reader);
    void readImageFromXml(XmlDataReader& reader);
    void readMeshFromXml(XmlDataReader& reader);

    // ---- Initialisation
    // getTexture + initWithTexture; no texture is fatal "Failed to load texture".
    void loadTexture(const std::string& name, const std::string& package);
    // A plain 1 x 1 sprite over the whole texture (32 x 32 and untextured without one). Scale,
    // clipping, has-mesh and dirty flags keep their values; further frames stay.
    void initWithTexture(Texture* texture);

    // ---- Placement and drawing
    // Recomputes the world positions from position, scale, angle and rotCenter when dirty.
    void updateVertices();
    // World positions from the local positions through the matrix; marks dirty so a later
    // updateVertices recomputes from the sprite's own transform.
    void transformVertices(const Matrix3& matrix);
    // Submits every cell as a quad to the render system (main thread). Does not recompute.
    void draw();
    // What cell (col, row) is drawn as, corners in the order top-left, top-right, bottom-right,
    // bottom-left: world position (clipped), texture coordinate in 0..1 (mirrored), colour.
    struct DrawnVertex {
        float x, y, z, u, v;
        Color color;
    };
    void cellVertices(uint32_t col, uint32_t row, DrawnVertex out[4]) const;

    // ---- State; a change of position, angle, rotCenter, scale, size, clipping or local positions
    // takes effect at the next updateVertices (the setters mark the sprite dirty).
    void setPositionXY(float x, float y);
    void setPosition(const Vector2<float>& position) { setPositionXY(position.x, position.y); }
    void setScaleXY(float x, float y);
    void setScale(const Vector2<float>& scale) { setScaleXY(scale.x, scale.y); }
    void setAngle(float degrees);
    // Stores the size and lays the local positions out as a regular grid over it.
    void setSize(const Vector2<float>& size);
    void setRotCenter(const Vector2<float>& center);
    void setClipRect(const Rect& clip) { mClipRect = clip; }
    void setClipping(bool on);
    void setMirrorH(bool on) { mMirrorH = on; }
    void setMirrorV(bool on) { mMirrorV = on; }
    const Vector2<float>& getPosition() const { return mPosition; }
    const Vector2<float>& getScale() const { return mScale; }
    const Vector2<float>& getSize() const { return mSize; }
    const Vector2<float>& getRotCenter() const { return mRotCenter; }
    float getAngle() const { return mAngle; }
    const Rect& getClipRect() const { return mClipRect; }
    bool isClipping() const { return mClipping; }
    bool isMirrorH() const { return mMirrorH; }
    bool isMirrorV() const { return mMirrorV; }
    bool isDirty() const { return mDirty; }
    bool hasMesh() const { return mHasMesh; }
    uint32_t getSizeX() const { return mSizeX; }
    uint32_t getSizeY() const { return mSizeY; }
    uint32_t getVertexCount() const { return (mSizeX + 1) * (mSizeY + 1); }
    void invalidate() { mDirty = true; }

    // Every vertex takes the colour.
    void setColor(const Color& color);
    Color getVertexColor(uint32_t index) const;
    void setVertexColor(uint32_t index, const Color& color);
    Vector2<float> getWorldPosition(uint32_t index) const;
    const Vector2<float>& getLocalPosition(uint32_t index) const { return mLocalPositions.at(index); }

    // Frame `index`, or a new last frame when index is at or past the end; then updateUVs when
    // `update` is set.
    void setSrcRect(unsigned index, const Rect& rect, bool update = true);
    // Frame 0 from a rectangle in 0..1 units of the first texture (the sprite must have one).
    void setSrcRectNormalized(const Rect& rect);
    // Frame 0, or all zeros without frames.
    Rect getSrcRect() const;
    const std::vector<Rect>& getFrames() const { return mFrames; }
    void updateUVs();
    void resetUVs();
    void resetVertices();
    void bindVertexBuffer();

    void setVertexPosition(const Vector2<float>& position, int col, int row);
    void setVertexUV(const Vector2<float>& uv, int col, int row);
    Vector2<float>& getVertexUV(int col, int row);

    // Blend mode of the sprite (0 alpha, 1 color, 2 add), kept in the quad render data.
    void setBlendMode(int32_t mode);
    int32_t getBlendMode() const;
    RenderData* getRenderData() { return mQuad.get(); }
    RenderData* getMeshRenderData() { return mMesh.get(); }
    // The texture drawn (the first of the quad render data), or null.
    Texture* getTexture() const;

    // Binds position, angle, scale, rotCenter, the vertex colours and frame 0 (and, with a mesh,
    // every vertex's local position, colour and texture coordinate) to the animation's tracks. The
    // bindings point into the sprite: the animation must not outlive it, and the sprite's frames
    // and grid must not be rebuilt while it is bound (checked in debug builds).
    void bindAnimation(Animation& animation);

private:
    void createQuadRenderData();
    // Every vertex takes its entry of `vertexColors`, or `color` past its end.
    void createMeshRenderData(const Color& color, const std::vector<Color>& vertexColors = {});
    // A grid of sizeX x sizeY cells: positions spread over the size, UVs over frame 0.
    void resizeGrid(uint32_t sizeX, uint32_t sizeY);
    // Mesh vertex (x, y) of a description; raises for one outside the grid.
    void setMeshVertex(int32_t x, int32_t y, const Vector2<float>& pos, const Color& color, const Vector2<float>& uv,
                       std::vector<Color>& vertexColors);
    // The mesh render data takes the quad's draw settings and textures, and the inverse texture size.
    void finishRenderData();
    int vertexIndex(int col, int row) const;
    void checkBindings() const;

    std::unique_ptr<RenderData> mQuad;
    std::unique_ptr<RenderData> mMesh;
    float mAngle = 0.0f;
    std::vector<Rect> mFrames;
    Vector2<float> mPosition;
    Vector2<float> mRotCenter;
    Vector2<float> mScale{1.0f, 1.0f};
    Vector2<float> mSize;
    Rect mClipRect;
    bool mClipping = false;
    bool mMirrorH = false;
    bool mMirrorV = false;
    std::vector<Vector2<float>> mLocalPositions;
    uint32_t mSizeX = 1;
    uint32_t mSizeY = 1;
    std::vector<float*> mPositionPtrs;
    std::vector<uint32_t*> mColorPtrs;
    bool mDirty = true;
    bool mHasMesh = false;
    std::vector<Vector2<float>> mUVs;
    float mInvTextureWidth = 0.0f;
    float mInvTextureHeight = 0.0f;

    // Storage an animation was bound to (debug check against rebuilding it).
    const void* mBoundFrames = nullptr;
    const void* mBoundVertices = nullptr;
};

}  // namespace VX
