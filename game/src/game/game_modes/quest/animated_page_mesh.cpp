/*
 * Turns the page by rewriting the vertices of its grids a little at every update. create allocates
 * grids and targets, start lays the grids flat and resets the clock, and update then adds each
 * step's rotation to the positions already in the buffers, so a turn can be restarted but not set
 * to a given time. The pictures drawn between beginTarget and endTarget are the textures that
 * start binds to the two faces. The shadow has no motion of its own: it is projected from the
 * front face after that has moved.
 */
#include "game/game_modes/quest/animated_page_mesh.h"

#include "core/function.h"
#include "core/raise_error.h"
#include "core/vertex_format.h"
#include "game/states/state_host.h"
#include "game/windows/quad_grid.h"
#include "platform/device/device.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <algorithm>
#include <cmath>

namespace {

// Side of both square targets; beginTarget sets a projection of the same size, so one drawing unit
// covers one pixel.
constexpr uint32_t kTargetSize = 1024;
// A remaining time below this counts as used up, since a float remainder need not reach exactly 0.
constexpr float kEpsilon = 1.1920929e-7f;

} // namespace

AnimatedPageMesh::AnimatedPageMesh(const VX::Vector2<float>& origin, const VX::Vector2<float>& pageSize)
    : origin(origin), pageSize(pageSize)
{
}

AnimatedPageMesh::~AnimatedPageMesh() { release(); }

void AnimatedPageMesh::createRenderData(std::unique_ptr<VX::RenderData>& part)
{
    if (part)
        VX::raiseError("VX", "", "animated_page_mesh", 143);
    // Quads share no vertices: 16 x 16 x 4 = 1024 by default, and a vertex is found at (row *
    // columns + column) * 4 + corner.
    part = VX::makeQuadRenderData(columns * rows * 4);
}

void AnimatedPageMesh::create()
{
    createRenderData(frontPart);
    createRenderData(backPart);
    createRenderData(shadowPart);
    // A Part only borrows the render data. Its normals are sized here once, so columns and rows
    // must not change until release.
    front = Part{frontPart.get(), std::vector<Normal>(size_t(columns) * rows * 4)};
    back = Part{backPart.get(), std::vector<Normal>(size_t(columns) * rows * 4)};
    shadow = Part{shadowPart.get(), std::vector<Normal>(size_t(columns) * rows * 4)};
    // Without a render system the targets stay null, and start then builds the faces without a
    // texture.
    if (auto* render = VX::RenderSystem::getSingletonPtr()) {
        for (VX::RenderTarget** target : {&target0, &target1}) {
            *target = new VX::RenderTarget();
            render->createRenderTarget(*target, 0, kTargetSize, kTargetSize, false);
        }
    }
    // A unit vector in the x-z plane: the second component is used as z, and the light has no y
    // part.
    light = VX::Vector2<float>(1.0f, -1.0f) * (1.0f / std::sqrt(2.0f));
    shadeScale = VX::Color(0.25f, 0.25f, 0.25f, 1.0f);
    // Base and scale add up to 1, so a fully lit page keeps its picture's colours and an unlit one
    // falls to 0.75.
    shadeBase = VX::Color(0.75f, 0.75f, 0.75f, 1.0f);
    clearColour = VX::Color(0.31f, 0.2f, 0.1f, 0.0f);
    // About 0.25, the share of brightness that an unlit page loses, so the shadow follows a change
    // of shadeBase.
    shadowAlpha = 1.0f - float(shadeBase.r()) / 255.0f;
    ready = true;
}

// Can run more than once, since each pointer is cleared after its object is given up; the
// destructor relies on this.
void AnimatedPageMesh::release()
{
    frontPart.reset();
    backPart.reset();
    shadowPart.reset();
    // These hold raw pointers to the data just freed; emptied, they make the build and animate
    // methods return early.
    front = back = shadow = Part();
    for (VX::RenderTarget** target : {&target0, &target1}) {
        if (!*target)
            continue;
        // Targets belong to the render thread's frame: the state manager frees them after it.
        if (auto* states = StateHost::getSingletonPtr()) {
            states->queueRenderTargetRelease(*target);
        } else {
            // With no state manager to take the target, its texture and sprite go first, because
            // they are reached through it.
            if (auto* textures = VX::TextureManager::getSingletonPtr(); textures && (*target)->mTexture)
                textures->destroyTexture((*target)->mTexture);
            if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr(); sprites && (*target)->mSprite)
                sprites->destroySprite((*target)->mSprite);
            delete *target;
        }
        *target = nullptr;
    }
    currentTarget = nullptr;
    if (shadowSprite)
        if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
            sprites->destroySprite(shadowSprite);
    shadowSprite = nullptr;
    ready = false;
}

// The former callback is destroyed here, so a callback must not replace itself while it is being
// called.
void AnimatedPageMesh::setFinishedCallback(VX::IFunction* callback) { finishedCallback.reset(callback); }

void AnimatedPageMesh::start(bool backwardTurn)
{
    if (!ready)
        return;
    // maxAngle acts as the turning speed: 180 gives a duration of 1 and 90 gives 2, and speed
    // times duration is 180 degrees either way.
    duration = 180.0f / maxAngle;
    spread = duration * 0.5f;
    time = 0.0f;
    previousTime = 0.0f;
    turning = true;
    // Set before the parts are built, because buildPart takes its side of the spine from
    // direction().
    backward = backwardTurn;
    callbackDone = false;
    // Each face shows its target from the upper left corner up to the page size, in pixels.
    const VX::Rect page(0.0f, 0.0f, pageSize.x, pageSize.y);
    const VX::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    buildPart(front, target0 ? target0->mTexture : nullptr, page, false, white);
    buildPart(back, target1 ? target1->mTexture : nullptr, page, true, white);
    VX::Texture* shadowTexture = shadowSprite ? shadowSprite->getTexture() : nullptr;
    VX::Rect shadowSource;
    if (shadowSprite && !shadowSprite->getFrames().empty())
        shadowSource = shadowSprite->getFrames().front();
    buildPart(shadow, shadowTexture, shadowSource, false, VX::Color(0.0f, 0.0f, 0.0f, shadowAlpha));
}

void AnimatedPageMesh::writeNormal(VX::RenderData& data, unsigned vertex, const Normal& normal) const
{
    // Without the attribute there is no room for a normal in the vertex; the shading uses the copy
    // in the Part.
    if (!(VX::getConfiguredVertexFormat() & VX::VF_NORMAL))
        return;
    auto* n = reinterpret_cast<float*>(VX::vertexBytes(data) + vertex * VX::getVertexStride() +
                                       VX::getVertexAttributeOffset(VX::VF_NORMAL));
    n[0] = normal.x;
    n[1] = normal.y;
    n[2] = normal.z;
}

void AnimatedPageMesh::buildPart(Part& part, VX::Texture* texture, const VX::Rect& source, bool backFace,
                                 VX::Color colour)
{
    if (!part.data)
        return;
    const float dir = direction();
    const float w = pageSize.x, h = pageSize.y;
    const VX::Vector2<float> texels = attachTexture(*part.data, texture);
    const float tw = texels.x, th = texels.y;
    const float cw = w / float(columns), ch = h / float(rows);
    // The two faces get opposite normals: forward, the front has z = -1 and the back +1; a
    // backward turn swaps them.
    const Normal normal{0.0f, 0.0f, -(backFace ? -1.0f : 1.0f) * dir};
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
            for (unsigned k = 0; k < 4; ++k) {
                const unsigned vertex = (r * columns + c) * 4 + k;
                // A forward turn starts with the page to the right of origin.x, a backward one
                // with it mirrored to the left.
                const float x = float(c + kQuadCorners[k][0]) * cw * dir;
                const float y = float(r + kQuadCorners[k][1]) * ch;
                float* pos = VX::vertexPosition(*part.data, vertex);
                pos[0] = origin.x + x;
                pos[1] = origin.y + y;
                pos[2] = 1.0f;
                part.normals[vertex] = normal;
                writeNormal(*part.data, vertex, normal);
                *VX::vertexColor(*part.data, vertex) = colour.argb;
                // Multiplying by the direction undoes the mirroring, so u grows away from the
                // spine in both turns. A quarter of the way out u is 0.25, and 0.75 on the back
                // face, which is seen from behind.
                float u = x * dir / w;
                if (backFace)
                    u = 1.0f - u;
                VX::setVertexUV(*part.data, vertex, ((source.right - source.left) * u + source.left) / tw,
                                ((source.bottom - source.top) * y / h + source.top) / th);
            }
}

void AnimatedPageMesh::update(float dt)
{
    if (!ready || !turning)
        return;
    // s1 is what is left until the page has turned, s what is left including the fade, both cut to
    // dt. With the default values the callback comes once time has reached 1.5 and the turn stops
    // at 1.6.
    const float s1 = std::min(dt, spread + duration - time);
    const float s = std::min(dt, fadeTime + spread + duration - time);
    if (s1 < kEpsilon && !callbackDone) {
        if (finishedCallback)
            finishedCallback->call();
        callbackDone = true;
    }
    if (s < kEpsilon)
        turning = false;
    // The front must move before updateShadow reads its vertices, and all three must use the time
    // from before this step.
    animatePart(front);
    animatePart(back);
    updateShadow();
    previousTime = time;
    time += s;
}

void AnimatedPageMesh::animatePart(Part& part)
{
    if (!part.data)
        return;
    const float dir = direction();
    const float w = pageSize.x, h = pageSize.y;
    // Forward, the corner farthest from origin starts first; backward, the one at origin does.
    const VX::Vector2<float> pivot = backward ? origin : VX::Vector2<float>(origin.x + w, origin.y + h);
    const float k = backward ? 1.0f : 0.5f;
    const float diag = std::sqrt(w * w + h * h);
    const float m = std::max(w, h);
    // The first vertex lies on the axis it defines and so never moves, which keeps the axis fixed
    // through the whole turn.
    const float spineX = VX::vertexPosition(*part.data, 0)[0];
    const float cw = w / float(columns), ch = h / float(rows);
    // Full until time 1.5 with the default values, 0.5 at 1.55 and 0 at 1.6.
    const float alpha = std::clamp((duration + spread + fadeTime - time) / fadeTime, 0.0f, 1.0f);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
            for (unsigned q = 0; q < 4; ++q) {
                const unsigned vertex = (r * columns + c) * 4 + q;
                // The place in the flat, unmirrored grid, so the delay depends on row and column
                // and not on where the turn has carried the vertex.
                const VX::Vector2<float> g(origin.x + float(c + kQuadCorners[q][0]) * cw,
                                           origin.y + float(r + kQuadCorners[q][1]) * ch);
                const float distance = VX::distance(g, pivot) / diag;
                // Grows with the square of the distance: forward with a spread of 0.5, half the
                // diagonal waits 0.5 * 0.5 * 0.25 = 0.0625 and the full diagonal 0.25.
                const float delay = k * spread * distance * distance;
                if (delay > time)
                    continue;
                // The vertex's window [delay, delay + D] seen one frame late: the first step makes up
                // what had passed of it, the last ends it, so every vertex turns by exactly D.
                const float step = std::clamp(time - delay, 0.0f, duration) -
                                   std::clamp(previousTime - delay, 0.0f, duration);
                // With delay 0.25 and duration 1, going from time 0.28 to 0.30 gives a step of
                // 0.05 - 0.03 = 0.02, which is 3.6 degrees.
                const float angle = maxAngle * dir * step;
                float* pos = VX::vertexPosition(*part.data, vertex);
                // Depth is stored as 1 + depth / m and scaled back here, so that the rotation
                // works in equal units on both axes. No vertex is farther than the page width from
                // the spine, so the stored value stays within 0 to 2.
                VX::Vector2<float> p(pos[0], (pos[2] - 1.0f) * m);
                VX::rotatePoint(p, angle, spineX, 0.0f);
                Normal& n = part.normals[vertex];
                VX::Vector2<float> nxz(n.x, n.z);
                // A normal is a direction and turns about zero, not about the spine.
                VX::rotatePoint(nxz, angle, 0.0f, 0.0f);
                n.x = nxz.x;
                n.z = nxz.y;
                // Dividing by -light.y makes a flat face with normal z = -1 come out at exactly 1;
                // one tilted towards the light would reach 1.41 and is clamped.
                const float lit = std::clamp((n.x * light.x + n.z * light.y) / -light.y, 0.0f, 1.0f);
                pos[0] = p.x;
                pos[2] = p.y / m + 1.0f;
                writeNormal(*part.data, vertex, n);
                const auto shade = [&](uint8_t scale, uint8_t base) {
                    return float(scale) / 255.0f * lit + float(base) / 255.0f;
                };
                *VX::vertexColor(*part.data, vertex) =
                    VX::Color(shade(shadeScale.r(), shadeBase.r()), shade(shadeScale.g(), shadeBase.g()),
                              shade(shadeScale.b(), shadeBase.b()), alpha)
                        .argb;
            }
}

void AnimatedPageMesh::updateShadow()
{
    if (!front.data || !shadow.data)
        return;
    const float m = std::max(pageSize.x, pageSize.y);
    // Gone at time 1.5 by default, just when the page itself begins to fade; at 1.45 it is at half
    // strength.
    const float alpha = std::clamp((spread + duration - time) / fadeTime, 0.0f, 1.0f) * shadowAlpha;
    const uint32_t colour = VX::Color(1.0f, 1.0f, 1.0f, alpha).argb;
    for (unsigned vertex = 0; vertex < columns * rows * 4; ++vertex) {
        const float* from = VX::vertexPosition(*front.data, vertex);
        float* to = VX::vertexPosition(*shadow.data, vertex);
        const float depth = (from[2] - 1.0f) * m;
        // The light falls at 45 degrees, so light.x / light.y is -1 and a depth of 40 moves the
        // shadow by 40 in x.
        to[0] = from[0] - depth * light.x / light.y;
        to[1] = from[1];
        to[2] = 2.0f;
        *VX::vertexColor(*shadow.data, vertex) = colour;
    }
}

void AnimatedPageMesh::drawPart(const VX::RenderData* part, int kind)
{
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    VX::gfx::Device* device = render->getDevice();
    // Draws queued earlier must go out under the old cull mode, and the second flush sends this
    // part before culling is switched off again.
    render->flush();
    if (device)
        device->setRenderState(VX::gfx::RenderState::CullMode, kind == kCullClockwise          ? VX::gfx::Cull::CW
                                                               : kind == kCullCounterClockwise ? VX::gfx::Cull::CCW
                                                                                               : VX::gfx::Cull::None);
    render->drawRenderData(part);
    render->flush();
    if (device)
        device->setRenderState(VX::gfx::RenderState::CullMode, VX::gfx::Cull::None);
}

void AnimatedPageMesh::beginTarget(int index)
{
    // Any other index selects nothing and leaves currentTarget as it was.
    VX::RenderTarget* target = index == 0 ? target0 : index == 1 ? target1 : nullptr;
    VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr();
    if (!target || !render)
        return;
    currentTarget = target;
    render->setRenderTarget(target);
    render->setProjection(int32_t(kTargetSize), int32_t(kTargetSize));
    // The targets have no depth or stencil surface to clear.
    if (VX::gfx::Device* device = render->getDevice())
        device->clear(VX::gfx::ClearFlag::Target, clearColour.argb, 1.0f, 0);
}

void AnimatedPageMesh::endTarget()
{
    VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr();
    if (!currentTarget || !render)
        return;
    render->restoreMainRenderTarget();
    int32_t width = 0, height = 0;
    VX::RenderSystem::getVirtualSize(width, height);
    // beginTarget changed the projection to the target's size, so the screen's virtual size has to
    // be set again.
    render->setProjection(width, height);
    currentTarget = nullptr;
}
