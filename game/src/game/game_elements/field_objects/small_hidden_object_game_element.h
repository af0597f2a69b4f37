#pragma once
// A small object on one cell ("SmallHiddenObject"): the first chip of a frame's batch destroyed in
// its zone that lost a bonus mark finds it, and its 7-second "found" scene plays; the progress
// follows that scene from 0 to 1. While the object is shown (up to 6.5 s) its cell takes no chip.
//
// Level parameters: zone "ObjectZone" (its first cell holds the object); "ObjectId", "SpriteFile"
// and "SpriteTable" (the object's sprite, a Lua sprite script of the package "default").
// Saves "mActive", "mTrigger" and "mFoundTime", so a loaded level goes on hearing chips and an
// object found before the save stays found.
// Without a zone cell nothing is placed or reserved.
// Ownership: the trigger belongs to the trigger manager (handed back when the element goes); the
// found scene (with the object sprite in its node "object") is the element's.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <string>
#include <vector>

class Chip;
class GameTrigger;
class TriggerZone;

class SmallHiddenObjectGameElement : public IGameElement
{
public:
    static constexpr float kFoundDuration = 7.0f;
    // The cell is given back this long before the scene ends.
    static constexpr float kCellFreeBeforeEnd = 0.5f;

    SmallHiddenObjectGameElement(GameElementsManager* manager, ElementHost* owner);
    ~SmallHiddenObjectGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void init(const TriggerZone& zone, const std::string& objectId, const std::string& spriteTable,
              const std::string& spriteFile);
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override;
    int getStars() override { return 0; }
    std::string getTypeName() const override { return "SmallHiddenObjectGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mTrigger = nullptr;
    std::unique_ptr<AE::ISceneNode> mFoundScene;
    std::string mObjectId;
    float mFoundTime = -1.0f;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    // The object's cell reserved or freed; nothing without a zone cell inside the grid.
    void reserveCell(bool reserved);
};
