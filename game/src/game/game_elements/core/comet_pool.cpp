#include "game/game_elements/core/comet_pool.h"

#include "game/game_field/tails/random_path_ribbon.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "sound_system/sound_manager.h"

#include <algorithm>

namespace {

constexpr float kFlyingSoundPause = 0.3f;
const VX::Vector2<float> kParkedHead{-1000.0f, 0.0f};

bool headSpent(const VX::ParticleFX& head)
{
    return head.mFinished || std::all_of(head.mParticleEmitters.begin(), head.mParticleEmitters.end(),
                                         [](const VX::ParticleEmitter* emitter) { return emitter->particles().empty(); });
}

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
        mIdle.push_back(comet.get());
        mComets.push_back(std::move(comet));
    }
}

CometPool::~CometPool()
{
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
    if (count < 0 || mIdle.size() < static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        Comet* comet = mIdle.front();
        mIdle.erase(mIdle.begin());
        comet->tail->start(from, to);
        if (colour)
            ribbonOf(*comet).setColor(*colour);
        if (comet->head)
        {
            comet->head->mActive = false;
            comet->head->mPosition = kParkedHead;
        }
        comet->amount = amount;
        comet->lightsHead = i == headAt;
        comet->arrived = false;
        comet->groupDelivered.reset();
        mFlying.push_back(comet);
    }
    if (mSoundTimer > kFlyingSoundPause)
    {
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->playSound("ribbon_flying_sound");
        mSoundTimer = 0.0f;
    }
    return true;
}

bool CometPool::launchGroup(int count, VX::Vector2<float> from, VX::Vector2<float> to, float amount,
                            std::optional<VX::Color> colour)
{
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

void CometPool::update(float dt, float alpha, const std::function<void(float)>& deliver)
{
    mSoundTimer += dt;
    for (auto it = mFlying.begin(); it != mFlying.end();)
    {
        Comet& comet = **it;
        comet.tail->update(dt);
        ribbonOf(comet).setAlpha(alpha);
        if (comet.head)
        {
            comet.head->update(dt);
            comet.head->setAlpha(alpha);
        }
        // Arrival does not wait for a head: without its effect a comet still delivers.
        if (comet.tail->isArrived() && !comet.arrived)
        {
            comet.arrived = true;
            if (!comet.groupDelivered)
                deliver(comet.amount);
            else if (!*comet.groupDelivered)
            {
                *comet.groupDelivered = true;
                comet.lightsHead = true;
                deliver(comet.amount);
            }
            if (comet.lightsHead && comet.head && !comet.head->mActive)
            {
                comet.head->restart();
                comet.head->mPosition = comet.tail->getHeadPosition();
                comet.head->mActive = true;
            }
        }
        const bool resting = comet.tail->isFinished() && (!comet.lightsHead || !comet.head || headSpent(*comet.head));
        if (!resting)
        {
            ++it;
            continue;
        }
        if (comet.head)
            comet.head->mActive = false;
        mIdle.push_back(&comet);
        it = mFlying.erase(it);
    }
}

void CometPool::draw() const
{
    for (const Comet* comet : mFlying)
    {
        comet->tail->draw();
        if (comet->head)
            for (VX::ParticleEmitter* emitter : comet->head->mParticleEmitters)
                emitter->draw(comet->head->mPosition);
    }
}
