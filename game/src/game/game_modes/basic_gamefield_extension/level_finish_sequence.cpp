/*
 * Plays the scene that ends a won level. The mode calls load first and then advance once per
 * frame; the flags and the time belong to the caller and change through references, so this class
 * holds nothing but the scene. Without a scene the other steps still run.
 */
#include "game/game_modes/basic_gamefield_extension/level_finish_sequence.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

// Defined here because the unique_ptr needs the full node type to delete it, and the header only
// declares that type.
LevelFinishSequence::LevelFinishSequence() = default;
LevelFinishSequence::~LevelFinishSequence() = default;

void LevelFinishSequence::load()
{
    mScene.reset(AE::loadScene(kSceneName));
    rewind();
}

void LevelFinishSequence::unload()
{
    mScene.reset();
}

void LevelFinishSequence::rewind()
{
    if (!mScene)
        return;
    mScene->setTime(0.0f, true);
    mScene->update(0.0f);
    mScene->stop(true);
}

bool LevelFinishSequence::advance(BasicGameFieldExtension& owner, float dt, float hideAfter, bool& interfaceHidden,
                                  bool& started, float& time)
{
    // Tests the time left by the previous call: with hideAfter at 2, the interface goes on the
    // first call that finds more than 2.
    if (!interfaceHidden && time > hideAfter) {
        owner.hideInterface();
        interfaceHidden = true;
    }
    const bool starting = !started;
    if (starting) {
        if (mScene) {
            mScene->setTime(0.0f, true);
            mScene->play(true);
        }
        if (owner.mGameField)
            owner.mGameField->mGameFieldRenderer->fadeOutLevel();
        time = 0.0f;
        started = true;
    }
    time += dt;
    // The scene moves here already; a separate update in the same frame would advance it twice.
    update(dt);
    return starting;
}

void LevelFinishSequence::update(float dt)
{
    if (mScene)
        mScene->update(dt);
}

void LevelFinishSequence::draw()
{
    if (mScene)
        AE::drawScene(mScene.get());
}
