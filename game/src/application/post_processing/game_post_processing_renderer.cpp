#include "application/post_processing/game_post_processing_renderer.h"

#include "application/virtual_screen.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"

VX::RenderTarget* acquireHalfScreenTarget(bool depth)
{
    const VX::Vector2<float> screen = virtualScreenSize();
    return VX::RenderSystem::getSingleton()->acquireRenderTarget(static_cast<std::uint32_t>(screen.x) / 2,
                                                                 static_cast<std::uint32_t>(screen.y) / 2, depth);
}

void drawTargetFullScreen(VX::RenderTarget* target)
{
    VX::Sprite* sprite = target->mSprite;
    sprite->setScaleXY(1.0f, 1.0f);
    sprite->setPositionXY(0.0f, 0.0f);
    sprite->setSize(virtualScreenSize());
    sprite->updateVertices();
    sprite->draw();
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

int GamePostProcessingRenderer::beginBlur(VX::RenderTarget* target, float strength)
{
    mBlur.setStrength(strength);
    if (!target)
        return 1;
    VX::RenderTarget* scene = acquireHalfScreenTarget(true);
    if (!scene)
        return 1;
    mSceneTarget = scene;
    auto* render = VX::RenderSystem::getSingleton();
    render->mMainTargetActive = false;
    render->setRenderTarget(scene);
    // Through the render system, so that a kept picture (the menu's backdrop) may stand in here.
    render->clearTarget(VX::gfx::ClearFlag::Target | VX::gfx::ClearFlag::ZBuffer | VX::gfx::ClearFlag::Stencil,
                        0x00000000u, 1.0f, 0);
    return 0;
}

void GamePostProcessingRenderer::endBlur(VX::RenderTarget* target)
{
    auto* render = VX::RenderSystem::getSingleton();
    render->mMainTargetActive = true;
    render->restoreMainRenderTarget();
    if (!mSceneTarget)
        return;
    mBlur.render(target, mSceneTarget);
    mSceneTarget->mInUse = false;
    mSceneTarget = nullptr;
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
