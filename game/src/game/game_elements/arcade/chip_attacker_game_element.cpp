/*
 * Sends ribbons from one fixed screen point to randomly drawn chips, and carries the ones in
 * flight through a save and load. Each update first moves the flights and frees the ribbons of
 * finished ones, then runs the launch timer, which may start one more flight. Launches and loaded
 * flights both go through flyTo, which borrows a ribbon from the pool. mTails and mTailInUse are
 * parallel lists sharing one index, and flights hold plain pointers into the pool. loadParameters
 * has to succeed before anything launches or a saved flight is restored.
 */
#include "game/game_elements/arcade/chip_attacker_game_element.h"

#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_bound.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/played_effect.h"
#include "game/game_field/cell.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/tails/sin_wave_ribbon.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kTargetDraws = 20;

// size x rand15()/32767 truncated; a size of 0 draws 0.
int drawIndex(int size)
{
    if (size <= 0)
        return 0;
    // The product is formed before the division: size 8 with a draw of 16384 gives 131072 / 32767,
    // just above 4, so index 4.
    return static_cast<int>(static_cast<float>(size) * static_cast<float>(VX::rand15()) / 32767.0f);
}

} // namespace

ChipAttackerGameElement::ChipAttackerGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner), mLaunchHook([](AttackFlight&) {}), mArrivalHook([](AttackFlight&) {}),
      mTailParametres(static_cast<SinWaveRibbonParametres*>(ICustomTailParametres::create("SinWaveRibbon")))
{
}

// The ribbons read their parameter set to the end, so they go first.
ChipAttackerGameElement::~ChipAttackerGameElement()
{
    mAttackFlights.clear();
    // Members are destroyed in reverse order of declaration and mTailParametres is declared after
    // mTails, so without this explicit clear the parameters would go before the ribbons.
    mTails.clear();
}

void ChipAttackerGameElement::loadParameters(const pugi::xml_node& node)
{
    mLaunchDelayMin = ElementParameters::number(node, "LaunchDelayMin", ElementParameters::kSeconds);
    mLaunchDelayMax = ElementParameters::number(node, "LaunchDelayMax", ElementParameters::kSeconds);
    mSourcePosition = {static_cast<float>(ElementParameters::screenPoint(node, "SourcePosx")),
                       static_cast<float>(ElementParameters::screenPoint(node, "SourcePosy"))};
    mTailParametres->load(node);
    // The ribbons' sprite loads at the first launch, mid-level, where a missing one would be fatal.
    if (!ElementParameters::requireSprite(node, "RibbonSpriteFile", "RibbonSpriteTable"))
        return;
    // Stays false when the sprite is missing; update then launches nothing and load restores no
    // flights.
    mRunning = true;
}

Chip* ChipAttackerGameElement::pickTarget() const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    for (int i = 0; grid && i < kTargetDraws; ++i)
    {
        const int row = drawIndex(grid->mGridHeight);
        const int column = drawIndex(grid->mGridWidth);
        if (const Cell* cell = grid->getCell(column, row); cell && cell->chip)
            return cell->chip;
    }
    return nullptr;
}

void ChipAttackerGameElement::launch(Chip& chip)
{
    mLaunchHook(flyTo(goal_scene::chipScreenPosition(owner, chip), &chip));
}

ChipAttackerGameElement::AttackFlight& ChipAttackerGameElement::flyTo(VX::Vector2<float> target, Chip* chip)
{
    auto flight = std::make_unique<AttackFlight>();
    flight->mStart = mSourcePosition;
    flight->mTarget = target;
    flight->mChip = chip;
    flight->mElement = this;
    // Ends at the first free index, or at mTails.size() when none is free: in-use flags of true,
    // false, true give 1.
    std::size_t free = 0;
    while (free < mTails.size() && mTailInUse[free])
        ++free;
    if (free == mTails.size())
    {
        mTails.emplace_back(static_cast<SinWaveRibbon*>(mTailParametres->createTail()));
        mTailInUse.push_back(false);
    }
    mTailInUse[free] = true;
    // The pointer survives growth of mTails, because the vector moves only the unique_ptrs and not
    // the ribbons they own.
    flight->mTail = mTails[free].get();
    flight->mTail->start(flight->mStart, flight->mTarget);
    mAttackFlights.push_back(std::move(flight));
    return *mAttackFlights.back();
}

void ChipAttackerGameElement::release(const SinWaveRibbon* tail)
{
    for (std::size_t i = 0; i < mTails.size(); ++i)
        if (mTails[i].get() == tail)
            mTailInUse[i] = false;
}

void ChipAttackerGameElement::update(float dt)
{
    // Runs before the mRunning and mActive check, so flights already launched still land after the
    // element is switched off.
    for (auto it = mAttackFlights.begin(); it != mAttackFlights.end();)
    {
        AttackFlight& flight = **it;
        flight.mTail->update(dt);
        flight.mAge += dt;
        if (flight.mTail->isArrived() && !flight.mArrived)
        {
            // Called inside the loop over mAttackFlights, so a hook must not add or remove
            // flights; it still sees mArrived as false.
            mArrivalHook(flight);
            flight.mArrived = true;
        }
        if (!flight.mTail->isFinished())
        {
            ++it;
            continue;
        }
        // The ribbon has to be released before the erase, which destroys the flight that holds its
        // pointer.
        release(flight.mTail);
        it = mAttackFlights.erase(it);
    }
    if (!mRunning || !mActive)
        return;
    mLaunchTimer += dt;
    // Both values start at 0, so the first active update with a positive dt launches at once.
    if (mLaunchTimer <= mNextLaunchDelay)
        return;
    // Redrawn before the bound and the target are checked, so a skipped launch waits out a whole
    // new delay instead of trying again next frame.
    mNextLaunchDelay = randomFloat(mLaunchDelayMin, mLaunchDelayMax);
    mLaunchTimer = 0.0f;
    // One flight per cell at most: launching faster than the ribbons land would grow without end.
    if (!mFlightBound.admits(*this, mAttackFlights.size()))
        return;
    if (Chip* target = pickTarget())
        launch(*target);
}

void ChipAttackerGameElement::drawBottomLayers()
{
    for (const auto& flight : mAttackFlights)
        flight->mTail->draw();
}

int ChipAttackerGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveFloat("mLaunchTimer", mLaunchTimer);
    out.saveFloat("mNextLaunchDelay", mNextLaunchDelay);
    out.saveEntries("mFlights", mAttackFlights.size(), [&](std::size_t i, const std::string& entry) {
        PlayedEffect flying{mAttackFlights[i]->mTarget, mAttackFlights[i]->mAge};
        out.saveObject(entry.c_str(), flying);
    });
    // Later: each flight's ribbon as it stands, in the flights' order: a ribbon flown again from its
    // start takes another wave.
    return out.saveEntries("mFlightTails", mAttackFlights.size(), [&](std::size_t i, const std::string& entry) {
        out.saveObject(entry.c_str(), *mAttackFlights[i]->mTail);
    });
}

// An older save has none of these: the first ribbon flies at once and none flies on, as before.
int ChipAttackerGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    float timer = 0.0f, delay = 0.0f;
    // The two values are taken together or not at all; the finite check keeps out a NaN, which
    // would make the launch comparison meaningless.
    if (in.loadFloat("mLaunchTimer", timer) == 0 && in.loadFloat("mNextLaunchDelay", delay) == 0 && std::isfinite(timer) &&
        std::isfinite(delay))
    {
        // Within the level's delays: a delay past them would hold the ribbons back for good.
        mLaunchTimer = std::max(timer, 0.0f);
        // With delays of 2 to 4, a saved delay of 9 becomes 4. Taking the larger of the two keeps
        // the upper limit right when the maximum is below the minimum.
        mNextLaunchDelay = std::clamp(delay, 0.0f, std::max(mLaunchDelayMin, mLaunchDelayMax));
    }
    std::vector<PlayedEffect> flying;
    in.loadWholeEntries("mFlights", flying);
    if (!mRunning)
        return result; // no ribbon to fly with
    // Flights already in the list stay in front; the saved ribbons are matched by counting from
    // here.
    const std::size_t first = mAttackFlights.size();
    for (const PlayedEffect& saved : flying)
    {
        const int frames = saved.frames();
        if (frames < 0 || !mFlightBound.admits(*this, mAttackFlights.size()))
            continue;
        AttackFlight& flight = flyTo(saved.at, nullptr);
        // Replays the flight in fixed steps directly on the ribbon, so the arrival hook is not
        // called again for a flight that had already landed.
        for (int frame = 0; frame < frames && !flight.mTail->isFinished(); ++frame)
            flight.mTail->update(PlayedEffect::kFrame);
        // The replay moves only the ribbon, so the age is set by hand; otherwise a second save
        // would record too short a flight.
        flight.mAge = static_cast<float>(frames) * PlayedEffect::kFrame;
        // Its arrival was seen before the save.
        flight.mArrived = flight.mTail->isArrived();
    }
    // The ribbons as they stood, over those flown again (an older save keeps these).
    in.loadEntries("mFlightTails", SaveGameInputSerializer::kEntriesHeld, [](std::size_t) {},
                   [&](std::size_t i, const std::string& entry) {
                       if (first + i >= mAttackFlights.size() || !in.findElement(entry.c_str()))
                           return;
                       AttackFlight& flight = *mAttackFlights[first + i];
                       // The loaded state replaces the replayed one, so the arrival flag is read
                       // again from it to keep the hook to one call per flight.
                       if (in.loadObject(entry.c_str(), *flight.mTail) == 0)
                           flight.mArrived = flight.mTail->isArrived();
                   });
    return result;
}
