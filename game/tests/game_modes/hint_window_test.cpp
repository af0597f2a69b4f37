// The in-game help on the shipped content, without a window: one page at a time with its button
// framed, pages and scrolling follow what the profile unlocked, and the small window at a level's
// start holds the level's elements back until it has faded out.
#include "game/game_modes/basic_gamefield_extension/hint_window.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/services/task_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/profiles_system/game_properties.h"
#include "game/window_scene.h"
#include "scene_pixels.h"
#include "shipped_profile_test.h"
#include "support/ui_clicks.h"
#include "text/text_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"
#include "../../../engine/tests/render/reference_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in as the window's owner. The override replaces the base's caption with a count, so a
// test can see whether closing the small window asked for it.
struct Extension : BasicGameFieldExtension
{
    int captions = 0;
    void playHintCaption() override { ++captions; }
};

// Each test gets a fresh window whose level hint is already set, so page 1 and the small window
// have content before anything is shown.
class HintWindowTest : public game_test::ShippedProfileTest
{
protected:
    void SetUp() override
    {
        ShippedProfileTest::SetUp();
        // A skip in the base's SetUp does not end this function by itself. TearDown still runs
        // after a skip, where resetting the empty pointers does nothing.
        if (IsSkipped())
            return;
        mOwner = std::make_unique<Extension>();
        mHint = std::make_unique<HintWindow>(mOwner.get());
        mHint->setLevelHintScene("help_bonus_xml");
    }
    void TearDown() override
    {
        // The window was built with a raw pointer to the owner, so it goes first, and both go
        // before the base takes down what they were built on.
        mHint.reset();
        mOwner.reset();
        ShippedProfileTest::TearDown();
    }

    // Pages are looked up by number, "dummy1" to "dummy4". The cast gives null for a missing or
    // different widget, and visiblePage() relies on all four being there.
    VX::UISceneNode* page(int n) const
    {
        return dynamic_cast<VX::UISceneNode*>(mHint->getMainWindow()->findChild("dummy" + std::to_string(n)));
    }
    // Gives the number of the one visible page, 0 when none is visible and -1 when several are.
    // With pages 2 and 4 visible, shown goes 0, 2, -1, and a further visible page keeps it at -1,
    // so comparing with a page number also proves that the others are hidden.
    int visiblePage() const
    {
        int shown = 0;
        for (int n = 1; n <= 4; ++n)
            if (page(n)->mVisible)
                shown = shown == 0 ? n : -1;
        return shown;
    }
    // The named widget is only a holder. The part that takes clicks and carries mEnabled is its
    // child "btn".
    VX::UIWidget* pageButton(const char* holder) const
    {
        return mHint->getMainWindow()->findChild(holder)->findChild("btn");
    }
    AE::ISceneNode* scene() const { return getWidgetScene(mHint->getMainWindow()); }

    std::unique_ptr<Extension> mOwner;
    std::unique_ptr<HintWindow> mHint;
};

TEST_F(HintWindowTest, EachPageShowsAloneWithItsSceneAndItsButtonFramed)
{
    // Fire and a bonus level above 0 together unlock both lockable tabs, so no lock plays a part
    // in what follows.
    stats().mAvailableFire = true;
    stats().mMaxBonusTypeAvailable = 3;
    mHint->show();
    EXPECT_TRUE(mHint->isOpen());
    EXPECT_NE(mHint->getMainWindow()->getStateName(), "onHide");
    EXPECT_EQ(page(1)->getSceneNode(), mHint->getLevelHintScene()) << "page 1 is the level's hint";

    // Button names and page numbers do not run in step: btnHint4 opens page 3 and btnHint5 page 4.
    // The last row goes back to page 1, so leaving page 4 is covered too. A null scene skips the
    // caption lookup, since page 1 holds the level's hint.
    const struct
    {
        int page;
        const char* button;
        const char* scene;
    } pages[] = {{1, "btnHint1", nullptr}, {2, "btnHint2", "HELP_FIRE_TITLE"}, {3, "btnHint4", "HELP_COMBO_TITLE"},
                 {4, "btnHint5", "HELP_BONUS_TITLE"}, {1, "btnHint1", nullptr}};
    for (const auto& p : pages) {
        mHint->hintBtnPressed(p.page);
        EXPECT_EQ(mHint->getPage(), p.page);
        EXPECT_EQ(visiblePage(), p.page);
        if (p.scene) {
            ASSERT_NE(page(p.page)->getSceneNode(), nullptr);
            EXPECT_NE(AE::findNode(page(p.page)->getSceneNode(), "caption"), nullptr);
        }
        // The frame "ramka" is one node of the window's scene that moves from button to button.
        // Its place is compared with the button's own "regular" node, so no coordinates are
        // written down here.
        AE::ISceneNode* regular = AE::findNode(getWidgetScene(mHint->getMainWindow()->findChild(p.button)), "regular");
        AE::ISceneNode* frame = AE::findNode(scene(), "ramka");
        ASSERT_NE(regular, nullptr);
        ASSERT_NE(frame, nullptr);
        // A zero step runs the scene's update before the world positions are read, without any
        // time passing for the animations.
        scene()->update(0.0f);
        EXPECT_NEAR(frame->getWorldPosition().x, regular->getWorldPosition().x, 0.5f) << p.button;
        EXPECT_NEAR(frame->getWorldPosition().y, regular->getWorldPosition().y, 0.5f) << p.button;
    }
    mHint->close();
    EXPECT_FALSE(mHint->isOpen());
    EXPECT_EQ(mHint->getMainWindow()->getStateName(), "onHide");
    // Closing also disables the level's hint scene, although the last page shown was the one
    // holding it.
    EXPECT_FALSE(mHint->getLevelHintScene()->isEnabled());
}

// The tabs under the player's pointer, as the window stands once it has faded in.
TEST_F(HintWindowTest, EveryTabOpensItsPageUnderThePointer)
{
    stats().mAvailableFire = true;
    stats().mMaxBonusTypeAvailable = 3;
    mHint->show();
    // Thirty steps of 1/30 s make one second, enough for the window to fade in before the pointer
    // is used.
    for (int i = 0; i < 30; ++i)
        mHint->getMainWindow()->update(1.0f / 30.0f);
    // The first tab comes last on purpose: page 4 is open by then, so ending on page 1 needs the
    // click to have worked.
    const struct
    {
        const char* tab;
        int page;
    } tabs[] = {{"btnHint2", 2}, {"btnHint4", 3}, {"btnHint5", 4}, {"btnHint1", 1}};
    for (const auto& t : tabs) {
        // The click helper can fail fatally, which would only leave the helper. The macro carries
        // that failure on and ends the test here.
        ASSERT_NO_FATAL_FAILURE(game_test::UiClicks::pointerClick(pageButton(t.tab)));
        EXPECT_EQ(mHint->getPage(), t.page) << t.tab;
        EXPECT_EQ(visiblePage(), t.page) << t.tab;
    }
}

TEST_F(HintWindowTest, ScrollingAndPageButtonsFollowWhatTheProfileUnlocked)
{
    // The two unlocks act separately. Fire enables btnHint5 and moves the last scrollable page
    // from 2 to 4; a bonus level above 0 enables btnHint4 but adds nothing to scrolling. So
    // {false, 1} still stops at page 2, and {true, 0} scrolls to page 4 although the combos tab is
    // locked.
    const struct
    {
        bool fire;
        int bonuses;
        int lastPage;
        bool fireButton, comboButton;
    } cases[] = {{false, 0, 2, false, false}, {false, 1, 2, false, true}, {true, 0, 4, true, false}, {true, 3, 4, true, true}};
    for (const auto& c : cases) {
        stats().mAvailableFire = c.fire;
        stats().mMaxBonusTypeAvailable = c.bonuses;
        mHint->show();
        EXPECT_EQ(pageButton("btnHint5")->mEnabled, c.fireButton) << "fire " << c.fire;
        EXPECT_EQ(pageButton("btnHint4")->mEnabled, c.comboButton) << "bonuses " << c.bonuses;
        // Three presses already lead from page 1 to page 4. The extra ones show that scrolling
        // stops at the end instead of wrapping round, and the same holds for the way back.
        for (int i = 0; i < 5; ++i)
            mHint->scrollRightPressed();
        EXPECT_EQ(mHint->getPage(), c.lastPage) << "fire " << c.fire;
        EXPECT_EQ(visiblePage(), c.lastPage);
        for (int i = 0; i < 5; ++i)
            mHint->scrollLeftPressed();
        EXPECT_EQ(mHint->getPage(), 1);
        // The buttons may still ask for any page.
        mHint->hintBtnPressed(4);
        EXPECT_EQ(visiblePage(), 4);
        mHint->close();
    }
}

// A locked tab stands with the others, its plate dimmed, and goes with the window: one locked before
// the window first showed stayed unseen, and the page frame marked an empty place.
TEST_F(HintWindowTest, LockedTabsShowDimmedAndHideWithTheWindow)
{
    // One second of updates, used after show() and after close(), so the opacities are read when
    // the fade has ended.
    const auto settle = [this] {
        for (int i = 0; i < 30; ++i)
            mHint->getMainWindow()->update(1.0f / 30.0f);
    };
    // The order matters: the first row locks both tabs before the window has ever been shown, the
    // middle rows change one or both locks, and the last locks them again after {true, 3} had
    // opened both. A dimming that was applied only once, or never taken back, would fail on one of
    // these.
    const struct
    {
        bool fire;
        int bonuses;
    } profiles[] = {{false, 0}, {true, 0}, {false, 2}, {true, 3}, {false, 0}};
    for (const auto& p : profiles) {
        stats().mAvailableFire = p.fire;
        stats().mMaxBonusTypeAvailable = p.bonuses;
        mHint->show();
        settle();
        for (const char* tab : {"btnHint1", "btnHint2", "btnHint4", "btnHint5"}) {
            VX::UIWidget* button = pageButton(tab);
            VX::UIWidget* face = button->findChild("btn_face");
            VX::UIWidget* caption = button->findChild("caption");
            ASSERT_NE(face, nullptr) << tab;
            ASSERT_NE(caption, nullptr) << tab;
            // mTransparency works as an opacity here: 1 is fully shown and 0 is unseen. Locked
            // tabs must reach 1 as well; the lock shows in the plate's colour alone.
            EXPECT_EQ(face->mTransparency, 1.0f) << tab << ", fire " << p.fire << ", bonuses " << p.bonuses;
            EXPECT_EQ(caption->mTransparency, 1.0f) << tab << ", fire " << p.fire << ", bonuses " << p.bonuses;
            // Comparing the two truth values checks both directions: a locked plate must have a
            // red part below 150, and an enabled one must not.
            EXPECT_EQ(face->mColor.r() < 150, !button->mEnabled) << tab << ": dimmed exactly while locked";
        }
        mHint->close();
        settle();
        // Only the two tabs that can be locked are read after closing, because a lock must not
        // keep their plates from fading out with the window.
        for (const char* tab : {"btnHint4", "btnHint5"})
            EXPECT_EQ(pageButton(tab)->findChild("btn_face")->mTransparency, 0.0f) << tab << " after closing";
    }
}

// A new player meets locked tabs: the window says what opens each, and nothing once all are open.
TEST_F(HintWindowTest, ALockedTabSaysWhatOpensIt)
{
    const std::u16string combos = VX::localizedText("HINT_LOCKED_COMBO");
    const std::u16string bonuses = VX::localizedText("HINT_LOCKED_BONUS");
    // The expected notes are built from these same texts, so a failed lookup could match itself
    // further down. It has to be ruled out first.
    ASSERT_EQ(combos.find(u"ERROR"), std::u16string::npos);
    ASSERT_EQ(bonuses.find(u"ERROR"), std::u16string::npos);
    // Each sentence belongs to one lock: the combos text stands while the bonus level is 0, the
    // bonus text while fire is missing. With both locked they are joined by one space, combos
    // first.
    const struct
    {
        bool fire;
        int bonuses;
        std::u16string note;
    } cases[] = {
        {false, 0, combos + u" " + bonuses},
        {false, 1, bonuses},
        {true, 0, combos},
        {true, 3, u""},
    };
    // The node is looked up once and serves all the rounds, since show() changes its text and its
    // enabled state in place.
    auto* note = dynamic_cast<AE::TextSceneNode*>(AE::findNode(scene(), "locked_note"));
    ASSERT_NE(note, nullptr);
    for (const auto& c : cases) {
        stats().mAvailableFire = c.fire;
        stats().mMaxBonusTypeAvailable = c.bonuses;
        mHint->show();
        EXPECT_EQ(note->getText(), c.note) << "fire " << c.fire << ", bonuses " << c.bonuses;
        EXPECT_EQ(note->isEnabled(), !c.note.empty());
        // Ties the note to the tabs themselves: a sentence may appear exactly while the tab it
        // speaks of is disabled.
        EXPECT_EQ(!pageButton("btnHint4")->mEnabled, c.note.find(combos) != std::u16string::npos);
        EXPECT_EQ(!pageButton("btnHint5")->mEnabled, c.note.find(bonuses) != std::u16string::npos);
        mHint->close();
    }
    // It stays inside the window, clear of the tabs under it.
    const AE::ISceneNode* tab = AE::findNode(scene(), "tab_1");
    const AE::ISceneNode* panel = AE::findNode(scene(), "panel");
    // World y grows downwards, so the note's lower edge must not pass the top of the first tab. At
    // the sides it keeps 40 units from both edges of the panel.
    const VX::Vector2<float> low = note->getWorldPosition();
    const VX::Vector2<float> high = low + note->getSize() * 0.8f;
    EXPECT_LE(high.y, tab->getWorldPosition().y);
    EXPECT_GE(low.x, panel->getWorldPosition().x + 40.0f);
    EXPECT_LE(high.x, panel->getWorldPosition().x + panel->getSize().x - 40.0f);
}

// The window of a new player, drawn off screen: both locked tabs dimmed, the note under the page
// saying what opens them.
class HintWindowPixels : public HintWindowTest
{
protected:
    // Calls the grandparent's SetUp and repeats the building of the window, because the off-screen
    // renderer has to be open before the owner and the window are made. The inherited TearDown
    // still releases both in the right order.
    void SetUp() override
    {
        ShippedProfileTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(openOffscreen(640, 480));
        mOwner = std::make_unique<Extension>();
        mHint = std::make_unique<HintWindow>(mOwner.get());
        mHint->setLevelHintScene("help_bonus_xml");
    }
};

TEST_F(HintWindowPixels, ANewPlayerReadsWhatOpensTheLockedTabs)
{
    stats().mAvailableFire = false;
    stats().mMaxBonusTypeAvailable = 0;
    mHint->show();
    for (int i = 0; i < 30; ++i)
        mHint->getMainWindow()->update(1.0f / 30.0f);
    // Two frames are drawn and each overwrites px, so the picture compared is the second one.
    std::vector<std::uint32_t> px;
    for (int i = 0; i < 2; ++i)
        px = VX::test::drawFrame(*mRender, [&] {
            mHint->getMainWindow()->clearRenderedTree();
            mHint->getMainWindow()->render(true);
        });
    std::uint32_t width = 0, height = 0;
    // Called for the frame's width and height alone; the pixels compared are those in px.
    VX::test::readScene(*mRender, &width, &height);
    EXPECT_TRUE(VX::test::matchesReference("help_window_locked_tabs", px, width, height, 8));
}

TEST_F(HintWindowTest, TheCombosPageShowsTheBonusesUpToTheProfilesLevel)
{
    // Bonus i is enabled exactly when i is not above the profile's level: at level 2, bonus_1 and
    // bonus_2 are on and bonus_3 is off. Level 0 opens the page too, although its tab is locked
    // then, because hintBtnPressed() does not ask about locks.
    for (int level = 0; level <= 3; ++level) {
        stats().mMaxBonusTypeAvailable = level;
        mHint->show();
        mHint->hintBtnPressed(3);
        AE::ISceneNode* combos = page(3)->getSceneNode();
        ASSERT_NE(combos, nullptr);
        for (int i = 1; i <= 3; ++i) {
            AE::ISceneNode* bonus = combos->findByPath(("/root_group/bonus_" + std::to_string(i)).c_str());
            ASSERT_NE(bonus, nullptr);
            EXPECT_EQ(bonus->isEnabled(), i <= level) << "level " << level << ", bonus " << i;
            // The child is checked on its own, since enabling or disabling the bonus node must
            // reach what hangs below it.
            EXPECT_EQ(bonus->getChildren().front()->isEnabled(), i <= level) << "with its children";
        }
        mHint->close();
    }
}

TEST_F(HintWindowTest, TheSmallWindowShowsItsOwnCopyOfTheLevelsHint)
{
    // The attach node stays the same while the level's hint changes; only its children are
    // exchanged, so the pointer serves the whole test.
    AE::ISceneNode* attach = getWidgetScene(mHint->getSmallWindow())->findByPath("/root_group/help_scene_attach_node");
    ASSERT_NE(attach, nullptr);
    ASSERT_EQ(attach->getChildren().size(), 1u);
    EXPECT_NE(attach->getChildren().front(), mHint->getLevelHintScene()) << "a second copy";
    EXPECT_NE(AE::findNode(attach->getChildren().front(), "bonus_chip"), nullptr);

    // The scenes are told apart by a node that is looked up in each: "bonus_chip" in the first and
    // "flame_1" in the second. A child count of 1 shows that the new copy replaced the old one
    // instead of joining it.
    mHint->setLevelHintScene("help_fire_xml");
    ASSERT_EQ(attach->getChildren().size(), 1u) << "the old copy went";
    EXPECT_NE(AE::findNode(attach->getChildren().front(), "flame_1"), nullptr);
    EXPECT_EQ(page(1)->getSceneNode(), mHint->getLevelHintScene());

    mHint->setLevelHintScene("");
    EXPECT_TRUE(attach->getChildren().empty()) << "a level without hint leaves the window empty";
    EXPECT_EQ(mHint->getLevelHintScene(), nullptr);
}

TEST_F(HintWindowTest, TheLevelsElementsStartWhenTheSmallWindowHasFadedOutNotAtTheClick)
{
    // The owner gets this manager by pointer, and the owner lives on until TearDown. That is why
    // unloadResources() is called at the end of the body, while the manager still exists.
    TaskManager tasks;
    mOwner->loadResources(&tasks);
    ASSERT_TRUE(mOwner->loadLevel("level_puzzle_1_1_xml"));
    mOwner->activate();
    GameFieldProperties* grid = mOwner->mGameField->workingGrid();
    ASSERT_NE(grid, nullptr);

    mHint->showLevelHint();
    VX::UIWidget* small = mHint->getSmallWindow();
    EXPECT_NE(small->getStateName(), "onHide");
    // The state of this marker tells when the fade-out has played to its end, so the loop below
    // needs no fixed duration.
    AE::Marker* hide = findSceneMarker(getWidgetScene(small), "hide");
    ASSERT_NE(hide, nullptr);
    // Sets by hand the state of a level held back by its hint: elements disabled, not playing,
    // paused. Each of the three can then be seen to change, and at different moments.
    grid->mElementsDisabled = true;
    mOwner->mPlaying = false;
    mOwner->mPaused = true;

    mHint->closeSmallHelpWndBtnPressed();
    EXPECT_TRUE(mOwner->mPlaying);
    EXPECT_FALSE(mOwner->mPaused);
    EXPECT_TRUE(mHint->isSmallWindowClosing());
    // A click and an update of zero length must not release the elements. Play resumes at once,
    // but the grid waits for the marker.
    mHint->update(0.0f);
    EXPECT_TRUE(grid->mElementsDisabled) << "not at the click";

    int frames = 0;
    // The widget is updated first, which moves the marker, and the grid must still be held. Only
    // mHint->update() then notices the finished marker and releases it. In the last round both
    // happen one after the other. The cap of 100 steps of 0.05 s ends the loop after 5 s if the
    // marker never finishes.
    while (hide->getState() != AE::Marker::kFinished && frames < 100) {
        small->update(0.05f);
        EXPECT_TRUE(grid->mElementsDisabled);
        mHint->update(0.05f);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "the fade takes a while";
    EXPECT_FALSE(grid->mElementsDisabled) << "once \"hide\" has played";
    EXPECT_FALSE(mHint->isSmallWindowClosing());
    EXPECT_EQ(small->getStateName(), "onHide");
    mOwner->unloadResources();
}

TEST_F(HintWindowTest, TheHintCaptionFollowsClosingOnlyForAPlayerWhoHasNotSeenIt)
{
    // The flag in the profile decides whether closing asks for the caption. The counter and
    // mPlaying are set back in each round, so the second result does not lean on the first.
    for (const bool seen : {false, true}) {
        stats().mFirstButtonHintShowed = seen;
        mOwner->captions = 0;
        mOwner->mPlaying = false;
        mHint->showLevelHint();
        mHint->closeSmallHelpWndBtnPressed();
        EXPECT_EQ(mOwner->captions, seen ? 0 : 1) << "seen " << seen;
        // With a level loaded the same click sets mPlaying; without one it must stay false.
        EXPECT_FALSE(mOwner->mPlaying) << "no level loaded: the owner does not start playing";
    }
}

TEST_F(HintWindowTest, ItsOpacityIsTheLargerOfItsTwoWindows)
{
    // Each step has a different winner: 0.3 and 0.6 give 0.6 from the main window, then 0.3 and
    // 0.1 give 0.3 from the small one. A sum, or reading just one window, would fail.
    EXPECT_EQ(mHint->getAlpha(), 0.0f);
    mHint->getSmallWindow()->mTransparency = 0.3f;
    mHint->getMainWindow()->mTransparency = 0.6f;
    EXPECT_EQ(mHint->getAlpha(), 0.6f);
    mHint->getMainWindow()->mTransparency = 0.1f;
    EXPECT_EQ(mHint->getAlpha(), 0.3f);
}

} // namespace
