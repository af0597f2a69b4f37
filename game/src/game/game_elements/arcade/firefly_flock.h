#pragma once
// Fireflies that sit on chips, the machinery the firefly elements share: each firefly rides a
// random chip (whose cell the player cannot click), hops to another chip along a curved flight,
// and when caught sends three comets from its chip to a fixed point of the screen.
//
// A hop draws up to 20 random cells (row first, then column, each size x rand15()/32767 truncated)
// and takes the first chip that no firefly of the flock refers to, active or not; the flight runs
// 0.5 s to the middle point pushed sideways (getCurvePoint) and 0.5 s on to the chip, its end
// following the chip while it falls. Firefly scenes stand at the top-left corner of their chip's
// cell; comets leave from the chip's centre.
// Ownership: owns the fireflies (their scenes and flights), the comets and their parameter set.
// Thread: built while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/ribbon_pool.h"

#include <memory>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace pugi {
class xml_node;
}
namespace VX {
class Animation;
}
class Chip;
class ElementHost;
class GameField;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

// The middle point of a hop from `from` to `to` (screen points, y down): the segment's middle
// pushed sideways by a fifth of its length, to the left of the flight when it goes down.
VX::Vector2<float> getCurvePoint(VX::Vector2<float> from, VX::Vector2<float> to);

// "maxChips" of a level's block: the fireflies on the field at once, at most a third of the field's
// cells (each holds its chip out of play, so moves stay possible); a larger count is a WARNING.
int fireflyChipCount(const pugi::xml_node& block);

struct FireOnChip
{
    FireOnChip();
    ~FireOnChip();
    FireOnChip(const FireOnChip&) = delete;
    FireOnChip& operator=(const FireOnChip&) = delete;

    std::unique_ptr<AE::ISceneNode> mScene; // null when it did not load
    int mHits = 0;                          // hits left
    int mMaxHits = 0;
    Chip* mChip = nullptr; // kept after a catch until the next placement
    bool mActive = false;
    int mMaxSteps = 0;
    int mSteps = 0; // destruction events left before the next hop
    VX::Vector2<float> mPosition;
    // Track "pos" bound to mPosition: keys start, curve point, chip; 0.5 s, 0.5 s, 0 s.
    std::unique_ptr<VX::Animation> mHopAnimation;
    bool mSpecial = false;
    float mAlpha = 0.0f;  // grows to 1 while the firefly is in play
    bool mCaught = false;
};

class FireflyFlock
{
public:
    static constexpr int kRibbonCount = 32;

    // `typeName` names the owner in its warnings; comets fly to `ribbonTarget`.
    FireflyFlock(ElementHost* owner, std::string typeName, VX::Vector2<float> ribbonTarget);
    FireflyFlock(const FireflyFlock&) = delete;
    FireflyFlock& operator=(const FireflyFlock&) = delete;

    // `count` inactive fireflies (none for 0 or less) at `start`, each with `maxHits` and
    // `maxSteps` and its own copy of the scene `sceneName` playing (none, with a warning, when
    // the name is empty or the scene does not load).
    void build(int count, const std::string& sceneName, int maxHits, int maxSteps, VX::Vector2<float> start);

    // Moves the firefly to a random free chip; false (logged) when 20 draws found none, and the
    // firefly keeps its chip.
    bool placeOnRandomChip(FireOnChip& fire);
    // The firefly stands on its chip at once, without a flight (after a load).
    void standOnChip(FireOnChip& fire);
    // Three free comets from the chip's centre to the target and the flying sound; nothing with
    // fewer than three free.
    void launchRibbons(const Chip& chip);
    // Every cell of the field is clickable unless an active firefly's chip stands in it.
    void updateClickableCells();
    // Placed again without a chip or on a destroyed one; tinted by the chip alpha and the field's
    // visibility; the flight follows its chip; the scene moved and advanced.
    void updateFireOnChip(FireOnChip& fire, float dt);
    // The comets in flight: advanced, faded with the field, back to the free list once finished.
    void updateRibbons(float dt);
    // Every firefly with a scene (only those in play with `activeOnly`; white at the field's
    // visibility), then the comets in flight.
    void draw(bool activeOnly = false) const;

    // How each firefly's scene plays, saved after the owner's members ("mFireScenes"): a load
    // restores it (scene_play_state.h), so the fireflies go on from the frame they showed.
    int saveScenes(SaveGameOutputSerializer& out) const;
    int loadScenes(SaveGameInputSerializer& in);

    // The top-left corner of the chip's cell on screen, and its centre.
    VX::Vector2<float> chipPoint(const Chip& chip) const;
    VX::Vector2<float> chipCentre(const Chip& chip) const;

    GameField* field() const;
    std::size_t freeRibbons() const { return mRibbons.freeCount(); }
    std::size_t flyingRibbons() const { return mRibbons.flyingCount(); }

    std::vector<std::unique_ptr<FireOnChip>> mFireOnChipList;
    VX::Vector2<float> mRibbonTarget;

private:
    bool referenced(const Chip* chip) const;

    ElementHost* mOwner;
    std::string mTypeName;
    // "can't find random chip" is logged once until a chip is found again, not every frame.
    bool mNoChipLogged = false;
    RibbonPool mRibbons;
    ElementSound mFlyingSound;
};
