#pragma once
// What the fire's flying pieces share: a ribbon of a sprite of the chips' sheet trailing behind a
// head effect (the combo system's comets, the fire helper's balls), and the particle effects they
// take from the particle system and hand back.
//
// Ownership: a trail owns its sprite (handed back to the sprite manager), its ribbon and its head
// effect (handed back to the particle system).
// Errors: a sprite that cannot be made is logged; that trail has no ribbon and no head effect.
// Threads: main thread (built with the field, possibly on a loading thread).
#include <memory>
#include <string>

namespace VX {
class ParticleFX;
class RibbonStrip;
class Sprite;
}

namespace fire_effects {

// A new effect of the particle system, switched off; null without the system or the effect.
VX::ParticleFX* takeEffect(const char* name);
// Hands the effect back to the particle system; null is left alone.
void giveBack(VX::ParticleFX* effect);
// Rewound and running, or rewound and off; null is left alone.
void rewindAndStart(VX::ParticleFX* effect);
void switchOff(VX::ParticleFX* effect);
void playSound(const std::string& name);

} // namespace fire_effects

class FireTrail
{
public:
    FireTrail(const FireTrail&) = delete;
    FireTrail& operator=(const FireTrail&) = delete;

    VX::Sprite* mSprite = nullptr;
    std::unique_ptr<VX::RibbonStrip> mRibbon;
    VX::ParticleFX* mHeadEffect = nullptr;

protected:
    // The sprite `table` of the chips' sheet, `height` units wide across the ribbon, as a ribbon
    // of 25 points keeping the last `history` seconds of the way, and the head effect
    // "kometa_golova_fx". A sprite that cannot be made is logged with `missingSprite`, a printf
    // format given the sheet's and the table's names.
    FireTrail(const char* table, float height, float history, const char* missingSprite);
    ~FireTrail();

    // The ribbon added over what is drawn, `times` times (each adds to the glow).
    void drawRibbon(int times);
};
