#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include "animationeditor/sprite_xml_cache.h"
#include "core/log_system.h"
#include "core/vtimer.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"

BasicGameFieldExtension::BasicGameFieldExtension() = default;

BasicGameFieldExtension::~BasicGameFieldExtension() { unloadResources(); }

void BasicGameFieldExtension::loadResources(TaskManager* tasks)
{
    mGameField = new GameField(this, tasks);
    mCurrentSpeed = 1.0f;
    mResourcesLoaded = true;
    if (!mLoadingLevel.empty())
    {
        const std::string name = mLoadingLevel;
        mLoadingLevel.clear();
        loadLevel(name);
    }
}

void BasicGameFieldExtension::unloadResources()
{
    delete mGameField;
    mGameField = nullptr;
    mResourcesLoaded = false;
}

bool BasicGameFieldExtension::loadLevel(const std::string& name)
{
    if (!mResourcesLoaded)
    {
        mLoadingLevel = name;
        return true;
    }
    // Sheets of the previous level that nothing holds any more.
    AE::clearSpriteXmlCache();
    std::lock_guard<std::mutex> lock(mMutex);
    mCurrentSpeed = 1.0f;
    const bool loaded = mGameField->loadLevel(name);
    mCanHideGamefield = false;
    return loaded;
}

void BasicGameFieldExtension::activate()
{
    VX::logMessage("BasicGameFieldExtension::activate() BEGIN");
    VX::VTimer timer;
    if (mGameField)
        mGameField->activateLoadedLevel();
    mGamefieldAlpha = 0.0f;
    if (mGameField)
        mGameField->mFieldController->reset(true);
    VX::logMessage("BasicGameFieldExtension::activate() END %f", timer.getElapsedSeconds());
}

void BasicGameFieldExtension::update(float dt)
{
    if (!mResourcesLoaded)
        return;
    mGameField->mGameFieldRenderer->update(dt * mCurrentSpeed);
    mGameField->update(dt * mCurrentSpeed);
    mGameField->updateVisuals(dt * mCurrentSpeed);
}

bool BasicGameFieldExtension::isLevelGoalReached() const { return mGameField && mGameField->isLevelCompleted(); }
