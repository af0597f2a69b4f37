#pragma once
// A chip queue bar (ChipsQueueProgress) driving an amulet of the mode's back scene
// ("AmuletProgressBarGameElement"): the bar's progress is handed to the amulet's marker
// "amulet_down" in steps of at least 0.01, and the goal is reached when the amulet's eased value
// is (almost) full (within 0.03), not when the bar is. Without an amulet there is nothing to wait
// for (progress 1.0).
//
// Level parameters: those of the bar ("ProgressiveScene", "ProgressiveScenePosx"/"Posy", zone
// "ActiveArea", "ChipTypes" holding "Segments", "configName"), "amuletScene" (a scene reference,
// normally "@back..."), "parentName" (a node under the amulet that is played while its children are
// held at their first frame), "startFrame", "endFrame" (kept and saved only).
// Saves "mActive", "mProgressBar" (the bar's own save), "mStartFrame", "mEndFrame",
// "mCurrentProgress", "mAmuletProgressScene".
// Ownership: owns the bar and the amulet's progress scene; the amulet node belongs to its scene (a
// scene loaded by resource name is owned and deleted); neither is updated as a tree nor drawn here.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <cstdint>
#include <memory>

class ChipsQueueProgress;
class ProgressiveScene;

class AmuletProgressBarGameElement : public IGameElement
{
public:
    AmuletProgressBarGameElement(GameElementsManager* manager, ElementHost* owner);
    ~AmuletProgressBarGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    float getProgress() override;
    // The bar's goal: the amulet only shows it (and is missing without the mode's back scene).
    void checkPlayable() override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "AmuletProgressBarGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Passes the bar's progress on to the amulet once it has moved by 0.01 or more.
    void syncAmulet();

    std::unique_ptr<ChipsQueueProgress> mProgressBar;
    AE::ISceneNode* mAmuletNode = nullptr;
    bool mOwnAmulet = false;
    AE::ISceneNode* mAmuletParentNode = nullptr;
    std::int32_t mStartFrame = 0;
    std::int32_t mEndFrame = 0;
    float mCurrentProgress = 0.0f;
    std::unique_ptr<ProgressiveScene> mAmuletProgressScene;
};
