#pragma once
// The wandering boss ("Boss2GameElement"): a boss that shows up at the positions of its list in
// turn. While it stands (its "appearance" played out), a destroyed bonus chip (one that lost its
// BonusMark) in the 3 x 3 cells around it hits it: it plays "disappearance", three comets fly from
// the chip to the progress display, and after 2 s it appears at the next position, until it has
// taken its hits. One hit per frame. Progress: 0.9 x hits / target, plus 0.1 two seconds after the
// last hit; no hits asked (or no position) is no goal (1.0).
//
// Level parameters: "bossScene" (scene reference, markers "appearance" and "disappearance"),
// "targetHits", "TailsColorR/G/B/A" (the comets), "RibbonsDestPointX/Y" (where they fly, screen),
// "ProgressScene" and "ProgressMarker" (the display), "PositionsList" ("(x, y); (x, y); ...", x a
// column from 1, y a field row from 1). A list shorter than "targetHits" lowers the target to its
// length (logged).
// Saves "mActive", "bossStage", "mTrigger", "mHittedTime", "mTotalHits", "mProgressiveScene",
// "mCompleteTime", "mCometsInFlight" (the hits on their way reach the display as they land; an
// older save's display shows at least the hits taken), then "mBossScenes" (how its own scene
// played; scene_play_state.h); a load shows the boss's scene as it played: one standing or
// appearing goes on at the position of its hit count while hits remain, one just hit plays its
// disappearance on and appears at its next place when it would have (a save without the scene's
// play state puts it at the position of its hit count, its appearance playing again, standing if
// it stood); a save changes nothing.
// Ownership: owns a loaded boss scene and display scene (nodes of "@back" are the mode's), the
// comets and one user of "loc_4_3_boss_hitted_sound"; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <string>
#include <vector>

namespace AE {
class Marker;
}
class Chip;
class CometPool;
class GameTrigger;
class ProgressiveScene;

class Boss2GameElement : public IGameElement
{
public:
    enum Stage { kAppearing = 0, kStanding = 1, kHit = 2 };
    static constexpr int kCometGroups = 5;
    static constexpr int kCometsPerHit = 3;
    static constexpr float kReturnDelay = 2.0f;

    Boss2GameElement(GameElementsManager* manager, ElementHost* owner);
    ~Boss2GameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    void drawTopLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "Boss2GameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The positions of a "PositionsList": each entry "(x, y)" ends at the next ";" (the last at the
    // text's end), the next starts two characters after it; x is stored less one. Entries without
    // a comma are skipped.
    static std::vector<VX::Vector2<int>> parsePositions(const std::string& text);

    void onChipsDestroyed(std::vector<Chip*>* chips);

    AE::ISceneNode* mBossScene = nullptr;
    bool mBossSceneOwned = false;
    AE::Marker* mAppearance = nullptr;
    AE::Marker* mDisappearance = nullptr;
    int bossStage = kStanding;
    GameTrigger* mTrigger = nullptr;
    std::vector<VX::Vector2<int>> mPositions;
    float mHittedTime = 0.0f;
    int mTotalHits = 0;
    int mTargetHits = 0;
    std::unique_ptr<CometPool> mComets;
    VX::Vector2<float> mDestination{0.0f, 0.0f};
    std::unique_ptr<ProgressiveScene> mProgressiveScene;
    ElementSound mHitSound;
    float mCompleteTime = 0.0f;

private:
    // The boss at the position of its hit count: its 3 x 3 zone (cells outside the grid left out),
    // its scene there, "appearance" from the start. `fresh` empties the zone first; otherwise only
    // missing cells are added. Nothing once every hit is taken.
    void appear(bool fresh);
    // The boss scene's place: the top-left corner of the block around the current position.
    void placeScene();
    void addToDisplay(float amount);
};
