#pragma once
// The unlimited fireflies game ("UnlimitedFireArray"): fireflies ride random chips, whose cells the
// player cannot click; destroying a firefly's chip "maxHits" times catches it (10 points, three
// comets to the lantern, one count of "AC_FIREFLIES_COMPLETE"), and a new one flies in while the
// cap allows. A firefly whose chip survives "maxSteps" destruction events hops. The element takes
// over the end of the game from the level's move limit: when the moves run out, the caught
// fireflies fly one by one from the lantern to the move counter and buy a move each (one per
// 0.3 s, input locked meanwhile) and the cap drops by one (not below 2); with none caught the game
// ends with "no_more_moves_xml". It never reports progress, so only that end ends the game. The
// lantern shows at most one light per cell of the field (FieldBound, one WARNING on "maxHits"); the
// catches past that still buy their moves, unseen.
//
// Level parameters: "maxHits", "FireSceneFile", "maxChips" (fireflies on the field; maxChips + 1
// records are made), "maxSteps", "startX"/"startY" (where fireflies come from and caught ones are
// parked; both 0 give (1800, -100)), "specialChipsCount" (kept, unused). Scenes: "fonar_xml" (the
// lantern, its text node "count" shows the caught fireflies), "particle_from_light_xml" and the
// effect "the_appearance_of_progress_fx" (a light bought into a move); sound "svetlyak_boom_sound".
// Saves "mActive", "mMaxFireChipsOnGamefield", "mLastActiveChipID", "fireChipDefs",
// "mChipDestroyingInspectingTrigger", "mCurrentLevel", "mMaxLevel", "mDeletedChipsCount",
// "achievCount" (per firefly "mHits", "mMaxHits", "mChipPos", "mActive", "mMaxSteps", "mSteps",
// "mSpecial", then "mChipPosition"), then "mFireScenes" and "mLanternScene" (how the fireflies' and
// the lantern's scenes play, scene_play_state.h); flying lights, comets and the buying state are not saved (a save made while buying
// drops the lights, the buying goes on).
// Ownership: owns the fireflies, comets, lantern and lights; the trigger belongs to the trigger
// manager. The move limit is borrowed from the level's elements.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/firefly_flock.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/field_bound.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

namespace VX {
class ParticleFX;
}
class ActionsCounterGameElement;
class GameTrigger;

class UnlimitedFireArray : public IGameElement
{
public:
    // The saved form of one firefly.
    struct FireOnChipDef
    {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);

        std::int32_t mHits = 0;
        std::int32_t mMaxHits = 0;
        VX::Vector2<int> mChipPos; // the chip's cell, (-1, -1) without a chip
        bool mActive = false;
        std::int32_t mMaxSteps = 0;
        std::int32_t mSteps = 0;
        bool mSpecial = false;
        VX::Vector2<float> mChipPosition{-1.0f, -1.0f}; // the chip's own, kept while it falls
    };

    // A caught firefly flying from the lantern to the move counter.
    struct FlyingLight
    {
        FlyingLight();
        ~FlyingLight();
        FlyingLight(const FlyingLight&) = delete;
        FlyingLight& operator=(const FlyingLight&) = delete;

        std::unique_ptr<AE::ISceneNode> mScene;
        VX::Vector2<float> mPosition;
        VX::Vector2<float> mStart;
        VX::Vector2<float> mTarget;
        float mDuration = 0.0f;
        std::unique_ptr<VX::Animation> mAnimation;
        float mAlpha = 1.0f;
        VX::ParticleFX* mEffect = nullptr;
        float mTime = 0.0f;
    };

    static constexpr float kBuyInterval = 0.3f;

    UnlimitedFireArray(GameElementsManager* manager, ElementHost* owner);
    ~UnlimitedFireArray() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawTopLayers() override;
    float getProgress() override { return 0.0f; }
    // Without a move limit nothing ends the game.
    void checkPlayable() override;
    std::string getTypeName() const override { return "UnlimitedFireArray"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // The light of caught firefly `index` sets off to `target` for `duration` seconds; nothing for
    // an index outside the lights or a light without a scene.
    void startFlyingLight(int index, float duration, VX::Vector2<float> target);
    void updateFlyingLights(float dt);
    void clearFlyingLights();

    std::int32_t mMaxFireChipsOnGamefield = 0;
    std::int32_t mLastActiveChipID = 0;
    FireflyFlock mFlock;
    GameTrigger* mChipDestroyingInspectingTrigger = nullptr;
    VX::Vector2<float> mStartPosition;
    ActionsCounterGameElement* mActionsCounter = nullptr;
    std::int32_t mCurrentLevel = 0;
    std::int32_t mMaxLevel = 0;
    std::int32_t mFireMaxHits = 0;
    std::int32_t mFireMaxSteps = 0;
    std::string mSpecialSceneName;
    std::int32_t mSpecialChipsCount = 1;
    std::unique_ptr<AE::ISceneNode> mLanternScene;
    std::int32_t mDeletedChipsCount = 0;
    bool mFliesConverting = false;
    float mConvertTimer = 0.0f;
    std::vector<std::unique_ptr<FlyingLight>> mFlyingLights;
    FieldBound mLightBound{"maxHits", "catches more fireflies than the field has cells", "lights wait in the lantern"};

private:
    void findActionsCounter();
    void buyMoves(float dt);
    void updateLantern(float dt);
    void restoreFireflies(const std::vector<FireOnChipDef>& defs);

    ElementSound mBoomSound;
};
