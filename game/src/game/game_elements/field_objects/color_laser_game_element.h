#pragma once
// Lasers ("Laser", type name "ColorLaser"): a beam along the row of the first cell of the first
// "Zone" child, from the field's left edge up to the first chip of the prototype "blockChip" in the
// zone ("direction" 0), or from the right edge down to the last one (any other direction); the
// scene "LaserScene" is drawn once per beam cell. No goal: progress 1.0 (a laser that counted 0
// would hold back every level that shows one).
//
// Saves "mActive" only: the beam is searched again every frame.
// Ownership: owns its scene; the trigger belongs to the trigger manager (handed back when the
// element goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <string>

class GameTrigger;

class ColorLaserGameElement : public IGameElement
{
public:
    ColorLaserGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ColorLaserGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "ColorLaser"; }
    bool holdsGoal() const override { return false; }

    // The column of the blocking chip: the smallest (forward) or largest in the zone; the field's
    // width (forward) or -1 when none.
    int findBlockColumn() const;
    // The first and one past the last column of the beam.
    std::pair<int, int> beamColumns() const;

    GameTrigger* mTrigger = nullptr;
    bool mForward = true;
    std::unique_ptr<AE::ISceneNode> mLaserScene;
    std::string mBlockChip;
    int mBlockColumn = 0;
};
