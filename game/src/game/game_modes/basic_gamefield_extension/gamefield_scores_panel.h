#pragma once
// The in-game scores panel as the field's level loader and the goal elements reach it: the level's
// star thresholds, how fast the shown score counts, and where flying progress lands.
// Thread: main thread (and a mode's level-loading job under the extension's mutex).
#include "core/vector2.h"

class GamefieldScoresPanel
{
public:
    // Screen point the goal elements' comets fly to; the panel's scene is not built yet.
    VX::Vector2<float> getProgressFxPosition() const { return {}; }

    void setStarsTargetScores(int bronze, int silver, int gold)
    {
        mBronze = bronze;
        mSilver = silver;
        mGold = gold;
    }

    int mBronze = 0;
    int mSilver = 0;
    int mGold = 0;
    float mCountSpeed = 200.0f;   // points per second at full distance
    float mCountDistance = 50.0f; // below it the counting slows down
};
