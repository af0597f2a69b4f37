#pragma once
// The in-game scores panel as the field's level loader reaches it: the level's star thresholds.
// Thread: main thread (and a mode's level-loading job under the extension's mutex).
class GamefieldScoresPanel
{
public:
    void setStarsTargetScores(int bronze, int silver, int gold)
    {
        mBronze = bronze;
        mSilver = silver;
        mGold = gold;
    }

    int mBronze = 0;
    int mSilver = 0;
    int mGold = 0;
};
