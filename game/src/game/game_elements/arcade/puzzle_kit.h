#pragma once
// What the picture puzzles, the memory pairs and the turning picture share: the PuzzleElements
// file, the chip a move is about (once per move), the cell test of a zone, the fade-in of the
// picture, a piece node that slides between places, and the bounded search for a free place.
//
// The PuzzleElements file: top element "PuzzleElements", one "element" per piece in document
// order with "node" and "mininode" (names in the puzzle scene; missing: empty) and "group"
// (decimal; missing: 0). A file that cannot be read or parsed logs its "ERROR:" line
// (element_config.h) and gives no entries.
// Thread: the file and the nodes are read while the level loads; the rest runs on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace pugi {
class xml_node;
}
namespace VX {
class Animation;
}
class Chip;
class ElementHost;
class IGameElement;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

namespace puzzle {

struct PictureEntry
{
    std::string node;
    std::string mininode;
    int group = 0;
};

// Every entry of the level block's PuzzleElements file ("configName") with its level zone "Zone<n>"
// (n from 1; a null node when the block has none).
void forEachPicture(const pugi::xml_node& block,
                    const std::function<void(const PictureEntry&, const pugi::xml_node& zone)>& visit);

// The picture is hidden for 0.9 s after the load, then fades in over `duration`.
struct FadeIn
{
    float time = 0.0f;
    float duration = 1.8f;
    float factor = 0.0f;
    void update(float dt);
    // "mFadeTime": a continued game shows the picture as far faded in as it was.
    int save(SaveGameOutputSerializer& out) const;
    void load(SaveGameInputSerializer& in);
};

// The chip's cell (its position truncated toward zero) is one of the cells (rows as zones store
// them, board row + 1).
bool zoneHoldsChip(const Chip& chip, const std::vector<VX::Vector2<int>>& cells);

// The chip of the player's latest move, or null: null again for every later batch of the same move
// (the gate), else the first chip of the swap when it was destroyed or is among `reported`, else
// the second.
Chip* chipOfPuzzleMove(MoveGate& gate, const ElementHost* owner, const std::vector<Chip*>& reported);

// The swap controller's count starts again from 0 (a puzzle's activation does this); nothing
// without a field.
void resetPlayerMoveCount(ElementHost* owner);

// The node's first child and its descendants go to the frame (at the child's frame time). False,
// and nothing changes, for a null node or one without a child.
bool setFirstChildFrame(AE::ISceneNode* node, int frame, bool recursive = true);

// The marker of the node starts from its beginning; nothing without the node or the marker.
void playMarker(AE::ISceneNode* node, const char* marker);

// One node of a piece and the 0.5-s slide that moves it. `position` is where the node is drawn (in
// world coordinates); `home` is where it belongs (its place at frame 15 of its timeline).
// Not movable once bound: the slide writes through a pointer to `position`.
class PieceNode
{
public:
    PieceNode();
    ~PieceNode();
    PieceNode(const PieceNode&) = delete;
    PieceNode& operator=(const PieceNode&) = delete;

    // Reads home (frame 15) and the start position (frame 0) of the named node of the scene; false
    // when there is no such node (the record then has no node and stays at (0, 0)).
    bool bind(AE::ISceneNode* scene, const std::string& name);
    // Slides from the current position to `to` over 0.5 s.
    void slideTo(VX::Vector2<float> to);
    bool sliding() const;
    // Puts the node where the position says, then advances a running slide by dt.
    void follow(float dt);
    bool atHome() const { return position.x == home.x && position.y == home.y; }
    // Seconds into the slide under way, -1 at rest.
    float slideTime() const;
    // Rests at `at`, or, with `time` within a slide, slides from `from` to `at` that far on.
    void resume(VX::Vector2<float> at, VX::Vector2<float> from, float time);

    AE::ISceneNode* node = nullptr;
    VX::Vector2<float> position;
    VX::Vector2<float> home;
    std::unique_ptr<VX::Animation> animation;
};

// A list of ints saved as one container. Read back only when the save holds exactly `count`
// entries: a list of another length belongs to another layout and is not applied (logged).
int saveInts(SaveGameOutputSerializer& out, const char* name, const std::vector<int>& values);
// `element` names the level and itself in the line.
bool loadInts(const IGameElement& element, SaveGameInputSerializer& in, const char* name, std::size_t count,
              std::vector<int>& values);
// Seconds into a slide per piece (-1 at rest); the entries the save lacks stay -1.
int saveSlideTimes(SaveGameOutputSerializer& out, const std::vector<float>& times);
std::vector<float> loadSlideTimes(SaveGameInputSerializer& in, std::size_t count);
// Each of `places` is a place of `placeCount` and no place is taken twice: an arrangement the
// level's layout can show.
bool onePerPlace(const std::vector<int>& places, std::size_t placeCount);
// Each of `places` is -1 or a place of `placeCount`.
bool placesOrNone(const std::vector<int>& places, std::size_t placeCount);

// Where a node stands in a turn through a range of its timeline: its time, the range and
// direction while it plays, and its children's time. loadTurn plays the range again (its children
// too when `recursive`, as the kind turns it) and puts the node and, turned alone, its children
// back at their times; a missing record changes nothing.
int saveTurn(SaveGameOutputSerializer& out, const char* name, AE::ISceneNode* node);
void loadTurn(SaveGameInputSerializer& in, const char* name, AE::ISceneNode* node, bool recursive);

// How many random draws a place search makes before it walks the places in order.
constexpr int kSlotDraws = 256;

// A place out of `count`: `draw` proposes indices (taken modulo count) until `accepts` takes one,
// at most kSlotDraws times; then the first index `accepts` takes, then the first `fallback` takes.
// -1 when none qualifies (or count is 0).
int pickSlot(std::size_t count, const std::function<std::size_t()>& draw,
             const std::function<bool(std::size_t)>& accepts, const std::function<bool(std::size_t)>& fallback);

} // namespace puzzle
