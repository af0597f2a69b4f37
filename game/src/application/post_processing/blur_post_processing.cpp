#include "application/post_processing/blur_post_processing.h"

#include "application/post_processing/game_post_processing_renderer.h"
#include "game/states/virtual_screen.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture.h"

#include <algorithm>
#include <span>

namespace {

constexpr std::uint32_t kSampleStages = 6;
constexpr std::uint32_t kStageCount = 8;

struct Pass
{
    bool fromSource;  // else from the temporary target
    bool horizontal;
    float divisor;
};

// The backdrop pass: from its fifth and sixth fetch on to the outermost pairs of texels, in texels.
constexpr float kBackdropFarStep = -1.96296296f;
constexpr float kBackdropNearStep = 1.91666667f;
constexpr int kBackdropPairRegister = 2;
// A frame along the picture's edges is drawn again the long way, all four passes: there the
// four passes' fine passes clamp at the wide passes' picture, not at the source, and each pass's
// cross filter differs from the merged ones'. Each pass draws the frame its next pass reads (a wide
// pass reaches 6 texels along, a fine one 3, either one across), so the rows along the top and
// the bottom and the columns along the sides are deep by different amounts, in texels: the last
// pass 4 all round.
struct FrameDepth
{
    int ends;  // rows along the top and the bottom
    int sides; // columns along the left and the right
};
constexpr FrameDepth kFrameDepths[] = {{8 + 6, 8 + 1}, {7 + 1, 5 + 3}, {4 + 3, 4 + 1}, {4, 4}};

// Wide horizontal and vertical passes, then fine ones with half the offsets.
constexpr Pass kPasses[] = {{true, true, 1.0f}, {false, false, 1.0f}, {true, true, 2.0f}, {false, false, 2.0f}};

// Draws `target` over a frame along the virtual screen's edges (`depth` in texels), or with
// `inside` over what the frame encloses, unblended, as the same parts of the full-screen quad
// would; the sprite's source rectangle comes back as it was.
void drawFrameUnblended(VX::RenderTarget* target, const FrameDepth& depth, bool inside)
{
    VX::Sprite* sprite = target->mSprite;
    const VX::Rect whole = sprite->getSrcRect();
    const VX::Vector2<float> screen = virtualScreenSize();
    const float across = std::min(0.5f, static_cast<float>(depth.sides) / static_cast<float>(target->mTextureWidth));
    const float down = std::min(0.5f, static_cast<float>(depth.ends) / static_cast<float>(target->mTextureHeight));
    // Left, right, top and bottom, as fractions of the whole.
    const VX::Rect frame[] = {{0.0f, 0.0f, across, 1.0f},
                              {1.0f - across, 0.0f, 1.0f, 1.0f},
                              {0.0f, 0.0f, 1.0f, down},
                              {0.0f, 1.0f - down, 1.0f, 1.0f}};
    const VX::Rect within[] = {{across, down, 1.0f - across, 1.0f - down}};
    const std::span<const VX::Rect> sides = inside ? std::span<const VX::Rect>(within) : frame;
    const float w = whole.right - whole.left;
    const float h = whole.bottom - whole.top;
    drawUnblended([&] {
        for (const VX::Rect& side : sides) {
            sprite->setSrcRect(0, VX::Rect(whole.left + w * side.left, whole.top + h * side.top,
                                           whole.left + w * side.right, whole.top + h * side.bottom));
            sprite->setScaleXY(1.0f, 1.0f);
            sprite->setPositionXY(screen.x * side.left, screen.y * side.top);
            sprite->setSize(VX::Vector2<float>(screen.x * (side.right - side.left), screen.y * (side.bottom - side.top)));
            sprite->updateVertices();
            sprite->draw();
        }
    });
    sprite->setSrcRect(0, whole);
}

bool hasAlpha(const VX::RenderTarget* target)
{
    const VX::gfx::Texture* handle = target->mTexture->getHandle();
    return !handle || VX::RenderSystem::hasAlpha(handle->getLevelDesc(0).format);
}

void setSampleFilter(VX::gfx::Device* device, std::uint32_t filter)
{
    for (std::uint32_t stage = 1; stage < kSampleStages; ++stage) {
        device->setTextureStageState(stage, VX::gfx::StageState::MinFilter, filter);
        device->setTextureStageState(stage, VX::gfx::StageState::MagFilter, filter);
    }
}

bool writesEveryChannel(VX::gfx::Device* device)
{
    std::uint32_t mask = 0;
    device->getRenderState(VX::gfx::RenderState::ColorWriteEnable, &mask);
    return (mask & 0xFu) == 0xFu;
}

} // namespace

void BlurPostProcessing::loadShaders()
{
    auto* render = VX::RenderSystem::getSingleton();
    const bool pixel = render->loadPixelShader(&mProgram, "blur_ps") == 0;
    const bool vertex = render->loadVertexShader(&mProgram.mVertexShader, "blur_vs") == 0;
    mProgram.mReady = pixel && vertex;
    const bool backdropPixel = render->loadPixelShader(&mBackdrop, "blur_backdrop_ps") == 0;
    const bool backdropVertex = render->loadVertexShader(&mBackdrop.mVertexShader, "blur_backdrop_vs") == 0;
    mBackdrop.mReady = mProgram.mReady && backdropPixel && backdropVertex;
}

void BlurPostProcessing::releaseShaders()
{
    if (auto* render = VX::RenderSystem::getSingletonPtr()) {
        render->releaseShaderProgram(&mProgram);
        render->releaseShaderProgram(&mBackdrop);
    }
}

bool BlurPostProcessing::makesOpaque(const VX::RenderTarget* source) const
{
    auto* render = VX::RenderSystem::getSingleton();
    return mProgram.mReady && render->mFrameShortcuts && source && !hasAlpha(source) &&
           writesEveryChannel(render->getDevice());
}

bool BlurPostProcessing::render(VX::RenderTarget* destination, VX::RenderTarget* source, bool backdrop)
{
    auto* render = VX::RenderSystem::getSingleton();
    mShorterWay = false;
    VX::RenderTarget* temporary = acquireHalfScreenTarget(false);
    if (!temporary)
        return false;
    // Every pass then writes an alpha of one over its whole target, so a target with alpha that a
    // pass filled reads as opaque too.
    const bool opaque = makesOpaque(source);
    const float width = static_cast<float>(source->mTextureWidth);
    const float height = static_cast<float>(source->mTextureHeight);

    // The shorter way draws its frame unblended over its own passes, so it takes an opaque blur,
    // and a third target for the long way's pictures there.
    VX::RenderTarget* frame =
        backdrop && mStrength >= 1.0f && mBackdrop.mReady && opaque ? acquireHalfScreenTarget(false) : nullptr;
    mShorterWay = frame != nullptr;
    if (frame) {
        // At full strength each of the four passes reads whole texels: the wide and the fine pass
        // of a direction make one kernel, read in pairs of texels by the filter.
        drawMergedPass(source, temporary, true);
        // Its outer rows and columns the last pass of the frame draws again: left out here.
        drawMergedPass(temporary, destination, false, std::size(kFrameDepths) - 1);
        // The frame the long way: through `frame`, the merged passes' picture (no longer needed)
        // and `frame` again into the destination.
        VX::RenderTarget* const chain[] = {source, frame, temporary, frame, destination};
        const float strength[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t i = 0; i < std::size(kPasses); ++i) {
            const Pass& pass = kPasses[i];
            const float offset[4] = {pass.horizontal ? 2.0f / width / pass.divisor : 0.0f,
                                     pass.horizontal ? 0.0f : 2.0f / height / pass.divisor, 0.0f, 0.0f};
            drawPass(mProgram, chain[i], chain[i + 1], offset, kStrengthRegister, strength, 1, true, false,
                     kFrameDepths[i].ends, kFrameDepths[i].sides);
        }
        frame->mInUse = false;
    } else {
        const float strength[4] = {mStrength, mStrength, mStrength, mStrength};
        for (std::size_t i = 0; i < std::size(kPasses); ++i) {
            const Pass& pass = kPasses[i];
            // Passes 0 and 2 read the source the first time and the destination the second.
            VX::RenderTarget* from = pass.fromSource ? (i == 0 ? source : destination) : temporary;
            VX::RenderTarget* into = pass.fromSource ? temporary : destination;
            const float offset[4] = {pass.horizontal ? 2.0f * mStrength / width / pass.divisor : 0.0f,
                                     pass.horizontal ? 0.0f : 2.0f * mStrength / height / pass.divisor, 0.0f, 0.0f};
            drawPass(mProgram, from, into, offset, kStrengthRegister, strength, 1, opaque, false);
        }
    }

    temporary->mInUse = false;
    VX::gfx::Device* device = render->getDevice();
    for (std::uint32_t stage = 1; stage < kStageCount; ++stage)
        device->setTexture(stage, nullptr);
    return opaque;
}

void BlurPostProcessing::drawMergedPass(VX::RenderTarget* from, VX::RenderTarget* into, bool horizontal,
                                        std::size_t insideFrameOf)
{
    const float texels = static_cast<float>(horizontal ? from->mTextureWidth : from->mTextureHeight);
    const auto along = [&](float step, float* out) {
        out[0] = horizontal ? step / texels : 0.0f;
        out[1] = horizontal ? 0.0f : step / texels;
        out[2] = out[3] = 0.0f;
    };
    float one[4], pairs[8];
    along(1.0f, one);
    along(kBackdropFarStep, pairs);
    along(kBackdropNearStep, pairs + 4);
    if (insideFrameOf < std::size(kFrameDepths)) {
        const FrameDepth& frame = kFrameDepths[insideFrameOf];
        drawPass(mBackdrop, from, into, one, kBackdropPairRegister, pairs, 2, true, true, frame.ends, frame.sides,
                 true);
    } else {
        drawPass(mBackdrop, from, into, one, kBackdropPairRegister, pairs, 2, true, true);
    }
}

void BlurPostProcessing::drawPass(VX::ShaderProgram& program, VX::RenderTarget* from, VX::RenderTarget* into,
                                  const float* offset, int pixelRegister, const float* pixelConstants,
                                  std::uint32_t count, bool opaque, bool filtered, int frameEnds,
                                  int frameSides, bool inside)
{
    auto* render = VX::RenderSystem::getSingleton();
    VX::gfx::Device* device = render->getDevice();
    render->flush();
    render->setShaderProgram(&program);
    device->setVertexShaderConstant(kOffsetRegister, offset, 1);
    device->setVertexShaderConstant(kMatrixRegister, &render->getViewProjectionTransposed().m[0][0], 4);
    device->setPixelShaderConstant(pixelRegister, pixelConstants, count);
    for (std::uint32_t stage = 1; stage < kSampleStages; ++stage) {
        device->setTexture(stage, from->mTexture->getHandle());
        device->setTextureStageState(stage, VX::gfx::StageState::AddressU, VX::gfx::TexAddress::Clamp);
        device->setTextureStageState(stage, VX::gfx::StageState::AddressV, VX::gfx::TexAddress::Clamp);
        device->setTextureStageState(stage, VX::gfx::StageState::AddressW, VX::gfx::TexAddress::Clamp);
    }
    // The four passes read stages 1 to 5 unfiltered (their default); the backdrop pass filters
    // them for its pairs and puts them back after drawing.
    if (filtered)
        setSampleFilter(device, VX::gfx::TexFilter::Linear);
    render->setRenderTarget(into);
    // From a target without alpha the pass writes an alpha of one: blended over the clear or
    // not, the same pixels, and unblended is cheaper on a software rasteriser.
    const bool unblended = render->mFrameShortcuts && (!hasAlpha(from) || opaque);
    // The pass replaces the target's last content rather than blending over it. Unblended, with
    // every channel written, it covers each pixel of the target anyway: a clear would only be
    // overwritten. Drawing only a frame, it keeps the rest.
    const bool frame = frameEnds > 0 || frameSides > 0;
    if (!frame && (!unblended || !writesEveryChannel(device)))
        device->clear(VX::gfx::ClearFlag::Target, 0x00000000u, 1.0f, 0);
    render->setShaderProgram(&program);
    if (frame)
        drawFrameUnblended(from, {frameEnds, frameSides}, inside);
    else if (unblended)
        drawTargetUnblended(from);
    else
        drawTargetFullScreen(from);
    render->flush();
    if (filtered)
        setSampleFilter(device, VX::gfx::TexFilter::Point);
    render->resetShaderProgram();
    render->restoreMainRenderTarget();
}
