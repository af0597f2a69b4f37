/*
 * Reads a parking layout into a scene and a list of car rectangles, then slides a car when chips
 * are destroyed. The trigger made at load calls onChipsDestroyed, which picks a car by chip group
 * and hands it to moveCar, and that asks isFree about one cell after another. These steps change
 * only the cell numbers of a car; update turns them into world positions each frame, so moves and
 * loads need not touch the scene nodes. A save knows a car only by its index in mCars, so the
 * order of that list has to stay as it was read.
 */
#include "game/game_elements/field_objects/cars_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/services/xml_config_document.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

// A lot is a few fields of cells: a car slides cell by cell across it.
constexpr int kMaxParkingCells = 64;

int decimal(const pugi::xml_node& node, const char* name, int low = -kMaxParkingCells, int high = kMaxParkingCells)
{
    return ElementParameters::attribute(node, name, low, high);
}

// Judges by the first character alone: "1", "true" and "Yes" all count. A missing attribute reads
// as empty text, whose first character is the terminator, so it means no.
bool yes(const pugi::xml_node& node, const char* name)
{
    const char first = node.attribute(name).as_string()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

} // namespace

CarsGameElement::CarsGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

CarsGameElement::~CarsGameElement()
{
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mTrigger);
}

void CarsGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    loadParking(getStringParameter(node, "configFile"));
}

void CarsGameElement::loadParking(const std::string& name)
{
    pugi::xml_document document;
    // A file that cannot be loaded leaves no scene and no cars, and the element then has nothing
    // to move or draw.
    if (!loadElementConfig(name, document, "configFile"))
        return;
    const pugi::xml_node root = document.child("root");
    const pugi::xml_node parking = root.child("Parking");
    const std::string scene = parking.attribute("scene").as_string();
    mParkingWidth = decimal(parking, "width", 0);
    mParkingHeight = decimal(parking, "height", 0);
    mCellSize = static_cast<float>(decimal(parking, "cellSize", 0, 1000));
    mOrigin = kOrigin;
    mParkingScene.reset(ElementParameters::scene("scene", scene));
    // Without the scene the cars are not read at all, so a later destruction finds no car and load
    // restores none.
    if (!mParkingScene)
        return;
    forEachElementFrom(root.child("Cars"), "car", [&](const pugi::xml_node& entry) {
        Car car;
        car.id = decimal(entry, "id", 0, 1 << 20);
        car.group = decimal(entry, "group", 0, 1 << 20);
        car.horizontal = yes(entry, "horizontal");
        car.width = decimal(entry.child("form"), "width", 0);
        car.height = decimal(entry.child("form"), "height", 0);
        car.x = decimal(entry.child("position"), "x");
        car.y = decimal(entry.child("position"), "y");
        // The node belongs to mParkingScene and must not outlive it. A car with a null node is
        // skipped by update but still blocks others, since isFree looks only at cells.
        car.node = AE::findNode(mParkingScene.get(), entry.attribute("node").as_string());
        mCars.push_back(car);
    });
}

void CarsGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void CarsGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void CarsGameElement::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    // Takes the current move count as already seen, so that the gate waits for the next player
    // move after a load.
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
}

int CarsGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<VX::Vector2<int>> cells;
    for (const Car& car : mCars)
        cells.emplace_back(car.x, car.y);
    return saveCells(out, "mCarCells", cells);
}

int CarsGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    std::vector<VX::Vector2<int>> cells;
    if (loadCells(in, "mCarCells", cells) != 0)
        return result;
    // Each car where it was moved to, kept inside the parking; a save of another parking's cars
    // moves only as many as both have.
    for (std::size_t i = 0; i < std::min(cells.size(), mCars.size()); ++i)
    {
        Car& car = mCars[i];
        // The last valid column is the parking width less the car width: in a parking 6 wide a car
        // 2 wide may stand at 0 to 4, so a saved 5 becomes 4. The inner max keeps the upper bound
        // from falling below 0, which std::clamp does not allow, when a car is wider than the
        // parking.
        car.x = std::clamp(cells[i].x, 0, std::max(mParkingWidth - car.width, 0));
        car.y = std::clamp(cells[i].y, 0, std::max(mParkingHeight - car.height, 0));
    }
    return result;
}

void CarsGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!mLastSwapCount.passes(playerMoveCount(owner)))
        return;
    const Chip* chip = chipOfTheMove(MoveChipRule::FirstDestroyed, lastSwapChips(owner), *chips);
    if (!chip)
        return;
    // Takes the first car of the group in list order. If that one is blocked both ways, no other
    // car of the group is tried.
    const auto car = std::find_if(mCars.begin(), mCars.end(), [&](const Car& c) { return c.group == chip->mGroup; });
    if (car != mCars.end())
        moveCar(*car);
}

bool CarsGameElement::isFree(const Car& car, int x, int y) const
{
    if (x < 0 || y < 0 || x + car.width > mParkingWidth || y + car.height > mParkingHeight)
        return false;
    // Two rectangles overlap when they cross on both axes. The strict comparisons let cars touch:
    // a car 2 wide at x 0 and another at x 2 in the same row are clear of each other, as 2 < 0 + 2
    // is false. The id test also keeps a car from being blocked by its own present place.
    return std::none_of(mCars.begin(), mCars.end(), [&](const Car& other) {
        return other.id != car.id && x < other.x + other.width && other.x < x + car.width && y < other.y + other.height &&
               other.y < y + car.height;
    });
}

// Changes the car in place, one cell at a time, so it can never jump over another car. In an
// otherwise empty parking 6 wide, a car 2 wide at x 1 goes through 2 and 3 to 4 and stops, as 5 +
// 2 exceeds 6. The next call finds no step to the right and slides it left from 4 to 0.
bool CarsGameElement::moveCar(Car& car)
{
    const VX::Vector2<int> forward = car.horizontal ? VX::Vector2<int>{1, 0} : VX::Vector2<int>{0, 1};
    for (const int sign : {1, -1})
    {
        int steps = 0;
        // Each step stays inside the parking, so the slide ends.
        while (isFree(car, car.x + sign * forward.x, car.y + sign * forward.y))
        {
            car.x += sign * forward.x;
            car.y += sign * forward.y;
            ++steps;
        }
        // A slide one way ends the move; going on to the other sign would carry the car straight
        // back.
        if (steps > 0)
            return true;
    }
    return false;
}

void CarsGameElement::update(float dt)
{
    // The parking first, so that the cars placed in it keep their world positions this frame.
    if (mParkingScene)
        mParkingScene->setWorldPosition(mOrigin);
    // Cells become pixels from the parking origin: with a cell size of 50, a car at cell (2, 1) is
    // put at (350, 200).
    for (const Car& car : mCars)
        if (car.node)
            car.node->setWorldPosition({static_cast<float>(car.x) * mCellSize + kOrigin.x, static_cast<float>(car.y) * mCellSize + kOrigin.y});
    if (mParkingScene)
        mParkingScene->update(dt);
}

void CarsGameElement::drawBottomLayers()
{
    if (mParkingScene)
        AE::drawScene(mParkingScene.get());
}
