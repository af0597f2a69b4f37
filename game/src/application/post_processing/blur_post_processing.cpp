#include "application/post_processing/blur_post_processing.h"

#include "application/post_processing/game_post_processing_renderer.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace {

constexpr std::uint32_t kSampleStages = 6;
constexpr std::uint32_t kStageCount = 8;

struct Pass
{
    bool fromSource;  // else from the temporary target
    bool horizontal;
    float divisor;
};

// Wide horizontal and vertical passes, then fine ones with half the offsets.
constexpr Pass kPasses[] = {{true, true, 1.0f}, {false, false, 1.0f}, {true, true, 2.0f}, {false, false, 2.0f}};

bool hasAlpha(const VX::RenderTarget* target)
{
    const VX::gfx::Texture* handle = target->mTexture->getHandle();
    return !handle || VX::RenderSystem::hasAlpha(handle->getLevelDesc(0).format);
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
}

void BlurPostProcessing::releaseShaders()
{
    if (auto* render = VX::RenderSystem::getSingletonPtr())
        render->releaseShaderProgram(&mProgram);
}

bool BlurPostProcessing::makesOpaque(const VX::RenderTarget* source) const
{
    auto* render = VX::RenderSystem::getSingleton();
    return mProgram.mReady && render->mFrameShortcuts && source && !hasAlpha(source) &&
           writesEveryChannel(render->getDevice());
}

bool BlurPostProcessing::render(VX::RenderTarget* destination, VX::RenderTarget* source)
{
    auto* render = VX::RenderSystem::getSingleton();
    VX::RenderTarget* temporary = acquireHalfScreenTarget(false);
    if (!temporary)
        return false;
    VX::gfx::Device* device = render->getDevice();
    // Every pass then writes an alpha of one over its whole target, so a target with alpha that a
    // pass filled reads as opaque too.
    const bool opaque = makesOpaque(source);
    const float strength[4] = {mStrength, mStrength, mStrength, mStrength};
    const float width = static_cast<float>(source->mTextureWidth);
    const float height = static_cast<float>(source->mTextureHeight);

    for (std::size_t i = 0; i < std::size(kPasses); ++i) {
        const Pass& pass = kPasses[i];
        // Passes 0 and 2 read the source the first time and the destination the second.
        VX::RenderTarget* from = pass.fromSource ? (i == 0 ? source : destination) : temporary;
        VX::RenderTarget* into = pass.fromSource ? temporary : destination;
        const float offset[4] = {pass.horizontal ? 2.0f * mStrength / width / pass.divisor : 0.0f,
                                 pass.horizontal ? 0.0f : 2.0f * mStrength / height / pass.divisor, 0.0f, 0.0f};

        render->flush();
        render->setShaderProgram(&mProgram);
        device->setVertexShaderConstant(kOffsetRegister, offset, 1);
        device->setVertexShaderConstant(kMatrixRegister, &render->getViewProjectionTransposed().m[0][0], 4);
        device->setPixelShaderConstant(kStrengthRegister, strength, 1);
        for (std::uint32_t stage = 1; stage < kSampleStages; ++stage) {
            device->setTexture(stage, from->mTexture->getHandle());
            device->setTextureStageState(stage, VX::gfx::StageState::AddressU, VX::gfx::TexAddress::Clamp);
            device->setTextureStageState(stage, VX::gfx::StageState::AddressV, VX::gfx::TexAddress::Clamp);
            device->setTextureStageState(stage, VX::gfx::StageState::AddressW, VX::gfx::TexAddress::Clamp);
        }
        render->setRenderTarget(into);
        // From a target without alpha the pass writes an alpha of one: blended over the clear or
        // not, the same pixels, and unblended is cheaper on a software rasteriser.
        const bool unblended = render->mFrameShortcuts && (!hasAlpha(from) || opaque);
        // The pass replaces the target's last content rather than blending over it. Unblended, with
        // every channel written, it covers each pixel of the target anyway: a clear would only be
        // overwritten.
        if (!unblended || !writesEveryChannel(device))
            device->clear(VX::gfx::ClearFlag::Target, 0x00000000u, 1.0f, 0);
        render->setShaderProgram(&mProgram);
        if (unblended)
            drawTargetUnblended(from);
        else
            drawTargetFullScreen(from);
        render->flush();
        render->resetShaderProgram();
        render->restoreMainRenderTarget();
    }

    temporary->mInUse = false;
    for (std::uint32_t stage = 1; stage < kStageCount; ++stage)
        device->setTexture(stage, nullptr);
    return opaque;
}
