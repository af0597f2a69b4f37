#pragma once
// The scene XML loader: one document ("Scene" with nested "Object" elements, their "Parameters",
// key "frames" and "markers") becomes a tree of scene nodes. Values are read leniently: a missing
// attribute is 0, false or empty, and malformed or missing parts of a scene are never errors (a
// missing "scaleX" gives scale 0, a missing "Enable" a disabled node). A scene is found by its
// resource name through VX::FileSystem (package "default") and nowhere else.
//
// The list of loaded roots holds the roots of successful loads in load order; a root leaves it when
// it is deleted.
// Threads: a loader belongs to the thread that loads (the main thread or a loading job, which
// builds its tree alone); the list of loaded roots has a lock of its own.
// Errors: loadFile answers false for a missing or malformed document, logging nothing; a sprite
// that cannot be made skips its Object with its subtree ("Failed to create sprite from ..."); a
// particle effect that cannot be made is told to the loader's listeners.
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace AE {

class ISceneNode;
class SceneLoader;

class SceneLoaderListener {
public:
    virtual ~SceneLoaderListener() = default;
    // A ParticleFX Object's effect could not be made; its node stays, without effect.
    virtual void onEffectFailed(SceneLoader& loader, const std::string& effectName) = 0;
};

class SceneLoader {
public:
    SceneLoader() = default;
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Reads the document `fileName`; with a null root slot a new plain root is made and stored there,
    // else the objects are added to the given root. The root's markers load last, then update(0),
    // then the root joins the loaded roots. False (nothing built) for a missing or malformed file.
    static bool loadFile(ISceneNode*& root, const char* fileName, SceneLoader& loader);
    // One Object and (when it loaded) its subtree and markers; the new node or null.
    static ISceneNode* loadObject(SceneLoader& loader, ISceneNode*& parent, pugi::xml_node object);
    static ISceneNode* loadPlainNode(pugi::xml_node object);
    static ISceneNode* loadSpriteNode(pugi::xml_node object);
    static ISceneNode* loadCameraNode(pugi::xml_node object);
    static ISceneNode* loadTextNode(pugi::xml_node object);
    // Tells the loader's listeners when the effect cannot be made; the node stays.
    static ISceneNode* loadParticleNode(SceneLoader& loader, pugi::xml_node object);
    static ISceneNode* loadSoundNode(pugi::xml_node object);
    // The common values of a frame's "Attributes" stored as key frame `frame`.
    static void loadFrameAttributes(pugi::xml_node attributes, ISceneNode* node, int frame);
    static void loadMarkers(pugi::xml_node element, ISceneNode* owner);
    static void loadMarker(pugi::xml_node marker, ISceneNode* owner);

    static void registerRoot(ISceneNode* root);
    // Removes the first occurrence.
    static void unregisterRoot(ISceneNode* root);
    static std::vector<ISceneNode*> loadedRoots();

    // Listeners are not owned.
    void addListener(SceneLoaderListener* listener) { mListeners.push_back(listener); }
    void tellEffectFailed(const std::string& effectName);

private:
    pugi::xml_document mDocument;
    std::vector<SceneLoaderListener*> mListeners;
};

// A new tree from the scene `fileName`, owned by the caller; null when the file is missing or
// malformed.
ISceneNode* loadScene(const char* fileName);

} // namespace AE
