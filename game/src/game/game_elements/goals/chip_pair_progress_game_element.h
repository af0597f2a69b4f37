#pragma once
// A goal shown as a line that advances in steps ("ChipPairProgressGameElement"). Two icons, left
// (side 0) and right (side 1), each show a chip colour; a move whose first matching destroyed chip
// has an open icon's colour sends comets to that icon, which flashes once they arrive. When both
// flash they disappear, the line takes a step and two new colours appear. While an icon is being
// collected, a move whose first destroyed chip fits no open icon is wrong and reopens both.
// Progress is the share of steps taken; a line without steps has nothing to do (1.0).
//
// Level parameters: "ProgressScene" (scene reference, normally "@back..." in the mode's back scene:
// the element neither updates nor draws it), "InitialPos", "StepsCount", "StepOffsX", "StepOffsY",
// "ChipIconLeft"/"Right" (node paths under the scene; each icon has children "color_1".."color_7"),
// "Chip{Appear,Disappear,Flashing,StopFlashing}Anim{Left,Right}" (markers of the icons). The scene
// has markers "left_splash", "right_splash" and "p<position>" for every step.
// Saves "mActive", "mPosition", "mChipState", "mChipIconGroup", "mNeedChangeChipIcons",
// "mNeedDisappearChipIcons", "mTrigger", "mPlayerActionsCount"; a load shows both icons again, one
// collected (or with its chip on the way) still collected.
// Ownership: owns the comets, their parameters and a scene it loaded by resource name; the trigger
// belongs to the trigger manager; holds one user of each of its three sounds.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace AE {
class Marker;
}
class Chip;
class GameTrigger;
class RandomPathRibbon;
class RandomPathRibbonParametres;

class ChipPairProgressGameElement : public IGameElement
{
public:
    enum ChipState
    {
        Waiting = 0,
        Flying = 1,
        Collected = 2,
        Gone = 3
    };
    struct RibbonGroup
    {
        std::vector<RandomPathRibbon*> ribbons;
        int side = 0; // 2 once all have arrived
        bool firstArrived = false;
    };

    static constexpr int kRibbonCount = 12;
    static constexpr int kRibbonsPerLaunch = 3;

    ChipPairProgressGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ChipPairProgressGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    float getProgress() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "ChipPairProgressGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The trigger's report of destroyed chips: only the first one after each swap is examined, and
    // none once the line is at its end.
    void onChipsDestroyed(std::vector<Chip*>* chips);
    // Up to three free comets from `from` to the side's icon in the group's colour.
    void launchRibbons(int side, VX::Vector2<float> from, int group);
    // The side's icon shows the group (the other colours hidden) and plays its appear marker.
    void showIcon(int side, int group);
    void advanceLine();

    AE::ISceneNode* mSceneNode = nullptr;
    bool mOwnScene = false;
    std::uint32_t mInitialPos = 0;
    std::uint32_t mPosition = 0;
    std::uint32_t mFinalPos = 0;
    std::uint32_t mStepOffsX = 0;
    std::uint32_t mStepOffsY = 0;
    std::array<AE::ISceneNode*, 2> mIconNodes{};
    std::array<AE::Marker*, 2> mAppearMarkers{};
    std::array<AE::Marker*, 2> mDisappearMarkers{};
    std::array<AE::Marker*, 2> mFlashingMarkers{};
    std::array<AE::Marker*, 2> mSplashMarkers{};
    std::array<AE::Marker*, 2> mStopFlashingMarkers{};
    std::array<std::int32_t, 2> mChipIconGroup{};
    std::array<std::int32_t, 2> mChipState{Gone, Gone};
    bool mNeedChangeChipIcons = false;
    bool mNeedDisappearChipIcons = false;
    GameTrigger* mTrigger = nullptr;
    MoveGate mPlayerActionsCount; // the move last answered
    std::unique_ptr<RandomPathRibbonParametres> mRibbonParametres;
    std::vector<RandomPathRibbon*> mFreeRibbons;
    std::vector<RibbonGroup> mRibbonGroups;
    ElementSound mMoveLineSound;
    ElementSound mFlashSound;
    ElementSound mWrongSound;

private:
    void wrongMove();
    void createRibbons();
    std::vector<std::unique_ptr<RandomPathRibbon>> mRibbons; // every comet, free or flying
};
