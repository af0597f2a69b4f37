#include "application/post_processing/blur_post_processing.h"

#include "application/post_processing/game_post_processing_renderer.h"
#include "application/virtual_screen.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture.h"

#include <algorithm>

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
// The ends of each merged pass are drawn the long way: there the four passes' fine pass clamps
// at the wide pass's picture, not at the source. Its taps reach 3 texels past the pixel, so the
// ends it changes are 3 texels deep (4 drawn); the wide pass's picture it reads there is 7 deep
// (8 drawn).
constexpr int kFineEnd = 4;
constexpr int kWideEnd = 8;

// Wide horizontal and vertical passes, then fine ones with half the offsets.
constexpr Pass kPasses[] = {{true, true, 1.0f}, {false, false, 1.0f}, {true, true, 2.0f}, {false, false, 2.0f}};

// Draws the two ends of `target` along the pass, `texels` deep, unblended, as the same parts of
// the full-screen quad would; the sprite's source rectangle comes back as it was.
void drawEndsUnblended(VX::RenderTarget* target, bool horizontal, int texels)
{
    auto* render = VX::RenderSystem::getSingleton();
    VX::gfx::Device* device = render->getDevice();
    VX::Sprite* sprite = target->mSprite;
    const VX::Rect whole = sprite->getSrcRect();
    const VX::Vector2<float> screen = virtualScreenSize();
    const float extent = static_cast<float>(horizontal ? target->mTextureWidth : target->mTextureHeight);
    const float depth = std::min(1.0f, static_cast<float>(texels) / extent);
    render->flush();
    std::uint32_t blend = 1, test = 1;
    device->getRenderState(VX::gfx::RenderState::AlphaBlendEnable, &blend);
    device->getRenderState(VX::gfx::RenderState::AlphaTestEnable, &test);
    device->setRenderState(VX::gfx::RenderState::AlphaBlendEnable, 0);
    device->setRenderState(VX::gfx::RenderState::AlphaTestEnable, 0);
    for (const float start : {0.0f, 1.0f - depth}) {
        const float end = start + depth;
        VX::Rect part = whole;
        if (horizontal) {
            part.left = whole.left + (whole.right - whole.left) * start;
            part.right = whole.left + (whole.right - whole.left) * end;
        } else {
            part.top = whole.top + (whole.bottom - whole.top) * start;
            part.bottom = whole.top + (whole.bottom - whole.top) * end;
        }
        sprite->setSrcRect(0, part);
        sprite->setScaleXY(1.0f, 1.0f);
        sprite->setPositionXY(horizontal ? screen.x * start : 0.0f, horizontal ? 0.0f : screen.y * start);
        sprite->setSize(horizontal ? VX::Vector2<float>(screen.x * depth, screen.y)
                                   : VX::Vector2<float>(screen.x, screen.y * depth));
        sprite->updateVertices();
        sprite->draw();
    }
    render->flush();
    sprite->setSrcRect(0, whole);
    device->setRenderState(VX::gfx::RenderState::AlphaBlendEnable, blend);
    device->setRenderState(VX::gfx::RenderState::AlphaTestEnable, test);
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
    VX::RenderTarget* temporary = acquireHalfScreenTarget(false);
    if (!temporary)
        return false;
    // Every pass then writes an alpha of one over its whole target, so a target with alpha that a
    // pass filled reads as opaque too.
    const bool opaque = makesOpaque(source);
    const float width = static_cast<float>(source->mTextureWidth);
    const float height = static_cast<float>(source->mTextureHeight);

    // The shorter way draws its ends unblended over its own passes, so it takes an opaque blur
    // and a third target for the wide pass's picture at the ends.
    VX::RenderTarget* ends =
        backdrop && mStrength >= 1.0f && mBackdrop.mReady && opaque ? acquireHalfScreenTarget(false) : nullptr;
    if (ends) {
        // At full strength each of the four passes reads whole texels: the wide and the fine pass
        // of a direction make one kernel, read in pairs of texels by the filter.
        drawMergedPass(source, temporary, ends, true);
        drawMergedPass(temporary, destination, ends, false);
        ends->mInUse = false;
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

void BlurPostProcessing::drawMergedPass(VX::RenderTarget* from, VX::RenderTarget* into, VX::RenderTarget* ends,
                                        bool horizontal)
{
    const float texels = static_cast<float>(horizontal ? from->mTextureWidth : from->mTextureHeight);
    const auto along = [&](float step, float* out) {
        out[0] = horizontal ? step / texels : 0.0f;
        out[1] = horizontal ? 0.0f : step / texels;
        out[2] = out[3] = 0.0f;
    };
    float one[4], pairs[8], wide[4], fine[4];
    along(1.0f, one);
    along(kBackdropFarStep, pairs);
    along(kBackdropNearStep, pairs + 4);
    along(2.0f, wide);
    along(1.0f, fine);
    const float strength[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    drawPass(mBackdrop, from, into, one, kBackdropPairRegister, pairs, 2, true, true);
    // The ends again the long way: the wide pass into `ends`, then the fine pass from there,
    // clamped at the wide pass's picture.
    drawPass(mProgram, from, ends, wide, kStrengthRegister, strength, 1, true, false, horizontal, kWideEnd);
    drawPass(mProgram, ends, into, fine, kStrengthRegister, strength, 1, true, false, horizontal, kFineEnd);
}

void BlurPostProcessing::drawPass(VX::ShaderProgram& program, VX::RenderTarget* from, VX::RenderTarget* into,
                                  const float* offset, int pixelRegister, const float* pixelConstants,
                                  std::uint32_t count, bool opaque, bool filtered, bool horizontal, int ends)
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
    // overwritten. Drawing only the ends, it keeps the rest.
    if (ends == 0 && (!unblended || !writesEveryChannel(device)))
        device->clear(VX::gfx::ClearFlag::Target, 0x00000000u, 1.0f, 0);
    render->setShaderProgram(&program);
    if (ends > 0)
        drawEndsUnblended(from, horizontal, ends);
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
