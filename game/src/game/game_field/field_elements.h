#pragma once
// What the field asks of its level's game elements, which live in the layer above it: the
// elements layer implements this (its manager) and the field's host makes one for every level
// load (FieldHost::createElements). The field owns it through the level grid, routes every
// destroyed and moved chip to it, updates, draws, saves and loads it, and never sees an element.
// Thread: as the field's; createElements runs inside the level load.
namespace pugi {
class xml_node;
}

class Chip;
class GameField;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

// A level timer that the chip actions hold and extend ("AddTime").
class FieldTimer
{
public:
    virtual void setTimeLocked(bool locked) = 0;
    // Seconds added (or taken, never below zero) to the time left.
    virtual void addTime(float seconds) = 0;

protected:
    ~FieldTimer() = default;
};

class FieldElements
{
public:
    virtual ~FieldElements() = default;

    // ---- level load ----
    // The field whose cells the trigger grid watches; then the grid is sized to it (initTriggers,
    // after the level grid is made) and the triggers that start active are switched on.
    virtual void attachField(GameField* field) = 0;
    virtual void initTriggers() = 0;
    virtual void activateTriggers() = 0;
    // Builds the elements of the level's "GameElements" block.
    virtual void createElements(const pugi::xml_node& block) = 0;
    // True when the elements built refuse the level (a goal reached before the first move or one that
    // can never be reached; logged as one ERROR): the load fails.
    virtual bool refusesLevel() const = 0;
    // Deletes the elements, then the triggers.
    virtual void clear() = 0;

    // ---- play ----
    virtual bool isActive() const = 0;
    virtual void setActive(bool active) = 0;
    virtual void update(float dt) = 0;
    // The mean progress of the elements; above 0.999 the level is complete.
    virtual float getProgress() const = 0;
    virtual void drawBottomLayers() = 0;
    virtual void drawMiddleLayers() = 0;
    virtual void drawTopLayers() = 0;
    // Handed to the triggers whose zone holds the chip's cell.
    virtual void chipDestroyed(Chip* chip) = 0;
    virtual void chipMoved(Chip* chip) = 0;
    // The level's timer, or null without one.
    virtual FieldTimer* levelTimer() = 0;

    virtual int save(SaveGameOutputSerializer& out) = 0;
    virtual int load(SaveGameInputSerializer& in) = 0;
};
