/*
 * Drives a timed shade from one elapsed counter. A start call rewinds the counter and raises a
 * flag, update turns the elapsed share into opacity, position and scale, and draw submits the
 * quad. Run parameters come from loadConfig or setup, but only loadConfig also makes the sprite;
 * after setup alone the owner calls createSprite.
 */
#include "game/states/shadow_effect.h"

#include "core/color.h"
#include "core/log_system.h"
#include "core/xml_data_reader.h"
#include "game/states/virtual_screen.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

ShadowEffect::~ShadowEffect()
{
    destroySprite();
}

void ShadowEffect::loadConfig(const std::string& name)
{
    VX::XmlDataReader reader;
    if (!reader.load("default", name)) {
        VX::logMessage("WARNING: ShadowEffect::loadConfig Can't open file %s", name.c_str());
        return;
    }
    reader.getFloat("duration", &mDuration);
    reader.getFloat("scale", &mEndScale);
    reader.getVector2("startpos", &mStartPosition);
    reader.getVector2("endpos", &mEndPosition);
    createSprite();
}

void ShadowEffect::setup(const VX::Vector2<float>& start, const VX::Vector2<float>& end, float scale, float duration)
{
    const VX::Vector2<float> centre = virtualScreenSize() * 0.5f;
    const VX::Vector2<float> from = start.x < 0.0f ? centre : start;
    const VX::Vector2<float> to = end.x < 0.0f ? centre : end;
    mStartPosition = centre - from;
    // Divided by the scale, which must not be zero. With the centre at (400, 300), an end point of
    // (200, 150) and scale 2, the end position is (100, 75).
    mEndPosition = VX::Vector2<float>((centre.x - to.x) / scale, (centre.y - to.y) / scale);
    mEndScale = scale;
    mDuration = duration;
}

void ShadowEffect::createSprite()
{
    destroySprite();
    mSprite = VX::SpriteManager<VX::Sprite>::getSingleton()->createSpriteFromTexture(nullptr);
    mSprite->setSize(virtualScreenSize());
    mSprite->setPosition(VX::Vector2<float>(0.0f, 0.0f));
    for (std::uint32_t i = 0; i < mSprite->getVertexCount(); ++i)
        mSprite->setVertexColor(i, VX::Color(0.0f, 0.0f, 0.0f, 0.0f));
    mPosition = VX::Vector2<float>(0.0f, 0.0f);
    mScale = VX::Vector2<float>(1.0f, 1.0f);
}

void ShadowEffect::startCovering()
{
    mElapsed = 0.0f;
    mCovering = true;
}

void ShadowEffect::startUncovering()
{
    mElapsed = 0.0f;
    mUncovering = true;
}

void ShadowEffect::update(float dt)
{
    if (!mCovering && !mUncovering)
        return;
    mElapsed += dt;
    const bool ended = mElapsed > mDuration;
    if (ended) {
        // Clamped so that a long frame lands exactly on the end values instead of overshooting
        // them.
        mElapsed = mDuration;
        mFinishedCovered = !mUncovering;
    }
    // A zero duration would divide 0 by 0: such a run is at its end at once.
    float t = mDuration > 0.0f ? mElapsed / mDuration : 1.0f;
    // Reversing t replays the same path backwards, easing included, so uncovering starts from the
    // end position and scale.
    if (mUncovering)
        t = 1.0f - t;
    // Only movement and scale use the cube; opacity uses t itself. Halfway, t is 0.5 and k is
    // 0.125, so an end scale of 3 gives 1.25.
    const float k = t * t * t;

    if (mSprite) {
        const VX::Color shade(0.0f, 0.0f, 0.0f, t);
        for (std::uint32_t i = 0; i < mSprite->getVertexCount(); ++i)
            mSprite->setVertexColor(i, shade);
    }
    mCurrentPosition = mStartPosition + (mEndPosition - mStartPosition) * k;
    mCurrentScale = 1.0f + (mEndScale - 1.0f) * k;
    mPosition = mCurrentPosition;
    mScale = VX::Vector2<float>(mCurrentScale, mCurrentScale);

    // The flags drop only after the final values are applied, so the last shade stays on the quad.
    if (ended) {
        mCovering = mUncovering = false;
        mElapsed = 0.0f;
    }
}

bool ShadowEffect::isRunning() const
{
    return (mCovering || mUncovering) && mElapsed <= mDuration;
}

void ShadowEffect::draw()
{
    if (!mSprite)
        return;
    mSprite->updateVertices();
    mSprite->draw();
}

void ShadowEffect::destroySprite()
{
    if (!mSprite)
        return;
    // The manager may already be gone when the effect is destroyed; the pointer is then just
    // forgotten.
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprites->destroySprite(mSprite);
    mSprite = nullptr;
}
