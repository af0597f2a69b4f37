#pragma once
// Hit elements ("HitElemets1".."3", type name "HitElementsGameElement"): one to three attackable
// scene elements, each watching its own zone "ElementZone<n>" (none: the whole field). A run of
// three or more chips destroyed along its direction "ElementDirection<n>" ("up", "left", "right",
// "down"; anything else down) hits it with the run's length; a chip that lost a BonusMark hits it
// with 1. A hit plays an attack scene at the run (three copies of "ElementAttackingScene<n>"; a hit
// while all three play shows none), the marker "ElementAttackingAnimation<n>" on its scene, and
// the stage marker "<ElementDestroyingPartAnimation<n>><stage>" when the total passes into a
// new stage of "ElementDestroyChipCount<n>" / "ElementDestroyingStagesCount<n>" chips; at the last
// stage it stops listening. A chip counted by one element in a frame is not counted by another.
// The progress is the mean of the elements' counted / to destroy (not capped); an element with no
// chips to destroy counts 1, and without stages its one stage is the whole count.
//
// Saves "mActive", then "mChipsDestroyed" (each element's count; a save without it starts the
// counts again), then "mElementScenes" (the play state of each element's own scene and attack
// scenes); restoreAfterLoad switches the triggers of elements still listening on again and, for a
// save without the scenes, plays each element's stage.
// Ownership: owns the attack scenes, loaded element scenes ("@back" nodes are the mode's) and the
// element records; the triggers belong to the trigger manager (handed back when it goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <string>
#include <vector>

class Chip;
class GameTrigger;

class HitElementsGameElement : public IGameElement
{
public:
    struct Element
    {
        Element() = default;
        ~Element();
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;

        void onChipsDestroyed(std::vector<Chip*>* chips);
        // A hit at p (cell units; x below 0: no attack scene) of `count` chips.
        void hit(VX::Vector2<float> p, int count);
        // The stage a count of chips reaches.
        int stageOf(int chips) const;

        HitElementsGameElement* owner = nullptr;
        GameTrigger* trigger = nullptr;
        int direction = 3; // 0 up, 1 left, 2 right, 3 down
        std::vector<std::unique_ptr<AE::ISceneNode>> attackingScenes;
        AE::ISceneNode* elementScene = nullptr;
        bool sceneOwned = false;
        std::string attackingAnimation;
        std::string destroyingPartAnimation;
        int chipsToDestroy = 0;
        int chipsDestroyed = 0;
        int stagesCount = 0;
    };

    HitElementsGameElement(GameElementsManager* manager, ElementHost* owner, int elementCount);
    ~HitElementsGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "HitElementsGameElement"; }

    std::vector<Chip*> mUsedChips;
    std::vector<std::unique_ptr<Element>> mElements;
    int mElementCount = 1;

private:
    void createElement(const pugi::xml_node& node, int index);
    // Per element: its own scene (null when the back scene holds it), then its attack scenes.
    std::vector<AE::ISceneNode*> playedScenes() const;
    void drawRange(float from, float to);

    bool mScenesRestored = false; // the last load brought the scenes' play state back
};
