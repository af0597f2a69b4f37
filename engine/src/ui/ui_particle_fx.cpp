/*
 * Ties a particle effect to a widget: the factory obtains it, updates advance it, drawing moves it
 * to the widget and fades its emitters, and the destructor hands it back.
 */
#include "ui/ui_particle_fx.h"

#include "core/log_system.h"
#include "core/raise_error.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "ui/ui_script_keys.h"

namespace VX {

UIParticleFX::UIParticleFX(const std::string& name, UIWidget* parent, ParticleFX* effect)
    : UIWidget(name, parent), mEffect(effect)
{
}

UIParticleFX::~UIParticleFX()
{
    if (mEffect) {
        // With no particle system left there is nothing to hand the effect back to, so the pointer
        // is tested first.
        if (auto* particles = ParticleSystem::getSingletonPtr())
            particles->releaseFX(mEffect);
    }
}

UIWidget* UIParticleFX::create(LuaScript& script, const std::string& id, UIWidget* parent)
{
    std::string filename;
    if (!readKey(script, "filename", filename))
        raiseError("VX", "Failed to read filename for UIParticleFX", "ui_manager", 386);
    // A missing effect gives a widget that shows none, as a scene's particle node does.
    ParticleFX* effect = ParticleSystem::getSingleton()->createFX(filename, false);
    if (!effect)
        logMessage("WARNING: UIParticleFX %s has no particle effect %s", id.c_str(), filename.c_str());
    return new UIParticleFX(id, parent, effect);
}

void UIParticleFX::draw()
{
    // Drawing stops at 0.01 but onUpdate runs down to 0, so an almost faded widget keeps its
    // effect moving unseen.
    if (!mEffect || mTransparency <= 0.01f)
        return;
    // Colour alpha 51 with transparency 0.5 gives 0.2 * 0.5 = 0.1.
    const float alpha = mColor.a() / 255.0f * mTransparency;
    mEffect->mPosition = getAbsolutePosition();
    for (ParticleEmitter* emitter : mEffect->mParticleEmitters) {
        emitter->setAlpha(alpha);
        emitter->draw(mEffect->mPosition);
    }
}

void UIParticleFX::onUpdate(float dt)
{
    if (mEffect && mTransparency > 0.0f)
        mEffect->update(dt);
}

} // namespace VX
