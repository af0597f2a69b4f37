#pragma once
// The action part of a quest level: after the field, the player acts in the level's background
// by clicking its hot spots (the level's QuestTriggers) or by carrying the level's item from its
// panel onto the trigger that takes it. The part is over (isFinished) once an update finds none of
// the level's triggers active.
//
// The item: a press on the item node takes it; a press and release less than 10 units apart keeps
// it on the cursor until the next release. A release fires every trigger whose zone holds the
// cursor (overlapping zones all fire); an item trigger that takes the held item uses it up (item
// and panel disabled). Otherwise the item goes home: at once from less than 40 units, else along a
// 1.4 s S-shaped flight during which it cannot be taken.
// Hints: from the first update the object hint points at the item and the trigger hint at the
// item's trigger; taking the item hides the object hint and gives the trigger hint a 15 s
// countdown when it is not showing; an item flown home shows both again; using the item ends both
// for the level. The menu button shows from the start until the item is used. In a level without
// an item trigger the trigger hint stands on its first click trigger active at the start and the
// object hint shows its text alone; the text is that trigger's hint text (none without one).
//
// A trigger of the mini-game kind "Test" gets a layer of its own that, once the trigger's delay
// has passed, takes the update, drawing and input until it reports done (the triggers wait
// meanwhile, and the part's finished flag keeps its value).
//
// The action owns the quest scripts' GameLuaState (create) and hands it to the quest data.
// Saved: the item's and its panel's node paths. Thread: main thread.
#include "core/vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace VX {
class Animation;
class UIWidget;
}

class GameLuaState;
class IViewExtension;
class OptionsWindow;
class QuestLevel;
class QuestProperties;
class QuestTrigger;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;
struct InputSnapshot;

class QuestAction
{
public:
    static constexpr float kHintDelay = 15.0f;
    // A press and release closer than this keeps the item on the cursor.
    static constexpr float kClickDistance = 10.0f;
    // A drop closer to home than this puts the item back at once.
    static constexpr float kFlightDistance = 40.0f;

    // Without scripts, hint scenes or flight (a progress file read into a missing action).
    QuestAction();
    virtual ~QuestAction();
    QuestAction(const QuestAction&) = delete;
    QuestAction& operator=(const QuestAction&) = delete;

    // The scripts' state (with the quest functions, given to `properties`), the item's flight and
    // the two hint scenes, stopped.
    void create(QuestProperties* properties);

    // The action part of level `level` of episode `episode` begins: its triggers as read, the
    // hints counting down.
    void start(int episode, int level);
    void update(float dt);
    // The triggers (or the active layer) and the hints; the mode draws the menu button, which
    // the UI manager leaves to be drawn by hand.
    void draw();
    void handleInput(const InputSnapshot& input);
    // Finds the item and its panel in `backScene` by path; the item rests where it is.
    void addItemSlot(AE::ISceneNode* backScene, const std::string& itemPath, const std::string& panelPath);
    // The held item was dropped on its trigger.
    void useItem();
    // The held item goes home (at once or by its flight).
    void returnItem();
    // The last layer of that trigger takes over, from its start.
    void activateViewExtension(int triggerId);
    IViewExtension* getActiveViewExtension() const { return mActiveViewExtension; }
    const std::vector<std::unique_ptr<IViewExtension>>& getViewExtensions() const { return mViewExtensions; }

    virtual int save(SaveGameOutputSerializer& out);
    virtual int load(SaveGameInputSerializer& in);

    bool isFinished() const { return mFinished; }
    QuestTrigger* findTrigger(int id) const;
    GameLuaState* getScripts() const { return mScripts.get(); }
    QuestLevel* getCurrentLevel() const { return mCurrentLevel; }
    bool isHolding() const { return mHolding; }
    bool isItemFlying() const;

    VX::UIWidget* mMenuButton = nullptr;
    OptionsWindow* mOptionsWindow = nullptr;
    AE::ISceneNode* mItemPanelNode = nullptr;
    AE::ISceneNode* mItemNode = nullptr;
    std::string mItemPanelNodePath;
    std::string mItemNodePath;
    VX::Vector2<float> mItemHome{0.0f, 0.0f};
    VX::Vector2<float> mItemPosition{0.0f, 0.0f};
    VX::Vector2<float> mDragOffset{0.0f, 0.0f};
    VX::Vector2<float> mPressPosition{0.0f, 0.0f};
    bool mClickHold = false;
    std::unique_ptr<AE::ISceneNode> mHintOnObjectScene;
    std::unique_ptr<AE::ISceneNode> mHintOnTriggerScene;
    float mObjectHintTime = 0.0f;
    float mTriggerHintTime = 0.0f;
    float mHintDelay = kHintDelay;
    bool mObjectHintShown = false;
    bool mTriggerHintShown = false;

private:
    static void showHint(AE::ISceneNode* scene);
    static void hideHint(AE::ISceneNode* scene);
    // Both hints that are not showing now show.
    void showWaitingHints();
    // Points the hints at `target` (null: the ring stays off), with the text the trigger gives.
    void aimHints(const QuestTrigger* target);

    QuestLevel* mCurrentLevel = nullptr;
    QuestProperties* mProperties = nullptr;
    std::unique_ptr<GameLuaState> mScripts;
    bool mFinished = true;
    std::vector<std::unique_ptr<IViewExtension>> mViewExtensions;
    IViewExtension* mActiveViewExtension = nullptr;
    std::unique_ptr<VX::Animation> mReturnAnimation;
    bool mHolding = false;
};
