#pragma once
// What a level's game elements may use of the mode that plays them, and nothing more of it: the
// field (with its task queue, mGameField->mTaskManager), the back scene, the scores panel, and
// the level's flags. The mode's field extension implements it; elements never include a mode.
//
// Read by elements: mGameField, mBackScene (the mode's background; "@back" references borrow
// its nodes), mGamefieldAlpha (the field's visibility, which field-bound drawing follows),
// mResourcesLoaded, mPlaying, mPaused. Written by them: mLevelFailed and mLevelFailReason (once,
// when an element ends the level as lost).
// Thread: as the field's.
#include "game/game_field/field_host.h"

#include "core/vector2.h"

#include <cstdint>
#include <memory>

namespace AE {
class ISceneNode;
}
class GameField;

class ElementHost : public FieldHost
{
public:
    GameField* mGameField = nullptr;
    AE::ISceneNode* mBackScene = nullptr;
    bool mResourcesLoaded = false;
    bool mPlaying = true;
    bool mPaused = false;
    std::int32_t mLevelFailReason = 0; // 0 "level_failed_xml", 1 "no_more_moves_xml", 2 "time_up_xml"

    // With the level's elements active: their mean progress above 0.999 or a failure.
    virtual bool isLevelGoalReached() const = 0;
    // The end sequence waits this long before it hides the interface.
    virtual void setLevelEndDelay(float seconds) = 0;
    // ---- the scores panel (without one: nothing, and the screen's origin) ----
    // The points still to count on the panel run up fast (the level-end comets bring them).
    virtual void countScoresFast() = 0;
    // Where comets that bring points land.
    virtual VX::Vector2<float> scoresTarget() const = 0;

    // A GameElementsManager over this host.
    std::unique_ptr<FieldElements> createElements() override;

protected:
    ~ElementHost() override = default;
};
