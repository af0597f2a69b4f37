#pragma once
// A dirty page laid over a zone of cells ("ClearingPageGameElement"): bottle chips are mixed into
// the field; a destroyed bottle splashes ink of its colour at once and, "ClusterWaitDelay" seconds
// later, cleans the 3 x 3 block of page cells around it. Clean cells show the clean page through a
// mask, on the field and on a small copy of the page. The progress is 1.02 less the dirty share, so
// the goal is met with a couple of cells still dirty.
//
// Level parameters: zone "PageZone"; "PageSceneFile" (scene resource) with the nodes
// "DirtyPageNode" and "ClearPageNode" (paths from its root); "SmallCLearPageNode" (a path in the
// mode's back scene, else in the page scene), "SmallPagePosX", "SmallPagePosY",
// "SmallPageClusterSizeX", "SmallPageClusterSizeY"; "ClusterWaitDelay"; "BottlesMin" and
// "BottlesMax" (0 or missing: 2 and 5) bound the bottle chips on the field, and half their sum
// become bottles when the level loads. Every colour "c" available gets its bottle "Bottle_c".
// Saves "mActive", "mChipDestroyingInspector", "mDirtyZone", "mClearedClusters", then the splashes
// under way "mSplashes" (their scenes' play state). A cleaning still waiting is no member: the
// field's save runs its waiting tasks first, so the cells it cleans are saved clean.
// No page cells is no goal: progress 1.0.
// Ownership: the trigger belongs to the trigger manager (handed back when the element goes); the
// page scene, the splash scenes and the mask quads are the element's; a back-scene small page
// belongs to the mode. A cleaning queued on the field's tasks holds only a weak link to the
// element, so it does nothing once the element is gone.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/stencil_mask.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class Chip;

class ClearingPageGameElement : public IGameElement
{
public:
    static constexpr std::int32_t kBottle = 20;
    static constexpr int kSplashCount = 6;
    // A splash goes back to the idle ones once its first child has run this long.
    static constexpr float kSplashLife = 1.5f;

    ClearingPageGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ClearingPageGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "ClearingPageGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Cleans the page cells of the 3 x 3 block around the position (cell units); cells off the
    // page, above the field or clean already are left alone.
    static void clusterCleared(ClearingPageGameElement* element, VX::Vector2<float> position);

    GameTrigger* mChipDestroyingInspector = nullptr;
    std::unique_ptr<AE::ISceneNode> mPageScene;
    AE::ISceneNode* mDirtyPageNode = nullptr;
    AE::ISceneNode* mClearPageNode = nullptr;
    AE::ISceneNode* mSmallPageNode = nullptr;
    VX::Vector2<float> mSmallPagePosition{0.0f, 0.0f};
    VX::Vector2<float> mSmallClusterSize{0.0f, 0.0f};
    std::list<std::unique_ptr<AE::ISceneNode>> mPlayingSplashes;
    std::list<std::unique_ptr<AE::ISceneNode>> mIdleSplashes;
    TriggerZone mDirtyZone;
    std::vector<VX::Vector2<int>> mClearedClusters;
    unsigned mInitialDirtyCount = 0;
    float mClusterWaitDelay = 0.0f;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void startSplash(const Chip& chip);
    // Bottle prototypes for the available colours, their limiter, and the first bottles.
    void mixBottles(int minimum, int maximum);

    MaskQuad mCellMask;
    MaskQuad mSmallMask;
    // The cleanings queued on the field's tasks reach the element through this.
    std::shared_ptr<ClearingPageGameElement*> mSelf;
};
