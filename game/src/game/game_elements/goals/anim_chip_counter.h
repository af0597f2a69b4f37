#pragma once
// A chip-gathering goal that also owns a cell area of the field ("AnimChipCounter"): a
// ChipCounterTrigger counts destroyed chips of the goal kinds through its segments, shown on a
// front and a back progress scene (each with a text node "text" showing the count out of the
// total); every goal chip that comes to rest in the area is destroyed by
// the element itself with a burst in its cell; and while too many chips of a goal colour lie on
// the field, that colour's simple chip is withheld from the chips falling in.
//
// Level parameters: "ProgressiveScene", "ProgressiveSceneNode" (its marker), "ProgressiveScenePosx"
// and "Posy", "BackProgressiveScene", "BackProgressiveSceneMarker", zone "ActiveArea" (missing or
// empty: the whole field), "ChipTypes" holding "Segments", "maxChipsOnField", "destroyParticle",
// "OnDestroyAnimationName", "OnCompleteAnimationName", "idleParticle".
// Saves "mActive", "mChipCounterTrigger", "mProgressiveScene", "mBackProgressiveScene",
// "mDestroyParticlesList" (cell positions), "mCount", "mCurrentSegment", "mMaxChipsCount",
// "mIdleParticleName".
// Ownership: owns both displays (and their owned scenes) and the effects; the trigger's part as for
// every chip counting goal (chip_counting_element.h), with the front scene.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/chip_counting_element.h"

#include <memory>
#include <string>
#include <vector>

namespace VX {
class ParticleFX;
}
class Chip;
class ProgressiveScene;

class DestroyChipParticle
{
public:
    virtual ~DestroyChipParticle() = default;
    virtual int save(SaveGameOutputSerializer& out);
    virtual int load(SaveGameInputSerializer& in);

    VX::Vector2<int> mPosition;          // the zone cell, rows as the trigger zone stores them
    VX::ParticleFX* mParticle = nullptr; // the cell's burst, or null; not saved
};

class AnimChipCounter : public ChipCountingElement
{
public:
    AnimChipCounter(GameElementsManager* manager, ElementHost* owner);
    ~AnimChipCounter() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void update(float dt) override;
    // Both displays, each taking the field's alpha over the field; the effects under it.
    void drawTopLayers() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "AnimChipCounter"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    bool isChipOfCurrentSegment(const Chip* chip) const;
    int countChipsOfColor(int color) const;

    std::unique_ptr<ProgressiveScene> mBackProgressiveScene;
    std::vector<DestroyChipParticle> mDestroyParticlesList;
    std::int32_t mCount = 0;
    std::int32_t mCurrentSegment = 0;
    std::int32_t mMaxChipsCount = 0;
    VX::ParticleFX* mIdleParticle = nullptr;
    std::string mIdleParticleName;

private:
    void createDestroyParticles(const std::string& effect);
    void placeDestroyParticles();
    void playDestroyParticle(const VX::Vector2<int>& cell);
    void absorbChipsInZone();
    void limitChipSupply();
    void releaseEffects();
};
