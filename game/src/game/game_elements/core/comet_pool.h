#pragma once
// A fixed set of comets that carry amounts of progress to a display: each comet is a tail of one
// comet parameter set with a head effect "queue_effect_fx" that one comet of a launch lights where
// it lands. A launch takes the first idle comets and sets them off together; on the frame a comet
// arrives its amount is delivered; it is idle again (at the end of the idle list) once its tail has
// finished and its lit head has no live particle left. The set never grows.
// A comet's path and duration, and its particles as it sets off, come from the thread's stream, as
// the levels were tuned on them; its particles after the start from a stream of its own, seeded
// without a draw, whose draws move the thread's on by as many. A save holds the comets in flight with the thread's state at their paths, their seeds and
// ages, and a load sets them flying again and plays them on to where they stood, so that they land
// as in the game never saved and deliver then.
// Ownership: owns the parameter set, the tails and the heads (handed back to the particle system).
// Without a particle system the comets have no heads and still deliver.
// Thread: main thread.
#include "core/color.h"
#include "core/vector2.h"
#include "game/game_field/tails/custom_tail.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VX {
class ParticleFX;
}
class RandomPathRibbonParametres;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class CometPool
{
public:
    struct Comet
    {
        std::unique_ptr<ICustomTail> tail;
        VX::ParticleFX* head = nullptr;
        float amount = 0.0f;
        bool lightsHead = false;
        bool arrived = false;
        // Shared by the comets of one group launch: set once the group has delivered.
        std::shared_ptr<bool> groupDelivered;
        // What a save holds of its flight besides: a load flies it again from them.
        VX::Vector2<float> from;
        VX::Vector2<float> to;
        VX::Color colour;
        float age = 0.0f;
        std::uint32_t seed = 0;
        std::uint32_t pathState = 0; // the thread's stream as its path was drawn
    };

    CometPool(int count, const VX::Color& colour);
    ~CometPool();
    CometPool(const CometPool&) = delete;
    CometPool& operator=(const CometPool&) = delete;

    // Sets off `count` comets from `from` to `to`, each carrying `amount`, the one at index `headAt`
    // lighting its head on arrival, in `colour` when given (else the set's own); plays the flying
    // sound when 0.3 s have passed since it last did. False, and nothing set off, with fewer idle.
    bool launch(int count, VX::Vector2<float> from, VX::Vector2<float> to, float amount, int headAt,
                std::optional<VX::Color> colour = std::nullopt);
    // As launch, but the comets go as one group: the group delivers `amount` once, on the frame its
    // first comet arrives, and that comet lights its head.
    bool launchGroup(int count, VX::Vector2<float> from, VX::Vector2<float> to, float amount,
                     std::optional<VX::Color> colour = std::nullopt);
    // Moves every flying comet by dt at `alpha`, calling `deliver` with a comet's amount on the frame
    // it arrives.
    void update(float dt, float alpha, const std::function<void(float)>& deliver);
    // The flying tails and their heads.
    void draw() const;

    // What the comets in flight have still to deliver: one amount per comet, a group's once.
    std::vector<float> undelivered() const;

    // The comets in flight under `name`, in their order.
    int save(SaveGameOutputSerializer& out, const char* name) const;
    // The saved comets set flying again, each from its seed, and played on frame by frame to its
    // saved age; they deliver as they land (one that lands on the way delivers through `deliver`
    // now, as does a group of which none is left). An entry that is damaged, or finds no idle comet,
    // is left out and what it carries is delivered now (its group's once). False when the save holds
    // no comets: one written before they were saved counted what they carried as delivered.
    bool load(SaveGameInputSerializer& in, const char* name, const std::function<void(float)>& deliver);

    std::size_t idleCount() const { return mIdle.size(); }
    const std::vector<Comet*>& flying() const { return mFlying; }

private:
    struct Saved;

    // A frame of one comet's flight; true once it rests (its tail finished, its lit head spent).
    // With `inStep`, the comet's own draws move the game's stream on as well (see VX::Rand15InStep).
    static bool fly(Comet& comet, float dt, float alpha, bool inStep, const std::function<void(float)>& deliver);
    // Starts `comet`'s particles on their own stream from `seed`, its head parked; its path from the
    // thread's stream, or, flown again, from `pathState` with the thread's stream left as it is.
    static void setOff(Comet& comet, std::uint32_t seed, std::optional<std::uint32_t> pathState,
                       VX::Vector2<float> from, VX::Vector2<float> to,
                       std::optional<VX::Color> colour);
    // The first idle comet flown again as `saved` was, to its age; back idle when it came to rest.
    void flyAgain(const Saved& saved, const std::shared_ptr<bool>& group, const std::function<void(float)>& deliver);

    std::unique_ptr<RandomPathRibbonParametres> mParametres;
    std::vector<std::unique_ptr<Comet>> mComets; // every comet, idle or flying
    std::vector<Comet*> mIdle;
    std::vector<Comet*> mFlying;
    float mSoundTimer = 0.0f;
};
