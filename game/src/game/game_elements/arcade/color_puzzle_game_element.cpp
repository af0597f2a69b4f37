/*
 * Recolours the zones of a picture with the groups of destroyed chips and reports the goal as met
 * once the zones hold their right groups. loadParameters reads the zones and creates the trigger,
 * and activate or restoreAfterLoad then switches it on. From there each report reaches
 * onChipsDestroyed, which changes Zone::group and plays the effects. update carries the groups to
 * the scene through showGroups, while getProgress compares them with cgroup. Saved groups are
 * matched to zones by position, so load needs the zones in place first.
 */
#include "game/game_elements/arcade/color_puzzle_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>

namespace {

// Indexed by group, with the frame as the value: group 2 shows frame 25. The frames do not rise
// with the group, so they cannot be computed and must agree with the timelines in the scene.
constexpr std::array<int, 7> kGroupFrames = {0, 15, 25, 20, 30, 10, 5};

} // namespace

ColorPuzzleGameElement::ColorPuzzleGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

// The trigger's callback points at this element: it goes with it.
ColorPuzzleGameElement::~ColorPuzzleGameElement() { goal_trigger::release(manager, mTrigger); }

int ColorPuzzleGameElement::frameOfGroup(int group)
{
    return group >= 0 && group < static_cast<int>(kGroupFrames.size()) ? kGroupFrames[group] : 0;
}

void ColorPuzzleGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mRightPairSound = ElementSound("right_pair_sound");
    pugi::xml_document config;
    if (loadElementConfig(getStringParameter(node, "configName"), config))
    {
        const pugi::xml_node zones = config.child("Zones");
        // The scene comes before the zones because each zone looks up its node in it. Without a
        // scene the loop ends at once and mZones stays empty.
        mScene.reset(AE::loadScene(zones.attribute("scene").as_string()));
        for (pugi::xml_node zone = zones.child("zone"); mScene && zone; zone = zone.next_sibling())
        {
            // next_sibling without a name walks over every kind of sibling, so anything that is
            // not a zone is passed over here.
            if (std::string(zone.name()) != "zone")
                continue;
            const pugi::xml_node rect = zone.child("rect");
            Zone read;
            read.rect = VX::Rect(static_cast<float>(rect.attribute("x").as_int()), static_cast<float>(rect.attribute("y").as_int()),
                                 static_cast<float>(rect.attribute("x1").as_int()), static_cast<float>(rect.attribute("y1").as_int()));
            read.group = zone.attribute("group").as_int();
            read.cgroup = zone.attribute("cgroup").as_int();
            read.node = AE::findNode(mScene.get(), zone.attribute("node").as_string());
            ElementParameters::marker("configName", read.node, "inclusion_effect");
            mZones.push_back(read);
        }
    }
    mFade = puzzle::FadeIn{};
}

void ColorPuzzleGameElement::activate()
{
    // A fresh start counts moves from zero, unlike restoreAfterLoad, which takes over the field's
    // current count.
    mLastSwapCount.mLastSeen = 0;
    goal_trigger::switchOn(mTrigger);
}

void ColorPuzzleGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void ColorPuzzleGameElement::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
}

int ColorPuzzleGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<int> groups;
    for (const Zone& zone : mZones)
        groups.push_back(zone.group);
    // Only the groups are written, without any zone name: entry i belongs to mZones[i], so
    // reordering the zones in the config changes what an old save means.
    puzzle::saveInts(out, "mZoneGroups", groups);
    return mFade.save(out);
}

int ColorPuzzleGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    std::vector<int> groups;
    if (puzzle::loadInts(*this, in, "mZoneGroups", mZones.size(), groups))
        for (std::size_t i = 0; i < mZones.size(); ++i)
            // A zone of group 0 never takes a colour, and no chip has a negative group.
            if (mZones[i].group != 0 && groups[i] >= 0)
                mZones[i].group = groups[i];
    showGroups();
    mFade.load(in);
    return result;
}

float ColorPuzzleGameElement::getProgress()
{
    // All or nothing: four right zones out of five still give 0. A zone with group 0 and cgroup 0
    // counts as right from the start, and an empty list gives 1.
    return std::all_of(mZones.begin(), mZones.end(), [](const Zone& zone) { return zone.group == zone.cgroup; }) ? 1.0f
                                                                                                                 : 0.0f;
}

void ColorPuzzleGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const Chip* chip = chips ? puzzle::chipOfPuzzleMove(mLastSwapCount, owner, *chips) : nullptr;
    if (!chip)
        return;
    // Positions are in cells with a fraction, and the cast cuts it off: x of 3.5 is column 3.
    const int x = static_cast<int>(chip->mPosition.x);
    const int y = static_cast<int>(chip->mPosition.y);
    for (Zone& zone : mZones)
    {
        if (zone.group == 0 || !zone.rect.containsIntPoint(x, y))
            continue;
        zone.group = chip->mGroup;
        AE::Marker* effect = zone.node ? zone.node->findMarker("inclusion_effect") : nullptr;
        // Compared after the assignment, so a zone that already had its right group plays the
        // effect and sound again when it is given that group once more.
        if (zone.group == zone.cgroup)
        {
            if (effect)
                effect->play(true);
            mRightPairSound.play();
        }
        else if (effect)
        {
            // Rewound to its first frame: a wrong colour shows no effect.
            effect->play(true);
            effect->stop(false);
        }
    }
}

void ColorPuzzleGameElement::update(float dt)
{
    mFade.update(dt);
    if (mScene)
        goal_scene::setAlpha(mScene.get(), fieldVisibility(owner) * mFade.factor);
    showGroups();
    if (mScene)
        mScene->update(dt);
}

void ColorPuzzleGameElement::showGroups()
{
    for (const Zone& zone : mZones)
        if (zone.node && !zone.node->getChildren().empty())
        {
            AE::ISceneNode* child = zone.node->getChildren().front();
            // A frame becomes a time through the child's own frame length: group 4 is frame 30,
            // which at 0.04 per frame is time 1.2.
            child->setTime(static_cast<float>(frameOfGroup(zone.group)) * child->getAnimation().mFrameTime, true);
        }
}

void ColorPuzzleGameElement::drawMiddleLayers()
{
    if (mScene)
        AE::drawScene(mScene.get());
}
