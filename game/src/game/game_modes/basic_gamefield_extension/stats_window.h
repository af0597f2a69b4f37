#pragma once
// The window at the end of a level. Shown, it plays the award sound, flies the stars the player
// earned from the scores panel into the window while the points count up for 1 s, then (0.5 s
// after "scores_appear") fills the rank bar with the level's points, rank after rank, and shows the
// level's best result, replaced by the player's own with its animation when the player beat it;
// the "best result" heading shows only over a result. The profile's total points grow when the bar
// starts, not when the window closes. OK, at any time, sets the final display (points, rank, best),
// runs the close callback once and hides the window.
//
// Scene (the widget's, a UISceneNode): "/stats_wnd/window/points_node", ".../rang",
// ".../best_scores_node", ".../best_player", "/stats_wnd/rank_progress/progress" (marker
// "progress": the bar, 0 at its start and full at its end), ".../c_rank_img/rank_img",
// ".../new_rank_name", "/stats_wnd/stars/star1..3"; markers of the scene "show_points_effect",
// "scores_appear", "new_bestplayer_appear", "new_rank_anim_0", "new_rank_anim",
// "new_rank_effects", "stop_effects" and "star1..3".
//
// Ownership: the UI manager owns the widget (the destructor removes it); the window owns the close
// callback. The owner and the scores panel (both may be null) outlive the window.
// Errors: missing nodes and markers are logged by load and skipped afterwards.
// Thread: main thread.
#include "game/game_elements/core/level_stats.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace AE {
class ISceneNode;
class Marker;
class SpriteSceneNode;
class TextSceneNode;
}
namespace VX {
class IFunction;
class UIWidget;
}
class BasicGameFieldExtension;
class GamefieldScoresPanel;

class StatsWindow
{
public:
    enum Step
    {
        kFinished = 0,
        kStarsFlying = 1,
        kAfterStars = 2,
        kRankBar = 3,
    };

    StatsWindow();
    ~StatsWindow();
    StatsWindow(const StatsWindow&) = delete;
    StatsWindow& operator=(const StatsWindow&) = delete;

    // Loads the widget (package "default") with the commands "okBtnPressed" and "menuBtnPressed"
    // registered only meanwhile, hides it and finds its nodes and markers.
    void load(const std::string& script, const std::string& table);
    // The level's result; prevBestPoints / prevBestPlayer are the level's best before it.
    void setLevelStats(const LevelStats& result, std::int32_t prevBestPoints, const VX::WString& prevBestPlayer);
    void show();
    // dt: the interface time.
    void update(float dt);
    void hide();
    void hideForcibly();
    void okBtnPressed();
    // Takes ownership; replaces (and deletes) an earlier one.
    void setCloseCallback(VX::IFunction* callback);

    int getStep() const { return mStep; }
    VX::UIWidget* getWidget() const { return mWidget; }
    AE::ISceneNode* getScene() const { return mScene; }

    BasicGameFieldExtension* mOwner = nullptr;
    GamefieldScoresPanel* mScoresPanel = nullptr;

private:
    void menuBtnPressed() {}
    // The finished display at once: final rank, bar, points and best result.
    void skipToEnd();
    void beginRankSegment(std::uint64_t from);
    void updateRankProgress(float dt);
    void setRank(std::int32_t rank);
    // The rank's title; past the table the last title numbered on.
    static VX::WString rankTitle(std::int32_t rank);
    void updatePoints(float dt);
    void showBestResult(std::int32_t points, const VX::WString& player);
    // The rank's image and its "RANG_ID n title" text (the title is what the quest's window shows too).
    void showRank(std::int32_t rank);
    // The bar held at a fraction of the current rank.
    void setBar(float fraction);
    void launchStar(std::size_t star);
    void drawScoresPanel();

    VX::UIWidget* mWidget = nullptr;
    AE::ISceneNode* mScene = nullptr;
    float mTimer = 0.0f;
    AE::TextSceneNode* mPointsText = nullptr;
    AE::Marker* mPointsEffect = nullptr;
    AE::Marker* mScoresAppear = nullptr;
    AE::Marker* mNewBestPlayer = nullptr;
    AE::ISceneNode* mRankProgress = nullptr;
    AE::Marker* mRankProgressMarker = nullptr;
    float mRankProgressDuration = 0.0f;
    std::uint64_t mSegmentStart = 0;
    std::uint64_t mSegmentTarget = 0;
    std::uint64_t mNewTotal = 0;
    std::uint64_t mOldTotal = 0;
    float mSegmentTimer = 0.0f;
    float mSegmentStartFraction = 0.0f;
    float mSegmentEndFraction = 0.0f;
    int mRankPhase = 0;
    float mPointsTimer = 0.0f;
    AE::SpriteSceneNode* mRankImage = nullptr;
    AE::TextSceneNode* mNewRankName = nullptr;
    AE::TextSceneNode* mRankText = nullptr;
    AE::Marker* mNewRankFirst = nullptr;
    AE::Marker* mNewRank = nullptr;
    AE::Marker* mNewRankEffects = nullptr;
    std::array<AE::ISceneNode*, 3> mStars{};
    std::array<AE::Marker*, 3> mStarMarkers{};
    std::unique_ptr<VX::IFunction> mCloseCallback;
    LevelStats mResult;
    std::int32_t mPrevBestPoints = 0;
    VX::WString mPrevBestPlayer;
    bool mBestPlayerShown = false;
    bool mBestResultShown = false;
    bool mClosed = false; // OK ran the close callback since the window was shown
    int mStep = kFinished;
};
