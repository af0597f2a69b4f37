/*
 * Runs a goal in which destroyed chips blow tufts off their cells while a wind brings them back,
 * beside an embedded chip counter that gives the other half of the progress. A tuft moves between
 * two lists: the trigger's callback hides it in mLying, update lets it fade and then hands it to
 * mBlown, and windBreath moves it back. Progress, bank display and save read these lists, so a
 * tuft must stand in exactly one of them. loadParameters has to run first, since activate, update
 * and save use the counter or the bank display without a null check.
 */
#include "game/game_elements/field_objects/flurn_bank_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>
#include <tuple>
#include <utility>

namespace {

// Sets the effect off from its start on its own random stream, so that a save can play it on with
// the same particles; null is ignored.
void setOff(VX::ParticleFX* effect, PlayedEffect& played)
{
    // The record takes the position updateCluster last gave the effect and an age of 0, to which
    // updateCluster then adds.
    if (effect)
        played = {effect->mPosition, 0.0f, PlayedEffect::setOff(*effect)};
}

// An effect not set off is inactive and one that has run out is dead; save leaves out both, and
// null too.
bool underWay(const VX::ParticleFX* effect) { return effect && effect->mActive && !effect->isDead(); }

} // namespace

FlurnBankGameElement::FlurnBankGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

FlurnBankGameElement::~FlurnBankGameElement()
{
    // The tufts hold raw pointers that unique_ptr would not hand back, so both lists are released
    // by hand.
    for (auto& cluster : mLying)
        freeCluster(*cluster);
    for (auto& cluster : mBlown)
        freeCluster(*cluster);
    // The trigger's callback captures this element, so it must be let go before the element is
    // gone.
    goal_trigger::release(manager, mTrigger);
    mCounter.reset();
    mBankScene.reset();
}

// Hands the sprite and the effects back to their managers; a manager that no longer exists is
// skipped.
void FlurnBankGameElement::freeCluster(FlurnCluster& cluster)
{
    if (cluster.sprite)
        if (auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr())
            sprites->destroySprite(cluster.sprite);
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
    {
        if (cluster.appear)
            particles->releaseFX(cluster.appear);
        if (cluster.disappear)
            particles->releaseFX(cluster.disappear);
    }
    // Clears the pointers, so that a second call finds nothing to release.
    cluster = FlurnCluster();
}

// Builds the counter, a tuft per zone cell and the bank display; the trigger comes last, when what
// its callback touches exists.
void FlurnBankGameElement::loadParameters(const pugi::xml_node& node)
{
    mCounter = std::make_unique<SceneProgressiveChipCounter>(manager, owner);
    mCounter->name = node.attribute("name").value();
    mCounter->loadParameters(node);

    const std::string spriteFile = getStringParameter(node, "FlurnClusterSpriteFile");
    const std::string spriteTable = getStringParameter(node, "FlurnClusterSpriteTable");
    std::string appearFile = getStringParameter(node, "FlurnClusterAppearEffectFile");
    std::string disappearFile = getStringParameter(node, "FlurnClusterDisppearEffectFile");
    if (!ElementParameters::knownEffect("FlurnClusterAppearEffectFile", appearFile))
        appearFile.clear();
    // A name that fails the check is emptied and the tufts go without that effect; update then
    // moves a blown tuft on as soon as it has faded.
    if (!ElementParameters::knownEffect("FlurnClusterDisppearEffectFile", disappearFile))
        disappearFile.clear();
    TriggerZone zone;
    zone.loadFromXml(findZone(node, "FlurnClustersZone"));
    auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr();
    auto* particles = VX::ParticleSystem::getSingletonPtr();
    for (const VX::Vector2<int>& cell : zone.mCells)
    {
        auto cluster = std::make_unique<FlurnCluster>();
        // Without a sprite the tuft has no picture but still counts and can be blown away.
        if (sprites && !spriteFile.empty())
            cluster->sprite = sprites->createSprite(spriteFile, spriteTable, "default");
        if (particles)
        {
            // A new effect is held inactive until setOff starts it.
            if ((cluster->appear = appearFile.empty() ? nullptr : particles->createFX(appearFile, false)))
                cluster->appear->mActive = false;
            if ((cluster->disappear = disappearFile.empty() ? nullptr : particles->createFX(disappearFile, false)))
                cluster->disappear->mActive = false;
        }
        // Cell units: cell (3, 5) gives (3.5, 5.5).
        cluster->position = {static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f};
        // The tuft's lasting identity: numbered from 0 in zone order and unchanged while the tuft
        // moves between the lists, so that save and load can find its slot.
        cluster->index = static_cast<int>(mLying.size());
        mLying.push_back(std::move(cluster));
    }
    mBreathDelayMin = ElementParameters::number(node, "FlurnBankWindBreathDelayMin", ElementParameters::kSeconds);
    mBreathDelayMax = ElementParameters::number(node, "FlurnBankWindBreathDelayMax", ElementParameters::kSeconds);

    mBankScene = std::make_unique<ProgressiveScene>();
    bool owned = false;
    const std::string reference = getStringParameter(node, "FlurnBankProgressScene");
    AE::ISceneNode* scene = reference.empty() ? nullptr : resolveSceneNode(reference, owned);
    const std::string marker = getStringParameter(node, "FlurnBankProgressSceneMarker");
    const int offsetX = ElementParameters::screenPoint(node, "FlurnBankProgressSceneOffX");
    const int offsetY = ElementParameters::screenPoint(node, "FlurnBankProgressSceneOffY");
    mBankScene->setParametres(scene, marker.c_str(), owned, offsetX, offsetY, 0.0f);
    // At the start the whole zone lies, so the number shown begins at the cell count.
    mBankScene->showCount(static_cast<std::uint32_t>(zone.mCells.size()));
    mBreathTimer = 0.0f;

    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
}

// The counter's active flag is set by hand together with its activate call. Zeroing the timer puts
// a full delay before the first breath.
void FlurnBankGameElement::activate()
{
    mCounter->mActive = true;
    mCounter->activate();
    goal_trigger::switchOn(mTrigger);
    mBreathTimer = 0.0f;
}

void FlurnBankGameElement::deactivate()
{
    mCounter->mActive = false;
    mCounter->deactivate();
    goal_trigger::switchOff(mTrigger);
}

// Unlike activate, this leaves the breath timer alone, so the time that load put back runs on. The
// counter is woken only if its loaded state is active.
void FlurnBankGameElement::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    if (mCounter->mActive)
        mCounter->restoreAfterLoad();
}

// Hides the tuft under a destroyed chip and starts its blow effect. The tuft stays in mLying, so
// the progress rises only when update moves it.
void FlurnBankGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (const Chip* chip : *chips)
    {
        // Half a cell either way, edges included: a tuft at (3.5, 5.5) answers to x from 3 to 4
        // and y from 5 to 6. On a shared edge the first tuft in the list is taken.
        const auto found = std::find_if(mLying.begin(), mLying.end(), [&](const std::unique_ptr<FlurnCluster>& c) {
            return std::fabs(c->position.x - chip->mPosition.x) <= 0.5f && std::fabs(c->position.y - chip->mPosition.y) <= 0.5f;
        });
        // Either no tuft lies there or it is already blowing away, so a second chip on the same
        // cell changes nothing.
        if (found == mLying.end() || !(*found)->visible)
            continue;
        (*found)->visible = false;
        setOff((*found)->disappear, (*found)->blowing);
    }
}

// Fades one tuft and places its sprite and effects. update calls it for the tufts in mLying, so
// the effects of a blown one stand still.
void FlurnBankGameElement::updateCluster(FlurnCluster& cluster, float dt)
{
    // A return from 0 to full takes one second; a blown tuft falls from 1 to the 0.1 at which
    // update may let it go in 1.5 seconds.
    cluster.alpha = cluster.visible ? std::min(1.0f, cluster.alpha + dt) : std::max(0.0f, cluster.alpha - 0.6f * dt);
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    VX::Vector2<float> topLeft{0.0f, 0.0f};
    if (grid)
    {
        // With cells 90 wide and a grid offset of 20, x = 3.5 becomes 335. Without a grid the tuft
        // is put at 0, 0.
        const VX::Vector2<float> centre{cluster.position.x * field->mCellWidth + static_cast<float>(grid->mGridOffsetX),
                                        cluster.position.y * field->mCellHeight + static_cast<float>(grid->mGridOffsetY)};
        const VX::Vector2<float> size = cluster.sprite ? cluster.sprite->mSize : VX::Vector2<float>{0.0f, 0.0f};
        topLeft = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f};
    }
    if (cluster.sprite)
    {
        cluster.sprite->mPosition = topLeft;
        // The field's visibility and the tuft's fade multiply, in colour as well as alpha: 0.5 and
        // 0.8 give 0.4 in the four channels.
        const float v = fieldVisibility(owner) * cluster.alpha;
        cluster.sprite->setColor(VX::Color(v, v, v, v));
    }
    for (auto [effect, played] : {std::pair{cluster.appear, &cluster.appearing}, std::pair{cluster.disappear, &cluster.blowing}})
        if (effect)
        {
            effect->mPosition = topLeft;
            effect->update(dt);
            // The age also grows while the effect is idle; that does no harm, as setOff zeroes it
            // and save reads it only for an effect under way.
            played->age += dt;
        }
}

void FlurnBankGameElement::update(float dt)
{
    // Walks by index because tufts are erased on the way; after an erase, i already stands at the
    // next tuft and must not advance.
    for (std::size_t i = 0; i < mLying.size();)
    {
        FlurnCluster& cluster = *mLying[i];
        updateCluster(cluster, dt);
        // The tuft has to be hidden, nearly faded and done with its blow effect, so blownShare
        // rises only once it is out of sight.
        if (!cluster.visible && cluster.alpha < 0.1f && (!cluster.disappear || cluster.disappear->isDead()))
        {
            mBlown.push_back(std::move(mLying[i]));
            mLying.erase(mLying.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    mCounter->update(dt);
    mBreathTimer += dt;
    const float p = mCounter->getProgress();
    // With delays of 2 and 10 seconds, a counter at 0.5 gives 6 seconds.
    const float interval = mBreathDelayMin + (mBreathDelayMax - mBreathDelayMin) * p;
    if (mBreathTimer > interval && p < 0.95f)
    {
        // The wait starts anew even if no tuft is blown and windBreath does nothing.
        mBreathTimer = 0.0f;
        windBreath();
    }
    if (mBankScene->mOwnScene && mBankScene->getScene())
        mBankScene->getScene()->update(dt);
    mBankScene->update(dt);
    // Set after the display's own update, so a tuft that has just changed lists shows in the bank
    // from the next frame on.
    mBankScene->mTargetValue = 1.0f - blownShare();
}

void FlurnBankGameElement::windBreath()
{
    if (mBlown.empty())
        return;
    if (const ProgressiveScene* display = mCounter->mProgressiveScene.get(); display && display->getScene())
    {
        AE::ISceneNode* scene = display->getScene();
        // In an owned scene that has children the marker is looked up on the first child,
        // otherwise on the scene node itself.
        AE::ISceneNode* holder = display->mOwnScene && !scene->getChildren().empty() ? scene->getChildren().front() : scene;
        if (AE::Marker* marker = holder->getMarker("wind_breath"))
            marker->play(true);
    }
    // With three tufts blown, a draw of 7 picks index 1. The pick depends on the list's order, so
    // the erase keeps the others in order.
    const std::size_t pick = static_cast<std::size_t>(VX::rand15()) % mBlown.size();
    std::unique_ptr<FlurnCluster> cluster = std::move(mBlown[pick]);
    mBlown.erase(mBlown.begin() + static_cast<std::ptrdiff_t>(pick));
    // The alpha stays where the fade ended, below 0.1, and updateCluster raises it from there.
    cluster->visible = true;
    setOff(cluster->appear, cluster->appearing);
    mLying.push_back(std::move(cluster));
}

float FlurnBankGameElement::blownShare() const
{
    // Tufts still fading stand in mLying and count as not yet blown.
    const std::size_t total = mLying.size() + mBlown.size();
    return total == 0 ? 1.0f : static_cast<float>(mBlown.size()) / static_cast<float>(total);
}

void FlurnBankGameElement::checkPlayable()
{
    // Without tufts half the goal is neither there nor reachable.
    if (mLying.empty())
        ElementParameters::refuse("FlurnClustersZone", "holds no cell of the field: there is no tuft to blow away");
    else
        IGameElement::checkPlayable();
}

// Two full halves give 1.002, so rounding cannot leave a met goal just short of 1; a bare zone
// with an empty counter gives 0.501.
float FlurnBankGameElement::getProgress() { return 0.501f * (mCounter->getProgress() + blownShare()); }

void FlurnBankGameElement::drawTopLayers() { mCounter->drawTopLayers(); }

void FlurnBankGameElement::drawBottomLayers()
{
    mCounter->drawBottomLayers();
    if (mBankScene->mOwnScene && mBankScene->getScene())
        AE::drawScene(mBankScene->getScene());
}

// Blown tufts are not in mLying and so are not drawn; the counter comes last, over the tufts.
void FlurnBankGameElement::drawMiddleLayers()
{
    for (const auto& cluster : mLying)
    {
        if (cluster->sprite)
            cluster->sprite->draw();
        drawEffect(cluster->appear);
        drawEffect(cluster->disappear);
    }
    mCounter->drawMiddleLayers();
}

int FlurnBankGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveObject("mChipCounter", *mCounter);
    out.saveFloat("mBreathTimer", mBreathTimer);
    const std::size_t total = mLying.size() + mBlown.size();
    // Starts out false, so the tufts in mBlown need no loop. A fading tuft is written false as
    // well and told apart by its alpha.
    std::unique_ptr<bool[]> lying(new bool[total]());
    for (const auto& cluster : mLying)
        lying[static_cast<std::size_t>(cluster->index)] = cluster->visible;
    out.saveBoolArray("mClusterLying", lying.get(), static_cast<int>(total));
    // A tuft blown away counts once it has faded: one still fading is saved with its alpha.
    std::vector<float> alphas(total, 0.0f);
    for (const auto& cluster : mLying)
        alphas[static_cast<std::size_t>(cluster->index)] = cluster->alpha;
    out.saveEntries("mClusterAlpha", total, [&](std::size_t i, const std::string& entry) {
        out.saveFloat(entry.c_str(), alphas[i]);
    });
    // The wind brings back a tuft drawn from the blown ones in the order they were blown.
    std::vector<std::uint32_t> blown;
    for (const auto& cluster : mBlown)
        blown.push_back(static_cast<std::uint32_t>(cluster->index));
    const int result = out.saveUnsignedVector("mBlownOrder", blown);
    out.saveObject("mBankScene", *mBankScene);
    std::vector<TuftEffect> effects;
    for (const auto& cluster : mLying)
        for (auto [effect, played, blow] : {std::tuple{cluster->appear, &cluster->appearing, false},
                                            std::tuple{cluster->disappear, &cluster->blowing, true}})
            if (underWay(effect))
                effects.push_back({cluster->index, blow, {effect->mPosition, played->age, played->seed}});
    // In zone order: the lying list's own order is not kept by a load.
    std::sort(effects.begin(), effects.end(), [](const TuftEffect& a, const TuftEffect& b) {
        // false sorts before true, so a tuft's return effect comes before its blow.
        return std::tie(a.tuft, a.blow) < std::tie(b.tuft, b.blow);
    });
    out.saveVector("mTuftEffects", effects);
    return result;
}

int FlurnBankGameElement::TuftEffect::save(SaveGameOutputSerializer& out)
{
    out.saveInt("tuft", tuft);
    out.saveBool("blow", blow);
    return played.save(out);
}

int FlurnBankGameElement::TuftEffect::load(SaveGameInputSerializer& in)
{
    in.loadInt("tuft", tuft);
    in.loadBool("blow", blow);
    return played.load(in);
}

// Needs the tufts loadParameters made: the save holds their state, while sprites, effects and
// cells come from the level.
int FlurnBankGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadObject("mChipCounter", *mCounter);
    in.loadFloat("mBreathTimer", mBreathTimer);
    const std::size_t total = mLying.size() + mBlown.size();
    // Filled with the present state, so that flags the load leaves untouched keep the tufts as
    // they are.
    std::unique_ptr<bool[]> lying(new bool[total]());
    for (const auto& cluster : mLying)
        lying[static_cast<std::size_t>(cluster->index)] = cluster->visible;
    const int result = in.loadBoolArray("mClusterLying", lying.get(), static_cast<int>(total));
    // A save without alphas (an older one): every tuft shows as it lies.
    std::vector<float> alphas(total, -1.0f);
    in.loadEntries("mClusterAlpha", total, [](std::size_t) {}, [&](std::size_t i, const std::string& entry) {
        in.loadFloat(entry.c_str(), alphas[i]);
    });
    // Every tuft back in zone order, each lying or blown as saved.
    std::vector<std::unique_ptr<FlurnCluster>> all(total);
    for (auto* list : {&mLying, &mBlown})
        for (auto& cluster : *list)
        {
            // The indices run from 0 to total - 1 without gaps, so the loop below finds a tuft in
            // every slot.
            const std::size_t at = static_cast<std::size_t>(cluster->index);
            all[at] = std::move(cluster);
        }
    mLying.clear();
    mBlown.clear();
    for (std::size_t i = 0; i < total; ++i)
    {
        FlurnCluster& cluster = *all[i];
        cluster.visible = lying[i];
        const bool saved = std::isfinite(alphas[i]) && alphas[i] >= 0.0f;
        // A saved alpha is capped at 1; a missing, negative or non-finite one becomes 1 for a
        // lying tuft and 0 for a blown one.
        cluster.alpha = saved ? std::min(alphas[i], 1.0f) : lying[i] ? 1.0f : 0.0f;
        for (VX::ParticleFX* effect : {cluster.appear, cluster.disappear})
            if (effect)
                effect->mActive = false;
        // The same 0.1 limit as in update: a hidden tuft at 0.35 goes on fading in mLying, one at
        // 0.05 goes to mBlown.
        const bool fading = !lying[i] && cluster.alpha >= 0.1f;
        (lying[i] || fading ? mLying : mBlown).push_back(std::move(all[i]));
    }
    std::vector<std::uint32_t> order;
    // Until here mBlown stands in zone order. A tuft absent from the saved order ranks last, and
    // the stable sort keeps such tufts in zone order: 2, 5, 7 with a saved order of 7, 2 become 7,
    // 2, 5.
    if (in.loadUnsignedVector("mBlownOrder", order) == 0)
        std::stable_sort(mBlown.begin(), mBlown.end(), [&](const auto& a, const auto& b) {
            const auto rank = [&](const FlurnCluster& cluster) {
                return std::find(order.begin(), order.end(), static_cast<std::uint32_t>(cluster.index)) - order.begin();
            };
            return rank(*a) < rank(*b);
        });
    // The bank eased up from empty over the level's first seconds: a loaded one stands where it stood.
    loadDisplayOrStand(in, "mBankScene", mBankScene.get(), 1.0f - blownShare());
    // Only a tuft still shown plays its effects; a damaged entry is left out.
    std::vector<TuftEffect> effects;
    in.loadWholeEntries("mTuftEffects", effects);
    for (const TuftEffect& saved : effects)
    {
        const auto found = std::find_if(mLying.begin(), mLying.end(), [&](const auto& c) { return c->index == saved.tuft; });
        if (found == mLying.end())
            continue;
        FlurnCluster& cluster = **found;
        VX::ParticleFX* effect = saved.blow ? cluster.disappear : cluster.appear;
        if (!effect)
            continue;
        // The age is set from the frames replayed, not from the saved age, so that it matches what
        // the effect has played; if the replay fails, the effect stays off.
        if (saved.played.playOn(*effect))
            (saved.blow ? cluster.blowing : cluster.appearing) =
                {saved.played.at, static_cast<float>(saved.played.frames()) * PlayedEffect::kFrame, saved.played.seed};
        else
            effect->mActive = false;
    }
    return result;
}
