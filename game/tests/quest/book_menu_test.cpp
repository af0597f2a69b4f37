// The quest book's selection without its windows: which way each change of selection turns the
// page and what the turn carries, the previous and next buttons across chapters, the indices that
// reach the commands from UI scripts, and play, once, through the confirmation of a saved game.
#include "game/game_modes/quest/book_menu.h"

#include "book_owner.h"

#include "../../../engine/tests/support/fatal_reports.h"
#include "../support/mesh_stage.h"
#include "core/lex_binder.h"
#include "game/game_modes/quest/animated_page_mesh.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/states/shadow_effect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using book_test::kConfig;
using book_test::kEpisodeA;
using book_test::kEpisodeB;
using book_test::kEpisodeC;
using book_test::Owner;

// Fixture that runs the book without its loading step: SetUp makes the page mesh by hand and fills
// in the fields that choosing a level needs. Tests place the book with openAt(), choose something
// and read the outcome back through selection() and turn(). Time passes only through frame(), so
// nothing moves between two calls unless a test says so.
class BookSelection : public test::MeshStage
{
protected:
    void SetUp() override
    {
        startHeadless();
        installScripts({{"quest_config_xml", kConfig},
                        {"book_episode_a_xml", kEpisodeA},
                        {"book_episode_b_xml", kEpisodeB},
                        {"book_episode_c_xml", kEpisodeC}});
        mQuest.loadConfig("quest_config_xml");
        ASSERT_EQ(mQuest.getEpisodes().size(), 3u);
        // The quest must be loaded by now: the constructor raises a fatal error on a quest without
        // episodes.
        mBook = std::make_unique<BookMenu>(mQuest, mOwner);
        // A page of the book's size, as its first draw makes it.
        mBook->createPageMesh();
        mBook->mPageMesh->pageSize = VX::Vector2<float>(380.0f, 700.0f);
        mBook->mPageMesh->create();
        // The windows, scenes and sprites are not needed to choose levels; the shade is.
        mBook->mLoaded = true;
        mBook->mShade = mOwner.getBookShade();
    }
    void TearDown() override
    {
        // The book goes first, while the stage its page mesh was made on is still up.
        mBook.reset();
        MeshStage::TearDown();
    }

    void openAll()
    {
        for (const auto& episode : mQuest.getEpisodes()) {
            episode->mEnabled = true;
            for (const auto& scene : episode->mScenes)
                for (const auto& level : scene->mLevels)
                    level->mEnabled = true;
        }
    }
    // Places the book through the quest's current chapter and level, which show() takes as the
    // selection. The wait after it ends a turn left over from an earlier case, and the one-second
    // frame brings the shade to rest, so a case starts from a still book.
    void openAt(int chapter, int level)
    {
        mQuest.mCurrentEpisode = chapter;
        mQuest.mCurrentLevel = level;
        mBook->show();
        finishTurn();
        frame(1.0f);
    }
    void finishTurn()
    {
        // The cap of 100 frames, about 5 s, keeps a page that never stops turning from hanging the
        // test.
        for (int i = 0; i < 100 && mBook->mPageMesh->turning; ++i)
            frame(0.05f);
    }
    // A frame of the quest mode: its shade, then the book.
    void frame(float dt)
    {
        // The shade moves first so that the book's update sees its state for this same frame.
        mOwner.shade.update(dt);
        mBook->update(dt);
    }
    std::string selection() const
    {
        return std::to_string(mBook->mSelectedChapter) + "." + std::to_string(mBook->mSelectedLevel);
    }
    std::string turn() const
    {
        return std::to_string(mBook->mTurnFromChapter) + "." + std::to_string(mBook->mTurnFromLevel) + " -> " +
               std::to_string(mBook->mTurnToChapter) + "." + std::to_string(mBook->mTurnToLevel) +
               (mBook->mTurnBackward ? " backward" : " forward");
    }

    QuestProperties mQuest;
    Owner mOwner;
    std::unique_ptr<BookMenu> mBook;
};

TEST_F(BookSelection, EachChangeOfSelectionTurnsThePageTowardsTheTarget)
{
    openAll();
    struct Case
    {
        const char* what;
        int chapter, level;
        std::function<void(BookMenu&)> choose;
        const char* turn;
    };
    // The chapter decides the direction before the level does: 0.4 to 2.0 is forward although the
    // level number falls from 4 to 0. Choosing a chapter lands on its level 0.
    const std::vector<Case> cases = {
        {"level 1 to 3", 0, 1, [](BookMenu& b) { b.bookSelectLevel(3); }, "0.1 -> 0.3 forward"},
        {"level 3 to 1", 0, 3, [](BookMenu& b) { b.bookSelectLevel(1); }, "0.3 -> 0.1 backward"},
        {"chapter 1 to 0", 1, 2, [](BookMenu& b) { b.bookSelectChapter(0); }, "1.2 -> 0.0 backward"},
        {"chapter 0 to 2", 0, 4, [](BookMenu& b) { b.bookSelectChapter(2); }, "0.4 -> 2.0 forward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openAt(c.chapter, c.level);
        c.choose(*mBook);
        EXPECT_EQ(turn(), c.turn);
        EXPECT_EQ(mBook->mTurnState, 1);
        EXPECT_TRUE(mBook->mPageMesh->turning);
        EXPECT_EQ(mBook->mPageMesh->backward, mBook->mTurnBackward == 1);
        EXPECT_TRUE(mBook->mRenderPagesPending) << "the turning page's pictures are drawn at the next render";
        // The turn ends when the page has turned, not when it has faded.
        for (int i = 0; i < 28; ++i)
            frame(0.05f);
        // 28 frames of 0.05 s are 1.4 s, and the turn is still on; six more make 1.7 s, by when it
        // must be over. A turn length outside that window needs new frame counts here.
        EXPECT_EQ(mBook->mTurnState, 1);
        for (int i = 0; i < 6; ++i)
            frame(0.05f);
        EXPECT_EQ(mBook->mTurnState, 0);
    }
}

TEST_F(BookSelection, ChoosingWhatIsShownOrClosedTurnsNothing)
{
    // Without openAll() the quest is as its config leaves it, with chapter 1 and level 0.1 closed.
    openAt(0, 0);
    mBook->bookSelectLevel(0);
    mBook->bookSelectChapter(0);
    mBook->bookSelectChapter(1) /* not open yet */;
    mBook->bookSelectNextLevel() /* level 1 not open yet */;
    mBook->bookSelectPreviousLevel() /* nothing before the first level */;
    // No frame runs between the five calls, so a turn begun by one of them would still be on here.
    EXPECT_EQ(selection(), "0.0");
    EXPECT_EQ(mBook->mTurnState, 0);
    EXPECT_FALSE(mBook->mPageMesh->turning);
}

TEST_F(BookSelection, NextAndPreviousCrossChaptersOnlyIntoOpenLevels)
{
    openAll();
    // The chapter itself stays open, so only its closed first level can stop the step.
    mQuest.getEpisodes()[1]->mScenes[0]->mLevels[0]->mEnabled = false;
    openAt(0, 4);
    mBook->bookSelectNextLevel();
    EXPECT_EQ(selection(), "0.4") << "the next chapter's first level is closed";

    mQuest.getEpisodes()[1]->mScenes[0]->mLevels[0]->mEnabled = true;
    mBook->bookSelectNextLevel();
    EXPECT_EQ(selection(), "1.0");
    EXPECT_EQ(turn(), "0.4 -> 1.0 forward");
    finishTurn();

    mBook->bookSelectNextLevel();
    EXPECT_EQ(selection(), "1.1");
    EXPECT_EQ(turn(), "1.0 -> 1.1 forward");

    // From the first level of chapter 2 back to the last of chapter 1: the second of the two turns
    // started in one frame replaces the first.
    openAt(2, 0);
    // Going back a chapter makes two selections: chapter 1, which lands on 1.0, then its last
    // level, 3 - 1 = 2. The surviving turn therefore reads 1.0 -> 1.2 and counts as forward,
    // although the step went back.
    mBook->bookSelectPreviousLevel();
    EXPECT_EQ(selection(), "1.2");
    EXPECT_EQ(mBook->mLevelCount, 3);
    EXPECT_EQ(turn(), "1.0 -> 1.2 forward");
    EXPECT_EQ(mBook->mPageMesh->time, 0.0f);
    EXPECT_EQ(mBook->mTurnState, 1);

    // No frame has passed, so the last turn is still running: a selection does not wait for the
    // page, and the new turn starts from 1.2.
    mBook->bookSelectPreviousLevel();
    EXPECT_EQ(selection(), "1.1");
    EXPECT_EQ(turn(), "1.2 -> 1.1 backward");

    // The last chapter has no next one.
    openAt(2, 1);
    mBook->bookSelectNextLevel();
    EXPECT_EQ(selection(), "2.1");
}

TEST_F(BookSelection, IndicesFromUiScriptsAreCheckedBeforeUse)
{
    openAll();
    openAt(0, 0);
    // A UI script's argument goes through the command's binder: "-1" becomes the largest index.
    VX::LexBinder1<unsigned int, BookMenu> chapter(mBook.get(), &BookMenu::bookSelectChapter);
    VX::LexBinder1<unsigned int, BookMenu> level(mBook.get(), &BookMenu::bookSelectLevel);
    auto call = [](const VX::ILexBinder& binder, const char* argument) {
        // bind() hands over a new binder that carries the argument, so the unbound one can be used
        // again for the next call.
        std::unique_ptr<VX::ILexBinder> bound(binder.bind({argument}));
        bound->call();
    };
    // "3" and "5" are the first values past the end, as there are three chapters and chapter 0 has
    // five levels.
    VX::test::expectFatalReports({
        {"chapter 3 of 3", [&] { call(chapter, "3"); }, "Bad chapter index specified!", "book_menu", 616},
        {"chapter -1", [&] { call(chapter, "-1"); }, "Bad chapter index specified!", "book_menu", 616},
        {"level 5 of 5", [&] { call(level, "5"); }, "Bad level index specified!", "book_menu", 722},
        {"level -1", [&] { call(level, "-1"); }, "Bad level index specified!", "book_menu", 722},
        {"entry 10.0", [&] { mBook->getEntry(10, 0); }, "Bad chapter or level index specified!", "book_menu", 1032},
        {"entry 0.20", [&] { mBook->getEntry(0, 20); }, "Bad chapter or level index specified!", "book_menu", 1032},
        {"levels of chapter 3", [&] { mBook->getLevelCount(3); }, "Bad chapter index specified!", "book_menu", 639},
    });
    EXPECT_EQ(selection(), "0.0");

    // The chapter comes first because choosing it puts the level back to 0. Level 1 is then the
    // last of chapter 2's two.
    call(chapter, "2");
    call(level, "1");
    EXPECT_EQ(selection(), "2.1");
}

TEST_F(BookSelection, ABookWithoutEpisodesIsAFatalError)
{
    QuestProperties empty;
    // The constructor needs a chapter's level count, so an empty quest ends in the same report as
    // getLevelCount(3) in the test above.
    VX::test::expectFatalReports({
        {"no episodes", [&] { BookMenu book(empty, mOwner); }, "Bad chapter index specified!", "book_menu", 639},
    });
}

TEST_F(BookSelection, PlayStartsTheLevelOnceTheShadeHasCoveredTheScreen)
{
    openAll();
    openAt(1, 2);
    mBook->bookPlaySelectedLevel();
    // A repeated press, here and again while the shade closes, must not start the level twice: the
    // list checked below has a single entry.
    mBook->bookPlaySelectedLevel();
    EXPECT_TRUE(mOwner.shade.isCovering());
    frame(0.5f);
    EXPECT_TRUE(mOwner.started.empty()) << "the shade is still closing";
    mBook->bookPlaySelectedLevel();
    frame(0.6f);
    frame(0.01f);
    EXPECT_EQ(mOwner.started, std::vector<std::string>({"1.2 anew"}));
    EXPECT_FALSE(mBook->isShown());
    EXPECT_FALSE(mBook->mPlayRequested);
}

TEST_F(BookSelection, ASavedGameIsContinuedOrRestartedOnlyWhenThePlayerSaysSo)
{
    openAll();
    mOwner.savedEpisode = 0;
    mOwner.savedLevel = 3;
    struct Case
    {
        const char* what;
        void (BookMenu::*answer)();
        std::vector<std::string> started;
    };
    const std::vector<Case> cases = {
        {"continue", &BookMenu::continueGameBtnPressed, {"0.3 continued"}},
        {"restart", &BookMenu::restartGameBtnPressed, {"0.3 anew"}},
        {"cancel", &BookMenu::cancelGameBtnPressed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mOwner.started.clear();
        openAt(0, 3);
        mBook->bookPlaySelectedLevel();
        EXPECT_FALSE(mBook->mPlayRequested) << "the question comes first";
        EXPECT_FALSE(mOwner.shade.isRunning());
        (mBook.get()->*c.answer)();
        for (int i = 0; i < 4; ++i)
            frame(0.5f);
        // Four frames of 0.5 s outlast the shade's closing, so an empty list after cancel means
        // that no start is coming, not that it is still on its way.
        EXPECT_EQ(mOwner.started, c.started);
    }
    // A level without a saved game starts without the question.
    mOwner.started.clear();
    // The saved game is 0.3 and the owner matches both chapter and level, so 0.2 has none.
    openAt(0, 2);
    mBook->bookPlaySelectedLevel();
    EXPECT_TRUE(mBook->mPlayRequested);
}

} // namespace
