#pragma once
// A parking puzzle beside the field ("CarsGameElement"). Cars of a parking scene stand on
// rectangles of parking cells; each belongs to a chip colour group. The first destruction after
// each player move slides the first car of the move chip's group as far as it goes along its axis:
// right (down) first, left (up) when it cannot move that way at all. Cars of the same id never
// block each other. The parking has no goal of its own (progress 1.0: it never holds a level back).
//
// Level parameter: "configFile", the parking file (package "default"): "root" with "Parking"
// (@scene, @width, @height in cells, @cellSize in px) and "Cars" holding "car" elements (@node,
// @id, @group, @horizontal, "form"@width@height, "position"@x@y). It is read through the game's
// file system, so a run from any folder (or from the pack) finds it.
// Saves "mActive", then "mCarCells" (each car's cell, in the file's order; a save without them
// starts from the file's positions). After a load the trigger is switched back on.
// Ownership: owns the parking scene; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class Chip;
class GameTrigger;

class CarsGameElement : public IGameElement
{
public:
    struct Car
    {
        int id = 0;
        int group = 0;
        AE::ISceneNode* node = nullptr; // in the parking scene
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool horizontal = false;
    };
    static constexpr VX::Vector2<float> kOrigin{250.0f, 150.0f};

    CarsGameElement(GameElementsManager* manager, ElementHost* owner);
    ~CarsGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override { return 1.0f; }
    std::string getTypeName() const override { return "CarsGameElement"; }
    bool holdsGoal() const override { return false; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // Slides the car as far as it goes (right or down first); false when it cannot move at all.
    bool moveCar(Car& car);
    // Every cell of the car's rectangle at (x, y) inside the parking and under no car of another id.
    bool isFree(const Car& car, int x, int y) const;

    GameTrigger* mTrigger = nullptr;
    MoveGate mLastSwapCount;
    std::vector<Car> mCars;
    std::unique_ptr<AE::ISceneNode> mParkingScene;
    int mParkingWidth = 0;
    int mParkingHeight = 0;
    VX::Vector2<float> mOrigin{0.0f, 0.0f};
    float mCellSize = 0.0f;

private:
    void loadParking(const std::string& name);
};
