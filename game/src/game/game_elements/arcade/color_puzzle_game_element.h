#pragma once
// A picture of colour zones ("ColorPuzzleGameElement"): each zone of the picture lies over a
// rectangle of field cells and shows a colour group. The chip of the player's move (the first chip
// of the swap when destroyed or reported, else the second; once per move) gives its group to every
// zone whose rectangle holds its cell; a zone given its right group plays its marker
// "inclusion_effect" and "right_pair_sound". The goal is reached while every zone shows its right
// group. A zone of group 0 never changes. Each zone's first child shows its group as a frame of
// its timeline (groups 0..6: frames 0, 15, 25, 20, 30, 10, 5; a higher group shows frame 0, as a
// zone that has no colour). The picture is hidden for 0.9 s after the load, then fades in over 1.8 s.
//
// Level parameter: "configName", the zones file: "Zones"@scene (the picture's scene resource), with
// children "zone"@node@group@cgroup, each holding "rect"@x@y@x1@y1 (cells, edges included, rows as
// chips stand: row 0 above the field). Zones are read only when the scene loaded.
// Saves "mActive", then each zone's group ("mZoneGroups") and the fade ("mFadeTime"); a save
// without them starts from the file's groups. After the load the trigger is switched on again and
// the move count seen is the field's.
// Ownership: owns its scene and the "right_pair_sound" user; the trigger belongs to the trigger
// manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/rect.h"
#include "game/game_elements/arcade/puzzle_kit.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class GameTrigger;

class ColorPuzzleGameElement : public IGameElement
{
public:
    struct Zone
    {
        VX::Rect rect;
        int group = 0;
        int cgroup = 0;
        AE::ISceneNode* node = nullptr;
    };

    ColorPuzzleGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ColorPuzzleGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "ColorPuzzleGameElement"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // The frame a zone of the group shows.
    static int frameOfGroup(int group);
    // Each zone's first child at the frame of the zone's group.
    void showGroups();

    GameTrigger* mTrigger = nullptr;
    MoveGate mLastSwapCount;
    std::unique_ptr<AE::ISceneNode> mScene;
    std::vector<Zone> mZones;
    puzzle::FadeIn mFade;

private:
    ElementSound mRightPairSound;
};
