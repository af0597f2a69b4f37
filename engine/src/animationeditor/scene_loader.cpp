// The scene XML loader and the list of loaded roots.
#include "animationeditor/scene_loader.h"

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/particle_scene_node.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_data.h"
#include "animationeditor/scene_xml_values.h"
#include "animationeditor/sound_scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "core/mutex.h"
#include "core/string_utils.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace AE {

using namespace xml;

namespace {

// Objects nested deeper than this are skipped: the tree's recursive walks must not run out of stack
// on a broken document.
constexpr int kMaxDepth = 512;

// The mutex guards the vector, not the nodes it points to. The list owns none of them; a root
// takes itself out through its destructor.
struct RootList {
    VX::Mutex mutex;
    std::vector<ISceneNode*> roots;
};

// The list is built on the first call, and C++ makes that construction thread-safe, so loads on
// several threads can reach it without a set-up step.
RootList& rootList()
{
    static RootList list;
    return list;
}

// Which of the common "Parameters" a kind reads.
struct ParameterSet {
    bool rotationAndScale = true;
    bool colour = true;
    // The attribute that holds the pivot's y; the x is read from "PivotPointX" whatever stands
    // here. Cameras replace this name.
    const char* pivotY = "PivotPointY";
    bool shear = true;
};

// Expects a node that has not been attached yet: the positions go in through the world setters,
// which match the document's local values just as long as there is no parent. The loaders
// therefore call this before loadObjectAt adds the node to the tree.
void applyParameters(ISceneNode& node, pugi::xml_node params, const ParameterSet& set)
{
    // Without a parent world and local coincide.
    node.setWorldX(readFloat(params, "X"));
    node.setWorldY(readFloat(params, "Y"));
    node.setPosZ(readFloat(params, "Z"));
    if (set.rotationAndScale) {
        node.setRotation(readFloat(params, "angle"));
        node.setScaleX(readFloat(params, "scaleX"));
        node.setScaleY(readFloat(params, "scaleY"));
    }
    if (set.colour)
        node.setColor(readColor(params));
    node.setPivot(VX::Vector2<float>(readFloat(params, "PivotPointX"), readFloat(params, set.pivotY)));
    node.setEnabled(readBool(params, "Enable"));
    // The presence of "shear00" stands for the whole matrix. Without it the node keeps the shear
    // it was constructed with instead of taking one made from absent values.
    if (set.shear && has(params, "shear00"))
        node.setShear(readShear(params));
}

// Reads "frames": the loop flag, then each "frame" handed to `store` with its StartFrame.
template <class Store>
void loadFrames(ISceneNode& node, pugi::xml_node object, Store&& store)
{
    // A missing "frames" element gives pugixml's null node, on which reads and child searches are
    // harmless: both loop flags become false and no key frame is stored. A frame without
    // "StartFrame" goes to frame 0.
    const pugi::xml_node frames = object.child("frames");
    const bool loop = readBool(frames, "loop");
    node.getAnimation().mLoop = loop;
    node.setLooped(loop);
    for (pugi::xml_node frame = frames.child("frame"); frame; frame = frame.next_sibling("frame"))
        store(frame.child("Attributes"), readInt(frame, "StartFrame"));
}

// The caller decides whether shear counts: plain nodes look for "shear00" in each frame, sprites
// look once in "Parameters" and use that answer for all their frames.
VX::Matrix3 frameShear(pugi::xml_node attributes, bool read)
{
    return read ? readShear(attributes) : VX::Matrix3::identity();
}

// Also false for an empty name or when there is no file system, so the sprite loader can treat
// these cases like a texture that is not listed.
bool textureListed(const std::string& name)
{
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    return !name.empty() && files && files->hasFile("default", name);
}

} // namespace

// ---- Loaded roots

void SceneLoader::registerRoot(ISceneNode* root)
{
    RootList& list = rootList();
    VX::ScopedLock lock(list.mutex);
    list.roots.push_back(root);
}

void SceneLoader::unregisterRoot(ISceneNode* root)
{
    RootList& list = rootList();
    VX::ScopedLock lock(list.mutex);
    const auto it = std::find(list.roots.begin(), list.roots.end(), root);
    // Not finding the node is the usual case: the ISceneNode destructor calls this for every node,
    // while the list holds just the roots of loaded files.
    if (it != list.roots.end())
        list.roots.erase(it);
}

std::vector<ISceneNode*> SceneLoader::loadedRoots()
{
    RootList& list = rootList();
    VX::ScopedLock lock(list.mutex);
    // The copy is made under the lock, so the caller can walk it without holding the mutex. It
    // does not keep the nodes alive: a root deleted afterwards leaves a stale pointer in the copy.
    return list.roots;
}

void SceneLoader::tellEffectFailed(const std::string& effectName)
{
    // A listener must not add another one to this loader from inside the callback, because a
    // growing vector would invalidate the iterators of this loop.
    for (SceneLoaderListener* listener : mListeners)
        listener->onEffectFailed(*this, effectName);
}

// ---- Documents

ISceneNode* loadScene(const char* fileName)
{
    // This loader has no listeners, so an effect that cannot be made goes unreported here. Callers
    // who need to know must use loadFile with a loader of their own.
    SceneLoader loader;
    ISceneNode* root = nullptr;
    return SceneLoader::loadFile(root, fileName, loader) ? root : nullptr;
}

bool SceneLoader::loadFile(ISceneNode*& root, const char* fileName, SceneLoader& loader)
{
    // Only through the file system: a data-named scene cannot reach files outside the packages.
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    std::unique_ptr<VX::File> file(files && fileName ? files->openFile("default", fileName) : nullptr);
    if (!file)
        return false;
    // A negative size counts as 0, and the extra byte keeps the buffer non-empty even then. The
    // parser gets the number of bytes really read, so a short read is parsed as far as it came.
    // With 0 bytes pugixml finds no document element and the load answers false.
    const std::int32_t size = std::max(file->size(), 0);
    std::vector<char> buffer(std::size_t(size) + 1, 0);
    const std::int32_t done = std::max(VX::readFully(*file, buffer.data(), size), 0);
    file.reset();
    if (!loader.mDocument.load_buffer(buffer.data(), std::size_t(done), pugi::parse_default, pugi::encoding_auto)) {
        loader.mDocument.reset();
        return false;
    }
    // Owns a newly made root until the load is complete; a root passed in by the caller never
    // enters it and stays the caller's.
    std::unique_ptr<ISceneNode> made;
    if (!root) {
        made = std::make_unique<ISceneNode>();
        root = made.get();
    }
    root->setFileName(fileName);
    // A well-formed document without a "Scene" element is still a success: the null node yields no
    // objects and no markers, and the root is registered as it is.
    const pugi::xml_node scene = loader.mDocument.child("Scene");
    for (pugi::xml_node object = scene.child("Object"); object; object = object.next_sibling("Object"))
        loadObject(loader, root, object);
    // Marker entries are looked up by path or name below the root, so the objects they refer to
    // have to be in the tree by now.
    loadMarkers(scene, root);
    root->update(0.0f);
    // Frees the parsed document, which the finished nodes no longer need. The loader keeps its
    // listeners and can be used for another file.
    loader.mDocument.reset();
    registerRoot(root);
    // Ownership is given up after registration, so a registration that throws would still delete a
    // newly made root.
    made.release();
    return true;
}

namespace {

// Works depth first: make the node from its own element, attach it, load its children below it,
// then resolve its markers. The kind loaders handle one element and never descend into "Childs"
// themselves.
ISceneNode* loadObjectAt(SceneLoader& loader, ISceneNode* parent, pugi::xml_node object, int depth)
{
    if (depth > kMaxDepth) {
        VX::logMessage("WARNING: Scene objects nested deeper than %i levels are skipped", kMaxDepth);
        return nullptr;
    }
    // A type that matches none of the names below, a missing one included, becomes a plain node,
    // so its children still load and keep their place in the tree.
    const std::string type = readText(object, "type");
    ISceneNode* node = nullptr;
    if (type == "Sprite")
        node = SceneLoader::loadSpriteNode(object);
    else if (type == "ParticleFX")
        node = SceneLoader::loadParticleNode(loader, object);
    else if (type == "Sound")
        node = SceneLoader::loadSoundNode(object);
    else if (type == "MovieCamera")
        node = SceneLoader::loadCameraNode(object);
    else if (type == "Text")
        node = SceneLoader::loadTextNode(object);
    else
        node = SceneLoader::loadPlainNode(object);
    // Of the kind loaders just the sprite one can answer null. Leaving here means "Childs" is
    // never visited, which is how the whole subtree gets skipped.
    if (!node)
        return nullptr;
    // The values read are already local, so they are kept: an object with X = 10 under an
    // unrotated, unscaled parent at 100 stays at local 10 and appears at 110. Passing false would
    // preserve its world position and turn the local value into -90.
    if (parent)
        parent->addChild(node, true);
    // Attached before its own children load; a root-less node is owned until it is.
    std::unique_ptr<ISceneNode> unattached(parent ? nullptr : node);
    for (pugi::xml_node child = object.child("Childs").child("Object"); child; child = child.next_sibling())
        loadObjectAt(loader, node, child, depth + 1);
    // After the children, because an entry can refer to a node of this subtree alone: both lookups
    // start at the owner and go down.
    SceneLoader::loadMarkers(object, node);
    unattached.release();
    return node;
}

} // namespace

ISceneNode* SceneLoader::loadObject(SceneLoader& loader, ISceneNode*& parent, pugi::xml_node object)
{
    // Counts the ancestors, so the limit holds for the real tree and not just for this call. An
    // object directly under a root gets depth 1, its child 2; level 512 still loads and level 513
    // is skipped.
    int depth = 0;
    for (ISceneNode* up = parent; up; up = up->getParent())
        ++depth;
    return loadObjectAt(loader, parent, object, depth);
}

// ---- Node kinds

void SceneLoader::loadFrameAttributes(pugi::xml_node a, ISceneNode* node, int frame)
{
    // A fresh record for each frame, so nothing carries over from the frame before: an attribute
    // left out is stored as the reader's default, not as the previous value.
    IFrameData data;
    data.position = VX::Vector2<float>(readFloat(a, "X"), readFloat(a, "Y"));
    data.positionBezier = VX::Vector2<float>(readFloat(a, "bezierX"), readFloat(a, "bezierY"));
    data.positionBezierCoeff = VX::Vector2<float>(readFloat(a, "bezierCoeffX"), readFloat(a, "bezierCoeffY"));
    data.positionBezierEnabled = readBool(a, "bezierPosEnabled");
    data.posZ = readFloat(a, "Z");
    data.pivot = VX::Vector2<float>(readFloat(a, "PivotPointX"), readFloat(a, "PivotPointY"));
    data.rotation = readFloat(a, "angle");
    data.rotationBezier = readFloat(a, "bezierAngle");
    data.rotationBezierCoeff = readFloat(a, "bezierCoeffAngle");
    data.rotationBezierEnabled = readBool(a, "bezierAngleEnabled");
    data.scale = VX::Vector2<float>(readFloat(a, "scaleX"), readFloat(a, "scaleY"));
    data.scaleBezier = VX::Vector2<float>(readFloat(a, "bezierScaleX"), readFloat(a, "bezierScaleY"));
    data.scaleBezierCoeff = VX::Vector2<float>(readFloat(a, "bezierCoeffScaleX"), readFloat(a, "bezierCoeffScaleY"));
    data.scaleBezierEnabled = readBool(a, "bezierScaleEnabled");
    data.color = readColor(a);
    data.shear = readShear(a);
    node->setKeyFrameData(frame, data);
}

ISceneNode* SceneLoader::loadPlainNode(pugi::xml_node object)
{
    auto node = std::make_unique<ISceneNode>();
    node->setName(readText(object, "name"));
    applyParameters(*node, object.child("Parameters"), ParameterSet());
    // Two calls fill the same frame. The first brings the Bezier values, for which writeKeyFrame
    // has no arguments; the second passes the plain values again, now with an identity shear when
    // the frame has no "shear00".
    loadFrames(*node, object, [&](pugi::xml_node a, int frame) {
        loadFrameAttributes(a, node.get(), frame);
        node->writeKeyFrame(frame, readFloat(a, "X"), readFloat(a, "Y"), readFloat(a, "Z"), readFloat(a, "angle"),
                            readFloat(a, "scaleX"), readFloat(a, "scaleY"), readColor(a),
                            frameShear(a, has(a, "shear00")), readFloat(a, "PivotPointX"),
                            readFloat(a, "PivotPointY"));
    });
    return node.release();
}

ISceneNode* SceneLoader::loadSpriteNode(pugi::xml_node object)
{
    auto node = std::make_unique<SpriteSceneNode>();
    node->setName(readText(object, "name"));
    const std::string file = readText(object, "filename");
    const std::string table = readText(object, "tablename");
    // The table name "default" means that "filename" is a texture of its own; with another table
    // name it names a sprite inside that table.
    const bool plainTexture = table == "default";
    if (plainTexture) {
        // A texture the packages do not list is a missing part of the scene, not the end of the game.
        if (textureListed(file))
            node->setTexture(file);
        else
            node->setSprite(nullptr);
    } else {
        SpriteSceneNode::setSpriteFromTable(table, file, node.get());
    }
    // One check for both branches: an unlisted texture had its sprite set to null just above so
    // that it ends here too. Returning destroys the half-built node, and loadObjectAt then leaves
    // out its subtree.
    if (!node->getSprite()) {
        if (plainTexture)
            VX::logMessage("Failed to create sprite from %s", file.c_str());
        else
            VX::logMessage("Failed to create sprite from %s %s", file.c_str(), table.c_str());
        return nullptr;
    }
    const pugi::xml_node params = object.child("Parameters");
    applyParameters(*node, params, ParameterSet());
    node->setBlendMode(readInt(params, "BlendMode"));
    node->setStencilMode(readInt(params, "UseStencil"));
    node->setDistortion(readBool(params, "Distortion"));
    // Has to come before the key frames, since their "frameIndex" is checked against the number of
    // frames loaded here.
    if (!plainTexture)
        SpriteSceneNode::loadFrames(node.get(), table, SpriteSceneNode::FrameRange{0, 0, 1});
    const bool shear = has(params, "shear00");
    loadFrames(*node, object, [&](pugi::xml_node a, int frame) {
        loadFrameAttributes(a, node.get(), frame);
        std::int32_t frameIndex = readInt(a, "frameIndex");
        // An index past the end falls back to the first frame: with 8 frames, 7 is kept and 8
        // becomes 0. This keeps a scene usable after its sprite table has lost frames.
        if (frameIndex >= std::int32_t(node->getFrameCount()))
            frameIndex = 0;
        node->writeKeyFrameValues(readFloat(a, "X"), readFloat(a, "Y"), readFloat(a, "Z"), readFloat(a, "angle"),
                                  readFloat(a, "scaleX"), readFloat(a, "scaleY"), readColor(a),
                                  readInt(a, "BlendMode"), readFloat(a, "PivotPointX"), readFloat(a, "PivotPointY"),
                                  frameIndex, readFloat(a, "texX"), readFloat(a, "texY"), frameShear(a, shear),
                                  readBool(a, "animFrameIndex"), frame);
    });
    return node.release();
}

ISceneNode* SceneLoader::loadCameraNode(pugi::xml_node object)
{
    auto node = std::make_unique<MovieCamera>();
    node->setName(readText(object, "name"));
    const pugi::xml_node params = object.child("Parameters");
    // Colour and shear stay as the camera's constructor left them, and the pivot's y is stored
    // under a different attribute name than for the other kinds that use this set.
    ParameterSet set;
    set.colour = false;
    set.shear = false;
    set.pivotY = "PivotPoint.y";
    applyParameters(*node, params, set);
    node->setParallaxCoef(readFloat(params, "parallaxCoef"));
    node->setParallaxEnabled(readBool(params, "parallaxEnable"));
    loadFrames(*node, object, [&](pugi::xml_node a, int frame) {
        loadFrameAttributes(a, node.get(), frame);
        // Takes the angle first and the frame second, unlike the other write calls. Depth, colour
        // and pivot are not among its arguments; for this frame they come from loadFrameAttributes
        // alone.
        node->writeCameraKeyFrame(readFloat(a, "angle"), frame, readFloat(a, "X"), readFloat(a, "Y"),
                                  readFloat(a, "scaleX"), readFloat(a, "scaleY"));
    });
    for (pugi::xml_node a = object.child("Activationframes").child("Attribute"); a; a = a.next_sibling("Attribute"))
        node->addActivationFrame(readInt(a, "startFrame"));
    return node.release();
}

ISceneNode* SceneLoader::loadTextNode(pugi::xml_node object)
{
    // Starts with an empty text; the real one is set further down, once it has been converted from
    // UTF-8.
    auto node = std::make_unique<TextSceneNode>(readText(object, "filename"), VX::WString());
    node->setName(readText(object, "name"));
    const pugi::xml_node params = object.child("Parameters");
    applyParameters(*node, params, ParameterSet());
    // Scene texts are UTF-8.
    node->setWideText(VX::toWide(readText(params, "Text")));
    node->setWordWrap(readBool(params, "WordWrap"));
    node->setClipping(readBool(params, "Clipping"));
    node->setXCoeff(readFloat(params, "XCoeff"));
    node->setYCoeff(readFloat(params, "YCoeff"));
    node->setVAlign(std::int32_t(readUnsigned(params, "VAlign")));
    node->setHAlign(std::int32_t(readUnsigned(params, "HAlign")));
    node->setSize(VX::Vector2<float>(readFloat(params, "TextAreaX"), readFloat(params, "TextAreaY")));
    node->setClipLT(VX::Vector2<float>(readFloat(params, "ClipRect0"), readFloat(params, "ClipRect1")));
    node->setClipRB(VX::Vector2<float>(readFloat(params, "ClipRect2"), readFloat(params, "ClipRect3")));
    node->setPixelPrec(readBool(params, "PixelPrec"));
    node->setMaxChar(readInt(params, "MaxChar"));
    node->setLocaleEnable(readBool(params, "LocaleEnable"));
    node->setPresetName(readText(params, "Preset"));
    node->setUsePreset(readBool(params, "UsePreset"));
    node->setStencil(readBool(params, "Stencil"));
    node->setDistortion(readBool(params, "Distortion"));
    // One record for every frame: values a frame leaves out keep the previous frame's shear.
    TextFrameData record;
    // Asked once of "Parameters": when it is false, no frame's shear is read and the record keeps
    // its initial one throughout.
    const bool shear = has(params, "shear00");
    loadFrames(*node, object, [&](pugi::xml_node a, int frame) {
        // Assigned anew for each frame although the record is shared, so a frame without "X" gets
        // 0 and not the X of the frame before.
        record.position = VX::Vector2<float>(readFloat(a, "X"), readFloat(a, "Y"));
        record.positionBezier = VX::Vector2<float>(readFloat(a, "bezierX"), readFloat(a, "bezierY"));
        record.positionBezierCoeff = VX::Vector2<float>(readFloat(a, "bezierCoeffX"), readFloat(a, "bezierCoeffY"));
        record.positionBezierEnabled = readBool(a, "bezierPosEnabled");
        record.rotation = readFloat(a, "angle");
        record.rotationBezier = readFloat(a, "bezierAngle");
        record.rotationBezierCoeff = readFloat(a, "bezierCoeffAngle");
        record.rotationBezierEnabled = readBool(a, "bezierAngleEnabled");
        record.scale = VX::Vector2<float>(readFloat(a, "scaleX"), readFloat(a, "scaleY"));
        record.scaleBezier = VX::Vector2<float>(readFloat(a, "bezierScaleX"), readFloat(a, "bezierScaleY"));
        record.scaleBezierCoeff =
            VX::Vector2<float>(readFloat(a, "bezierCoeffScaleX"), readFloat(a, "bezierCoeffScaleY"));
        record.scaleBezierEnabled = readBool(a, "bezierScaleEnabled");
        record.color = readColor(a);
        record.pivot = VX::Vector2<float>(readFloat(a, "PivotPointX"), readFloat(a, "PivotPointY"));
        record.posZ = readFloat(a, "Z");
        if (shear)
            record.shear = readShear(a);
        record.xcoeff = readFloat(a, "XCoeff");
        record.ycoeff = readFloat(a, "YCoeff");
        record.valign = std::int32_t(readUnsigned(a, "VAlign"));
        record.halign = std::int32_t(readUnsigned(a, "HAlign"));
        record.maxChar = readInt(a, "MaxChar");
        record.textArea = VX::Vector2<float>(readFloat(a, "TextAreaX"), readFloat(a, "TextAreaY"));
        record.clipLT = VX::Vector2<float>(readFloat(a, "ClipRect0"), readFloat(a, "ClipRect1"));
        record.clipRB = VX::Vector2<float>(readFloat(a, "ClipRect2"), readFloat(a, "ClipRect3"));
        // One call stores both the common and the text values, which is why this loader does
        // without loadFrameAttributes.
        node->setKeyFrameData(frame, record);
    });
    return node.release();
}

ISceneNode* SceneLoader::loadParticleNode(SceneLoader& loader, pugi::xml_node object)
{
    auto node = std::make_unique<ParticleSceneNode>();
    node->setName(readText(object, "name"));
    const std::string effect = readText(object, "filename");
    // A failed effect does not end the node: its values, key frames and children still load, so
    // the tree keeps its shape and the listeners decide what to do about it.
    if (!node->setEffect(effect))
        loader.tellEffectFailed(effect);
    const pugi::xml_node params = object.child("Parameters");
    node->setWorldX(readFloat(params, "X"));
    node->setWorldY(readFloat(params, "Y"));
    node->setPosZ(readFloat(params, "Z"));
    node->setEmitCoef(readFloat(params, "emitCoef"));
    node->setEnabled(readBool(params, "Enable"));
    node->setStencil(readBool(params, "Stencil"));
    node->setDistortion(readBool(params, "Distortion"));
    // The pivot is fixed at zero here, and angle and scale are not read from "Parameters" at all,
    // so applyParameters is not used. The key frames below do pass on a pivot of their own.
    node->setPivot(VX::Vector2<float>(0.0f, 0.0f));
    loadFrames(*node, object, [&](pugi::xml_node a, int frame) {
        loadFrameAttributes(a, node.get(), frame);
        node->writeKeyFrameValues(readFloat(a, "X"), readFloat(a, "Y"), readFloat(a, "Z"), readFloat(a, "emitCoef"),
                                  readFloat(a, "PivotPointX"), readFloat(a, "PivotPointY"),
                                  readInt(a, "play") != 0 ? 1 : 0, frame);
    });
    // The grey level's low byte in every channel, alpha included.
    const std::uint32_t grey = std::uint32_t(readInt(params, "color")) & 0xFFu;
    // For example "color" 128 gives 0x80808080, a half-transparent grey, and 255 gives the same
    // opaque white as a missing attribute. Higher bytes are dropped: 300 is 0x12C and counts as
    // 0x2C.
    node->setColor(has(params, "color") ? VX::Color(grey << 24 | grey << 16 | grey << 8 | grey)
                                        : VX::Color(0xFFFFFFFFu));
    return node.release();
}

ISceneNode* SceneLoader::loadSoundNode(pugi::xml_node object)
{
    auto node = std::make_unique<SoundSceneNode>();
    node->setName(readText(object, "name"));
    const pugi::xml_node params = object.child("Parameters");
    node->setSound(readText(object, "filename"), readInt(params, "SoundGroup"));
    node->setVolume(readFloat(params, "Volume"));
    node->setPlay(readBool(params, "Playing") ? 1 : 0);
    node->setEnabled(readBool(params, "Enable"));
    node->setWorldX(readFloat(params, "X"));
    node->setWorldY(readFloat(params, "Y"));
    node->setPosZ(readFloat(params, "Z"));
    node->setRotation(readFloat(params, "Angle"));
    node->setPivot(VX::Vector2<float>(readFloat(params, "PivotPointX"), readFloat(params, "PivotPoint.y")));
    node->setFading(readBool(params, "fading"));
    node->setPriority(readInt(params, "priority"));
    loadFrames(*node, object, [&](pugi::xml_node a, int frame) {
        loadFrameAttributes(a, node.get(), frame);
        // writeSoundKeyFrame has no colour argument, so the frame's colour is put on the node
        // itself before the call.
        node->setColor(readColor(a));
        node->writeSoundKeyFrame(frame, readInt(a, "playSound") != 0 ? 1 : 0, readFloat(a, "Volume"));
    });
    // The loop above leaves the last frame's colour on the node; this sets the node's own colour
    // again and so has to follow the frames.
    node->setColor(readColor(params));
    return node.release();
}

// ---- Markers

void SceneLoader::loadMarkers(pugi::xml_node element, ISceneNode* owner)
{
    if (!owner)
        return;
    // A missing "markers" element gives an empty range. Child nodes that are not elements, such as
    // stray text, are passed over.
    for (pugi::xml_node marker : element.child("markers").children())
        if (marker.type() == pugi::node_element)
            loadMarker(marker, owner);
}

void SceneLoader::loadMarker(pugi::xml_node element, ISceneNode* owner)
{
    auto marker = std::make_unique<Marker>(element.child("name").text().as_string());
    for (pugi::xml_node item : element.child("playList").children()) {
        if (item.type() != pugi::node_element)
            continue;
        // A path wins over a name. The path has to begin with the owner's own name, while the name
        // search covers the owner and its descendants and takes the match nearest to the owner.
        // Without a match the null pointer is handed to addEntry as it is.
        ISceneNode* node = has(item, "path") ? owner->findByPath(item.attribute("path").value())
                                             : findNode(owner, item.attribute("name").value());
        marker->addEntry(node, readInt(item, "from"), readInt(item, "to"), readBool(item, "recursive"),
                         readBool(item, "looped"));
    }
    // From here on the owner holds the marker and deletes it in its destructor.
    owner->addMarker(marker.release());
}

} // namespace AE
