/*
 * Flies a fixed set of comets, each a ribbon tail with an optional particle head, which carry an
 * amount from one point to another and hand it to a callback on arrival. Comets move between an
 * idle and a flying list: launch sets idle ones off, update advances them through fly and takes
 * back those at rest. Comets of a group share one flag, so the group delivers once. Each comet
 * keeps its seed and the random state its path was drawn from, which lets save write a short
 * record and load replay the flight through the same setOff and fly.
 */
#include "game/game_elements/core/comet_pool.h"

#include "core/random.h"

#include "game/game_elements/core/played_effect.h"
#include "game/game_field/tails/random_path_ribbon.h"
#include "game/save_game/save_game_members.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

constexpr float kFlyingSoundPause = 0.3f;
const VX::Vector2<float> kParkedHead{-1000.0f, 0.0f};
// Far beyond any screen: a saved place further out is damage.
constexpr float kFarthest = 100000.0f;
// Mixed into a comet's seed for its head, so that the head's particles are not the ribbon's.
constexpr std::uint32_t kHeadStream = 0x68ea9d35u;

bool withinReach(VX::Vector2<float> at)
{
    return std::isfinite(at.x) && std::isfinite(at.y) && std::fabs(at.x) <= kFarthest && std::fabs(at.y) <= kFarthest;
}

// An emitter keeps its particle slots for good: spent is every slot dead.
bool headSpent(const VX::ParticleFX& head)
{
    // A head without emitters, or whose emitters hold no particles, counts as spent, since all_of
    // is true for an empty range.
    return head.mFinished || std::all_of(head.mParticleEmitters.begin(), head.mParticleEmitters.end(), [](const VX::ParticleEmitter* emitter) {
               return std::all_of(emitter->particles().begin(), emitter->particles().end(),
                                  [](const VX::Particle& particle) { return particle.dead; });
           });
}

// The cast is unchecked and relies on the tails being made by the ribbon parameter set in the
// constructor.
RandomPathRibbon& ribbonOf(const CometPool::Comet& comet) { return static_cast<RandomPathRibbon&>(*comet.tail); }

} // namespace

CometPool::CometPool(int count, const VX::Color& colour) : mParametres(std::make_unique<RandomPathRibbonParametres>())
{
    mParametres->setCometDefaults(colour);
    VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr();
    for (int i = 0; i < count; ++i)
    {
        auto comet = std::make_unique<Comet>();
        comet->tail.reset(mParametres->createTail());
        if (particles && (comet->head = particles->createFX("queue_effect_fx", false)))
            comet->head->mActive = false;
        // mComets owns the comets; mIdle and mFlying hold plain pointers, and between calls a
        // comet is in exactly one of the two.
        mIdle.push_back(comet.get());
        mComets.push_back(std::move(comet));
    }
}

CometPool::~CometPool()
{
    // The heads are released through the particle system that made them, and only while it still
    // exists.
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        for (const auto& comet : mComets)
            if (comet->head)
                particles->releaseFX(comet->head);
    mIdle.clear();
    mFlying.clear();
    // The tails use the parameter set to the end.
    mComets.clear();
    mParametres.reset();
}

bool CometPool::launch(int count, VX::Vector2<float> from, VX::Vector2<float> to, float amount, int headAt,
                       std::optional<VX::Color> colour)
{
    // All or nothing: with 3 comets idle, a request for 5 launches none and returns false.
    if (count < 0 || mIdle.size() < static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        Comet* comet = mIdle.front();
        mIdle.erase(mIdle.begin());
        // The index tells apart the comets set off together from one place; nothing else goes in,
        // so that a loaded game seeds the comets it launches as the game never saved does.
        setOff(*comet, PlayedEffect::newSeed(from) ^ (static_cast<std::uint32_t>(i + 1) * 2654435761u), std::nullopt,
               from, to, colour);
        comet->amount = amount;
        // Only the comet with this index lights its head on arrival; -1, as launchGroup passes,
        // picks none in advance.
        comet->lightsHead = i == headAt;
        // A comet back from a group flight still holds that group's flag, so it is dropped here;
        // launchGroup sets the new one afterwards.
        comet->groupDelivered.reset();
        mFlying.push_back(comet);
    }
    // Launches close together share one sound: 0.2 s after the last one played, a launch stays
    // silent and leaves the timer running.
    if (mSoundTimer > kFlyingSoundPause)
    {
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->playSound("ribbon_flying_sound");
        mSoundTimer = 0.0f;
    }
    return true;
}

// Resets the state of the last flight except the amount, the head choice and the group, which both
// callers set after this call.
void CometPool::setOff(Comet& comet, std::uint32_t seed, std::optional<std::uint32_t> pathState,
                       VX::Vector2<float> from, VX::Vector2<float> to, std::optional<VX::Color> colour)
{
    RandomPathRibbon& ribbon = ribbonOf(comet);
    ribbon.useOwnRandom(seed);
    if (pathState)
    {
        // Flown again: the path the thread's stream dealt then, leaving the stream as it stands.
        comet.pathState = *pathState;
        std::uint32_t state = *pathState;
        const VX::ScopedRand15State then(&state);
        ribbon.start(from, to);
    }
    else
    {
        // Read before start draws the path, because that draw moves the stream on and a later
        // reading would replay a different path.
        comet.pathState = PlayedEffect::streamState();
        ribbon.start(from, to);
    }
    if (colour)
        ribbon.setColor(*colour);
    if (comet.head)
    {
        comet.head->mActive = false;
        comet.head->mPosition = kParkedHead;
    }
    comet.arrived = false;
    comet.from = from;
    comet.to = to;
    // Read back from the ribbon, so a save holds the colour in use even when the caller gave none.
    comet.colour = ribbon.mColor;
    comet.age = 0.0f;
    comet.seed = seed;
}

bool CometPool::launchGroup(int count, VX::Vector2<float> from, VX::Vector2<float> to, float amount,
                            std::optional<VX::Color> colour)
{
    // launch appends to the end of mFlying, so the comets from this index on are exactly the new
    // group.
    const std::size_t first = mFlying.size();
    if (!launch(count, from, to, amount, -1, colour))
        return false;
    auto delivered = std::make_shared<bool>(false);
    for (std::size_t i = first; i < mFlying.size(); ++i)
        mFlying[i]->groupDelivered = delivered;
    return true;
}

std::vector<float> CometPool::undelivered() const
{
    // A group counts as one amount, recognised by the address of its flag: three comets of a group
    // carrying 5 and a single one carrying 2, all in flight, give {5, 2}. A group that has
    // delivered adds nothing.
    std::vector<float> amounts;
    std::vector<const bool*> groups;
    for (const Comet* comet : mFlying)
    {
        if (comet->arrived)
            continue;
        if (!comet->groupDelivered)
            amounts.push_back(comet->amount);
        else if (!*comet->groupDelivered &&
                 std::find(groups.begin(), groups.end(), comet->groupDelivered.get()) == groups.end())
        {
            groups.push_back(comet->groupDelivered.get());
            amounts.push_back(comet->amount);
        }
    }
    return amounts;
}

// The callback runs while mFlying is being walked, so it must not launch comets from this pool: an
// append could invalidate the iterator.
void CometPool::update(float dt, float alpha, const std::function<void(float)>& deliver)
{
    mSoundTimer += dt;
    for (auto it = mFlying.begin(); it != mFlying.end();)
    {
        if (!fly(**it, dt, alpha, true, deliver))
        {
            ++it;
            continue;
        }
        // The comet goes to the idle list first, while the iterator still points at it.
        mIdle.push_back(*it);
        it = mFlying.erase(it);
    }
}

// Advances one comet by a step and returns true once it is at rest. `inStep` is true for a live
// frame and false for a replay at a load.
bool CometPool::fly(Comet& comet, float dt, float alpha, bool inStep, const std::function<void(float)>& deliver)
{
    comet.age += dt;
    {
        // A replay at a load does not move the game's stream: the saved one has moved already.
        std::optional<VX::Rand15InStep> step;
        // The guard ends with this inner block, so it covers the updates of tail and head but not
        // the delivery callback below.
        if (inStep)
            step.emplace();
        comet.tail->update(dt);
        if (comet.head)
            comet.head->update(dt);
    }
    ribbonOf(comet).setAlpha(alpha);
    if (comet.head)
        comet.head->setAlpha(alpha);
    // Arrival does not wait for a head: without its effect a comet still delivers.
    if (comet.tail->isArrived() && !comet.arrived)
    {
        // Marks the landing as handled, so later frames of the same flight do not deliver again.
        comet.arrived = true;
        if (!comet.groupDelivered)
            deliver(comet.amount);
        else if (!*comet.groupDelivered)
        {
            *comet.groupDelivered = true;
            // The first comet of a group to land lights its head, as none was chosen at the
            // launch; the others land without one.
            comet.lightsHead = true;
            deliver(comet.amount);
        }
        if (comet.lightsHead && comet.head && !comet.head->mActive)
        {
            std::optional<VX::Rand15InStep> step;
            if (inStep)
                step.emplace();
            // Seeded before the restart, so that the particles come out the same when a load
            // replays the landing.
            comet.head->useOwnRandom(comet.seed ^ kHeadStream);
            comet.head->restart();
            comet.head->mPosition = comet.tail->getHeadPosition();
            comet.head->mActive = true;
        }
    }
    // A finished tail is not enough when the head was lit: the comet stays in flight until the
    // head's particles have died, or they would vanish midway.
    const bool resting = comet.tail->isFinished() && (!comet.lightsHead || !comet.head || headSpent(*comet.head));
    if (resting && comet.head)
        comet.head->mActive = false;
    return resting;
}

// A comet in flight as a save holds it.
struct CometPool::Saved
{
    PlayedEffect flight; // where it set off, how long it has flown, its seed
    VX::Vector2<float> to;
    float amount = 0.0f;
    VX::Color colour;
    std::int32_t pathPoints = 0;
    bool lightsHead = false;
    bool arrived = false;
    std::int32_t group = 0; // 0: none, else its group's number among the saved
    bool groupDelivered = false;
    std::uint32_t pathState = 0; // the thread's stream as the comet's path was drawn from it

    // One member list serves both directions, so writing and reading cannot drift apart. The
    // results are ORed, so a single failing member makes the whole result nonzero, which load
    // takes as a damaged entry.
    template <class Archive> int members(Archive& archive)
    {
        int result = 0;
        if constexpr (std::is_same_v<Archive, SaveGameOutputSerializer>)
            result = flight.save(archive);
        else
            result = flight.load(archive);
        result |= saveGameMember(archive, "mTo", to);
        result |= saveGameMember(archive, "mAmount", amount);
        result |= saveGameMember(archive, "mColor", colour);
        result |= saveGameMember(archive, "mPathPoints", pathPoints);
        result |= saveGameMember(archive, "mLightsHead", lightsHead);
        result |= saveGameMember(archive, "mArrived", arrived);
        result |= saveGameMember(archive, "mGroup", group);
        result |= saveGameMember(archive, "mGroupDelivered", groupDelivered);
        return result | saveGameMember(archive, "mPathState", pathState);
    }
    int save(SaveGameOutputSerializer& out) { return members(out); }
    int load(SaveGameInputSerializer& in) { return members(in); }
};

int CometPool::save(SaveGameOutputSerializer& out, const char* name) const
{
    std::vector<const bool*> groups;
    return out.saveEntries(name, mFlying.size(), [&](std::size_t i, const std::string& entry) {
        const Comet& comet = *mFlying[i];
        Saved saved;
        saved.flight = PlayedEffect{comet.from, comet.age, comet.seed};
        saved.to = comet.to;
        saved.amount = comet.amount;
        saved.colour = comet.colour;
        saved.pathPoints = ribbonOf(comet).mPathPointsCount;
        saved.lightsHead = comet.lightsHead;
        saved.arrived = comet.arrived;
        saved.pathState = comet.pathState;
        if (comet.groupDelivered)
        {
            // Groups are numbered from 1 in the order they are met: flying comets of group A, no
            // group, group B and group A again are saved as 1, 0, 2, 1.
            auto group = std::find(groups.begin(), groups.end(), comet.groupDelivered.get());
            if (group == groups.end())
                group = groups.insert(group, comet.groupDelivered.get());
            saved.group = static_cast<std::int32_t>(group - groups.begin()) + 1;
            saved.groupDelivered = *comet.groupDelivered;
        }
        out.saveObject(entry.c_str(), saved);
    });
}

bool CometPool::load(SaveGameInputSerializer& in, const char* name, const std::function<void(float)>& deliver)
{
    // Returning false tells the caller that the save has no such list, as opposed to an empty one.
    if (!in.findElement(name))
        return false;
    std::vector<Saved> entries;
    std::vector<bool> whole;
    in.loadEntries(name, SaveGameInputSerializer::kEntriesHeld, [](std::size_t) {}, [&](std::size_t, const std::string& entry) {
        Saved saved;
        const std::size_t damage = in.damageCount();
        // Whole takes both a zero result and no new damage counted while reading. An entry that
        // fails is not flown again, but its amount can still be delivered below.
        whole.push_back(in.loadObject(entry.c_str(), saved) == 0 && in.damageCount() == damage);
        entries.push_back(saved);
    });

    // A group delivers once: through a comet of it that flies on, else now.
    const std::size_t count = entries.size();
    // A group has at least one entry, so its number cannot exceed the entry count, and the extra
    // slot lets numbers index directly. Slot 0 stays null and stands for no group.
    std::vector<std::shared_ptr<bool>> groups(count + 1);
    std::vector<bool> groupFlies(count + 1, false);
    std::vector<std::optional<float>> groupLeft(count + 1);
    // The point counts a tail can be made with.
    const int spread = mParametres->mMaxPathPoints - mParametres->mMinPathPoints;
    const int fewest = std::max(0, mParametres->mMinPathPoints);
    // The maximum itself is left out unless it equals the minimum: 4 and 8 allow 4 to 7 points, 5
    // and 5 allow just 5.
    const int most = std::max(fewest, mParametres->mMinPathPoints + std::max(spread, 1) - 1);
    for (std::size_t i = 0; i < count; ++i)
    {
        Saved& saved = entries[i];
        if (saved.group < 0 || static_cast<std::size_t>(saved.group) > count)
        {
            saved.group = 0;
            whole[i] = false;
        }
        whole[i] = whole[i] && saved.flight.frames() >= 0 && withinReach(saved.flight.at) && withinReach(saved.to) &&
                   std::isfinite(saved.amount) && saved.pathPoints >= fewest && saved.pathPoints <= most;
        if (saved.group == 0)
            continue;
        // One entry saved as delivered settles it for the whole group, so entries that disagree
        // cannot make it deliver a second time.
        std::shared_ptr<bool>& group = groups[static_cast<std::size_t>(saved.group)];
        if (!group)
            group = std::make_shared<bool>(false);
        *group = *group || saved.groupDelivered;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const Saved& saved = entries[i];
        const auto g = static_cast<std::size_t>(saved.group);
        // Entries beyond the size of the pool find no idle comet and are treated like damaged
        // ones: not flown, but their amount is not lost.
        if (whole[i] && !mIdle.empty())
        {
            flyAgain(saved, groups[g], deliver);
            // A comet that had landed before the save does not count here, because it will not
            // deliver for the group any more.
            groupFlies[g] = groupFlies[g] || !saved.arrived;
            continue;
        }
        // A landed comet has had its delivery, and an amount that is not finite cannot be handed
        // over.
        if (saved.arrived || !std::isfinite(saved.amount))
            continue;
        if (g == 0)
            deliver(saved.amount);
        else
            groupLeft[g] = saved.amount;
    }
    // Decided only after all entries are through, since a later one may still fly for the group.
    // With one of two comets damaged, the other delivers when it lands; with both damaged, the
    // amount is handed over once here.
    for (std::size_t g = 1; g <= count; ++g)
        if (groupLeft[g] && !groupFlies[g] && !*groups[g])
        {
            *groups[g] = true;
            deliver(*groupLeft[g]);
        }
    return true;
}

// Needs an idle comet, which load checks before the call.
void CometPool::flyAgain(const Saved& saved, const std::shared_ptr<bool>& group, const std::function<void(float)>& deliver)
{
    Comet* comet = mIdle.front();
    mIdle.erase(mIdle.begin());
    RandomPathRibbon& ribbon = ribbonOf(*comet);
    // Set before setOff, so that start lays the path with the saved number of points.
    ribbon.setPathPointsCount(saved.pathPoints);
    setOff(*comet, saved.flight.seed, saved.pathState, saved.flight.at, saved.to, saved.colour);
    comet->amount = saved.amount;
    comet->lightsHead = saved.lightsHead;
    comet->groupDelivered = group;
    // A landing on the way is not heard at the load; one still to come is heard as it lands.
    ribbon.mFinishedSoundPlayed = true;
    const int frames = saved.flight.frames();
    // A comet saved as landed replays with a callback that drops the amount, because the delivery
    // happened before the save. One saved in flight that lands during the replay delivers for
    // real.
    const std::function<void(float)> nothing = [](float) {};
    bool resting = false;
    // Stops early once the comet rests, which then goes straight back to the idle list.
    for (int frame = 0; frame < frames && !resting; ++frame)
        resting = fly(*comet, PlayedEffect::kFrame, 1.0f, false, saved.arrived ? nothing : deliver);
    ribbon.mFinishedSoundPlayed = ribbon.isArrived();
    // One saved as landed that the replay brought just short of landing delivered before the save.
    if (saved.arrived && !comet->arrived)
        comet->groupDelivered = std::make_shared<bool>(true);
    // The saved age stands; past the longest replay, the replayed one.
    comet->age = std::clamp(saved.flight.age, 0.0f, static_cast<float>(frames + 1) * PlayedEffect::kFrame);
    (resting ? mIdle : mFlying).push_back(comet);
}

void CometPool::draw() const
{
    for (const Comet* comet : mFlying)
    {
        // The tail is drawn before the head, so the head's particles lie over it.
        comet->tail->draw();
        if (comet->head)
            for (VX::ParticleEmitter* emitter : comet->head->mParticleEmitters)
                emitter->draw(comet->head->mPosition);
    }
}
