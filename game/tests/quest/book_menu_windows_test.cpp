// The quest book on the shipped content with a quest of the test's own: what its windows show of
// the quest's progress (tabs, level buttons with their pictures, marks and stars, the points), the
// play button's sparkles under the cursor, the saved-game question and the blur behind it, and a
// second load after an unload; then the book drawn off screen with a page mid-turn (compared with
// a reference image).
#include "game/game_modes/quest/book_menu.h"

#include "book_owner.h"

#include "animationeditor/scene_node.h"
#include "core/file_system.h"
#include "core/local_file.h"
#include "core/log_system.h"
#include "core_capture.h"
#include "../../../engine/tests/render/reference_image.h"
#include "application/post_processing/widget_blur_post_process_renderer.h"
#include "game/game_modes/quest/animated_page_mesh.h"
#include "game/game_modes/quest/quest_properties.h"
#include "particles/particle_fx.h"
#include "render/fast_sprite.h"
#include "render/texture.h"
#include "scene_pixels.h"
#include "support/shipped_game.h"
#include "support/ui_clicks.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Seconds per simulated frame. The loops below count in it, so changing it changes how much time
// each of them covers.
constexpr float kFrame = 0.05f;

// Serves the test's quest documents, written to a folder of its own, under "/book_fixture/".
class FixtureReader : public VX::FileReader
{
public:
    explicit FixtureReader(std::string folder) : mFolder(std::move(folder)) {}
    // Returns null for a path outside the prefix and for a file that does not open. Otherwise the
    // new file is handed to the caller, as the reader keeps no pointer to it.
    VX::File* open(const std::string& path) override
    {
        static const std::string prefix = "/book_fixture/";
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the path begins with the prefix.
        if (path.rfind(prefix, 0) != 0)
            return nullptr;
        auto* file = new VX::LocalFile;
        // The rest of the path is the file's name in the folder:
        // "/book_fixture/book_episode_a_xml" opens "book_episode_a_xml" there.
        if (file->open(mFolder + "/" + path.substr(prefix.size())))
            return file;
        delete file;
        return nullptr;
    }

private:
    std::string mFolder;
};

// Fixture that puts the test's three-chapter quest under the shipped windows, scenes and sprites.
// SetUp prepares only the quest; a test calls load() when it wants the book, which lets it start a
// log capture or add a listener first. level() and levelButton() go through the book, so they need
// load() before them.
class BookWindows : public game_test::ShippedGameTest, protected game_test::UiClicks
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        // A skip in the base class returns only from the base's own SetUp, so it has to be asked
        // about here before going on.
        if (IsSkipped())
            return;
        // The process id keeps test processes that run side by side out of each other's folders.
        mFolder = std::filesystem::temp_directory_path() / ("tarnhex_book_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        VX::FileSystem* files = VX::FileSystem::getSingleton();
        files->addReader(new FixtureReader(mFolder.string()));
        for (const auto& [name, text] : {std::pair{"book_episode_a_xml", book_test::kEpisodeA},
                                         std::pair{"book_episode_b_xml", book_test::kEpisodeB},
                                         std::pair{"book_episode_c_xml", book_test::kEpisodeC}}) {
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before the name is mapped and read.
            std::ofstream(mFolder / name) << text;
            files->mapFile("default", name, std::string("/book_fixture/") + name);
        }
        mQuest = std::make_unique<QuestProperties>();
        // The config comes as text but names its episodes as documents, so the reader and the
        // mappings above must already be in place.
        mQuest->loadConfigText(book_test::kConfig, "book test quest");
        ASSERT_EQ(mQuest->getEpisodes().size(), 3u);
    }
    void TearDown() override
    {
        // The book is built on the quest and so goes before it, and both go before the game they
        // were loaded in is taken down.
        mBook.reset();
        mQuest.reset();
        ShippedGameTest::TearDown();
        // The folder's name is still empty when SetUp was skipped, and then there is nothing to
        // remove.
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder);
    }

    void load()
    {
        mBook = std::make_unique<BookMenu>(*mQuest, mOwner);
        mBook->loadConfig("book_menu_config_xml");
        mBook->loadResources();
    }
    QuestLevel& level(int chapter, int index) { return *mBook->getEntry(chapter, index).level; }
    // A null root gives null, so a missing parent ends in a failed check on the result and not in
    // a crash.
    VX::UIWidget* find(VX::UIWidget* root, const std::string& name) { return root ? root->findChild(name) : nullptr; }
    VX::UIWidget* levelButton(int b) { return find(mBook->mBookWidget, "btnLevel" + std::to_string(b)); }
    bool shows(VX::UIWidget* widget) { return widget && widget->mVisible; }

    std::filesystem::path mFolder;
    book_test::Owner mOwner;
    std::unique_ptr<QuestProperties> mQuest;
    std::unique_ptr<BookMenu> mBook;
};

TEST_F(BookWindows, TheBookLoadsItsWindowsScenesAndSpritesWithoutAComplaint)
{
    // The capture starts before load() so that the lines checked at the end include everything the
    // load writes.
    VX::test::ScopedLogCapture log;
    load();
    ASSERT_TRUE(mBook->isLoaded());
    EXPECT_NE(mBook->mBookWidget, nullptr);
    EXPECT_NE(mBook->mLeftPage, nullptr);
    EXPECT_NE(mBook->mRightPage, nullptr);
    EXPECT_NE(mBook->mConfirmWindow, nullptr);
    EXPECT_NE(mBook->mBookSceneNode, nullptr);
    EXPECT_NE(mBook->mStatsScene, nullptr);
    EXPECT_NE(mBook->mPlayButtonScene, nullptr);
    EXPECT_NE(mBook->mPlayButtonEffect, nullptr);
    for (VX::Sprite* page : {mBook->mPageSprite0, mBook->mPageSprite1, mBook->mPageShadowSprite0, mBook->mPageShadowSprite1})
        EXPECT_NE(page, nullptr);
    // Every level of the quest has its picture.
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < mBook->getLevelCount(c); ++l)
            EXPECT_NE(mBook->getEntry(c, l).levelImage, nullptr) << c << "." << l;
    // The notes go where the pages keep a place for them.
    EXPECT_EQ(mBook->mLeftNoteAnchor, mBook->mLeftPage->findChild("noteDummy")->getAbsolutePosition());
    EXPECT_GT(mBook->mRightNoteAnchor.x, 865.5f) << "on the right page";
    // The config lists three note scenes for the first chapter, so levels 3 and 4 have none and
    // their pointer stays null.
    for (int l = 0; l < 5; ++l)
        EXPECT_EQ(mBook->getEntry(0, l).notesScene != nullptr, l < 3) << "notes of level " << l;
    for (const std::string& line : log.lines())
        EXPECT_TRUE(line.rfind("ERROR", 0) != 0 && line.rfind("WARNING", 0) != 0) << line;
}

TEST_F(BookWindows, TabsAndLevelButtonsShowTheProgressOfTheSelectedChapter)
{
    load();
    // Progress is set between load() and show(), because showing the book is what brings it to the
    // tabs and buttons.
    mQuest->getEpisodes()[1]->mEnabled = true;
    level(0, 1).mEnabled = true;
    level(0, 1).mCompleted = true;
    level(0, 1).mStats.mBestStarsCount = 2;
    level(0, 2).mEnabled = true;
    level(0, 2).mStats.mBestStarsCount = 3 /* not completed: no stars */;
    mQuest->mCurrentLevel = 1;
    mBook->show();

    VX::UIWidget* root = mBook->mBookWidget;
    // The window has four tabs for three chapters, so the last is hidden. Tab 2 is visible but
    // disabled, as only chapters 0 and 1 are open. The selected tab sits at offset 0 and the
    // others 35 lower.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("tab " + std::to_string(i));
        VX::UIWidget* tab = find(root, "btnChapter" + std::to_string(i));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->mVisible, i < 3);
        if (i < 3) {
            EXPECT_EQ(tab->mEnabled, i < 2);
            EXPECT_EQ(tab->getChildren().front()->getStateName(), "onIdle") << "a closed tab's face is seen too";
        }
        EXPECT_EQ(tab->mOffset.y, i == 0 ? 0.0f : 35.0f);
    }
    for (int b = 0; b < 6; ++b) {
        SCOPED_TRACE("level button " + std::to_string(b));
        VX::UIWidget* button = levelButton(b);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->mVisible, b < 5);
        if (b >= 5)
            continue;
        // Level 0 is open from the start, and 1 and 2 were opened above; 3 and 4 are visible but
        // cannot be pressed.
        EXPECT_EQ(button->mEnabled, b <= 2);
        // A closed level's button is seen greyed, its parts not left hidden.
        EXPECT_NE(button->findChild("s_level11_book_psd")->getStateName(), "onHide");
        // Every button names its picture part the same way, whatever level it stands for, so the
        // sprite has to be compared and not the name.
        auto* picture = dynamic_cast<VX::UISprite*>(button->findChild("s_level11_book_psd"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->mSprite, mBook->getEntry(0, b).levelImage) << "the level's own picture";
        EXPECT_EQ(shows(button->findChild("s_akt_uroven_book_psd")), b == 1);
        // Stars need a completed level: level 1 has a best of 2 and shows star0 and star1, while
        // level 2 has a best of 3 but is not completed and shows none.
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(shows(button->findChild("star" + std::to_string(s))), b == 1 && s < 2) << "star " << s;
    }

    // Another chapter: its own levels and pictures, its tab raised.
    mBook->bookSelectChapter(1);
    EXPECT_EQ(find(root, "btnChapter1")->mOffset.y, 0.0f);
    EXPECT_EQ(find(root, "btnChapter0")->mOffset.y, 35.0f);
    // Chapter 1 has three levels, so buttons 3 and 4, which chapter 0 used, must now be hidden.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(levelButton(b)->mVisible, b < 3) << b;
    EXPECT_EQ(dynamic_cast<VX::UISprite*>(levelButton(0)->findChild("s_level11_book_psd"))->mSprite,
              mBook->getEntry(1, 0).levelImage);
    // A newly chosen chapter starts at its level 0, so the mark moves from button 1 to button 0.
    EXPECT_TRUE(shows(levelButton(0)->findChild("s_akt_uroven_book_psd")));
    EXPECT_FALSE(shows(levelButton(1)->findChild("s_akt_uroven_book_psd")));
}

// The book hides while a level plays and shows again after it: a closed chapter's tab and a closed
// level's button come back dimmed with their parts, as the first time, not left faded out.
TEST_F(BookWindows, ClosedTabsAndLevelsAreSeenAgainWhenTheBookComesBackFromALevel)
{
    load();
    mQuest->getEpisodes()[1]->mEnabled = true;
    level(0, 1).mEnabled = true;
    mBook->show();
    // No update runs between hiding and showing, so the second show() meets widgets that have only
    // just been told to hide.
    mBook->hide();
    mBook->show();
    // 20 frames make one second, which gives the fades time to end before the values are read.
    for (int i = 0; i < 20; ++i)
        mBook->mBookWidget->update(kFrame);
    VX::UIWidget* root = mBook->mBookWidget;
    struct Case
    {
        VX::UIWidget* widget;
        std::vector<std::string> parts;
        bool open;
    };
    for (const Case& c : {Case{find(root, "btnChapter1"), {"btnChapter1_face"}, true},
                          Case{find(root, "btnChapter2"), {"btnChapter2_face"}, false},
                          Case{levelButton(1), {"btnLevel1_face", "s_level11_book_psd"}, true},
                          Case{levelButton(3), {"btnLevel3_face", "s_level11_book_psd"}, false}}) {
        ASSERT_NE(c.widget, nullptr);
        SCOPED_TRACE(c.widget->getName());
        EXPECT_EQ(c.widget->mEnabled, c.open);
        // A value near 1 means fully seen here, whatever the field's name suggests. The parts are
        // checked on their own because a part can be left faded out under a widget that is seen.
        EXPECT_GT(c.widget->mTransparency, 0.99f);
        for (const std::string& part : c.parts)
            EXPECT_GT(c.widget->findChild(part)->mTransparency, 0.99f) << part;
    }
}

TEST_F(BookWindows, TheSelectedLevelsNotesLieOnThePages)
{
    load();
    // Level 2 is one of the three levels with note scenes, and it is not the first, so the check
    // further down can use level 0 as the one not chosen.
    mQuest->mCurrentLevel = 2;
    mBook->show();
    AE::ISceneNode* notes = mBook->getEntry(0, 2).notesScene;
    ASSERT_NE(notes, nullptr);
    mBook->update(kFrame);
    EXPECT_EQ(AE::findNode(notes, "left")->getPosition(), mBook->mLeftNoteAnchor);
    EXPECT_EQ(AE::findNode(notes, "right")->getPosition(), mBook->mRightNoteAnchor);
    // Another level's notes stay where they are until it is chosen.
    EXPECT_NE(AE::findNode(mBook->getEntry(0, 0).notesScene, "left")->getPosition(), mBook->mLeftNoteAnchor);
}

TEST_F(BookWindows, ThePlayersClicksChooseLevelsAndChaptersAndStartTheLevel)
{
    load();
    level(0, 2).mEnabled = true;
    mQuest->getEpisodes()[1]->mEnabled = true;
    level(1, 0).mEnabled = true;
    mBook->show();
    mOwner.shade.update(1.0f);
    // The left button pressed and let go near the widget's corner, as the input controller delivers it.
    const auto clickOn = [&](const std::string& name) {
        VX::UIWidget* widget = find(mBook->mBookWidget, name);
        // A failed assertion here leaves only the lambda. The test goes on, and the check after
        // the click then reports the selection that did not change.
        ASSERT_NE(widget, nullptr) << name;
        pointerClick(widget->getAbsolutePosition() + VX::Vector2<float>(10.0f, 10.0f));
    };
    const auto selection = [&] { return std::to_string(mBook->mSelectedChapter) + "." + std::to_string(mBook->mSelectedLevel); };

    clickOn("btnLevel2");
    EXPECT_EQ(selection(), "0.2");
    clickOn("btnLevel3") /* closed */;
    EXPECT_EQ(selection(), "0.2");
    clickOn("btnChapter1");
    EXPECT_EQ(selection(), "1.0");
    clickOn("btnPrevious");
    EXPECT_EQ(selection(), "0.4") << "the previous chapter's last level";
    clickOn("btnNext");
    EXPECT_EQ(selection(), "1.0");
    clickOn("btnPlay");
    // Stops as soon as a level has started and gives up after 30 frames, 1.5 s. The shade is
    // updated before the book so that the book sees it as it is in this frame.
    for (int i = 0; i < 30 && mOwner.started.empty(); ++i) {
        mOwner.shade.update(kFrame);
        mBook->update(kFrame);
    }
    EXPECT_EQ(mOwner.started, std::vector<std::string>({"1.0 anew"}));
}

TEST_F(BookWindows, TheRightPageShowsTheLevelsPointsOnceItHasAny)
{
    load();
    mBook->show();
    VX::UIWidget* points = mBook->mRightPage->findChild("Points");
    VX::UIWidget* caption = mBook->mRightPage->findChild("PointsText");
    ASSERT_NE(dynamic_cast<VX::UILabel*>(points), nullptr);
    // The chapter and level are passed in, so the points of a level can be checked without
    // selecting it.
    mBook->updatePoints(0, 0);
    EXPECT_FALSE(shows(points));
    EXPECT_FALSE(shows(caption));

    // The player's best, whatever the last game made.
    level(0, 3).mStats.mBestPointsCount = 12345;
    // The two counts differ so that the text shows which one was used: 12345 is expected, not 999.
    level(0, 3).mStats.mPointsCount = 999;
    mBook->updatePoints(0, 3);
    EXPECT_TRUE(shows(points));
    EXPECT_TRUE(shows(caption));
    EXPECT_EQ(static_cast<VX::UILabel*>(points)->getText(), VX::toWide("12,345")) << "the one number format";

    // Another player's best is not this player's points.
    level(0, 3).mStats.mBestPlayerName = u"Ann";
    mBook->updatePoints(0, 3);
    EXPECT_FALSE(shows(points));
    EXPECT_FALSE(shows(caption));
}

TEST_F(BookWindows, ThePlayButtonSparklesWhileTheCursorIsOverItAndTheShadeIsIdle)
{
    load();
    mBook->show();
    // One second brings the shade to rest; until then the sparkles would not wake.
    mOwner.shade.update(1.0f);
    VX::ParticleFX* sparkles = mBook->mPlayButtonEffect;
    ASSERT_NE(sparkles, nullptr);
    struct Case
    {
        const char* what;
        VX::Vector2<float> cursor;
        bool active;
    };
    // The edges belong to the button: x = 1031 is outside and 1032 inside, y = 657 inside and 658
    // outside. The order matters, as the cursor enters once, stays for three cases and leaves in
    // the last.
    const Case cases[] = {
        {"left of the button", {1031.0f, 600.0f}, false},
        {"its upper left corner", {1032.0f, 578.0f}, true},
        {"inside", {1100.0f, 620.0f}, true},
        {"its lower right corner", {1222.0f, 657.0f}, true},
        {"below it", {1222.0f, 658.0f}, false},
    };
    for (const Case& c : cases) {
        mBook->updatePlayButton(c.cursor, kFrame);
        EXPECT_EQ(sparkles->mActive, c.active) << c.what;
    }
    // Entering while the shade runs does not wake them, nor does staying afterwards.
    mOwner.shade.startCovering();
    // The last case left the cursor below the button, so this update is an entry, made while the
    // shade runs.
    mBook->updatePlayButton({1100.0f, 620.0f}, kFrame);
    EXPECT_FALSE(sparkles->mActive);
}

TEST_F(BookWindows, ThePlayButtonRestsWhileAPageTurnsOrTheShadeRuns)
{
    load();
    mQuest->getEpisodes()[0]->mScenes[0]->mLevels[1]->mEnabled = true;
    mBook->show();
    AE::ISceneNode* button = mBook->mPlayButtonScene.get();
    ASSERT_NE(button, nullptr);
    mBook->update(kFrame);
    EXPECT_FALSE(button->isPlaying()) << "the book is still coming out of the shade";
    mOwner.shade.update(1.0f);
    mBook->update(kFrame);
    EXPECT_TRUE(button->isPlaying());
    // Set by hand so that the turn is the only thing that differs from the update before, in which
    // the button was playing.
    mBook->mTurnState = 1;
    mBook->update(kFrame);
    EXPECT_FALSE(button->isPlaying());
}

TEST_F(BookWindows, ASavedGameAsksFirstAndCancelLeavesTheBookOpen)
{
    load();
    // The saved game is at 0.0, the level the book selects when it first shows, so pressing play
    // raises the question.
    mOwner.savedEpisode = 0;
    mOwner.savedLevel = 0;
    mBook->show();
    mOwner.shade.update(1.0f);
    VX::UIWidget* question = mBook->mConfirmWindow;
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getStateName(), "onHide");
    mBook->bookPlaySelectedLevel();
    EXPECT_EQ(question->getStateName(), "onIdle");
    mBook->cancelGameBtnPressed();
    EXPECT_EQ(question->getStateName(), "onHide");
    // Cancel closes the question alone: the book stays up and no start is left waiting.
    EXPECT_TRUE(mBook->isShown());
    EXPECT_FALSE(mBook->mPlayRequested);
}

TEST_F(BookWindows, TheSavedGameQuestionIsWatchedByTheBlurOnceTheBookShowsNotWhileItLoads)
{
    struct Listening
    {
        // The listener is taken off in the destructor, before the renderer it points to is
        // destroyed, so the UI manager is not left with a dangling pointer when an assertion ends
        // the test early.
        Listening() { VX::UIManager::getSingleton()->addEventListener(&blur); }
        ~Listening() { VX::UIManager::getSingleton()->removeEventListener(&blur); }
        WidgetBlurPostProcessRenderer blur;
    } listening;
    // A reference to the renderer's live list, so each check below sees it as it is at that
    // moment.
    const auto& blurred = listening.blur.getShownStack();

    // Loading runs on the owner's job: it must leave the renderer, the main thread's, alone.
    load();
    VX::UIWidget* question = mBook->mConfirmWindow;
    ASSERT_NE(question, nullptr);
    // Shown directly, before the book itself has been shown, so the renderer must not have been
    // told of this window yet. It is then hidden at once so that the real question starts from the
    // hidden state.
    question->show();
    EXPECT_TRUE(blurred.empty());
    question->hideForcibly();

    mOwner.savedEpisode = 0;
    mOwner.savedLevel = 0;
    mBook->show();
    mOwner.shade.update(1.0f);
    mBook->bookPlaySelectedLevel();
    ASSERT_EQ(question->getStateName(), "onIdle");
    ASSERT_EQ(blurred.size(), 1u) << "the question blurs the book behind it";
    EXPECT_EQ(blurred[0]->widget, question);
}

TEST_F(BookWindows, AnUnloadedBookLoadsAgainWithItsCommands)
{
    load();
    mBook->show();
    mBook->hide();
    mBook->unloadResources();
    EXPECT_FALSE(mBook->isLoaded());
    // Unloading must clear the pointers to what it released. The entries themselves stay, so
    // getEntry() still works and only the picture in it is null.
    EXPECT_EQ(mBook->mBookWidget, nullptr);
    EXPECT_EQ(mBook->getEntry(0, 0).levelImage, nullptr);

    // Started after the first load, so the lines are the second load's own, such as a complaint
    // about something the first one left behind.
    VX::test::ScopedLogCapture log;
    mBook->loadResources();
    ASSERT_TRUE(mBook->isLoaded());
    for (const std::string& line : log.lines())
        EXPECT_TRUE(line.rfind("ERROR", 0) != 0 && line.rfind("WARNING", 0) != 0) << line;
    mBook->show();
    EXPECT_NE(levelButton(0), nullptr);
}

class BookPixels : public BookWindows
{
protected:
    static constexpr int kWidth = 640, kHeight = 480;
    void SetUp() override
    {
        BookWindows::SetUp();
        if (IsSkipped())
            return;
        // A fatal failure inside openOffscreen() returns only from that function; the wrapper
        // makes it end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
    }
    std::vector<std::uint32_t> draw()
    {
        return VX::test::drawFrame(*mRender, [&] { mBook->render(); });
    }
    // How many pixels between `fromX` and `toX` (virtual units) over the pages' height look like `like`.
    static int count(const std::vector<std::uint32_t>& px, int fromX, int toX, const std::function<bool(VX::Color)>& like)
    {
        // Two virtual units make one pixel. Rows run from 113 / 2 = 56 to 405, which is 350 rows;
        // from 500 to 850 there are 175 columns, so 61,250 pixels are looked at.
        int n = 0;
        for (int y = 113 / 2; y < 813 / 2; ++y)
            for (int x = fromX / 2; x < toX / 2; ++x)
                n += like(VX::Color(VX::test::colourAt(px, kWidth, x, y)));
        return n;
    }
};

TEST_F(BookPixels, APageMidTurnCarriesTheOldRightPageOverTheNewOne)
{
    load();
    level(0, 1).mEnabled = true;
    // Level 0 has no points and level 1 has some, so the old right page and the new one differ.
    level(0, 1).mStats.mBestPointsCount = 4321;
    mBook->show();
    mOwner.shade.update(1.0f);
    // The UI manager brings the windows' widgets to their states over their first frames.
    for (int i = 0; i < 10; ++i)
        for (VX::UIWidget* window : {mBook->mBookWidget, mBook->mLeftPage, mBook->mRightPage})
            window->update(kFrame);
    mBook->update(kFrame);
    // This draw must come before the selection, because it makes the page mesh that is to turn.
    draw();
    ASSERT_TRUE(mBook->mPageMesh && mBook->mPageMesh->ready) << "the first draw makes the page";

    mBook->bookSelectLevel(1);
    ASSERT_EQ(mBook->mTurnState, 1);
    // 12 frames are 0.6 s, which leaves the page partway through its turn.
    for (int i = 0; i < 12; ++i)
        mBook->update(kFrame);
    std::vector<std::uint32_t> px;
    // Two draws with no update between them show the same moment, and the second is the one kept.
    for (int i = 0; i < 2; ++i)
        px = draw();
    EXPECT_FALSE(mBook->mRenderPagesPending) << "the turning page's pictures are drawn once";
    std::uint32_t w = 0, h = 0;
    // Called for the width and height, which the comparison with the reference needs.
    VX::test::readScene(*mRender, &w, &h);
    EXPECT_TRUE(VX::test::matchesReference("book_page_mid_turn", px, w, h, 4));

    // Paper on both halves: the pages and the turning page carry their pictures, not the targets' clear colour.
    const auto paper = [](VX::Color c) { return c.r() > 150 && c.g() > 130 && c.b() > 100 && c.r() > c.b(); };
    // The left page must be paper on about a third of its 61,250 pixels. The right half has a
    // lower bound, 5,000 of 63,000.
    EXPECT_GT(count(px, 500, 850, paper), 20000);
    EXPECT_GT(count(px, 880, 1240, paper), 5000);
}

} // namespace
