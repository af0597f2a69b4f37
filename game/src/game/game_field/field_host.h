#pragma once
// What the field reads and writes of the mode that plays it. The mode's field extension, two
// layers up, implements it; the field sees nothing else of it. A field without a host (a trigger
// grid in a test) plays with neutral values and has no game elements.
//
// Read by the field: mGamefieldAlpha (it stays in its first appearance phase until within 0.001
// of 1), mCurrentSpeed (bonus groups), mLevelFailed (a lost level counts as completed) and
// mLevelTimerRunning (the level time grows only while set). Written by it: mCanHideGamefield (set
// when it activates the level's elements) and mHintSceneName (by its level loader).
// Thread: as the field's.
#include "game/game_field/field_elements.h"

#include <memory>
#include <string>

class FieldHost
{
public:
    float mGamefieldAlpha = 1.0f;
    float mCurrentSpeed = 0.0f;
    bool mLevelFailed = false;
    bool mLevelTimerRunning = true;
    bool mCanHideGamefield = false;
    std::string mHintSceneName;

    // The game elements of a level about to load (never null).
    virtual std::unique_ptr<FieldElements> createElements() = 0;
    // The level's star scores, for the mode's scores panel.
    virtual void setStarTargets(int bronze, int silver, int gold) = 0;
    // A swap started: the mode's hint caption goes.
    virtual void hideHint() = 0;

protected:
    virtual ~FieldHost() = default;
};
