// The emitter's sprite: made at init from the sprite script, cloned for copies, returned to the
// sprite manager with the emitter. Without a sprite manager (tools and tests that only simulate)
// an emitter has no sprite and draws nothing.
#include "particles/particle_emitter.h"

#include "particles/particle_tail.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

#include <cmath>

namespace VX {

namespace {
SpriteManager<Sprite>* spriteManager() { return SpriteManager<Sprite>::getSingletonPtr(); }
} // namespace

void ParticleEmitter::createSprite()
{
    // A missing script or table is logged by the manager and leaves the emitter without a sprite.
    if (SpriteManager<Sprite>* manager = spriteManager())
        mSprite = manager->loadSprite(mSpriteFileName, mSpriteTableName, "default");
}

void ParticleEmitter::cloneSpriteFrom(Sprite& source)
{
    if (SpriteManager<Sprite>* manager = spriteManager())
        mSprite = manager->cloneSprite(source);
}

void ParticleEmitter::releaseSprite()
{
    // The emitter is its sprite's only user: hand it back instead of keeping it until shut-down.
    if (SpriteManager<Sprite>* manager = spriteManager(); manager && mSprite)
        manager->destroySprite(mSprite);
    mSprite = nullptr;
}

void ParticleEmitter::resetSpriteVertices()
{
    // Tails rewrite the mesh's positions and texture coordinates: both go back to the frame.
    if (mSprite) {
        mSprite->resetVertices();
        mSprite->updateUVs();
        mSprite->invalidate();
    }
}

void ParticleEmitter::takeTailFrame()
{
    if (!mSprite)
        return;
    const Rect frame = mSprite->getSrcRect();
    mTail.frameWidth = frame.right - frame.left;
    mTail.frameHeight = frame.bottom - frame.top;
    mTail.frameX = frame.left;
    mTail.frameY = frame.top;
}

void ParticleEmitter::draw(const Vector2<float>& offset)
{
    if (!mEnabled || !mSprite)
        return;
    const Vector2<float> size = mSprite->getSize();
    const Vector2<float> frameOffset = mPosition + offset;
    for (Particle& p : mParticles) {
        if (p.dead)
            continue;
        const Vector2<float> at = (!mUseTails && !mGlobalCoords) ? p.position + frameOffset : p.position;
        const Vector2<float> half =
            mUseTails ? Vector2<float>() : Vector2<float>(size.x * p.scale.x * 0.5f, size.y * p.scale.y * 0.5f);
        mSprite->setBlendMode(mBlendMode);
        mSprite->setColor(drawnColor(p));
        mSprite->setRotCenter(half);
        mSprite->setPosition(at - half);
        mSprite->setScale(p.scale);
        if (std::fabs(mSprite->getAngle() - p.angle) >= 0.001f)
            mSprite->setAngle(p.angle);
        if (!mUseTails) {
            mSprite->updateVertices();
            mSprite->draw();
        } else {
            mSprite->setScale(Vector2<float>(1.0f, 1.0f));
            if (p.tail) {
                p.tail->sprite = mSprite;
                p.tail->draw();
            }
        }
    }
}

} // namespace VX
