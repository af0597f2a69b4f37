#pragma once
// The level timer ("TimeCounterGameElement"). On activation it shows the start scene and holds the
// level's other elements and the player back for two seconds; then it counts the time down on a
// bar with a minutes:seconds text, adds bonus time for destroyed chips of the configured colour
// groups (never beyond the full time), shows a warning in the last fifth, fails the level when the
// bar has run out, and at the level's end turns the time left into points with comets (20 points a
// second). Its progress stays 1: it never holds a level back.
//
// Level parameters: "startTime" (seconds), "configName" (the bonus document: "root" holding
// "bonus"@group@time entries; a later entry for a group replaces an earlier one). Scenes:
// "progress_timer_xml" (nodes "root_group" with marker "progress", "counter", "warning",
// "s_time_shkala_psd") and "start_level_xml"; a missing node switches its feature off.
// Saves "mActive", then the time left and spent at the save ("mTime", "mTimeSpent"): a loaded
// timer goes on from exactly that, without a start phase (a save without them: from its full time),
// and its bar ("mProgressiveScene"), which stands as it stood (an older save's at the time left).
// The field's time bonuses lock the countdown (mLocked) while their ticks add time; while a combo's
// fire runs, the countdown, bar and text stand still.
// Ownership: owns its scenes, display and comets; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"
#include "game/game_field/field_elements.h"

#include <map>
#include <memory>

namespace pugi {
class xml_document;
}
namespace AE {
class TextSceneNode;
}
class Chip;
class CounterRibbonTails;
class GameTrigger;
class ProgressiveScene;

class TimeCounterGameElement : public IGameElement, public FieldTimer
{
public:
    static constexpr float kStartPhase = 2.0f;

    TimeCounterGameElement(GameElementsManager* manager, ElementHost* owner);
    ~TimeCounterGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "TimeCounterGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    bool holdsGoal() const override { return false; }

    // The start scene again from its beginning, and the start phase with it (the game menu closed).
    void restartStartPhase();
    void resume() override { restartStartPhase(); }
    // Bonus seconds per colour group from a bonus document.
    static void readBonusTimes(const pugi::xml_document& document, std::map<int, float>& times);
    // The field's time bonuses (chip action "AddTime").
    void setTimeLocked(bool locked) override { mLocked = locked; }
    void addTime(float seconds) override { mTime = mTime + seconds < 0.0f ? 0.0f : mTime + seconds; }

    float mTime = 0.0f;       // seconds left
    bool mLocked = false;     // while set the time does not count down
    float mTimeSpent = 0.0f;
    float mStartTime = 0.0f;
    std::map<int, float> mBonusTimes;

    ProgressiveScene* progress() const { return mProgressiveScene.get(); }
    AE::ISceneNode* scene() const { return mScene.get(); }
    AE::ISceneNode* startScene() const { return mStartScene.get(); }
    CounterRibbonTails* comets() const { return mTails.get(); }
    bool starting() const { return mStarting; }
    bool converting() const { return mConverting; }

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void loadBonusTimes(const std::string& name);
    void updateStartPhase(float dt);
    void updateWarning(float dt);

    GameTrigger* mTrigger = nullptr;
    std::unique_ptr<AE::ISceneNode> mScene;
    AE::TextSceneNode* mCounterText = nullptr;
    std::unique_ptr<ProgressiveScene> mProgressiveScene;
    AE::ISceneNode* mRootGroup = nullptr;
    bool mStarting = false;
    float mStartTimer = 0.0f;
    std::unique_ptr<AE::ISceneNode> mStartScene;
    AE::ISceneNode* mWarning = nullptr;
    AE::ISceneNode* mScaleNode = nullptr;
    std::unique_ptr<CounterRibbonTails> mTails;
    float mEndDelay = 2.0f;
    float mEndTimer = 0.0f;
    bool mFinishing = false;
    bool mConverting = false;
};
