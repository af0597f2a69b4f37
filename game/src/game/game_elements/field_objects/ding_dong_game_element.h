#pragma once
// Ding and dong ("DingDongGameElement"): two lines of nine cells that step across a 9 x 9 field.
// "mDing" reads the keys prefixed "Left", "mDong" those prefixed "Right". A line with a step
// offset along x is the column "mPosition", else the grid row "mPosition". A chip destroyed on a
// line lights that cell's part of the line's scene (cell index 0, the top row or the left column,
// is part 9); once all nine are lit the line steps: its next step marker plays, it moves by its
// offset and, unless that was its last step, its "disappearance" marker plays, during which it
// counts nothing. A line at its end position is done and stops listening; the progress is 1 when
// both are done, else 0. Both lines hear every destroyed chip.
//
// Level parameters, P = "Left" or "Right": P"LineScene" (scene reference: markers
// "moving_step_1".."moving_step_<steps>", "part_1".."part_9", "disappearance"), P"StepsCount",
// P"StepOffsX", P"StepOffsY", P"InitialPos", P"StepsGroupsCount". A line without its scene or a
// marker still counts and steps. A steps-groups count below 1 is logged and taken as 1.
// Saves "mActive", then "mDing" and "mDong", each "mCurrentStep", "mCurrentStepGroup", "mPosition",
// "mTrigger", "mFilledClusters" (9); a load shows the lit parts and the line where it stands.
// Ownership: each line owns a loaded scene and one user of "lenta_color_sound"; the triggers
// belong to the trigger manager. Thread: loadParameters while the level loads; the rest on the
// main thread.
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AE {
class Marker;
}
class Chip;
class GameTrigger;

class DingDongGameElement : public IGameElement
{
public:
    static constexpr int kParts = 9;

    class Line
    {
    public:
        explicit Line(DingDongGameElement* owner) : mOwner(owner) {}
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

        void loadParameters(const pugi::xml_node& node, const std::string& prefix);
        void update(float dt);
        void draw(float from, float to) const;
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
        bool done() const { return static_cast<int>(mPosition) == mEndPosition; }
        bool disappearing() const;

        DingDongGameElement* mOwner;
        bool mSceneOwned = false;
        AE::ISceneNode* mScene = nullptr;
        int mStepsCount = 0;
        std::vector<AE::Marker*> mStepMarkers;
        std::uint32_t mCurrentStep = 0;
        int mStepsGroupsCount = 1;
        std::uint32_t mCurrentStepGroup = 0;
        int mStepOffsetX = 0;
        int mStepOffsetY = 0;
        std::uint32_t mPosition = 0;
        int mEndPosition = 0;
        GameTrigger* mTrigger = nullptr;
        std::array<bool, kParts> mFilledClusters{};
        std::array<AE::Marker*, kParts> mPartMarkers{};
        AE::Marker* mDisappearanceMarker = nullptr;
        ElementSound mSound;

    private:
        // Cuts the steps at the field's edge (one WARNING); a start off the field refuses the element.
        void keepOnField(const std::string& prefix);
        void onChipsDestroyed(std::vector<Chip*>* chips);
        void step();
        // The line as the saved steps and lit parts show it, no animation running.
        void showSavedState();
    };

    DingDongGameElement(GameElementsManager* manager, ElementHost* owner);
    ~DingDongGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    void drawTopLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "DingDongGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    std::unique_ptr<Line> mDing;
    std::unique_ptr<Line> mDong;

private:
    // "mDong" and then "mDing" over depths [from, to).
    void drawLines(float from, float to) const;
};
