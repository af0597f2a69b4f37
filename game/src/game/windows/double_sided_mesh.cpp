/*
 * Draws one mesh between two flushes, so its render state does not mix with other queued geometry.
 */
#include "game/windows/double_sided_mesh.h"

#include "platform/device/device.h"
#include "render/render_system.h"

void drawMeshDoubleSided(const VX::RenderData* data)
{
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    VX::gfx::Device* device = render->getDevice();
    // Geometry queued earlier must go out before the state changes under it.
    render->flush();
    if (device)
        device->setRenderState(VX::gfx::RenderState::CullMode, VX::gfx::Cull::None);
    render->drawRenderData(data);
    render->flush();
    if (device)
        device->setRenderState(VX::gfx::RenderState::CullMode, VX::gfx::Cull::None);
}
