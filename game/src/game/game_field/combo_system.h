#pragma once
// The combo system as the field and its controller use it: the combo coefficient that scales the
// physics and the swaps, and the rush mode that doubles points. For now it keeps a coefficient of
// 1 and no rush unless set; combo levels, scenes and the fire rush come later.
// Thread: main thread.
class Chip;
class SwapFieldController;

class ComboSystem
{
public:
    explicit ComboSystem(SwapFieldController* owner) : mOwner(owner) {}

    void update(float) {}
    void draw() {}
    // One combo step for a completed swap that destroyed chips.
    void raiseComboLevel(Chip*, Chip*) {}
    void onChipDestroyed(Chip*) {}
    void reset(bool)
    {
        mComboCoefficient = 1.0f;
        mRushTimer = 0.0f;
    }
    bool isRushMode() const { return mRushTimer > 1.1920929e-7f; }

    SwapFieldController* mOwner;
    float mComboCoefficient = 1.0f;
    float mRushTimer = 0.0f;
};
