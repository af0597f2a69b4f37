/*
 * Turns names from a level file into scenes, nodes, markers or type numbers, or tells whether a
 * resource exists. The lookups chain: a scene leads to a node and a node to a marker, and a null
 * handed on from a failed step passes through silently, so one bad name gives one warning. The
 * warnings take the level and element from the scope open at the call.
 */
#include "game/game_elements/core/element_names.h"

#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/file_system.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_field/behavior.h"
#include "particles/particle_system.h"

#include <memory>

namespace ElementParameters {

AE::ISceneNode* scene(const char* key, const std::string& name)
{
    if (name.empty())
        return nullptr;
    AE::ISceneNode* loaded = AE::loadScene(name.c_str());
    if (!loaded)
        warn(key, "= \"" + name + "\" names no scene; nothing is shown");
    return loaded;
}

bool knownScene(const char* key, const std::string& name)
{
    // Loads the whole scene as a probe; the temporary pointer deletes it once the comparison is
    // done, and any warning has come from scene().
    return std::unique_ptr<AE::ISceneNode>(scene(key, name)) != nullptr;
}

AE::ISceneNode* node(const char* key, AE::ISceneNode* scene, const std::string& path)
{
    if (!scene || path.empty())
        return nullptr;
    AE::ISceneNode* found = AE::findNode(scene, path.c_str());
    if (!found)
        warn(key, "= \"" + path + "\" names no node of the scene; nothing is shown");
    return found;
}

AE::Marker* marker(const char* key, const AE::ISceneNode* holder, const std::string& name)
{
    if (!holder || name.empty())
        return nullptr;
    AE::Marker* found = holder->findMarker(name);
    if (!found)
        warn(key, "= \"" + name + "\" names no marker of the node '" + holder->getName() + "'; it does not play");
    return found;
}

bool knownTexture(const char* key, const std::string& name)
{
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    if (name.empty() || !files)
        return false;
    // An empty path is how the file system reports a name it does not list.
    if (files->getFilePath("default", name).empty())
    {
        warn(key, "= \"" + name + "\" names no texture; none is shown");
        return false;
    }
    return true;
}

bool knownEffect(const char* key, const std::string& name)
{
    VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr();
    if (name.empty() || !particles)
        return false;
    // Not fatal: a level's typo must not end the game. The probe goes to the pool for the kind.
    VX::ParticleFX* probe = particles->createFX(name, false);
    // A failed probe has nothing to release; a successful one must go back through releaseFX
    // below.
    if (!probe)
    {
        warn(key, "= \"" + name + "\" names no particle effect; none is shown");
        return false;
    }
    particles->releaseFX(probe);
    return true;
}

std::int32_t behaviour(const char* key, const std::string& name)
{
    // "Plain" is how levels name the plain layer itself.
    if (name.empty() || name == "Plain")
        return 0;
    // With "Plain" already handled above, a 0 from here can only mean an unknown name.
    const std::int32_t type = Behavior::typeFromName(name);
    // Type 0 is the plain layer every chip carries: an unknown name would count every chip.
    if (type == 0)
        warn(key, "= \"" + name + "\" is not a chip behaviour; the plain behaviour is used");
    return type;
}

void sceneMissing(const std::string& reference)
{
    // The reference takes the place of the key in the line.
    if (!reference.empty())
        warn(reference.c_str(), "names no scene; nothing is shown");
}

} // namespace ElementParameters
