#pragma once
// The textures a test that starts level after level keeps decoded between them: without a hold,
// each level's end releases its images and the next start decodes most of them again, which is
// most of a headless start's time. keep() holds every texture the manager stores now (once each);
// release() gives them back and must run while the manager still stands (in TearDown, before the
// base fixture's). LevelAfterLevel is the headless fixture of such tests.
#include "game_elements/goal_level_support.h"
#include "render/texture_manager.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game_test {

class KeptTextures
{
public:
    void keep()
    {
        VX::TextureManager& textures = *VX::TextureManager::getSingleton();
        for (const VX::TextureManager::Held& held : textures.listHeld()) {
            if (held.render || !mNames.insert({held.package, held.name}).second)
                continue;
            // getTexture: the reference is taken inside the look-up, as the image is stored already.
            if (VX::Texture* texture = textures.getTexture(held.name, held.package))
                mKept.emplace_back(&textures, texture);
        }
    }
    void release()
    {
        for (const auto& [textures, texture] : mKept)
            textures->releaseTexture(texture);
        mKept.clear();
        mNames.clear();
    }

private:
    std::set<std::pair<std::string, std::string>> mNames;
    std::vector<std::pair<VX::TextureManager*, VX::Texture*>> mKept;
};

class LevelAfterLevel : public goal_test::GoalLevel
{
protected:
    void TearDown() override
    {
        mode.reset();
        kept.release();
        goal_test::GoalLevel::TearDown();
    }

    KeptTextures kept;
};

} // namespace game_test
