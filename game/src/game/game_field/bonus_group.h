#pragma once
// A line of four or more plain chips on its way to becoming a bonus chip: the chips are destroyed
// at once, their sprites fly to the chip nearest the line's weighted centre for BonusDelay
// seconds, and there a plain chip of the line's colour is made with a bonus layer of type
// min(bonus level, count - 3), limited to 1..3.
// Thread: main thread.
#include "core/vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

class Chip;
class Drawable;
class SwapFieldController;

class BonusGroup
{
public:
    struct FlyingSprite
    {
        std::unique_ptr<Drawable> drawable; // may be empty
        float x = 0.0f;
        float y = 0.0f;
        std::int32_t layer = 0;
    };

    explicit BonusGroup(SwapFieldController* owner);
    ~BonusGroup();

    // The chips are destroyed at once. The target is the chip nearest the weighted centre whose cell
    // no other flying group is bound for (the nearest of all when every cell is).
    void start(const std::vector<Chip*>& chips);
    // dt: the frame time divided by the mode's animation speed.
    void update(float dt);
    void draw();
    bool isFinished() const { return mFinished; }

    std::vector<Chip*> mChips;
    std::vector<FlyingSprite> mFlyingSprites;
    std::vector<VX::Vector2<float>> mStartPoints;
    std::int32_t mCount = 0;
    SwapFieldController* mOwner;
    VX::Vector2<float> mTarget;
    std::uint8_t mGroup = 0;
    float mElapsed = 0.0f;
    bool mFinished = true; // counts as finished until started
    std::int32_t mPoints = 0;
    VX::Vector2<float> mScorePoint;
};
