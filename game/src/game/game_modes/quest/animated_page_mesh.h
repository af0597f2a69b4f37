#pragma once
// The quest book's turning page: three grids of columns x rows quads (the page's front face, its
// back face, and its shadow on the page plane). The book draws the two faces' pictures into two
// 1024 x 1024 targets; a turn then rotates the page 180 degrees about the spine in depth, each
// vertex in its own window that starts later the farther it lies from a pivot corner, so the page
// curls. Vertices are shaded by their facing to a fixed light, the shadow follows the lifted page,
// the page fades out at the end, and the book hears once when the page has turned.
//
// Ownership: owns the three parts, the two targets until release hands them to the state manager
// (targets die on the main thread after the frame), the finished callback and the shadow sprite.
// Threads: main thread (render thread for drawing and the targets).
#include "core/color.h"
#include "core/rect.h"
#include "core/vector2.h"

#include <array>
#include <memory>
#include <vector>

namespace VX {
class IFunction;
class RenderData;
class RenderTarget;
class Sprite;
class Texture;
}

class AnimatedPageMesh
{
public:
    // drawPart's kinds: which on-screen winding is culled.
    enum CullKind { kCullNone = 0, kCullClockwise = 1, kCullCounterClockwise = 2 };

    AnimatedPageMesh(const VX::Vector2<float>& origin, const VX::Vector2<float>& pageSize);
    ~AnimatedPageMesh();
    AnimatedPageMesh(const AnimatedPageMesh&) = delete;
    AnimatedPageMesh& operator=(const AnimatedPageMesh&) = delete;

    // The parts and the two targets; a second create is a fatal error.
    void create();
    void release();
    // A new turn from time 0 with freshly built parts; backward turns from the left page to the right.
    void start(bool backward);
    void update(float dt);
    // Draws the part culling the faces of `kind`; culling is off again afterwards.
    static void drawPart(const VX::RenderData* part, int kind);
    // Draws into target 0 (front face) or 1 (back face), cleared to clearColour, until endTarget.
    void beginTarget(int index);
    void endTarget();
    // Takes ownership; called once a turn when the page has turned.
    void setFinishedCallback(VX::IFunction* callback);

    bool ready = false;
    std::unique_ptr<VX::RenderData> frontPart, backPart, shadowPart;
    VX::RenderTarget* target0 = nullptr;
    VX::RenderTarget* target1 = nullptr;
    VX::RenderTarget* currentTarget = nullptr;
    unsigned columns = 16, rows = 16;
    VX::Vector2<float> origin;
    VX::Vector2<float> pageSize;
    float time = 0.0f;
    // The time before the previous step: a step turns each vertex by what its window gained since.
    float previousTime = 0.0f;
    float duration = 0.0f;
    float maxAngle = 180.0f;
    float spread = 0.0f;
    float fadeTime = 0.1f;
    bool turning = false;
    bool backward = false;
    std::unique_ptr<VX::IFunction> finishedCallback;
    bool callbackDone = false;
    VX::Sprite* shadowSprite = nullptr;
    VX::Vector2<float> light;
    VX::Color shadeScale;
    VX::Color shadeBase;
    float shadowAlpha = 0.0f;
    VX::Color clearColour;

private:
    struct Normal
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };
    // The normals of a part, kept here too: the engine's vertex format has none.
    struct Part
    {
        VX::RenderData* data = nullptr;
        std::vector<Normal> normals;
    };

    void createRenderData(std::unique_ptr<VX::RenderData>& part);
    void buildPart(Part& part, VX::Texture* texture, const VX::Rect& source, bool backFace, VX::Color colour);
    void animatePart(Part& part);
    void updateShadow();
    float direction() const { return backward ? -1.0f : 1.0f; }
    void writeNormal(VX::RenderData& data, unsigned vertex, const Normal& normal) const;

    Part front, back, shadow;
};
