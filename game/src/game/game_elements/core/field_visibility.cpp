/*
 * Applies the field's fade to scene nodes through their colour and to effects through their
 * emitters.
 */
#include "game/game_elements/core/field_visibility.h"

#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"

#include <algorithm>
#include <cstdint>

float fieldVisibility(const ElementHost* owner) { return owner ? owner->mGamefieldAlpha : 1.0f; }

void tintNode(AE::ISceneNode* node, VX::Color tint, float visibility)
{
    if (!node)
        return;
    // The clamp keeps the product within a byte: alpha 200 at visibility 0.5 gives 100.
    const float alpha = static_cast<float>(tint.a()) * std::clamp(visibility, 0.0f, 1.0f);
    node->setColor(VX::Color::fromBytes(tint.r(), tint.g(), tint.b(), static_cast<std::uint8_t>(alpha)));
}

void fadeNode(AE::ISceneNode* node, float visibility)
{
    if (!node)
        return;
    const VX::Color own = node->getColor();
    // Starting from 255 instead of the node's current alpha keeps repeated calls from compounding:
    // 0.5 applied twice stays at 127.
    tintNode(node, VX::Color::fromBytes(own.r(), own.g(), own.b(), 255), visibility);
}

void fadeEffect(VX::ParticleFX* effect, float visibility)
{
    if (effect)
        for (VX::ParticleEmitter* emitter : effect->mParticleEmitters)
            emitter->setAlpha(visibility);
}

void drawEffect(VX::ParticleFX* effect)
{
    if (effect)
        for (VX::ParticleEmitter* emitter : effect->mParticleEmitters)
            emitter->draw(effect->mPosition);
}
