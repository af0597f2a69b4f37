#pragma once
// The main menu's window of achievements, top tables and statistics: three pages in one window
// ("stat_achiev_rating_wnd_ui", table "StatAchievRatingWindow"), switched by its tab buttons. It
// only reads: the current profile's achievements and totals, the ranks and the top tables.
//
// Every opening starts on the achievements page, refreshed, at the scroll position it had; while
// the window is open the menu's title page takes no input. The window's seven commands
// ("btnClosePressed", "btnAchievPressed", "btnRatingsPressed", "btnStatsPressed",
// "btnAchievLeftPressed", "btnAchievRightPressed", "showTop:<index>") are registered only while
// its description loads.
// Ownership: the UI manager owns the widget (the destructor removes it); the window owns its
// pages. The owner (the main menu, or null) outlives the window. Threads: built by the menu at its
// first opening (main thread), deleted by the menu's unload on the switch job; everything else on
// the main thread.
#include <memory>

namespace VX {
class UIWidget;
}
class AchievementsWnd;
class MainMenu;
class RatingsWnd;
class StatsWnd;

class AchievRatingStatsWnd
{
public:
    explicit AchievRatingStatsWnd(MainMenu* owner);
    ~AchievRatingStatsWnd();
    AchievRatingStatsWnd(const AchievRatingStatsWnd&) = delete;
    AchievRatingStatsWnd& operator=(const AchievRatingStatsWnd&) = delete;

    void show();
    // The commands.
    void btnClosePressed();
    void btnAchievPressed();
    void btnRatingsPressed();
    void btnStatsPressed();
    // The pages' commands, passed on.
    void btnAchievLeftPressed();
    void btnAchievRightPressed();
    void showTop(int index);

    VX::UIWidget* getWidget() const { return mWindow; }
    AchievementsWnd* getAchievementsPage() const { return mAchievements.get(); }
    RatingsWnd* getRatingsPage() const { return mRatings.get(); }
    StatsWnd* getStatsPage() const { return mStats.get(); }

private:
    // The achievements page refreshed, in view at its scroll position.
    void openAchievements();
    VX::UIWidget* titlePage() const;

    MainMenu* mOwner = nullptr;
    VX::UIWidget* mWindow = nullptr;
    std::unique_ptr<AchievementsWnd> mAchievements;
    std::unique_ptr<RatingsWnd> mRatings;
    std::unique_ptr<StatsWnd> mStats;
};
