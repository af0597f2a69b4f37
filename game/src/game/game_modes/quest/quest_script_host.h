#pragma once
// What the quest scripts act on: the quest mode as LuaIntegration sees it. The quest mode
// implements it and registers itself with LuaIntegration::setHost while it exists.
// Thread: main thread.
#include <string>

namespace AE {
class ISceneNode;
}
class GameLuaState;
class QuestTrigger;

class QuestScriptHost
{
public:
    virtual ~QuestScriptHost() = default;

    // The current level's trigger of that number, or null.
    virtual QuestTrigger* findTrigger(int id) = 0;
    // The level's item slot: the item node in its panel node (paths in the background scene).
    virtual void addItemSlot(const std::string& itemPath, const std::string& panelPath) = 0;
    virtual void playVideo(const std::string& movie) = 0;
    // Moves the background's camera to the point.
    virtual void changeQuestBack(float x, float y) = 0;
    // The movie played once the background's change has finished.
    virtual void setPendingMovie(const std::string& movie) = 0;
    // The delay before the game field appears; above 0 the field waits for the quest mode.
    virtual void setBeforeGamefieldAppearDelay(float seconds) = 0;
    virtual void setLevelFinishDelay(float seconds) = 0;
    virtual void setLevelMusicPlaying(bool playing) = 0;
    virtual bool isQuestBeginningEpisode() const = 0;
    // The background scene's root; null while it is not loaded.
    virtual AE::ISceneNode* getBackScene() = 0;
    // Hidden while the game field shows.
    virtual void addConcealableNode(AE::ISceneNode* node) = 0;
    // Moves the scores panel's caption, when the field has a panel.
    virtual void setScoresCaptionPos(float x, float y) = 0;
    // The quest's Lua state (the level elements run their texts on it); null when there is none.
    virtual GameLuaState* getScripts() = 0;
};
