#pragma once
// A display, and a goal, made of other elements' progress ("ElementsProgress"): the mean progress
// of the level's elements of the types named in "checkElementName" (a type name, or type names
// between commas; empty: every element that is not an ElementsProgress) is shown on its progress
// scene and reported as its own progress, with an optional "n / target" text. A level whose
// followed elements do not exist gives 0.
//
// Level parameters: "sceneName" (scene reference), "markerName", "checkElementName",
// "targetNodeName" (a text node of the scene), "target".
// Saves "mActive", "mProgressBar".
// Ownership: owns its display (and an owned scene); the text node belongs to the scene.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

namespace AE {
class TextSceneNode;
}
class ProgressiveScene;

class ElementsProgress : public IGameElement
{
public:
    ElementsProgress(GameElementsManager* manager, ElementHost* owner);
    ~ElementsProgress() override;

    void loadParameters(const pugi::xml_node& node) override;
    void update(float dt) override;
    // The mean over the followed elements, also made the display's target; 0 without any.
    float getProgress() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "ElementsProgress"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    std::unique_ptr<ProgressiveScene> mProgressBar;
    AE::ISceneNode* mSceneNode = nullptr;
    std::string mCheckElementName;
    std::vector<std::string> mCheckElementNames;
    AE::TextSceneNode* mTargetNode = nullptr;
    std::int32_t mTarget = 0;

private:
    bool follows(const IGameElement& element, const std::string& type) const;
};
