#pragma once
// A widget that runs and draws one particle effect at its absolute position, faded with the
// widget: every emitter's alpha is the widget colour's alpha times its transparency. A hidden
// widget (transparency 0) does not advance its effect.
//
// Description keys: `filename` (required, the effect's description name) before construction.
// Ownership: the effect comes from the particle system and goes back to it with the widget.
// Threads: widget tree; the effect is obtained on the loading thread.
#include "ui/ui_widget.h"

namespace VX {

class ParticleFX;

class UIParticleFX : public UIWidget
{
public:
    // Takes `effect` (may be null).
    UIParticleFX(const std::string& name, UIWidget* parent, ParticleFX* effect);
    ~UIParticleFX() override;

    // Fatal "Failed to read filename for UIParticleFX" without `filename`.
    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    std::int32_t getType() const override { return kParticleFX; }
    void draw() override;
    void onUpdate(float dt) override;

    ParticleFX* getEffect() const { return mEffect; }

private:
    ParticleFX* mEffect;
};

} // namespace VX
