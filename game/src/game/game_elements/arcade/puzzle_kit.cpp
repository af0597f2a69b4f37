/*
 * Holds what the picture puzzles share: pairing picture entries with zones, moving a piece's node,
 * choosing a place in the deal, and saving the layout. A PieceNode is bound to its scene node
 * first, which also measures where the piece belongs; from then on slideTo() starts a move and
 * follow() has to be called each frame to carry it out. Saved arrays are read apart from the live
 * ones, and onePerPlace() and placesOrNone() tell whether their places fit the level.
 */
#include "game/game_elements/arcade/puzzle_kit.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_members.h"
#include "render/animation.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace puzzle {

namespace {

constexpr int kHomeFrame = 15;
constexpr float kSlideSeconds = 0.5f;

void setFrameRecursive(AE::ISceneNode* node, int frame)
{
    node->setTime(static_cast<float>(frame) * node->getAnimation().mFrameTime, true);
}

std::vector<PictureEntry> readPuzzleElements(const std::string& configName)
{
    std::vector<PictureEntry> entries;
    pugi::xml_document document;
    if (!loadElementConfig(configName, document))
        return entries;
    // pugixml gives an empty node for a missing root, so such a file yields no entries.
    // next_sibling() takes no name here: whatever its tag, each element after the first counts,
    // and its position decides which zone it gets.
    for (pugi::xml_node element = document.child("PuzzleElements").child("element"); element;
         element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        entries.push_back({element.attribute("node").as_string(), element.attribute("mininode").as_string(),
                           ElementParameters::attribute(element.attribute("group"))});
    }
    return entries;
}

} // namespace

void forEachPicture(const pugi::xml_node& block,
                    const std::function<void(const PictureEntry&, const pugi::xml_node& zone)>& visit)
{
    const std::vector<PictureEntry> entries = readPuzzleElements(IGameElement::getStringParameter(block, "configName"));
    // n counts from 1 to match the zone names: entries[0] goes with Zone1, entries[1] with Zone2.
    for (std::size_t n = 1; n <= entries.size(); ++n)
        visit(entries[n - 1], IGameElement::findZone(block, ("Zone" + std::to_string(n)).c_str()));
}

// The factor stays 0 for the first 0.9 s, then rises in a straight line over duration: with 0.5 s,
// a time of 1.15 gives 0.5 and 1.4 gives 1. A duration of 0 jumps to 1 and avoids the division.
void FadeIn::update(float dt)
{
    time += dt;
    if (time < 0.9f)
        factor = 0.0f;
    else
        factor = duration > 0.0f ? std::min((time - 0.9f) / duration, 1.0f) : 1.0f;
}

int FadeIn::save(SaveGameOutputSerializer& out) const { return out.saveFloat("mFadeTime", time); }

void FadeIn::load(SaveGameInputSerializer& in)
{
    if (!in.findElement("mFadeTime"))
        return;
    float saved = time;
    in.loadFloat("mFadeTime", saved);
    if (std::isfinite(saved) && saved >= 0.0f)
        time = saved;
    update(0.0f);
}

bool zoneHoldsChip(const Chip& chip, const std::vector<VX::Vector2<int>>& cells)
{
    // The casts cut the fraction off, so a chip at (3.7, 2.2) is looked up in cell (3, 2).
    const VX::Vector2<int> cell(static_cast<int>(chip.mPosition.x), static_cast<int>(chip.mPosition.y));
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

Chip* chipOfPuzzleMove(MoveGate& gate, const ElementHost* owner, const std::vector<Chip*>& reported)
{
    if (!gate.passes(playerMoveCount(owner)))
        return nullptr;
    return chipOfTheMove(MoveChipRule::FirstDestroyedOrReported, lastSwapChips(owner), reported);
}

void resetPlayerMoveCount(ElementHost* owner)
{
    GameField* field = owner ? owner->mGameField : nullptr;
    if (field && field->mFieldController)
        field->mFieldController->mMoveCounter = 0;
}

bool setFirstChildFrame(AE::ISceneNode* node, int frame, bool recursive)
{
    if (!node || node->getChildren().empty())
        return false;
    AE::ISceneNode* child = node->getChildren().front();
    if (recursive)
        setFrameRecursive(child, frame);
    else
        child->setFrame(frame);
    return true;
}

void playMarker(AE::ISceneNode* node, const char* marker)
{
    if (AE::Marker* found = node ? node->findMarker(marker) : nullptr)
        found->play(true);
}

PieceNode::PieceNode() : animation(std::make_unique<VX::Animation>())
{
    animation->mPlaying = false;
    // Bound by address, so animation->update() writes straight into position and the object must
    // not change its address afterwards. The first key lasts kSlideSeconds and the second 0, which
    // makes the whole slide 0.5 s.
    animation->bindParameter<VX::Vector2<float>>("pos", &position);
    animation->addFrame(kSlideSeconds);
    animation->addFrame(0.0f);
}

PieceNode::~PieceNode() = default;

bool PieceNode::bind(AE::ISceneNode* scene, const std::string& name)
{
    node = scene ? AE::findNode(scene, name.c_str()) : nullptr;
    if (!node)
        return false;
    // The scene itself tells where the piece belongs: it is posed at frame 15 to read home, then
    // put back to frame 0, whose place becomes the current position. In the other order the piece
    // would start out lying at home.
    setFrameRecursive(node, kHomeFrame);
    home = node->getWorldPosition();
    setFrameRecursive(node, 0);
    position = node->getWorldPosition();
    return true;
}

void PieceNode::slideTo(VX::Vector2<float> to)
{
    animation->mTime = 0.0f;
    animation->mPlaying = false;
    // The start key is the current position, not home, so a piece caught in mid-slide goes on from
    // where it is.
    animation->getKeyValue<VX::Vector2<float>>("pos", 0) = position;
    animation->getKeyValue<VX::Vector2<float>>("pos", 1) = to;
    animation->mPlaying = true;
}

bool PieceNode::sliding() const { return animation->isPlaying(); }

float PieceNode::slideTime() const { return sliding() ? animation->mTime : -1.0f; }

void PieceNode::resume(VX::Vector2<float> at, VX::Vector2<float> from, float time)
{
    animation->mPlaying = false;
    position = at;
    // Only a time inside the slide restarts it; -1, 0.5 or NaN leaves the piece at rest at its
    // place. For 0.2, position is set to from first because slideTo() takes its start key from it,
    // then the animation is run on by 0.2 s.
    if (time >= 0.0f && time < kSlideSeconds)
    {
        position = from;
        slideTo(at);
        animation->update(time);
    }
    if (node)
        node->setWorldPosition(position);
}

void PieceNode::follow(float dt)
{
    // The node takes the position reached by the previous update, and does so even when nothing
    // plays: the call after a slide's last step is the one that puts the node at its end.
    if (node)
        node->setWorldPosition(position);
    if (animation->isPlaying())
        animation->update(dt);
}

int saveInts(SaveGameOutputSerializer& out, const char* name, const std::vector<int>& values)
{
    return out.saveEntries(name, values.size(), [&](std::size_t i, const std::string& entry) {
        out.saveInt(entry.c_str(), values[i]);
    });
}

bool loadInts(const IGameElement& element, SaveGameInputSerializer& in, const char* name, std::size_t count,
              std::vector<int>& values)
{
    bool fits = false;
    std::vector<int> read;
    in.loadEntries(
        name, SaveGameInputSerializer::kEntriesHeld,
        [&](std::size_t size) {
            // The caller's array is replaced only when the saved size equals count: 9 saved
            // entries against 12 give a warning and false, and values stays as it was. That is why
            // entries go to a local first.
            fits = size == count;
            if (!fits)
            {
                const ElementParameters::Scope scope = element.parameterScope();
                ElementParameters::warn(name, "in the save holds " + std::to_string(size) + " entries where the level has " +
                                                  std::to_string(count) + "; the level's own stand");
            }
        },
        [&](std::size_t, const std::string& entry) {
            std::int32_t value = 0;
            in.loadInt(entry.c_str(), value);
            read.push_back(value);
        });
    if (!fits)
        return false;
    values = std::move(read);
    return true;
}

int saveSlideTimes(SaveGameOutputSerializer& out, const std::vector<float>& times)
{
    return out.saveEntries("mSlideTimes", times.size(), [&](std::size_t i, const std::string& entry) {
        out.saveFloat(entry.c_str(), times[i]);
    });
}

std::vector<float> loadSlideTimes(SaveGameInputSerializer& in, std::size_t count)
{
    // -1 means at rest, so entries not read keep their pieces still. The limit passed below is
    // count because the callback writes times[i] without a check.
    std::vector<float> times(count, -1.0f);
    in.loadEntries("mSlideTimes", count, [](std::size_t) {}, [&](std::size_t i, const std::string& entry) {
        in.loadFloat(entry.c_str(), times[i]);
        if (!std::isfinite(times[i]))
            times[i] = -1.0f;
    });
    return times;
}

// Holds when each place is in range and used at most once: {2, 0, 1} of 3 passes, {0, 0, 1} and
// {0, 3} fail. The range is tested before taken is indexed. Fewer pieces than places still pass.
bool onePerPlace(const std::vector<int>& places, std::size_t placeCount)
{
    std::vector<bool> taken(placeCount, false);
    for (const int place : places)
    {
        if (place < 0 || static_cast<std::size_t>(place) >= placeCount || taken[static_cast<std::size_t>(place)])
            return false;
        taken[static_cast<std::size_t>(place)] = true;
    }
    return true;
}

// Looser than onePerPlace(): -1 and repeats are allowed, so {-1, 2, 2} of 3 passes.
bool placesOrNone(const std::vector<int>& places, std::size_t placeCount)
{
    return std::all_of(places.begin(), places.end(),
                       [&](int place) { return place == -1 || (place >= 0 && static_cast<std::size_t>(place) < placeCount); });
}

namespace {

struct TurnRecord
{
    float time = 0.0f;
    bool playing = false;
    std::int32_t from = 0;
    std::int32_t to = 0;
    bool reverse = false;
    float childTime = -1.0f; // where a node turning alone left its children, -1 without any
    template <class Archive> int members(Archive& archive)
    {
        saveGameMember(archive, "mTime", time);
        saveGameMember(archive, "mPlaying", playing);
        saveGameMember(archive, "mFrom", from);
        saveGameMember(archive, "mTo", to);
        saveGameMember(archive, "mReverse", reverse);
        return saveGameMember(archive, "mChildTime", childTime);
    }
    int save(SaveGameOutputSerializer& out) { return members(out); }
    int load(SaveGameInputSerializer& in) { return members(in); }
};

} // namespace

int saveTurn(SaveGameOutputSerializer& out, const char* name, AE::ISceneNode* node)
{
    TurnRecord turn;
    // The range and direction matter only while the node plays them.
    if (node && node->isPlaying())
        turn = {node->getAnimation().mTime, true, node->getRangeLower(), node->getRangeUpper(), node->isReverse()};
    else if (node)
        turn.time = node->getAnimation().mTime;
    // The first child's time stands for all of them; loadTurn() gives it to every child.
    if (node && !node->getChildren().empty())
        turn.childTime = node->getChildren().front()->getAnimation().mTime;
    return out.saveObject(name, turn);
}

void loadTurn(SaveGameInputSerializer& in, const char* name, AE::ISceneNode* node, bool recursive)
{
    if (!node || !in.findElement(name))
        return;
    TurnRecord turn;
    in.loadObject(name, turn);
    if (!std::isfinite(turn.time) || turn.time < 0.0f)
        return;
    if (turn.playing)
    {
        // playRange() comes first because it starts the turn from its beginning; setTime() then
        // moves it on to the saved moment.
        node->playRange(turn.from, turn.to, turn.reverse, recursive);
        node->setTime(turn.time, recursive);
    }
    else
        node->setTime(turn.time, recursive);
    // A node turned alone moved its children to where the turn started.
    if (!recursive && std::isfinite(turn.childTime) && turn.childTime >= 0.0f)
        for (AE::ISceneNode* child : node->getChildren())
            child->setTime(turn.childTime, true);
}

int pickSlot(std::size_t count, const std::function<std::size_t()>& draw,
             const std::function<bool(std::size_t)>& accepts, const std::function<bool(std::size_t)>& fallback)
{
    if (count == 0)
        return -1;
    // Random tries come first, kSlotDraws at most, so the search ends even if no place is
    // accepted. With 9 places a draw of 14 tries index 5; the test for 0 above also keeps % from
    // dividing by zero.
    for (int i = 0; i < kSlotDraws; ++i)
    {
        const std::size_t index = draw() % count;
        if (accepts(index))
            return static_cast<int>(index);
    }
    // Places that share positions may leave no draw a qualifying place: walk them in order.
    for (std::size_t index = 0; index < count; ++index)
        if (accepts(index))
            return static_cast<int>(index);
    // fallback is asked only after no place was accepted; -1 then means that it turned all of them
    // down too.
    for (std::size_t index = 0; index < count; ++index)
        if (fallback(index))
            return static_cast<int>(index);
    return -1;
}

} // namespace puzzle
