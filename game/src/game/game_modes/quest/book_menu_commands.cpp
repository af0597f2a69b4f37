// The book's selection: the commands of its buttons, and the tabs, level buttons and points that
// show the quest's progress in the selected chapter.
#include "game/game_modes/quest/book_menu.h"

#include "core/raise_error.h"
#include "core/string_utils.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/profiles_system/game_properties.h"
#include "game/states/shadow_effect.h"
#include "game/states/state_host.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kPageSound = "book_next_page_sound";
// Unselected chapter tabs sit this much lower than the selected one.
constexpr float kTabDrop = 35.0f;
constexpr int kStars = 3;

// The pattern must hold exactly one int conversion: "btnLevel%i" with 7 gives "btnLevel7". The
// buffer cuts a longer result to 31 characters, so a long widget name would silently fail to
// match.
std::string numbered(const char* pattern, int index)
{
    char name[32];
    std::snprintf(name, sizeof name, pattern, index);
    return name;
}

void playPageSound()
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(kPageSound);
}

void setVisible(VX::UIWidget* widget, bool visible)
{
    if (widget)
        widget->setVisible(visible);
}

} // namespace

// The range test comes before the array read, so a caller may ask about a level one past the end
// and get false, where getEntry would raise a fatal error.
bool BookMenu::levelEnabled(int chapter, int level) const
{
    if (chapter < 0 || chapter >= kMaxChapters || level < 0 || level >= kMaxLevels)
        return false;
    const QuestLevel* entry = mEntries[std::size_t(chapter)][std::size_t(level)].level;
    return entry && entry->mEnabled;
}

// A tab that is already selected or whose episode is disabled is ignored without a sound or a page
// turn; an index past the book is fatal. A negative number from a script becomes a huge unsigned
// value and fails the same bounds test.
void BookMenu::bookSelectChapter(unsigned int chapter)
{
    // The index comes from a UI script: bounds first, then the episode's flag.
    if (chapter >= unsigned(mChapterCount))
        VX::raiseError("VX", "Bad chapter index specified!", "book_menu", 616);
    const int index = int(chapter);
    const QuestEpisode* episode = mQuestProperties.getEpisodes()[chapter].get();
    if (index == mSelectedChapter || !episode || !episode->mEnabled)
        return;
    playPageSound();
    // Must run before the selection changes: startPageTurn takes mSelectedChapter and
    // mSelectedLevel as the page the turn starts from. It also compares chapter * 100 + level, so
    // going from chapter 1, level 3 to chapter 2, level 0 compares 200 with 103 and turns forward.
    startPageTurn(index, 0);
    mSelectedChapter = index;
    mSelectedLevel = 0;
    mLevelCount = getLevelCount(index);
    // Needs the new mSelectedChapter, since the tab offsets and level buttons are built from it.
    refreshPages();
    markCurrentLevel();
}

void BookMenu::bookSelectLevel(unsigned int level)
{
    // Tested before the bounds, so asking for level 0 in a chapter without levels returns quietly
    // while level 0 is selected.
    if (level == unsigned(mSelectedLevel))
        return;
    if (level >= unsigned(mLevelCount))
        VX::raiseError("VX", "Bad level index specified!", "book_menu", 722);
    playPageSound();
    startPageTurn(mSelectedChapter, int(level));
    mSelectedLevel = int(level);
    // The chapter is unchanged, so moving the marker is enough; tabs, pictures and stars stay
    // valid.
    markCurrentLevel();
}

void BookMenu::bookSelectPreviousLevel()
{
    if (mSelectedLevel != 0) {
        bookSelectLevel(unsigned(mSelectedLevel - 1));
        return;
    }
    if (mSelectedChapter == 0)
        return;
    bookSelectChapter(unsigned(mSelectedChapter - 1));
    if (mLevelCount > 0)
        bookSelectLevel(unsigned(mLevelCount - 1));
}

void BookMenu::bookSelectNextLevel()
{
    // With 5 levels, level 4 is the last and the step goes on to the next chapter. An empty
    // chapter gives -1 here, so it is passed over in the same way.
    if (mSelectedLevel >= mLevelCount - 1) {
        if (mSelectedChapter >= mChapterCount - 1)
            return;
        const int next = mSelectedChapter + 1;
        if (next >= kMaxChapters)
            VX::raiseError("VX", "Bad chapter or level index specified!", "book_menu", 1032);
        if (levelEnabled(next, 0)) {
            bookSelectChapter(unsigned(next));
            bookSelectLevel(0);
        }
        return;
    }
    // A disabled next level stops the step; later levels are not searched for an enabled one.
    if (levelEnabled(mSelectedChapter, mSelectedLevel + 1))
        bookSelectLevel(unsigned(mSelectedLevel + 1));
}

void BookMenu::bookPlaySelectedLevel()
{
    // Once play has been requested, further presses must not reopen the question or restart the
    // shade.
    if (mPlayRequested)
        return;
    mContinueSaved = false;
    if (mOwner.hasSavedProgress(mSelectedChapter, mSelectedLevel)) {
        if (mConfirmWindow)
            mConfirmWindow->show();
        return;
    }
    startPlay();
}

void BookMenu::continueGameBtnPressed()
{
    mContinueSaved = true;
    if (mConfirmWindow)
        mConfirmWindow->hide();
    startPlay();
}

void BookMenu::restartGameBtnPressed()
{
    mContinueSaved = false;
    if (mConfirmWindow)
        mConfirmWindow->hide();
    startPlay();
}

void BookMenu::cancelGameBtnPressed()
{
    if (mConfirmWindow)
        mConfirmWindow->hide();
}

void BookMenu::bookOpenMainMenu()
{
    auto* states = StateHost::getSingletonPtr();
    if (states && !states->isSwitching())
        states->setState("MainMenu");
}

void BookMenu::startPlay()
{
    // Returning before mPlayRequested is set leaves the button usable, so the player can press
    // again when the shade has come to rest.
    if (mShade && mShade->isRunning())
        return;
    if (mShade) {
        mShade->setup(VX::Vector2<float>(610.0f, 349.0f), VX::Vector2<float>(-1.0f, -1.0f), 1.3f, 1.0f);
        mShade->startCovering();
    }
    mPlayRequested = true;
    if (auto* states = StateHost::getSingletonPtr())
        states->stopMainTheme();
}

void BookMenu::refreshPages()
{
    const auto& episodes = mQuestProperties.getEpisodes();
    // Levels are numbered through all scenes of an episode: with scenes of 3 and 4 levels, the
    // second scene's first level is entry 3. The entries borrow raw pointers from the quest
    // properties. They are filled even when the book has no widget, because the selection commands
    // read them.
    for (int c = 0; c < int(episodes.size()); ++c) {
        QuestEpisode* episode = episodes[std::size_t(c)].get();
        int l = 0;
        if (episode)
            for (const auto& scene : episode->mScenes)
                for (const auto& level : scene->mLevels) {
                    BookEntry& entry = getEntry(c, l++);
                    entry.episode = episode;
                    entry.level = level.get();
                }
    }
    mChapterCount = int(episodes.size());
    mLevelCount = getLevelCount(mSelectedChapter);
    if (!mBookWidget)
        return;

    for (int i = 0; i < kMaxChapters; ++i) {
        VX::UIWidget* tab = mBookWidget->findChild(numbered("btnChapter%i", i));
        // Tabs are expected to be numbered without gaps; the first missing one ends the loop.
        if (!tab)
            break;
        tab->setVisible(i < mChapterCount);
        // The count is tested first because i runs to kMaxChapters and may pass the end of
        // episodes.
        const bool enabled = i < mChapterCount && episodes[std::size_t(i)] && episodes[std::size_t(i)]->mEnabled;
        if (enabled && !tab->mEnabled)
            tab->enable();
        else if (!enabled && tab->mEnabled)
            tab->disable();
        tab->mOffset = VX::Vector2<float>(0.0f, i == mSelectedChapter ? 0.0f : kTabDrop);
    }

    for (int b = 0; b < kMaxLevels; ++b)
        refreshLevelButton(b);
}

// Callers must have checked mBookWidget. The button shows the selected chapter's entry, so this
// has to run again after each chapter change.
void BookMenu::refreshLevelButton(int b)
{
    VX::UIWidget* button = mBookWidget->findChild(numbered("btnLevel%i", b));
    if (!button)
        return;
    BookEntry& entry = getEntry(mSelectedChapter, b);
    if (auto* image = dynamic_cast<VX::UISprite*>(button->findChild("s_level11_book_psd"))) {
        // Frees the sprite the widget came with. Ownership is cleared below, so a later refresh
        // swaps pictures without destroying one that belongs to an entry.
        if (image->mSprite && image->mOwnsSprite)
            if (auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr())
                sprites->destroySprite(image->mSprite);
        // The entry keeps its picture; the widget only shows it.
        image->mSprite = entry.levelImage;
        image->mOwnsSprite = false;
    }
    const QuestLevel* level = entry.level;
    if (level && level->mEnabled) {
        if (!button->mEnabled)
            button->enable();
    } else if (button->mEnabled) {
        button->disable();
    }
    // A locked level still shows its button, disabled; slots past the chapter's level count are
    // hidden.
    button->setVisible(level && b < mLevelCount);
    for (int s = 0; s < kStars; ++s)
        setVisible(button->findChild(numbered("star%i", s)),
                   level && level->mCompleted && level->mStats.mBestStarsCount > s);
}

void BookMenu::markCurrentLevel()
{
    if (!mBookWidget)
        return;
    for (int b = 0; b < kMaxLevels; ++b)
        if (VX::UIWidget* button = mBookWidget->findChild(numbered("btnLevel%i", b)))
            setVisible(button->findChild("s_akt_uroven_book_psd"), b == mSelectedLevel);
}

// drawRightPage calls this before each drawing of the right page. During a turn the same widget
// serves two levels, one in the page target and one on screen, so its text must be set again for
// each.
void BookMenu::updatePoints(int chapter, int level)
{
    if (!mRightPage)
        return;
    const QuestLevel* entry = getEntry(chapter, level).level;
    // The player's own best, never the last game's points nor another player's best.
    auto* profiles = GameProperties::getSingletonPtr();
    const VX::WString player = profiles ? profiles->getCurrentProfileName() : VX::WString();
    const bool scored = entry && entry->mStats.mBestPointsCount > 0 && entry->mStats.mBestPlayerName == player;
    VX::UIWidget* points = mRightPage->findChild("Points");
    setVisible(points, scored);
    setVisible(mRightPage->findChild("PointsText"), scored);
    // Digit groups, as the result window showed the same points.
    char digits[16];
    auto* label = dynamic_cast<VX::UILabel*>(points);
    // The label keeps its old text when there is no score or formatting fails; without a score it
    // is hidden, so the old number does not show.
    if (label && scored && VX::formatNumber(digits, entry->mStats.mBestPointsCount) > 0)
        label->setText(std::string(digits));
}
