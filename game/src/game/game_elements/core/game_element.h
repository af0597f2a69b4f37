#pragma once
// A game element of a level: a goal, counter, obstacle or mini-game built from the level file's
// "GameElement" block. Every element class derives from IGameElement; the level's
// GameElementsManager owns the elements, builds them (construct, initFromXml, append), activates,
// updates and deactivates them, and saves and loads their state.
//
// Level-file block: "GameElement"@type@name, holding "Parameter"@name -> "Value"@v and
// "Zone"@name -> "Cell"@x@y. Keys compare exactly; the first of two alike wins. Missing keys are not
// errors: they read as 0, 0.0, empty text or a null node, and each element says what that means.
//
// Saves: an element writes the bool "mActive" and then its own members, in its class's order;
// loading restores that state into an element built from the same level file and never creates
// elements. A trigger member is a record (saveObject/loadObject); a progress scene member is saved
// with saveObject when it exists and loaded with loadProgressiveScene (progressive_scene.h), which
// first creates a missing one; cell lists have the helpers below.
// Thread: built while a level loads (a mode's job thread, under the extension's mutex); from then on
// updated, drawn and queried on the main thread.
#include "core/color.h"
#include "core/vector2.h"

#include <string>
#include <vector>

namespace pugi {
class xml_node;
}
namespace AE {
class ISceneNode;
}

namespace ElementParameters {
class Scope;
}

class ElementHost;
class GameElementsManager;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class IGameElement
{
public:
    IGameElement(GameElementsManager* manager, ElementHost* owner) : owner(owner), manager(manager) {}
    virtual ~IGameElement() = default;
    IGameElement(const IGameElement&) = delete;
    IGameElement& operator=(const IGameElement&) = delete;

    // Draw passes of the field: every element, in list order, active or not.
    virtual void drawTopLayers() {}
    virtual void drawBottomLayers() {}
    virtual void drawMiddleLayers() {}
    // Every frame of play, active or not, so that a switched-off element can finish its animations.
    virtual void update(float) {}
    // Called after mActive has been set (cleared).
    virtual void activate() {}
    virtual void deactivate() {}
    virtual void finish() {}
    // The player left the in-game menu and play goes on (not after the level's end).
    virtual void resume() {}
    // After a save was read into the level's elements, for each one whose mActive it restored as
    // true (activate is not run on a load): bring back into play what activate had set up and the
    // save does not hold, such as a trigger switched on or state built by activate.
    virtual void restoreAfterLoad() {}
    // 1.0 for an element without a goal, so that it never holds a level back.
    virtual float getProgress() { return 1.0f; }
    // True while a goal this element met on the board still arrives (a collected chip on its way):
    // the move limit waits for it before it fails the level, so that a last move that wins is won.
    virtual bool goalArriving() const { return false; }
    virtual int getStars() { return 3; }
    // Every concrete class answers its class name; queries by type compare it.
    virtual std::string getTypeName() const { return "none"; }
    virtual int save(SaveGameOutputSerializer& out);
    virtual int load(SaveGameInputSerializer& in);
    virtual void loadParameters(const pugi::xml_node&) {}

    // The name from the block's "name" (empty when missing), then loadParameters on the same block
    // inside an ElementParameters::Scope naming the level file, the block's type and the field.
    // False when the parameters refused the element (logged): the caller leaves it out.
    bool initFromXml(const pugi::xml_node& node);

    // Whether the level can still be played for this element, asked by the manager once every element
    // of the level is built (inside the element's parameter scope, so that its lines name level,
    // element and key). A kind whose goal can never be reached (no finish, nothing to find, more
    // pieces than cells, an endless game without an end) calls ElementParameters::refuse naming the
    // key and what is missing; the level is then refused. The default refuses a goal that is
    // already reached before the first move (progress 1 at load: no cell, no target, zero hits).
    virtual void checkPlayable();
    // False for an element without a goal of its own (a limit, a timer, a filler): it is not asked.
    virtual bool holdsGoal() const { return true; }
    // checkPlayable inside the element's scope (holdsGoal elements only); false when it refused.
    bool answersPlayable();

    // The first child "Parameter" (or "Zone") whose "name" equals the key; a null node when none.
    static pugi::xml_node findParameter(const pugi::xml_node& node, const char* key);
    static pugi::xml_node findZone(const pugi::xml_node& node, const char* key);
    // "Value"@v of the parameter: the leading base-10 integer (clamped to int), the leading number
    // (NaN and infinities read as 0), or the text as it stands; 0, 0.0 or empty text when anything on
    // the way is missing. Kinds read their numbers through ElementParameters, with a range and a line.
    static int getIntParameter(const pugi::xml_node& node, const char* key);
    static float getFloatParameter(const pugi::xml_node& node, const char* key);
    static std::string getStringParameter(const pugi::xml_node& node, const char* key);

    // A scene by reference, `owned` always set. Without "@back" the path names a scene resource,
    // loaded for the caller (owned; null when it does not load). "@back" names the owner's back
    // scene itself, "@back<path>" a node below it; such a node belongs to the mode (not owned; null
    // without a back scene or when the path finds nothing); the manager keeps its state as found,
    // for the mode to put back when the level is over (GameElementsManager::restoreBackDisplays).
    // A reference that finds nothing (with a back scene, for "@back") logs one WARNING naming it.
    AE::ISceneNode* resolveSceneNode(const std::string& path, bool& owned) const;

    // The tint of chip colour group index + 1 (index 0..7; outside that, white).
    static VX::Color getChipGroupColor(int index);

    // A list of cells: NAME@size with one entry "NAME_i"@v0@v1 per cell. Loading a missing NAME
    // answers 1 and keeps the list; otherwise the list takes "size" entries (a missing "size" is 0),
    // new ones (0, 0).
    static int saveCells(SaveGameOutputSerializer& out, const char* name, const std::vector<VX::Vector2<int>>& cells);
    static int loadCells(SaveGameInputSerializer& in, const char* name, std::vector<VX::Vector2<int>>& cells);

    // The scope naming the level, this element's type text and the field: its lines while playing
    // (a WARNING when play asks for more than the field holds, FieldBound) name them as its
    // loading did.
    ElementParameters::Scope parameterScope() const;
    // The block's "type" as the level wrote it: the factory row that made the element (empty for
    // one made in code).
    const std::string& typeText() const { return mTypeText; }

    ElementHost* owner;
    GameElementsManager* manager;
    bool mActive = false;
    std::string name;

private:
    std::string mTypeText; // the block's "type", as the level wrote it
};
