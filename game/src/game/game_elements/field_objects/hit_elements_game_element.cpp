/*
 * Runs up to three targets, each of which counts destroyed chips lying in a straight run along its
 * own direction, plus single chips that lost a bonus mark. A target's trigger passes the destroyed
 * chips to onChipsDestroyed, which finds the runs and calls hit; hit shows an attack, adds to the
 * count, plays the animation of a newly reached stage and stops listening at the last one. The
 * targets share mUsedChips, so a chip taken into a run by one is not used by another until update
 * clears the list. After a load, restoreAfterLoad derives listening and stage from the counts.
 */
#include "game/game_elements/field_objects/hit_elements_game_element.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_animation.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <pugixml.hpp>

namespace {

constexpr std::size_t kAttackingScenes = 3;
constexpr std::int32_t kBonusMark = 6;

std::string indexed(const char* stem, int index)
{
    return stem + std::to_string(index);
}

// The directions match the numbers createElement gives: 0 is up, 1 left, 2 right and the rest
// down. Up is +1 in y, in cells.
VX::Vector2<float> stepOf(int direction)
{
    switch (direction)
    {
    case 0:
        return {0.0f, 1.0f};
    case 1:
        return {-1.0f, 0.0f};
    case 2:
        return {1.0f, 0.0f};
    default:
        return {0.0f, -1.0f};
    }
}

// A missing scene or a missing marker is passed over quietly, so a level may leave out animations
// without affecting the count.
void playIfThere(AE::ISceneNode* scene, bool owned, const std::string& marker)
{
    if (!scene)
        return;
    if (AE::Marker* found = zone_cells::markerHolder(scene, owned)->findMarker(marker))
        found->play(true);
}

// The longest timeline of the tree (its last key frame), and whether any of them loops.
float treeDuration(const AE::ISceneNode& node, bool& looped)
{
    // A last key frame of 30 at 0.04 s per frame gives 1.2 s. The flag is only ever raised,
    // through the whole tree, so the caller must start it at false.
    const auto& timeline = node.getAnimation();
    looped = looped || node.isLooped();
    float longest = timeline.getKeyFrames().empty() ? 0.0f : timeline.mFrameTime * static_cast<float>(timeline.getKeyFrames().back());
    for (const AE::ISceneNode* child : node.getChildren())
        longest = std::max(longest, treeDuration(*child, looped));
    return longest;
}

// Never played, or run to its end and not looping.
bool isFree(const AE::ISceneNode& scene)
{
    // A playing scene with a loop anywhere in its tree has no end to reach, so it counts as busy
    // until it is stopped.
    bool looped = false;
    const float duration = treeDuration(scene, looped);
    return !scene.isPlaying() || (!looped && scene.getMaxCurrentTime() >= duration);
}

} // namespace

HitElementsGameElement::Element::~Element()
{
    // The trigger's callback holds a reference to this record, so the trigger is released before
    // the record goes.
    if (owner)
        goal_trigger::release(owner->manager, trigger);
    // elementScene may be a node that belongs to another scene; only one marked as owned is
    // deleted.
    if (sceneOwned)
        delete elementScene;
}

int HitElementsGameElement::Element::stageOf(int chips) const
{
    // No stages is one stage of the whole count; no count is no goal.
    const int stages = std::max(stagesCount, 1);
    if (chipsToDestroy <= 0)
        return stages;
    // For 30 chips in 3 stages a stage is 10 chips: 9 chips give stage 0, 10 give stage 1 and 30
    // give stage 3, the last. The division is done in floats, so a count that does not divide
    // evenly, such as 10 in 4 stages, has stages of 2.5 chips.
    const float stageSize = static_cast<float>(chipsToDestroy) / static_cast<float>(stages);
    return static_cast<int>(static_cast<float>(chips) / stageSize);
}

// Takes a place in cells and the number of chips to add. A negative p.x means there is no place:
// the hit counts and shakes the target, but no attack scene is shown.
void HitElementsGameElement::Element::hit(VX::Vector2<float> p, int count)
{
    const GameFieldProperties* cells = owner ? zone_cells::workingCells(owner->owner) : nullptr;
    if (p.x >= 0.0f && cells)
        for (const auto& scene : attackingScenes)
        {
            // The first free copy is used and the loop ends there. With all copies busy the attack
            // goes unseen, yet the chips are still counted below.
            if (!isFree(*scene))
                continue;
            scene->setPosition({p.x * cells->mCellWidth + static_cast<float>(cells->mGridOffsetX),
                                p.y * cells->mCellHeight + static_cast<float>(cells->mGridOffsetY)});
            // A copy that ran to its end keeps its last time, so it is rewound before it plays
            // again.
            scene->setTime(0.0f, true);
            scene->play(true);
            break;
        }
    playIfThere(elementScene, sceneOwned, attackingAnimation);
    const int before = stageOf(chipsDestroyed);
    chipsDestroyed += count;
    // The stage is the new total's: one more would end listening a chip short of the goal.
    const int after = stageOf(chipsDestroyed);
    // One large hit can pass several stages, and only the last one reached is played: with stages
    // of 2 chips, a run of 5 from zero goes from stage 0 to 2 and plays the animation ending in 2.
    if (after > before)
        playIfThere(elementScene, sceneOwned, destroyingPartAnimation + std::to_string(after));
    // With no chip count stageOf already answers the last stage, so the first hit ends the
    // listening without a stage animation.
    if (after >= std::max(stagesCount, 1))
        goal_trigger::switchOff(trigger);
}

void HitElementsGameElement::Element::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!chips || chips->empty() || !owner)
        return;
    const VX::Vector2<float> step = stepOf(direction);
    // Chips that a run has claimed since the last update are left out, whichever target claimed
    // them.
    std::vector<Chip*> candidates;
    for (Chip* chip : *chips)
        if (std::find(owner->mUsedChips.begin(), owner->mUsedChips.end(), chip) == owner->mUsedChips.end())
            candidates.push_back(chip);
    for (std::size_t i = 0; i < candidates.size();)
    {
        Chip* chip = candidates[i];
        const auto& lost = chip->mBehaviors.mDestroyedTypes;
        // A lost bonus mark counts one chip by itself, without a place, before any run starting at
        // this chip is looked for.
        if (std::find(lost.begin(), lost.end(), kBonusMark) != lost.end())
            hit({-1.0f, 0.0f}, 1);
        // The run grows from this chip in the target's direction only. Going down from (2, 5) it
        // looks for a chip at (2, 4), then at (2, 3), and stops at the first gap.
        std::vector<Chip*> run{chip};
        VX::Vector2<float> p{chip->mPosition.x + step.x, chip->mPosition.y + step.y};
        // Bounded: each pass takes one more candidate into the run.
        for (bool found = true; found && run.size() < candidates.size();)
        {
            found = false;
            // The search restarts from the front for every place, so the order of the chips
            // further along does not matter. Positions are floats, hence the tolerance of 0.1
            // cell.
            for (Chip* next : candidates)
                if (std::fabs(next->mPosition.x - p.x) < 0.1f && std::fabs(next->mPosition.y - p.y) < 0.1f)
                {
                    run.push_back(next);
                    p = {p.x + step.x, p.y + step.y};
                    found = true;
                    break;
                }
        }
        // Fewer than three in line is no run; the chip stays a candidate and can still join a run
        // that starts at a later chip.
        if (run.size() < 3)
        {
            ++i;
            continue;
        }
        // The attack is shown at the middle of the run: chips at rows 5, 4 and 3 give row 4.
        VX::Vector2<float> mean{0.0f, 0.0f};
        for (const Chip* member : run)
            mean = {mean.x + member->mPosition.x, mean.y + member->mPosition.y};
        mean = {mean.x / static_cast<float>(run.size()), mean.y / static_cast<float>(run.size())};
        std::size_t lastAt = i;
        for (Chip* member : run)
        {
            owner->mUsedChips.push_back(member);
            // Each place in the run is one step further, so no chip is in it twice and every
            // member is still found here. The index is taken in the list as already shortened:
            // with A B C D and the run A B C, each is erased at 0, and the loop goes on at 0,
            // where D now stands.
            const auto at = std::find(candidates.begin(), candidates.end(), member);
            lastAt = static_cast<std::size_t>(at - candidates.begin());
            candidates.erase(at);
        }
        hit(mean, static_cast<int>(run.size()));
        // Go on where the run's last chip stood.
        i = std::min(lastAt, candidates.size());
    }
}

// The number of targets is held to 1..3, whatever the caller asks for.
HitElementsGameElement::HitElementsGameElement(GameElementsManager* manager, ElementHost* owner, int elementCount)
    : IGameElement(manager, owner), mElementCount(std::clamp(elementCount, 1, 3))
{
}

// The records in mElements are destroyed before the base part of this object, so each can still
// reach the manager through its owner to release its trigger.
HitElementsGameElement::~HitElementsGameElement() = default;

void HitElementsGameElement::loadParameters(const pugi::xml_node& node)
{
    // Parameter names are numbered from 1, so the first target reads ElementZone1,
    // ElementDirection1 and so on.
    for (int n = 1; n <= mElementCount; ++n)
        createElement(node, n);
    mUsedChips.reserve(16);
}

void HitElementsGameElement::createElement(const pugi::xml_node& node, int n)
{
    // The record lives on the heap because the callback below keeps a reference to it; its address
    // stays the same when it is moved into mElements or that vector grows.
    auto element = std::make_unique<Element>();
    Element& e = *element;
    e.owner = this;
    if (manager)
    {
        e.trigger = new GameTrigger(manager->getTriggerManager());
        const pugi::xml_node zone = findZone(node, indexed("ElementZone", n).c_str());
        // A target without a zone of its own listens on the whole field.
        if (zone)
            e.trigger->mZone.loadFromXml(zone);
        else
            e.trigger->mZone.addAllFieldCells();
        e.trigger->setCallback(GameTrigger::Destroyed, [&e](std::vector<Chip*>* chips) { e.onChipsDestroyed(chips); });
        goal_trigger::enlist(manager, e.trigger);
    }
    const std::string direction = getStringParameter(node, indexed("ElementDirection", n).c_str());
    // Any other text, an empty one included, means down.
    e.direction = direction == "up" ? 0 : direction == "left" ? 1 : direction == "right" ? 2 : 3;

    const std::string attackingKey = indexed("ElementAttackingScene", n);
    const std::string attacking = getStringParameter(node, attackingKey.c_str());
    if (attacking.empty())
        ElementParameters::warn(attackingKey.c_str(), "names no scene; nothing is shown");
    else
        for (std::size_t i = 0; i < kAttackingScenes; ++i)
        {
            // Each copy shows one attack at a time, so several copies let attacks overlap. The
            // first failure ends the loop, which keeps the warning to one per target.
            std::unique_ptr<AE::ISceneNode> scene(AE::loadScene(attacking.c_str()));
            if (!scene)
            {
                ElementParameters::warn(attackingKey.c_str(), "= \"" + attacking + "\" names no scene; nothing is shown");
                break;
            }
            // The copies wait stopped at their first frame, which isFree accepts as never played.
            scene->stop(true);
            scene->setTime(0.0f, true);
            e.attackingScenes.push_back(std::move(scene));
        }
    const std::string sceneKey = indexed("ElementScene", n);
    const std::string sceneName = getStringParameter(node, sceneKey.c_str());
    // A reference that finds nothing is named by resolveSceneNode.
    if (sceneName.empty())
        ElementParameters::warn(sceneKey.c_str(), "names no scene; nothing is shown");
    else
        e.elementScene = resolveSceneNode(sceneName, e.sceneOwned);
    e.attackingAnimation = getStringParameter(node, indexed("ElementAttackingAnimation", n).c_str());
    e.destroyingPartAnimation = getStringParameter(node, indexed("ElementDestroyingPartAnimation", n).c_str());
    e.chipsToDestroy = ElementParameters::count(node, indexed("ElementDestroyChipCount", n).c_str(), ElementParameters::kTally);
    e.stagesCount = ElementParameters::count(node, indexed("ElementDestroyingStagesCount", n).c_str(), ElementParameters::kTally);
    e.chipsDestroyed = 0;
    mElements.push_back(std::move(element));
}

void HitElementsGameElement::activate()
{
    for (const auto& e : mElements)
        goal_trigger::switchOn(e->trigger);
}

void HitElementsGameElement::deactivate()
{
    for (const auto& e : mElements)
        goal_trigger::switchOff(e->trigger);
}

void HitElementsGameElement::restoreAfterLoad()
{
    // The save holds no trigger: an element listens until its last stage, and shows the stage its
    // count has reached.
    for (const auto& e : mElements)
    {
        // The stage is worked out from the count, so load must have filled chipsDestroyed before
        // this runs.
        const int stage = e->stageOf(e->chipsDestroyed);
        if (stage >= std::max(e->stagesCount, 1))
            goal_trigger::switchOff(e->trigger);
        else
            goal_trigger::switchOn(e->trigger);
        // Scenes whose play state came back already stand at their stage.
        if (stage > 0 && !mScenesRestored)
            playIfThere(e->elementScene, e->sceneOwned, e->destroyingPartAnimation + std::to_string(stage));
    }
}

std::vector<AE::ISceneNode*> HitElementsGameElement::playedScenes() const
{
    // Fixed slots per element, so that a missing scene moves no other onto its record.
    std::vector<AE::ISceneNode*> scenes;
    for (const auto& e : mElements)
    {
        // Each target takes four slots, its own scene and three attacks, so the second target
        // starts at slot 4. A scene that is not owned leaves its slot null, since its state
        // belongs to another scene.
        scenes.push_back(e->sceneOwned ? e->elementScene : nullptr);
        for (std::size_t i = 0; i < kAttackingScenes; ++i)
            scenes.push_back(i < e->attackingScenes.size() ? e->attackingScenes[i].get() : nullptr);
    }
    return scenes;
}

int HitElementsGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    // The counts are stored by position in mElements, so loading relies on the level creating the
    // targets in the same order.
    std::vector<std::int32_t> counted;
    for (const auto& e : mElements)
        counted.push_back(e->chipsDestroyed);
    const int result = out.saveIntArray("mChipsDestroyed", counted.data(), static_cast<int>(counted.size()));
    // A stage's cracking, a shake and the attacks under way are part of what the player sees.
    scene_play_state::save(out, "mElementScenes", playedScenes());
    return result;
}

int HitElementsGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    std::vector<std::int32_t> counted(mElements.size(), 0);
    // A save from before the counts were kept holds none: they start again.
    if (in.loadIntArray("mChipsDestroyed", counted.data(), static_cast<int>(counted.size())) == 0)
        for (std::size_t i = 0; i < mElements.size(); ++i)
            mElements[i]->chipsDestroyed = std::max(counted[i], 0);
    // restoreAfterLoad reads this flag: with the scenes restored, it must not start a stage
    // animation a second time.
    mScenesRestored = scene_play_state::load(in, "mElementScenes", playedScenes()) == 0;
    return result;
}

void HitElementsGameElement::update(float dt)
{
    for (const auto& e : mElements)
    {
        // A scene that is not owned is advanced and drawn by the scene it belongs to; doing it
        // here as well would run it twice.
        if (e->elementScene && e->sceneOwned)
            e->elementScene->update(dt);
        for (const auto& scene : e->attackingScenes)
            scene->update(dt);
    }
    // The claims on chips last from one update to the next, which lets the targets share out the
    // chips destroyed in between.
    mUsedChips.clear();
}

void HitElementsGameElement::drawRange(float from, float to)
{
    for (const auto& e : mElements)
    {
        if (e->elementScene && e->sceneOwned)
            AE::drawSceneRange(e->elementScene, from, to);
        for (const auto& scene : e->attackingScenes)
            AE::drawSceneRange(scene.get(), from, to);
    }
}

// The three passes cut the same scenes by depth: below 0 at the bottom, 0 to 1 in the middle and
// from 1 on top.
void HitElementsGameElement::drawTopLayers() { drawRange(1.0f, 1000000.0f); }

void HitElementsGameElement::drawBottomLayers() { drawRange(-1000000.0f, 0.0f); }

void HitElementsGameElement::drawMiddleLayers() { drawRange(0.0f, 1.0f); }

float HitElementsGameElement::getProgress()
{
    if (mElements.empty())
        return 1.0f;
    float sum = 0.0f;
    // The targets weigh the same whatever their counts, and one without a count is complete: 5 of
    // 10 chips on one and no count on the other give (0.5 + 1) / 2 = 0.75.
    for (const auto& e : mElements)
        sum += e->chipsToDestroy > 0 ? static_cast<float>(e->chipsDestroyed) / static_cast<float>(e->chipsToDestroy) : 1.0f;
    return sum / static_cast<float>(mElements.size());
}
