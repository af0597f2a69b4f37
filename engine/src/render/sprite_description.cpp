// Sprite descriptions: a Lua table of a data script (sprites and fast sprites) or the same keys as
// an XML block (scene sprites). The keys are read in a fixed order because later defaults depend on
// earlier values (the size on frame 0, the rotation centre on the size, the mesh on the size).
#include <lua.hpp>

#include <memory>

#include "core/log_system.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "core/xml_data_reader.h"
#include "render/fast_sprite.h"
#include "render/render_data.h"
#include "render/sprite.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {
namespace {

const Rect kDefaultClipRect(0.0f, 0.0f, 1024.0f, 768.0f);
// A grid larger than this is a broken description, not a mesh: it would only exhaust memory.
constexpr uint64_t kMaxMeshVertices = 65536;

bool badMeshSize(int64_t sizeX, int64_t sizeY) {
    return sizeX < 1 || sizeY < 1 || uint64_t(sizeX + 1) * uint64_t(sizeY + 1) > kMaxMeshVertices;
}

int32_t blendModeFromText(const std::string& text) {
    if (text == "alpha") {
        return 0;
    }
    if (text == "color") {
        return 1;
    }
    if (text == "add") {
        return 2;
    }
    return 0;
}

// Fatal reports name the kind's own source.
constexpr const char* errorSource(const Sprite&) { return "sprite"; }
constexpr const char* errorSource(const FastSprite&) { return "fast_sprite"; }

// The numbered frame keys, shared by both sprite kinds and both forms. `read` fetches a text key,
// `readRect` a rectangle key; each frame's texture is appended to `target` with the reference the
// texture manager took for it. `source` names the kind in fatal reports.
template <class ReadText, class ReadRect>
void readFrames(const char* source, RenderData& target, std::vector<Rect>& frames, ReadText&& read,
                ReadRect&& readRect, const std::function<void()>& afterFrame) {
    for (unsigned i = 0;; ++i) {
        std::string name;
        if (!read(formatString("Image%u", i), name)) {
            break;
        }
        std::string package;
        if (!read(formatString("Package%u", i), package)) {
            package = "default";
        }
        Texture* texture = TextureManager::getSingleton()->getTexture(name, package);
        if (!texture) {
            VX_RAISE_ERROR_IN(source, "Failed to load texture");
        }
        textures(target).push_back(texture);
        Rect rect;
        if (!readRect(formatString("SrcRect%u", i), rect)) {
            rect = Rect(0.0f, 0.0f, float(texture->getWidth()), float(texture->getHeight()));
        }
        if (i < frames.size()) {
            frames[i] = rect;
        } else {
            frames.push_back(rect);
        }
        if (afterFrame) {
            afterFrame();
        }
    }
}

// The size (frame 0's when missing, zero without a texture), the rotation centre (the middle when
// missing) and the clip rectangle. Read after the frames, shared by both sprite kinds and both forms.
template <class Reader>
void readPlacement(Reader& reader, const RenderData& data, const std::vector<Rect>& frames, Vector2<float>& size,
                   Vector2<float>& rotCenter, Rect& clipRect) {
    if (!reader.getVector2("Size", &size)) {
        size = Vector2<float>(0.0f, 0.0f);
        if (firstTexture(data) && !frames.empty()) {
            size = Vector2<float>(frames[0].right - frames[0].left, frames[0].bottom - frames[0].top);
        }
    }
    if (!reader.getVector2("rotCenter", &rotCenter)) {
        rotCenter = size * 0.5f;
    }
    if (!reader.getRect("ClipRect", &clipRect)) {
        clipRect = kDefaultClipRect;
    }
}

// One entry of a mesh's vertex list: grid column x, row y and the vertex's values.
struct MeshVertex {
    int32_t x = 0;
    int32_t y = 0;
    Color color;
    Vector2<float> uv;
    Vector2<float> pos;
};

template <class Reader>
MeshVertex readMeshVertex(Reader& reader) {
    MeshVertex vertex;
    reader.getInt("x", &vertex.x);
    reader.getInt("y", &vertex.y);
    reader.getColor("Color", &vertex.color);
    reader.getVector2("uv", &vertex.uv);
    reader.getVector2("Pos", &vertex.pos);
    return vertex;
}

// The description in table `table` of a data script, for both sprite kinds; a script or table
// that does not open is fatal.
template <class SpriteKind>
void loadDescription(SpriteKind& sprite, const std::string& name, const std::string& package,
                     const std::string& table) {
    LuaScript script;
    if (!script.loadScript(name, package)) {
        VX_RAISE_ERROR_IN(errorSource(sprite),
                          formatString("Failed to load script '%s' from package '%s' ", name.c_str(), package.c_str()));
    }
    if (!script.openTable(table)) {
        VX_RAISE_ERROR_IN(errorSource(sprite), formatString("Failed to open table '%s' in script '%s' from package '%s' ", table.c_str(),
                                    name.c_str(), package.c_str()));
    }
    sprite.readDescription(script);
}

// The same, but a script or table that does not open is logged and answers 1.
template <class SpriteKind>
int tryLoadDescription(SpriteKind& sprite, const std::string& name, const std::string& package,
                       const std::string& table) {
    LuaScript script;
    if (!script.loadScript(name, package) || !script.openTable(table)) {
        logMessage("ERROR: Failed to load sprite %s %s", name.c_str(), table.c_str());
        return 1;
    }
    sprite.readDescription(script);
    return 0;
}

}  // namespace

// ---- Sprite, Lua form

void Sprite::loadFromLua(const std::string& script, const std::string& package, const std::string& table) {
    loadDescription(*this, script, package, table);
}

int Sprite::tryLoadFromLua(const std::string& script, const std::string& package, const std::string& table) {
    return tryLoadDescription(*this, script, package, table);
}

void Sprite::readDescription(LuaScript& script) {
    createQuadRenderData();
    script.getVector2("Pos", &mPosition);
    script.getBool("MirrorH", &mMirrorH);
    script.getBool("MirrorV", &mMirrorV);
    script.getFloat("Angle", &mAngle);
    std::string blend;
    script.getString("BlendMode", &blend);
    blendMode(*mQuad) = blendModeFromText(blend);

    readImage(script);

    readPlacement(script, *mQuad, mFrames, mSize, mRotCenter, mClipRect);
    readMesh(script);
    updateUVs();
    finishRenderData();
}

void Sprite::readImage(LuaScript& script) {
    readFrames(
        errorSource(*this), *mQuad, mFrames, [&](const std::string& key, std::string& out) { return script.getString(key, &out); },
        [&](const std::string& key, Rect& out) { return script.getRect(key, &out); }, nullptr);
}

void Sprite::readMesh(LuaScript& script) {
    Color color;
    if (!script.getColor("Color", &color)) {
        color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    std::vector<Color> vertexColors;
    if (!script.openTable("Mesh")) {
        resizeGrid(1, 1);
    } else {
        mHasMesh = true;
        int32_t sizeX = 0;
        int32_t sizeY = 0;
        script.getInt("sizeX", &sizeX);
        script.getInt("sizeY", &sizeY);
        if (badMeshSize(sizeX, sizeY)) {
            VX_RAISE_ERROR_IN("sprite", "Bad mesh size specified");
        }
        resizeGrid(uint32_t(sizeX), uint32_t(sizeY));
        vertexColors.assign(getVertexCount(), color);
        if (script.openTable("Vertecies")) {
            lua_State* L = script.getState();
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                if (script.openElementTable()) {
                    const MeshVertex vertex = readMeshVertex(script);
                    setMeshVertex(vertex.x, vertex.y, vertex.pos, vertex.color, vertex.uv, vertexColors);
                    script.closeTable();
                }
                lua_pop(L, 1);
            }
            script.closeTable();
        }
        script.closeTable();
    }
    createMeshRenderData(color, vertexColors);
}

// ---- Sprite, XML form

void Sprite::readDescriptionFromXml(XmlDataReader& reader) {
    createQuadRenderData();
    // A missing position or mirror flag keeps what the sprite has.
    Vector2<float> position;
    if (reader.getVector2("Pos", &position)) {
        mPosition = position;
    }
    bool flag = false;
    if (reader.getBool("MirrorH", &flag)) {
        mMirrorH = flag;
    }
    if (reader.getBool("MirrorV", &flag)) {
        mMirrorV = flag;
    }
    reader.getFloat("Angle", &mAngle);
    std::string blend;
    reader.getString("BlendMode", &blend);
    blendMode(*mQuad) = blendModeFromText(blend);

    readImageFromXml(reader);

    readPlacement(reader, *mQuad, mFrames, mSize, mRotCenter, mClipRect);
    readMeshFromXml(reader);
    updateUVs();
    finishRenderData();
}

void Sprite::readImageFromXml(XmlDataReader& reader) {
    readFrames(
        errorSource(*this), *mQuad, mFrames, [&](const std::string& key, std::string& out) { return reader.getString(key, &out); },
        [&](const std::string& key, Rect& out) { return reader.getRect(key, &out); }, nullptr);
}

void Sprite::readMeshFromXml(XmlDataReader& reader) {
    Color color;
    reader.getColor("Color", &color);  // opaque white when missing
    std::vector<Color> vertexColors;
    if (!reader.getCurrentNode().child("Mesh")) {
        resizeGrid(1, 1);
    } else {
        mHasMesh = true;
        reader.enterNode("Mesh");
        uint32_t sizeX = 0;
        uint32_t sizeY = 0;
        reader.getUnsigned("sizeX", &sizeX);
        reader.getUnsigned("sizeY", &sizeY);
        if (badMeshSize(int32_t(sizeX), int32_t(sizeY))) {
            VX_RAISE_ERROR_IN("sprite", "Bad mesh size specified");
        }
        resizeGrid(sizeX, sizeY);
        vertexColors.assign(getVertexCount(), color);
        if (reader.getCurrentNode().child("Vertecies")) {
            reader.enterNode("Vertecies");
            for (XmlDataReaderCursor cursor(reader); cursor != reader.endCursor(); cursor.next()) {
                const MeshVertex vertex = readMeshVertex(reader);
                setMeshVertex(vertex.x, vertex.y, vertex.pos, vertex.color, vertex.uv, vertexColors);
            }
            reader.leaveNode();
        }
        reader.leaveNode();
    }
    createMeshRenderData(color, vertexColors);
}

// ---- Sprite, both forms

void Sprite::setMeshVertex(int32_t x, int32_t y, const Vector2<float>& pos, const Color& color,
                           const Vector2<float>& uv, std::vector<Color>& vertexColors) {
    const int64_t index = int64_t(y) * (int64_t(mSizeX) + 1) + x;
    if (index < 0 || uint64_t(index) >= getVertexCount()) {
        VX_RAISE_ERROR_IN("sprite", "Bad index specified");
    }
    mLocalPositions[index] = pos;
    vertexColors[index] = color;
    mUVs[index] = uv;
}

// ---- Fast sprite

void FastSprite::loadFromLua(const std::string& script, const std::string& package, const std::string& table) {
    loadDescription(*this, script, package, table);
}

int FastSprite::tryLoadFromLua(const std::string& script, const std::string& package, const std::string& table) {
    return tryLoadDescription(*this, script, package, table);
}

void FastSprite::readDescription(LuaScript& script) {
    createRenderData();
    script.getVector2("Pos", &mPosition);
    script.getBool("MirrorH", &mMirrorH);
    script.getBool("MirrorV", &mMirrorV);
    script.getFloat("Angle", &mAngle);
    Color color;
    if (!script.getColor("Color", &color)) {
        color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    std::string blend;
    script.getString("BlendMode", &blend);
    blendMode(*mRenderData) = blendModeFromText(blend);

    readImage(script);

    readPlacement(script, *mRenderData, mFrames, mSize, mRotCenter, mClipRect);
    finishRenderData(color);
}

void FastSprite::readImage(LuaScript& script) {
    readFrames(
        errorSource(*this), *mRenderData, mFrames, [&](const std::string& key, std::string& out) { return script.getString(key, &out); },
        [&](const std::string& key, Rect& out) { return script.getRect(key, &out); }, [this] { updateUVs(); });
}

}  // namespace VX
