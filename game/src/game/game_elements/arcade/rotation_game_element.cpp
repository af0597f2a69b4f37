/*
 * Moves items round closed paths of places as the player's moves destroy chips, and reports
 * whether the items are sorted. The configuration gives each place one item; the trigger hands
 * destroyed chips to onChipsDestroyed, which picks the move's chip and has shiftPath reassign the
 * items of the matching paths. A place's item changes at once, while update only carries the drawn
 * node after it, so progress and the save go by the places and not by what is on screen.
 * loadParameters must run before load, which checks the saved indices against the places and items
 * built there.
 */
#include "game/game_elements/arcade/rotation_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/animation.h"

#include <pugixml.hpp>

#include <cmath>


namespace {

// The first element child of that name and every element sibling after it.
template <class Visit> void eachFrom(const pugi::xml_node& first, Visit&& visit)
{
    for (pugi::xml_node node = first; node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            visit(node);
}

} // namespace

RotationGameElement::RotationGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner)
{
}

RotationGameElement::~RotationGameElement()
{
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mTrigger);
    // A scene borrowed from the mode is still in use there, so it must not be deleted with this
    // element.
    if (mSceneOwned)
        delete mScene;
}

void RotationGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mLastMove.mLastSeen = 0;
    mScene = resolveSceneNode(getStringParameter(node, "sceneName"), mSceneOwned);
    loadConfig();
}

void RotationGameElement::loadConfig()
{
    pugi::xml_document document;
    if (!loadElementConfig("rotation_game_config_xml", document))
        return;
    // Each entry adds one item and one place at the same index, so place i starts with item i and
    // both lists have the same length, which load relies on. An entry whose node is not found
    // still adds both, which keeps the indices in a save in step with the file.
    eachFrom(document.child("Points").child("node"), [&](const pugi::xml_node& entry) {
        auto item = std::make_unique<RotationItem>();
        item->group = ElementParameters::attribute(entry, "group");
        auto place = std::make_unique<RotationPoint>();
        place->id = ElementParameters::attribute(entry, "id");
        const std::string name = entry.attribute("name").as_string();
        if (AE::ISceneNode* found = mScene ? AE::findNode(mScene, name.c_str()) : nullptr)
        {
            item->piece.node = found;
            place->position = found->getWorldPosition();
        }
        item->piece.position = place->position;
        place->item = item.get();
        // Places and paths hold raw pointers to these objects; they stay valid while the vectors
        // grow, because only the unique_ptr moves.
        mItems.push_back(std::move(item));
        mPoints.push_back(std::move(place));
    });
    std::size_t k = 0;
    eachFrom(document.child("Pathes").child("Path"), [&](const pugi::xml_node& entry) {
        if (k >= kPaths)
            return;
        auto path = std::make_unique<RotationPath>();
        path->group = ElementParameters::attribute(entry, "group");
        eachFrom(entry.child("point"), [&](const pugi::xml_node& point) {
            const int id = ElementParameters::attribute(point, "id");
            // With a repeated id the first place wins. The return ends the lambda for this point
            // alone, so the points after it are still read.
            for (const auto& place : mPoints)
                if (place->id == id)
                {
                    path->places.push_back(place.get());
                    return;
                }
        });
        mPaths[k++] = std::move(path);
    });
}

void RotationGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void RotationGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void RotationGameElement::restoreAfterLoad()
{
    // The save holds only "mActive": the trigger comes back as activate left it.
    goal_trigger::switchOn(mTrigger);
    // The gate resumes at the current count, so chips still falling from a move made before the
    // save do not turn the paths again.
    mLastMove.mLastSeen = playerMoveCount(owner);
}

int RotationGameElement::placeIndex(const RotationPoint* place) const
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        if (mPoints[i].get() == place)
            return static_cast<int>(i);
    return -1;
}

int RotationGameElement::itemIndex(const RotationItem* item) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

int RotationGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<int> itemAt, leftPlaces;
    std::vector<float> slideTimes;
    // Entries follow the places, not the items: entry i tells which item place i holds and where
    // that item is coming from.
    for (const auto& place : mPoints)
    {
        const RotationItem& item = *place->item;
        itemAt.push_back(itemIndex(&item));
        leftPlaces.push_back(item.piece.sliding() ? item.leftPlace : -1);
        slideTimes.push_back(item.piece.slideTime());
    }
    puzzle::saveInts(out, "mItemAt", itemAt);
    puzzle::saveInts(out, "mLeftPlaces", leftPlaces);
    return puzzle::saveSlideTimes(out, slideTimes);
}

int RotationGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    const std::size_t count = mPoints.size();
    std::vector<int> itemAt, leftPlaces;
    if (!puzzle::loadInts(*this, in, "mItemAt", count, itemAt) || !puzzle::loadInts(*this, in, "mLeftPlaces", count, leftPlaces))
        return result;
    // Every item stands on one place: anything else is not an arrangement of these places.
    if (!puzzle::onePerPlace(itemAt, mItems.size()) || !puzzle::placesOrNone(leftPlaces, count))
        return result;
    // The save is applied only from here on, so a list refused above leaves the file's arrangement
    // untouched, and the item and place indices used below are known to be in range.
    const std::vector<float> slideTimes = puzzle::loadSlideTimes(in, count);
    for (std::size_t i = 0; i < count; ++i)
    {
        RotationPoint& place = *mPoints[i];
        place.item = mItems[static_cast<std::size_t>(itemAt[i])].get();
        const int left = leftPlaces[i];
        // A slide needs both a start place and a time; if either is -1 the item is put at rest on
        // its place.
        const float time = left >= 0 ? slideTimes[i] : -1.0f;
        place.item->leftPlace = time >= 0.0f ? left : -1;
        place.item->piece.resume(place.position, time >= 0.0f ? mPoints[static_cast<std::size_t>(left)]->position : place.position, time);
    }
    return result;
}

void RotationGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!mLastMove.passes(playerMoveCount(owner)))
        return;
    const Chip* chip = chipOfTheMove(MoveChipRule::FirstDestroyed, lastSwapChips(owner), *chips);
    if (!chip)
        return;
    // Only the front item is asked. An item further along may still be sliding for another path
    // that shares its place, and then sets off from where it is drawn.
    for (const auto& path : mPaths)
        if (path && !path->places.empty() && path->group == chip->mGroup &&
            !path->places.front()->item->piece.sliding())
            shiftPath(*path);
}

// Two passes keep the ring whole: the first notes who goes where, the second overwrites the
// places. With items 1, 2, 3 on places A, B, C, moving becomes 3, 1, 2, so A receives item 3. In a
// single pass item 1 would overwrite the others one after another. leftPlace is noted before the
// places change, because a save in mid-slide needs the start.
void RotationGameElement::shiftPath(RotationPath& path)
{
    const std::size_t n = path.places.size();
    if (n == 0)
        return;
    std::vector<RotationItem*> moving(n);
    for (std::size_t k = 0; k < n; ++k)
    {
        moving[(k + 1) % n] = path.places[k]->item;
        path.places[k]->item->leftPlace = placeIndex(path.places[k]);
    }
    for (std::size_t k = 0; k < n; ++k)
    {
        RotationPoint& place = *path.places[k];
        place.item = moving[k];
        place.item->piece.slideTo(place.position);
    }
}

void RotationGameElement::update(float dt)
{
    if (mTrigger)
        mTrigger->update(dt);
    for (const auto& place : mPoints)
    {
        puzzle::PieceNode& piece = place->item->piece;
        if (!piece.sliding())
            continue;
        // The animation writes piece.position, so the node is placed after it and the step that
        // ends a slide still moves the node.
        piece.animation->update(dt);
        if (piece.node)
            piece.node->setWorldPosition(piece.position);
    }
    // A node of the mode's back scene is advanced and drawn by the mode.
    if (mScene && mSceneOwned)
    {
        goal_scene::setAlpha(mScene, fieldVisibility(owner));
        mScene->update(dt);
    }
}

void RotationGameElement::drawBottomLayers()
{
    if (mScene && mSceneOwned)
        AE::drawScene(mScene);
}

// All or nothing: one item of a foreign group on a path gives 0. Items count on the place they are
// sliding to, so the goal can be reached before the slide ends. An item on a shared place must
// suit each path through it.
float RotationGameElement::getProgress()
{
    for (const auto& path : mPaths)
        if (path)
            for (const RotationPoint* place : path->places)
                if (place->item->group != -1 && place->item->group != path->group)
                    return 0.0f;
    return 1.0f;
}
