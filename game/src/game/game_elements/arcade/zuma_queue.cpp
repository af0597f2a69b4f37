/*
 * Runs a queue of coloured chips that crawls left along a scale towards its end, while chips
 * destroyed on the field knock out queue chips of the same group. onChipsDestroyed marks a hit
 * chip and appends a new one at the tail. removeDestroyedChips later erases the marked chip,
 * changes the speed and raises mForwardPause, which turns moveQueue from advancing to closing the
 * gap. All chips of a group share one node inside mScale, so that scene must exist before chips
 * are made. The start phase (mIntro) holds the player's input back until updateIntro has counted
 * it down.
 */
#include "game/game_elements/arcade/zuma_queue.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_members.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.14159265f;
constexpr int kFailReasonLost = 0;
// Indexed by group - 1. New chips draw groups 1 to 5, so the sixth node serves only a chip whose
// group comes from a save.
const char* const kGroupNodes[] = {"s_red_shkala_zuma_psd",    "s_green_shkala_zuma_psd",  "s_blue_shkala_zuma_psd",
                                   "s_yelow_shkala_zuma_psd",  "s_orange_shkala_zuma_psd", "s_fiol_shkala_zuma_psd"};
const VX::Color kShown = VX::Color::fromBytes(255, 255, 255, 255);
const VX::Color kHidden = VX::Color::fromBytes(255, 255, 255, 0);

// Drops the alpha a colour already carries, so that a visibility applied to it starts from full
// opacity.
VX::Color opaque(VX::Color colour) { return VX::Color::fromBytes(colour.r(), colour.g(), colour.b(), 255); }

} // namespace

// The chip owns its effect but not its node. The particle system may already be gone at shutdown,
// hence the check.
ZumaQueue::ZumaChip::~ZumaChip()
{
    if (mEffect)
        if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(mEffect);
}

ZumaQueue::ZumaQueue(GameElementsManager* manager, ElementHost* owner, const char* speedStepKey)
    : IGameElement(manager, owner), mSpeedStepKey(speedStepKey), mHitSound("right_chip_destroyed_sound")
{
}

ZumaQueue::~ZumaQueue()
{
    // The trigger's callback captures this element, so it is unhooked before the chips are torn
    // down.
    goal_trigger::release(manager, mTrigger);
    mQueue.clear();
}

void ZumaQueue::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    bool owned = false;
    mScale.reset(resolveSceneNode("shkala_zuma_xml", owned));
    mScalePosition = {static_cast<float>(ElementParameters::screenPoint(node, "ProgressiveScenePosx")),
                      static_cast<float>(ElementParameters::screenPoint(node, "ProgressiveScenePosy"))};
    // Points per second of the queue: a NaN would make every roundel position NaN.
    constexpr float kMaxQueueSpeed = 1000.0f;
    mQueueSpeed = ElementParameters::number(node, "QueueStartStep", 0.0f, 0.0f, kMaxQueueSpeed);
    mdQueueSpeed = ElementParameters::number(node, mSpeedStepKey, 0.0f, -kMaxQueueSpeed, kMaxQueueSpeed);
    // A positive start speed or a positive step is enough to get the queue moving; with neither,
    // the chips do not reach the end by themselves.
    if (mQueueSpeed <= 0.0f && mdQueueSpeed <= 0.0f)
        ElementParameters::warn("QueueStartStep", "and \"" + std::string(mSpeedStepKey) +
                                                      "\" leave the queue standing: it can never be lost");
    mBackDelay = kBackDelay;
    mBackTime = 0.0f;
    // The layout is laid out for a scale at (13, 5), where the window spans x 85 to 656 and y 32
    // to 64. A scale at (23, 5) gives dx = 10 and shifts the start point and both side edges right
    // by 10.
    const float dx = mScalePosition.x - 13.0f, dy = mScalePosition.y - 5.0f;
    mStartQueuePosition = {490.0f + dx, 32.0f + dy};
    mLeft = 85.0f + dx;
    mTop = 32.0f + dy;
    mRight = 656.0f + dx;
    mBottom = 64.0f + dy;
    if (mScale)
    {
        mScale->setWorldPosition(mScalePosition);
        for (const char* marker : {"fire_on_plates", "bort_light_shkala_zuma"})
            if (AE::Marker* found = mScale->getMarker(marker))
                found->play(true);
        // Dark at first; updateSideLight switches it on when a chip comes near the end.
        if ((mSideLight = AE::findNode(mScale.get(), "s_shkala_bort_light_shkala_zuma_psd")))
            mSideLight->setEnabled(false);
    }
    // Needs mScale and mStartQueuePosition set above: the chips take their nodes and widths from
    // the one and their places from the other.
    createChips();
    mTarget = static_cast<float>(ElementParameters::count(node, "target", 0, 0, 9999));
    mWarningEnable = false;
    mIntro = false;
    mCurrentHits = 0.0f;
    mLastSpeed = 0.0f;
    mIntroTime = 0.0f;
    mStartScene.reset(AE::loadScene("start_level_xml"));
    // Held still until activate or restartStartScene plays it.
    if (mStartScene)
        mStartScene->stop(true);
}

// Null without a scale or for a group outside 1 to 6, which a save could bring in. Callers then
// keep a chip without a node, which has width 0 and is neither drawn nor hit.
AE::ISceneNode* ZumaQueue::nodeOfGroup(int group) const
{
    if (!mScale || group < 1 || group > 6)
        return nullptr;
    return AE::findNode(mScale.get(), kGroupNodes[group - 1]);
}

float ZumaQueue::widthOf(const ZumaChip& chip) const { return chip.mNode ? chip.mNode->getSize().x : 0.0f; }

// Places the new chip by its index, counted from the position of the first one: with first.x =
// 100, width 30 and three chips already queued, it lands at 100 + 3 * 30 = 190. This fits an
// evenly spaced queue whose group nodes are equally wide. The effect is made in advance but stays
// inactive until the chip is hit.
ZumaQueue::ZumaChip& ZumaQueue::appendChip(VX::Vector2<float> first, int group)
{
    auto chip = std::make_unique<ZumaChip>();
    chip->mGroup = group;
    chip->mNode = nodeOfGroup(group);
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        if ((chip->mEffect = particles->createFX("remove_roundels_on_plates_fx", false)))
            chip->mEffect->mActive = false;
    mQueue.push_back(std::move(chip));
    ZumaChip& added = *mQueue.back();
    if (added.mNode)
        added.mPosition = {first.x + static_cast<float>(mQueue.size() - 1) * widthOf(added), first.y};
    return added;
}

void ZumaQueue::createChips()
{
    for (int i = 0; i < kStartCount; ++i)
        appendChip(mStartQueuePosition, VX::rand15() % 5 + 1);
}

// Tests the chip's position, not its whole area, and counts the window's edges as inside. Only
// chips in here can be hit or drawn.
bool ZumaQueue::inWindow(const ZumaChip& chip) const
{
    return chip.mNode && mLeft <= chip.mPosition.x && chip.mPosition.x <= mRight && mTop <= chip.mPosition.y &&
           chip.mPosition.y <= mBottom;
}

// Two ways to hit the queue. Each destroyed chip that lost a "BonusMark" hits it on every call,
// cascades included. Beyond that, one chip chosen for the player's move hits it once per move. A
// marked chip that is also the chosen one therefore counts twice.
void ZumaQueue::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!chips)
        return;
    const int marked = Behavior::typeFromName("BonusMark");
    for (const Chip* chip : *chips)
    {
        const auto& lost = chip->mBehaviors.mDestroyedTypes;
        if (std::find(lost.begin(), lost.end(), marked) != lost.end())
            removeChipOfGroup(*chip);
    }
    // The first call after a new move uses that move up, even when no chip is chosen; later
    // cascades of the same move find the count unchanged and stop here.
    const std::int32_t moves = static_cast<std::int32_t>(playerMoveCount(owner));
    if (moves == mLastSwapCount)
        return;
    mLastSwapCount = moves;
    if (const Chip* chosen = chipOfTheMove(MoveChipRule::FirstDestroyed, lastSwapChips(owner), *chips))
        removeChipOfGroup(*chosen);
}

// Hits the first matching chip in queue order, which is the one nearest the end. Returns false,
// with nothing changed, when no chip of the group stands in the window.
bool ZumaQueue::removeChipOfGroup(const Chip& fieldChip)
{
    auto hit = std::find_if(mQueue.begin(), mQueue.end(), [&](const auto& chip) {
        return chip->mGroup == fieldChip.mGroup && !chip->mDestroyed && inWindow(*chip);
    });
    if (hit == mQueue.end())
        return false;
    ZumaChip& chip = **hit;
    mCurrentHits += 1.0f;
    // Marked, not erased: the chip keeps its slot while its sparks play, and removeDestroyedChips
    // takes it out after kLeaveDelay. Until then the mark keeps it from being hit again.
    chip.mDestroyed = true;
    mHitSound.play();
    startRemovalEffect(chip);
    onChipHit(fieldChip);
    // The hit chip still counts in the queue's size, so the new one lands one width behind the
    // tail. With 32 chips, the front at x = 100 and width 30, it gets 100 + 32 * 30 = 1060.
    appendChip(mQueue.front()->mPosition, VX::rand15() % 5 + 1);
    return true;
}

// Bursts the sparks at the chip's centre: a chip at x = 100 that is 30 wide gives 115. The seed is
// kept so that a save can replay the same burst.
void ZumaQueue::startRemovalEffect(ZumaChip& chip)
{
    if (!chip.mEffect || !chip.mNode)
        return;
    const VX::Vector2<float> half = chip.mNode->getSize();
    chip.mEffect->mPosition = {chip.mPosition.x + half.x * 0.5f, chip.mPosition.y + half.y * 0.5f};
    chip.mRemovalSeed = PlayedEffect::setOff(*chip.mEffect);
}

// Brings a hit chip back at the point its removal had reached. The effect is set off first, so
// that a record refused below still has its sparks and runs the full delay.
void ZumaQueue::resumeRemoval(ZumaChip& chip, const PlayedEffect& removal)
{
    startRemovalEffect(chip);
    // A damaged record: hit at the load.
    const int frames = std::min(removal.frames(), static_cast<int>(std::lround(kLeaveDelay / PlayedEffect::kFrame)));
    if (frames < 0)
        return;
    chip.mRemovalTimer = static_cast<float>(frames) * PlayedEffect::kFrame;
    chip.mRemovalSeed = removal.seed;
    if (!chip.mEffect)
        return;
    // Hit in the frame of the save, or an older save without the place: the sparks burst where the
    // chip stands.
    const VX::Vector2<float> at = frames > 0 ? removal.at : chip.mEffect->mPosition;
    PlayedEffect{at, chip.mRemovalTimer, removal.seed}.playOn(*chip.mEffect);
}

void ZumaQueue::removeDestroyedChips(float dt)
{
    for (auto it = mQueue.begin(); it != mQueue.end();)
    {
        ZumaChip& chip = **it;
        // The timer runs for hit chips only, as the test for the mark comes first.
        if (!chip.mDestroyed || (chip.mRemovalTimer += dt) < kLeaveDelay)
        {
            ++it;
            continue;
        }
        it = mQueue.erase(it);
        // Each chip that leaves changes the speed by one step and stops the advance, so that
        // moveQueue closes the gap it left.
        mQueueSpeed += mdQueueSpeed;
        mForwardPause = true;
        onChipLeft();
    }
}

// The right edge is drawn in by 10 points compared with inWindow, so a chip must be a little way
// inside before moveForward ends its fast-forward.
bool ZumaQueue::hasVisibleChip() const
{
    return std::any_of(mQueue.begin(), mQueue.end(), [&](const auto& chip) {
        return chip->mNode && !chip->mDestroyed && mLeft <= chip->mPosition.x && chip->mPosition.x <= mRight - 10.0f &&
               mTop <= chip->mPosition.y && chip->mPosition.y <= mBottom;
    });
}

// Has no lower bound: a chip that has already passed the left edge still counts as near.
bool ZumaQueue::hasChipNearEnd(int distance) const
{
    return std::any_of(mQueue.begin(), mQueue.end(), [&](const auto& chip) {
        return chip->mNode && !chip->mDestroyed && chip->mPosition.x <= mLeft + static_cast<float>(distance);
    });
}

// Compares the distance between neighbours with the chip's width. At width 30, chips at 100 and
// 130 leave a gap of 0; once the one between 100 and 160 has left, the gap is 30 and the queue is
// open. Overlapping chips count as closed, as does a queue of one or none.
bool ZumaQueue::isClosed() const
{
    for (std::size_t i = 0; i + 1 < mQueue.size(); ++i)
    {
        const ZumaChip& chip = *mQueue[i];
        if (!chip.mNode)
            continue;
        if (std::fabs(chip.mPosition.x - mQueue[i + 1]->mPosition.x) - widthOf(chip) > gapTolerance())
            return false;
    }
    return true;
}

void ZumaQueue::moveForward(float dt)
{
    if (acceleratesOverTime())
        mQueueSpeed += mdQueueSpeed * dt;
    if (hasVisibleChip())
    {
        // A non-zero mLastSpeed means that fast-forward is on, and holds the speed to return to.
        if (mLastSpeed != 0.0f)
        {
            mQueueSpeed = mLastSpeed;
            mLastSpeed = 0.0f;
        }
    }
    else if (mLastSpeed == 0.0f)
    {
        // Fast-forward until a chip shows in the window.
        mLastSpeed = mQueueSpeed;
        mQueueSpeed = kFastForward;
    }
    for (auto& chip : mQueue)
    {
        chip->mPosition.x -= mQueueSpeed * dt;
        // Rolls without slipping: a path as long as the radius turns the chip by about 57.3
        // degrees, negative because it moves left.
        chip->mAngle -= dt * mQueueSpeed / kChipRadius * kDegreesPerRadian;
    }
}

// Closes gaps in one of two ways. With no chip near the end, the rear snaps up to the front at
// once. Near the end the front part rolls back to the right instead, which gains the player
// distance. While pushing() holds, the chips roll back whether there are gaps or not. The last
// chip stays put in both rolling cases.
void ZumaQueue::moveBack(float dt)
{
    if (!pushing() && !hasChipNearEnd(kAlignDistance))
    {
        alignChips();
        return;
    }
    for (std::size_t i = 0; i + 1 < mQueue.size(); ++i)
    {
        ZumaChip& chip = *mQueue[i];
        if (!chip.mNode)
            continue;
        const float w = widthOf(chip);
        if (pushing())
        {
            // One chip width per second: at width 30 and dt 0.5 the chip moves 15 points.
            chip.mPosition.x += w * dt;
            chip.mAngle += dt * w / kChipRadius * kDegreesPerRadian;
            continue;
        }
        const float d = std::fabs(chip.mPosition.x - mQueue[i + 1]->mPosition.x);
        // Only a chip with a gap behind it moves, by its distance to the next chip per second: 60
        // points apart at dt 0.1 gives 6. That opens a gap for the chip in front of it, which then
        // follows.
        if (w < d)
        {
            chip.mPosition.x += d * dt;
            chip.mAngle += dt * d / kChipRadius * kDegreesPerRadian;
        }
    }
}

// Packs the queue behind its front chip at whole points: a front at 100.5 with width 30.4 gives
// 100, 130, 161. Like appendChip it multiplies the index by the chip's own width, so it relies on
// equal widths.
void ZumaQueue::alignChips()
{
    if (mQueue.empty())
        return;
    const float x0 = mQueue.front()->mPosition.x;
    for (std::size_t i = 0; i < mQueue.size(); ++i)
        if (mQueue[i]->mNode)
            mQueue[i]->mPosition.x = std::trunc(x0 + static_cast<float>(i) * widthOf(*mQueue[i]));
}

// The shared node of a group is moved to each chip in turn, drawn, then hidden again, so that it
// does not also show up when the scale itself is drawn. A hit chip shows its sparks in place of
// its picture.
void ZumaQueue::drawChips() const
{
    for (const auto& chip : mQueue)
    {
        if (chip->mNode && !chip->mDestroyed && inWindow(*chip))
        {
            chip->mNode->setColor(kShown);
            chip->mNode->setWorldPosition(chip->mPosition);
            chip->mNode->setRotation(chip->mAngle);
            AE::drawScene(chip->mNode);
            chip->mNode->setColor(kHidden);
        }
        if (chip->mDestroyed)
            drawEffect(chip->mEffect);
    }
}

// The scale is drawn in two parts split at 0 with the chips in between, so that its second part
// covers them. The start scene lies on top of it all.
void ZumaQueue::drawBottomLayers()
{
    if (mScale)
        AE::drawSceneRange(mScale.get(), 0.0f, 1000000.0f);
    drawChips();
    if (mScale)
        AE::drawSceneRange(mScale.get(), -1000000.0f, 0.0f);
    if (mStartScene)
        AE::drawScene(mStartScene.get());
}

// Does nothing until the owner's resources are loaded, which is why updateIntro repeats the block
// each frame and does not rely on the call in activate.
void ZumaQueue::blockInput(bool blocked)
{
    if (!owner || !owner->mResourcesLoaded)
        return;
    owner->mPlaying = !blocked;
    owner->mPaused = blocked;
}

void ZumaQueue::activate()
{
    mLastSwapCount = 0;
    goal_trigger::switchOn(mTrigger);
    mForwardPause = false;
    mIntro = true;
    blockInput(true);
    if (mStartScene)
        mStartScene->play(true);
}

// One list for both directions keeps the order of saving and loading the same. The result is that
// of "mGroup", so the outcome of "mRemoval" does not affect it.
template <class Archive>
static int zumaChipDefMembers(Archive& archive, ZumaQueue::ZumaChipDef& def)
{
    saveGameMember(archive, "mPosition", def.mPosition);
    saveGameMember(archive, "mAngle", def.mAngle);
    saveGameMember(archive, "mDestroyed", def.mDestroyed);
    const int result = saveGameMember(archive, "mGroup", def.mGroup);
    saveGameMember(archive, "mRemoval", def.mRemoval);
    return result;
}

int ZumaQueue::ZumaChipDef::save(SaveGameOutputSerializer& out) { return zumaChipDefMembers(out, *this); }
int ZumaQueue::ZumaChipDef::load(SaveGameInputSerializer& in) { return zumaChipDefMembers(in, *this); }

// Split in two so that a derived queue can write its own members between the queue and its
// standing; load must keep the same order.
int ZumaQueue::save(SaveGameOutputSerializer& out)
{
    saveQueue(out);
    return saveStanding(out);
}

int ZumaQueue::load(SaveGameInputSerializer& in)
{
    const int result = loadQueue(in);
    loadStanding(in);
    return result;
}

int ZumaQueue::saveQueue(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    std::vector<ZumaChipDef> defs;
    for (const auto& chip : mQueue)
    {
        // Only a hit chip's sparks have burst somewhere.
        PlayedEffect removal;
        if (chip->mDestroyed)
            removal = {chip->mEffect ? chip->mEffect->mPosition : chip->mPosition, chip->mRemovalTimer, chip->mRemovalSeed};
        defs.push_back({chip->mPosition, chip->mAngle, chip->mDestroyed, chip->mGroup, removal});
    }
    out.saveVector("zumaChipDefs", defs);
    out.saveVector2("mStartQueuePosition", mStartQueuePosition);
    out.saveFloat("mQueueSpeed", mQueueSpeed);
    out.saveFloat("mLastSpeed", mLastSpeed);
    out.saveFloat("mdQueueSpeed", mdQueueSpeed);
    out.saveBool("mForwardPause", mForwardPause);
    out.saveFloat("mBackDelay", mBackDelay);
    out.saveFloat("mBackTime", mBackTime);
    out.saveBool("mWarningEnable", mWarningEnable);
    return out.saveFloat("mCurrentHits", mCurrentHits);
}

int ZumaQueue::loadQueue(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    std::vector<ZumaChipDef> defs;
    in.loadVector("zumaChipDefs", defs);
    mQueue.clear();
    for (const ZumaChipDef& def : defs)
    {
        // appendChip supplies the node and the effect; the place it works out is then overwritten,
        // as the saved position is already the chip's own. Position must be set before
        // resumeRemoval, which bursts the sparks there.
        ZumaChip& chip = appendChip(def.mPosition, def.mGroup);
        chip.mPosition = def.mPosition;
        chip.mAngle = def.mAngle;
        chip.mDestroyed = def.mDestroyed;
        if (chip.mDestroyed)
            resumeRemoval(chip, def.mRemoval);
    }
    // A save without its chips would leave a queue that never ends the game: start it afresh.
    if (mQueue.empty())
        createChips();
    in.loadVector2("mStartQueuePosition", mStartQueuePosition);
    in.loadFloat("mQueueSpeed", mQueueSpeed);
    in.loadFloat("mLastSpeed", mLastSpeed);
    in.loadFloat("mdQueueSpeed", mdQueueSpeed);
    in.loadBool("mForwardPause", mForwardPause);
    in.loadFloat("mBackDelay", mBackDelay);
    in.loadFloat("mBackTime", mBackTime);
    in.loadBool("mWarningEnable", mWarningEnable);
    in.loadFloat("mCurrentHits", mCurrentHits);
    return result;
}

// The scale's scene is saved either way; a null takes the start scene's slot in the list when the
// start phase is not kept.
int ZumaQueue::saveStanding(SaveGameOutputSerializer& out)
{
    // A queue that greets the player on every load keeps no start phase.
    if (greetsOnLoad())
        return scene_play_state::save(out, "mQueueScenes", {mScale.get(), nullptr});
    out.saveBool("mIntro", mIntro);
    out.saveFloat("mIntroTime", mIntroTime);
    return scene_play_state::save(out, "mQueueScenes", {mScale.get(), mStartScene.get()});
}

int ZumaQueue::loadStanding(SaveGameInputSerializer& in)
{
    // A save without them: the queue plays on, the scenes as the level's making left them.
    if (in.findElement("mIntro"))
    {
        in.loadBool("mIntro", mIntro);
        in.loadFloat("mIntroTime", mIntroTime);
        // A NaN would never compare as past kIntroTime, and the input would stay blocked for good.
        mIntroTime = std::isfinite(mIntroTime) ? std::clamp(mIntroTime, 0.0f, kIntroTime) : 0.0f;
    }
    const int result = scene_play_state::load(in, "mQueueScenes", {mScale.get(), mStartScene.get()});
    if (greetsOnLoad() && mActive)
        restartStartScene();
    return result;
}

void ZumaQueue::deactivate()
{
    goal_trigger::switchOff(mTrigger);
    if (mSideLight)
        mSideLight->stop(true);
}

// Sets only the flag; the input is blocked again by the next updateIntro.
void ZumaQueue::restartStartScene()
{
    if (mStartScene)
    {
        mStartScene->setTime(0.0f, true);
        mStartScene->play(true);
    }
    mIntro = true;
}

void ZumaQueue::resume() { restartStartScene(); }

// A target of 0 reports no progress instead of dividing by it. The value is not capped: 12 hits on
// a target of 10 give 1.2.
float ZumaQueue::getProgress() { return mTarget == 0.0f ? 0.0f : mCurrentHits / mTarget; }

void ZumaQueue::updateStartScene(float dt)
{
    const float visibility = fieldVisibility(owner);
    for (AE::ISceneNode* scene : {mStartScene.get(), mScale.get()})
        if (scene)
            tintNode(scene, opaque(scene->getColor()), visibility);
    if (mStartScene)
        mStartScene->update(dt);
}

void ZumaQueue::updateNodes(float dt)
{
    for (auto& chip : mQueue)
        if (chip->mNode)
            chip->mNode->update(dt);
}

void ZumaQueue::flashTheEnd()
{
    if (mScale)
        if (AE::Marker* flash = mScale->getMarker("fire_flash"))
            flash->play(false);
}

// The first failure stands: a level already failed keeps its reason.
void ZumaQueue::failLevel()
{
    if (owner && !owner->mLevelFailed)
    {
        owner->mLevelFailed = true;
        owner->mLevelFailReason = kFailReasonLost;
    }
}

// Blocks the input anew each frame of the start phase, then releases it and clears the timer, so
// that a later restart counts from zero.
void ZumaQueue::updateIntro(float dt)
{
    if (!manager || !mIntro)
        return;
    mIntroTime += dt;
    blockInput(true);
    if (mIntroTime >= kIntroTime)
    {
        blockInput(false);
        mIntro = false;
        mIntroTime = 0.0f;
    }
}

void ZumaQueue::updateRemovalEffects(float dt)
{
    for (auto& chip : mQueue)
        if (chip->mEffect)
            chip->mEffect->update(dt);
}

// False when any link from the owner to the combo system is missing.
bool ZumaQueue::fireHelperFlying() const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const SwapFieldController* controller = field ? field->mFieldController.get() : nullptr;
    return controller && controller->mComboSystem && controller->mComboSystem->mLaunched;
}

// Advances the queue, or holds it while a gap closes. The hold ends only in a frame that finds the
// queue closed and the delay run out. If a gap is still open when the delay runs out, the timer
// starts over: with a delay of 0.5 s and a gap closed after 0.6 s, the advance resumes at about
// 1.0 s.
void ZumaQueue::moveQueue(float dt)
{
    if (!mForwardPause && !pushing())
        moveForward(dt);
    else
    {
        mBackTime += dt;
        // Taken before the chips move, so a gap closed in this frame is noticed in the next one.
        const bool closed = isClosed();
        mForwardPause = !closed || mBackDelay > mBackTime;
        if (mBackDelay <= mBackTime)
            mBackTime = 0.0f;
        if (!closed || pushing())
            moveBack(dt);
    }
}

void ZumaQueue::updateSideLight()
{
    if (!mSideLight)
        return;
    const bool near = hasChipNearEnd(kLightDistance);
    if (near)
        mSideLight->play(true);
    else
        mSideLight->stop(true);
    mSideLight->setEnabled(near);
}
