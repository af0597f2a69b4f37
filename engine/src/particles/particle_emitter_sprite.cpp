// The emitter's sprite: made at init from the sprite script, returned to the sprite manager with
// the emitter. Drawing goes through it.
#include "particles/particle_emitter.h"

namespace VX {

void ParticleEmitter::createSprite() {}

void ParticleEmitter::cloneSpriteFrom(Sprite& source) { (void)source; }

void ParticleEmitter::releaseSprite() { mSprite = nullptr; }

void ParticleEmitter::resetSpriteVertices() {}

void ParticleEmitter::draw(const Vector2<float>& offset)
{
    (void)offset;
    if (!mEnabled || !mSprite)
        return;
}

void ParticleEmitter::takeTailFrame() {}

} // namespace VX
