#include "application/post_processing/widget_blur_post_process_renderer.h"

#include "application/game_state.h"
#include "application/game_state_manager.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "render/render_system.h"
#include "render/render_target.h"

#include <algorithm>
#include <limits>

WidgetBlurPostProcessRenderer::WidgetBlurPostProcessRenderer()
{
    auto* render = VX::RenderSystem::getSingleton();
    mSupported = render->mPixelShader14Supported && render->mVertexShader11Supported;
}

void WidgetBlurPostProcessRenderer::update(float dt)
{
    const bool anyShown = false;
    const float direction = anyShown ? 1.0f : -1.0f;
    mStrength = std::clamp(mStrength + dt * kStrengthPerSecond * direction, 0.0f, 1.0f);
}

void WidgetBlurPostProcessRenderer::renderScene()
{
    auto* states = GameStateManager::getSingletonPtr();
    if (mDeviceReset) {
        IGameState* current = states ? states->getCurrentState() : nullptr;
        if (current && current->isAvailable())
            current->onDeviceReset();
        mDeviceReset = false;
    }
    if (mSupported && mStrength > std::numeric_limits<float>::epsilon())
        renderBlurred();
    else if (states)
        states->render();
}

void WidgetBlurPostProcessRenderer::renderBlurred()
{
    VX::RenderTarget* destination = acquireHalfScreenTarget(false);
    auto* post = GamePostProcessingRenderer::getSingleton();
    if (post->beginBlur(destination, mStrength) != 0) {
        if (destination)
            destination->mInUse = false;
        return;
    }
    if (auto* states = GameStateManager::getSingletonPtr())
        states->render();
    post->endBlur(destination);
    drawTargetFullScreen(destination);
    destination->mInUse = false;
}
