#include "game/game_elements/core/stencil_mask.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "render/render_system.h"

void drawThroughMask(AE::ISceneNode* mask, const std::function<void()>& body)
{
    VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr();
    if (!render)
    {
        body();
        return;
    }
    render->clearStencil();
    render->beginStencilWrite();
    if (mask)
        AE::drawScene(mask);
    render->flush();
    // Writing off, testing on: the body passes only where the mask was drawn.
    render->disableStencil();
    const bool* previous = render->mPreviousColorWriteMask;
    render->setColorWriteMask(previous[0], previous[1], previous[2], previous[3]);
    render->beginStencilTest();
    body();
    render->flush();
    render->disableStencil();
}
