#include "application/post_processing/game_post_processing_renderer.h"

#include "game/states/virtual_screen.h"
#include "platform/device/device.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"

VX::RenderTarget* acquireHalfScreenTarget(bool depth, std::int32_t format)
{
    const VX::Vector2<float> screen = virtualScreenSize();
    return VX::RenderSystem::getSingleton()->acquireRenderTarget(
        static_cast<std::uint32_t>(screen.x) / 2, static_cast<std::uint32_t>(screen.y) / 2, depth, format);
}

void drawUnblended(const std::function<void()>& draw)
{
    auto* render = VX::RenderSystem::getSingleton();
    VX::gfx::Device* device = render->getDevice();
    render->flush();
    std::uint32_t blend = 1, test = 1;
    device->getRenderState(VX::gfx::RenderState::AlphaBlendEnable, &blend);
    device->getRenderState(VX::gfx::RenderState::AlphaTestEnable, &test);
    device->setRenderState(VX::gfx::RenderState::AlphaBlendEnable, 0);
    device->setRenderState(VX::gfx::RenderState::AlphaTestEnable, 0);
    draw();
    render->flush();
    device->setRenderState(VX::gfx::RenderState::AlphaBlendEnable, blend);
    device->setRenderState(VX::gfx::RenderState::AlphaTestEnable, test);
}

void drawTargetUnblended(VX::RenderTarget* target)
{
    VX::RenderSystem::getSingleton()->mUnblendedDrawCalls += 1;
    drawUnblended([target] { drawTargetFullScreen(target); });
}

void GamePostProcessingRenderer::loadShaders()
{
    mBlur.loadShaders();
    mGrayscale.mReady = VX::RenderSystem::getSingleton()->loadPixelShader(&mGrayscale, "grayscale_ps") == 0;
}

void GamePostProcessingRenderer::releaseShaders()
{
    mBlur.releaseShaders();
    if (auto* render = VX::RenderSystem::getSingletonPtr())
        render->releaseShaderProgram(&mGrayscale);
}

int GamePostProcessingRenderer::beginBlur(VX::RenderTarget* target, float strength, bool screenCovered)
{
    mBlur.setStrength(strength);
    mClearLeftOut = false;
    mBlurOpaque = false;
    if (!target)
        return 1;
    VX::RenderTarget* scene = acquireHalfScreenTarget(true);
    if (!scene)
        return 1;
    mSceneTarget = scene;
    auto* render = VX::RenderSystem::getSingleton();
    // Drawn opaque over the whole main target, the blurred picture hides the frame's clear: left
    // out, that is a screen of pixels not written.
    mClearLeftOut = screenCovered && mBlur.makesOpaque(scene) && render->leaveOutMainTargetClear();
    render->mMainTargetActive = false;
    render->setRenderTarget(scene);
    // Through the render system, so that a kept picture (the menu's backdrop) may stand in here.
    render->clearTarget(VX::gfx::ClearFlag::Target | VX::gfx::ClearFlag::ZBuffer | VX::gfx::ClearFlag::Stencil,
                        0x00000000u, 1.0f, 0);
    return 0;
}

void GamePostProcessingRenderer::endBlur(VX::RenderTarget* target, bool backdrop)
{
    auto* render = VX::RenderSystem::getSingleton();
    render->mMainTargetActive = true;
    render->restoreMainRenderTarget();
    if (!mSceneTarget)
        return;
    mBlurOpaque = mBlur.render(target, mSceneTarget, backdrop);
    mSceneTarget->mInUse = false;
    mSceneTarget = nullptr;
}

void GamePostProcessingRenderer::drawBlurred(VX::RenderTarget* target)
{
    if (mBlurOpaque) {
        drawOpaque(target, mBlur.tookShorterWay());
    } else {
        // A picture that lets the main target show through needs the clear that was left out.
        if (mClearLeftOut)
            VX::RenderSystem::getSingleton()->clearTarget(VX::gfx::ClearFlag::Target,
                                                          VX::RenderSystem::kFrameClearColor, 1.0f, 0);
        drawTargetFullScreen(target);
    }
    mClearLeftOut = false;
    mBlurOpaque = false;
}

void GamePostProcessingRenderer::drawKeptBackdrop(VX::RenderTarget* target)
{
    if (!target)
        return;
    // Opaque over the whole screen, the picture hides the clear: a screen of pixels not written.
    VX::RenderSystem::getSingleton()->leaveOutMainTargetClear();
    drawOpaque(target, true);
}

void GamePostProcessingRenderer::drawOpaque(VX::RenderTarget* target, bool shorterWay)
{
    // Behind the shorter way's tolerance the picture may be filtered at 8-bit fixed point: about
    // a quarter of the work of the exact filter at twice the size.
    VX::gfx::Device* device = VX::RenderSystem::getSingleton()->getDevice();
    if (shorterWay)
        device->setCoarseFiltering(true);
    drawTargetUnblended(target);
    if (shorterWay)
        device->setCoarseFiltering(false);
}

void GamePostProcessingRenderer::beginGrayscale(float value0, float value1)
{
    auto* render = VX::RenderSystem::getSingleton();
    if (!render->mPixelShader14Supported || !render->mVertexShader11Supported || !mGrayscale.mReady)
        return;
    render->setShaderProgram(&mGrayscale);
    const float grey[4] = {value0, value0, value0, value0};
    const float brightness[4] = {value1, value1, value1, value1};
    render->getDevice()->setPixelShaderConstant(kGrayscaleRegister0, grey, 1);
    render->getDevice()->setPixelShaderConstant(kGrayscaleRegister1, brightness, 1);
}
