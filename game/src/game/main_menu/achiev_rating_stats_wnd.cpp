/*
 * Builds one window with three pages and switches between them through the visibility of the page
 * widgets. The buttons call it by command name; a handler hides the pages being left and takes
 * fresh data from the current profile for the achievements or the statistics. show and
 * btnClosePressed work as a pair on the menu's title page: the first disables it, the second
 * enables it again.
 */
#include "game/main_menu/achiev_rating_stats_wnd.h"

#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "game/main_menu/achievements_wnd.h"
#include "game/main_menu/main_menu.h"
#include "game/states/window_blur.h"
#include "game/windows/named_commands.h"
#include "game/main_menu/ratings_wnd.h"
#include "game/main_menu/stats_wnd.h"
#include "game/profiles_system/game_properties.h"
#include "ui/ui_manager.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr NamedCommand<AchievRatingStatsWnd> kWindowCommands[] = {
    {"btnClosePressed", &AchievRatingStatsWnd::btnClosePressed},
    {"btnAchievPressed", &AchievRatingStatsWnd::btnAchievPressed},
    {"btnRatingsPressed", &AchievRatingStatsWnd::btnRatingsPressed},
    {"btnStatsPressed", &AchievRatingStatsWnd::btnStatsPressed},
    {"btnAchievLeftPressed", &AchievRatingStatsWnd::btnAchievLeftPressed},
    {"btnAchievRightPressed", &AchievRatingStatsWnd::btnAchievRightPressed},
};
constexpr const char* kShowTop = "showTop";

// The profile the window shows; a blank one when there is no game data (never the case in play).
ProfileStats::Data& profileData()
{
    // Static, so the reference handed out stays valid after the call when there are no game
    // properties.
    static ProfileStats::Data blank;
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? properties->getStats().mData : blank;
}

void setVisible(VX::UIWidget* page, bool visible)
{
    if (page)
        page->setVisible(visible);
}

} // namespace

AchievRatingStatsWnd::AchievRatingStatsWnd(MainMenu* owner) : mOwner(owner)
{
    // The pages are built on the loaded widgets, so their commands reach them through the window.
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    // Bound before loadUI and unbound straight after it, so the names resolve while the
    // description loads and do not linger afterwards.
    addCommands<AchievRatingStatsWnd>(this, kWindowCommands);
    commands->addBinder(kShowTop, new VX::LexBinder1<int, AchievRatingStatsWnd>(this, &AchievRatingStatsWnd::showTop));
    mWindow = VX::UIManager::getSingleton()->loadUI("stat_achiev_rating_wnd_ui", "StatAchievRatingWindow", nullptr, "default");
    removeCommands<AchievRatingStatsWnd>(this, kWindowCommands);
    commands->removeBinder(kShowTop, this);

    mWindow->mModal = false;
    // Only the slots and their titles are built here; pictures, descriptions and borders arrive
    // with the refresh in openAchievements.
    mAchievements = std::make_unique<AchievementsWnd>(mWindow->findChild("AchievementsWnd"), profileData().mAchievements);
    mRatings = std::make_unique<RatingsWnd>(mWindow->findChild("RatingsWnd"));
    mStats = std::make_unique<StatsWnd>(mWindow->findChild("StatsWnd"));

    if (auto* blur = WindowBlur::getSingletonPtr())
        blur->pushWidget(mWindow);
    mWindow->hideForcibly();
}

AchievRatingStatsWnd::~AchievRatingStatsWnd()
{
    // The pages first: the achievements page hands its scroll area's mask back.
    mAchievements.reset();
    mRatings.reset();
    mStats.reset();
    // The widget goes last, since ~AchievementsWnd still reaches into the scroll area of its tree.
    if (auto* ui = VX::UIManager::getSingletonPtr())
        ui->removeWidget(mWindow);
}

VX::UIWidget* AchievRatingStatsWnd::titlePage() const
{
    return mOwner ? mOwner->getMainMenuWidget() : nullptr;
}

void AchievRatingStatsWnd::openAchievements()
{
    // Refreshed at each opening, so levels gained since the last one show their new picture, text
    // and border.
    mAchievements->refresh(profileData().mAchievements);
    setVisible(mAchievements->getWidget(), true);
    // A negative current item is raised to 0 first: cast to unsigned, -1 would become 4294967295.
    if (VX::UIScrollArea* area = mAchievements->getScrollArea())
        area->scrollToItem(std::uint32_t(std::max(area->getCurrentItem(), 0)));
}

void AchievRatingStatsWnd::show()
{
    mWindow->show();
    setVisible(mStats->getWidget(), false);
    setVisible(mRatings->getWidget(), false);
    openAchievements();
    // Disabled only when enabled, so a repeated show does not disable the title twice. Without an
    // owner there is no title page to touch.
    if (VX::UIWidget* title = titlePage(); title && title->mEnabled)
        title->disable();
}

void AchievRatingStatsWnd::btnClosePressed()
{
    mWindow->hide();
    setVisible(mAchievements->getWidget(), false);
    setVisible(mRatings->getWidget(), false);
    setVisible(mStats->getWidget(), false);
    if (VX::UIWidget* title = titlePage(); title && !title->mEnabled)
        title->enable();
}

void AchievRatingStatsWnd::btnAchievPressed()
{
    openAchievements();
    setVisible(mRatings->getWidget(), false);
    setVisible(mStats->getWidget(), false);
}

void AchievRatingStatsWnd::btnRatingsPressed()
{
    setVisible(mAchievements->getWidget(), false);
    setVisible(mRatings->getWidget(), true);
    // Each visit to the ratings starts on table 0; the showTop command changes the table from
    // there.
    mRatings->showTop(0);
    setVisible(mStats->getWidget(), false);
}

void AchievRatingStatsWnd::btnStatsPressed()
{
    setVisible(mAchievements->getWidget(), false);
    setVisible(mRatings->getWidget(), false);
    mStats->fill(profileData().mTotalStats);
}

void AchievRatingStatsWnd::btnAchievLeftPressed()
{
    mAchievements->btnAchievLeftPressed();
}

void AchievRatingStatsWnd::btnAchievRightPressed()
{
    mAchievements->btnAchievRightPressed();
}

void AchievRatingStatsWnd::showTop(int index)
{
    mRatings->showTop(index);
}
