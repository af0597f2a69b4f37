// Sprites and frame rectangles of sprite nodes from sprite sheets: the XML form (read through the
// process-wide cache) from scene format 1 on, the Lua form before it and as the fallback for a
// sprite the XML sheet lacks.
#include "animationeditor/scene_format.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/lua_script.h"
#include "core/xml_data_reader.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

extern "C" {
#include <lua.h>
}

namespace AE {

namespace {

const char kPackage[] = "default";

// Releases the sheet on every way out.
struct HeldSheet {
    VX::XmlDataReader* reader;
    explicit HeldSheet(const std::string& name) : reader(acquireSpriteXml(name, kPackage)) {}
    ~HeldSheet() { releaseSpriteXml(reader); }
    // A copy would release the same reader twice, and the second release could end the hold of a
    // user who had acquired the entry in between.
    HeldSheet(const HeldSheet&) = delete;
    HeldSheet& operator=(const HeldSheet&) = delete;
};

} // namespace

// Picks every step-th rectangle and keeps its number in the sheet. With ten rectangles, {2, 8, 3}
// appends 2, 5 and 8, and {0, 0, 1} appends 0 to 9, because a last of 0 means count - 1. A range
// that does not fit changes nothing.
void SpriteSceneNode::appendFrames(SpriteSceneNode* node, const std::vector<VX::Rect>& rects, FrameRange range)
{
    if (rects.empty())
        return;
    const int count = int(rects.size());
    const int last = range.last != 0 ? range.last : count - 1;
    // A range outside the rectangles would read past them; the loader's {0, 0, 1} always fits.
    if (range.first < 0 || range.first >= count || last >= count || range.step < 1)
        return;
    node->mSrcRect = rects[std::size_t(range.first)];
    for (int i = range.first; i <= last; i += range.step)
        node->addFrameRect(rects[std::size_t(i)], i);
}

void SpriteSceneNode::setSpriteFromTable(const std::string& table, const std::string& file, SpriteSceneNode* node)
{
    VX::SpriteManager<VX::Sprite>* sprites = VX::SpriteManager<VX::Sprite>::getSingleton();
    // The old sprite goes even if no new one is found. The names stay untouched until the end,
    // since remakeSprite passes the node's own names in by reference.
    node->setSprite(nullptr);
    VX::Sprite* sprite = nullptr;
    if (sceneFormatVersion >= 1) {
        HeldSheet sheet(file);
        VX::XmlDataReader& reader = *sheet.reader;
        const pugi::xml_node element = reader.getCurrentNode().child(table.c_str());
        if (element) {
            // The cursor need not be put back, as acquireSpriteXml resets it to the root for the
            // next user.
            reader.setCurrentNode(element);
            sprite = sprites->createSpriteFromXml(reader);
        } else {
            sprite = sprites->loadSprite(file, table, kPackage);
        }
    } else {
        sprite = sprites->loadSprite(file, table, kPackage);
    }
    if (!sprite)
        return;
    node->setSprite(sprite);
    // Stored on success only; loadFrames and remakeSprite find the sheet through these names.
    node->mFileName = file;
    node->mTableName = table;
}

// Reads the sheet named by the node's mFileName, so setSpriteFromTable has to succeed first.
void SpriteSceneNode::loadFrames(SpriteSceneNode* node, const std::string& table, FrameRange range)
{
    if (sceneFormatVersion >= 1) {
        HeldSheet sheet(node->mFileName);
        loadFramesFromXml(node, *sheet.reader, table, range);
        return;
    }
    LuaScript script;
    if (script.loadScript(node->mFileName, kPackage))
        loadFramesFromLua(node, script, table, range);
}

void SpriteSceneNode::loadFramesFromXml(SpriteSceneNode* node, VX::XmlDataReader& reader, const std::string& table,
                                        FrameRange range)
{
    // The reader belongs to the caller, so its current element is remembered and restored once the
    // frames are read.
    const pugi::xml_node start = reader.getCurrentNode();
    const pugi::xml_node frames = start.child(table.c_str()).child("Animation").child("Frames");
    if (!frames)
        return;
    reader.setCurrentNode(frames);
    std::vector<VX::Rect> rects;
    for (VX::XmlDataReaderCursor it(reader); it != reader.endCursor(); it.next()) {
        float duration = 0.0f;
        reader.getFloat("duration", &duration);
        VX::Rect rect;
        reader.getRect("SrcRect0", &rect);
        // Each element adds a rectangle, whether or not one was read, so a position in the list
        // equals the frame's position in the sheet.
        rects.push_back(rect);
    }
    reader.setCurrentNode(start);
    appendFrames(node, rects, range);
}

void SpriteSceneNode::loadFramesFromLua(SpriteSceneNode* node, LuaScript& script, const std::string& table,
                                        FrameRange range)
{
    // Counts the tables that did open, so that exactly as many are closed and the Lua stack ends
    // level even if a name is missing.
    int opened = 0;
    for (const char* name : {table.c_str(), "Animation", "Frames"}) {
        if (!script.openTable(name))
            break;
        ++opened;
    }
    std::vector<VX::Rect> rects;
    if (opened == 3) {
        lua_State* state = script.getState();
        // A nil key makes lua_next start at the first element.
        lua_pushnil(state);
        // The Frames table sits below the key once lua_next has pushed key and value.
        while (lua_next(state, -2) != 0) {
            if (script.openElementTable()) {
                float duration = 0.0f;
                script.getFloat("duration", &duration);
                VX::Rect rect;
                if (!script.getRect("SrcRect0", &rect))
                    rect = VX::Rect();
                // A table element without a readable rectangle still takes a place, as an empty
                // one, so later frames keep their numbers. Elements that are not tables take none.
                rects.push_back(rect);
                script.closeTable();
            }
            // Pops the value and leaves the key on top, which lua_next needs to find the next
            // element.
            lua_settop(state, -2);
        }
    }
    // lua_next has removed the last key by now, so the opened tables are on top again and can be
    // closed.
    for (int i = 0; i < opened; ++i)
        script.closeTable();
    appendFrames(node, rects, range);
}

} // namespace AE
