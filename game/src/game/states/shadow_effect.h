#pragma once
// A timed full-screen shade: a black quad over the virtual screen whose opacity runs linearly
// from 0 to 1 (covering) or from 1 to 0 (uncovering) over the configured duration, with a
// position and a scale that move between two configured points with cubic easing, for owners
// that move a view together with the shade.
//
// A covering run ends black and stays black until the next run; an uncovering run ends clear.
// Starting a run while the other runs leaves both flags set; the run then counts as uncovering.
// Without a sprite (missing configuration) runs still advance, and nothing is drawn.
// Ownership: the effect owns its sprite (made and destroyed through the sprite manager).
// Thread: main thread.
#include "core/vector2.h"
#include "render/render_system_base.h"

#include <string>

namespace VX {
class Sprite;
}

class ShadowEffect
{
public:
    ShadowEffect() = default;
    ~ShadowEffect();
    ShadowEffect(const ShadowEffect&) = delete;
    ShadowEffect& operator=(const ShadowEffect&) = delete;

    // Reads "duration", "scale", "startpos" and "endpos" from the configuration document `name`
    // of the package "default", then makes the sprite. A document that cannot be read is logged
    // and leaves the effect unchanged, without sprite.
    void loadConfig(const std::string& name);
    // Run parameters from virtual-screen points; a point with a negative x is the screen centre.
    // The eased position is the offset that brings the point to the centre.
    void setup(const VX::Vector2<float>& start, const VX::Vector2<float>& end, float scale, float duration);
    // A fresh transparent quad over the virtual screen; the eased values return to rest.
    void createSprite();

    // Start a forward (covering) or reverse (uncovering) run from elapsed 0.
    void startCovering();
    void startUncovering();
    void update(float dt);
    // A run flag is set and the run has not passed its duration.
    bool isRunning() const;
    // Draws the quad when there is one.
    void draw();

    VX::Sprite* getSprite() const { return mSprite; }
    const VX::Vector2<float>& getPosition() const { return mPosition; }
    const VX::Vector2<float>& getScale() const { return mScale; }
    // The view that moves with the shade: its eased position and scale, no angle.
    VX::RenderView getView() const { return VX::RenderView{mPosition.x, mPosition.y, mScale.x, mScale.y, 0.0f}; }
    float getElapsed() const { return mElapsed; }
    float getDuration() const { return mDuration; }
    bool isCovering() const { return mCovering; }
    bool isUncovering() const { return mUncovering; }
    bool isFinishedCovered() const { return mFinishedCovered; }
    const VX::Vector2<float>& getStartPosition() const { return mStartPosition; }
    const VX::Vector2<float>& getEndPosition() const { return mEndPosition; }
    float getEndScale() const { return mEndScale; }

private:
    void destroySprite();

    VX::Sprite* mSprite = nullptr;
    VX::Vector2<float> mPosition{0.0f, 0.0f};
    VX::Vector2<float> mScale{1.0f, 1.0f};
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    bool mCovering = false;
    bool mUncovering = false;
    VX::Vector2<float> mStartPosition{0.0f, 0.0f};
    VX::Vector2<float> mEndPosition{0.0f, 0.0f};
    VX::Vector2<float> mCurrentPosition{0.0f, 0.0f};
    float mEndScale = 0.0f;
    float mCurrentScale = 1.0f;
    bool mFinishedCovered = false;
};
