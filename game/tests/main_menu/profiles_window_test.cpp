// The profiles window on the shipped content, inside the loaded main menu, without a window: the
// limits on profiles and names, creating, choosing and deleting profiles, the first start's own
// editor, and the list and its scroll bar on the window's scene.
#include "game/main_menu/profiles_window.h"

#include "game/main_menu/main_menu.h"
#include "game/profiles_system/game_properties.h"
#include "game/window_scene.h"
#include "animationeditor/marker.h"
#include "platform/keyboard_table.h"
#include "animationeditor/scene_node.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_widget.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ProfilesWindowTest : public menu_test::MenuFixture
{
protected:
    void openMenu()
    {
        MenuFixture::openMenu();
        mWindow = &mMenu->profilesWindow();
    }
    // Profiles named by the player, the first of them current.
    void makeProfiles(const std::vector<std::u16string>& names)
    {
        for (const std::u16string& name : names)
            mProperties->addProfile(name, true);
        mProperties->removeProfile(u"Player");
        mProperties->selectProfile(names.front());
        mProperties->saveAll();
    }
    std::vector<std::u16string> listed() const
    {
        std::vector<std::u16string> names;
        for (VX::UIWidget* row : mWindow->getList()->getScrollArea()->getChildren())
            if (auto* label = dynamic_cast<VX::UILabel*>(row))
                names.push_back(label->getText());
        return names;
    }
    std::vector<std::u16string> profiles() const
    {
        std::vector<std::u16string> names;
        for (const ProfileDesc& profile : mProperties->getProfiles())
            names.push_back(profile.mProfileName);
        return names;
    }
    void typeNewName(const std::u16string& name)
    {
        click(mWindow->getWidget(), "profiles_add");
        ASSERT_TRUE(shown(mWindow->getNameEditor()));
        ProfilesWindow::setEditorText(mWindow->getNameEditor(), name);
        click(mWindow->getNameEditor(), "name_edit_ok");
    }

    ProfilesWindow* mWindow = nullptr;
};

TEST_F(ProfilesWindowTest, TheFirstStartAsksForANameUntilOneIsGiven)
{
    // "Player", made by the first start, is not the player's own: every activation asks.
    openMenu();
    VX::UIWidget* editor = mWindow->getFirstNameEditor();
    EXPECT_TRUE(shown(editor));
    EXPECT_EQ(ProfilesWindow::editorText(editor), u"Player");
    openMenu();
    editor = mWindow->getFirstNameEditor();
    EXPECT_TRUE(shown(editor)) << "asked again at the next activation";

    // An empty name, blanks only too, removes "Player" and keeps the editor open.
    for (const std::u16string typed : {u"", u"   "}) {
        ProfilesWindow::setEditorText(editor, typed);
        click(editor, "first_name_edit_ok");
        EXPECT_TRUE(mProperties->getProfiles().empty());
        EXPECT_TRUE(shown(mWindow->getEmptyNameNotice()));
        EXPECT_TRUE(shown(editor));
        click(mWindow->getEmptyNameNotice(), "empty_name_ok");
    }

    ProfilesWindow::setEditorText(editor, u" Ann ");
    click(editor, "first_name_edit_ok");
    EXPECT_EQ(profiles(), std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(mProperties->getCurrentProfileName(), u"Ann");
    EXPECT_FALSE(shown(editor));
    EXPECT_EQ(mMenu->getPlayerName(), u"Ann") << "the title page names the new player";
    openMenu();
    EXPECT_FALSE(shown(mWindow->getFirstNameEditor())) << "a named player is not asked again";
}

TEST_F(ProfilesWindowTest, EnterInANameFieldConfirmsTheNameAsOkDoes)
{
    openMenu();
    VX::UIWidget* editor = mWindow->getFirstNameEditor();
    ASSERT_TRUE(shown(editor));
    ProfilesWindow::setEditorText(editor, u"An");
    pressKey('N', u"n");
    EXPECT_EQ(ProfilesWindow::editorText(editor), u"Ann") << "typed keys reach the field";
    pressKey(VX::VK_RETURN, u"\r");
    EXPECT_EQ(profiles(), std::vector<std::u16string>{u"Ann"});
    EXPECT_FALSE(shown(editor));

    click(mMenu->getMainMenuWidget(), "menu_players");
    click(mWindow->getWidget(), "profiles_add");
    ASSERT_TRUE(shown(mWindow->getNameEditor()));
    ProfilesWindow::setEditorText(mWindow->getNameEditor(), u"Bob");
    pressKey(VX::VK_RETURN, u"\r");
    EXPECT_EQ(profiles(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_FALSE(shown(mWindow->getNameEditor()));
    EXPECT_EQ(mProperties->getCurrentProfileName(), u"Bob");
}

// A name is taken without the blanks around it, and one that differs from another player's only in
// case is taken already: every player can be told apart in the list.
TEST_F(ProfilesWindowTest, NamesAreTrimmedNewInAnyCaseAndNotEmpty)
{
    makeProfiles({u"Ann", u"Bob", u"\u00C9va"});
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_players");
    ASSERT_TRUE(shown(mWindow->getWidget()));
    EXPECT_EQ(listed(), (std::vector<std::u16string>{u"Ann", u"Bob", u"\u00C9va"}));
    EXPECT_EQ(mWindow->getList()->mSelectedIndex, 0) << "the current profile is selected";

    struct Refused
    {
        std::u16string typed;
        bool taken; // else empty
    };
    const Refused refused[] = {
        {u"Bob", true}, {u"bob", true}, {u" BOB  ", true}, {u"\tann", true}, {u"\u00E9VA", true},
        {u"", false},   {u"   ", false}, {u"\t \u3000", false},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        typeNewName(c.typed);
        VX::UIWidget* notice = c.taken ? mWindow->getConflictNotice() : mWindow->getEmptyNameNotice();
        EXPECT_TRUE(shown(notice));
        EXPECT_FALSE(shown(c.taken ? mWindow->getEmptyNameNotice() : mWindow->getConflictNotice()));
        EXPECT_TRUE(shown(mWindow->getNameEditor())) << "the editor stays open";
        click(notice, c.taken ? "name_conflict_ok" : "empty_name_ok");
        EXPECT_FALSE(shown(notice));
        EXPECT_EQ(profiles().size(), 3u);
        click(mWindow->getNameEditor(), "name_edit_cancel");
    }

    // The new profile is the last, selected and current, under its name without the blanks.
    typeNewName(u"  Cid ");
    EXPECT_FALSE(shown(mWindow->getNameEditor()));
    EXPECT_EQ(listed(), (std::vector<std::u16string>{u"Ann", u"Bob", u"\u00C9va", u"Cid"}));
    EXPECT_EQ(mWindow->getList()->mSelectedIndex, 3);
    EXPECT_EQ(mProperties->getCurrentProfileName(), u"Cid");
    EXPECT_EQ(mMenu->getPlayerName(), u"Cid");

    // Seven characters at most fit the field.
    ProfilesWindow::setEditorText(mWindow->getNameEditor(), u"Annabelle");
    EXPECT_EQ(ProfilesWindow::editorText(mWindow->getNameEditor()), u"Annabel");
}

TEST_F(ProfilesWindowTest, TenProfilesAreTheMostAndOneTheFewest)
{
    struct Case
    {
        int profiles;
        bool editorOpens;
    };
    for (const Case& c : {Case{9, true}, Case{10, false}}) {
        std::vector<std::u16string> names;
        for (int i = 0; i < c.profiles; ++i)
            names.push_back(u"P" + std::u16string(1, char16_t(u'0' + i)));
        for (const std::u16string& name : profiles())
            mProperties->removeProfile(name);
        mProperties->addProfile(u"Player", false);
        makeProfiles(names);
        openMenu();
        mWindow->show();
        ProfilesWindow::setEditorText(mWindow->getNameEditor(), u"left");
        click(mWindow->getWidget(), "profiles_add");
        EXPECT_EQ(shown(mWindow->getNameEditor()), c.editorOpens) << c.profiles;
        EXPECT_EQ(shown(mWindow->getNoMoreNotice()), !c.editorOpens) << c.profiles;
        if (c.editorOpens)
        {
            EXPECT_EQ(ProfilesWindow::editorText(mWindow->getNameEditor()), u"") << "a fresh name";
        }
    }

    for (const std::u16string& name : profiles())
        mProperties->removeProfile(name);
    mProperties->addProfile(u"Player", false);
    makeProfiles({u"Solo"});
    openMenu();
    mWindow->show();
    click(mWindow->getWidget(), "profiles_remove");
    EXPECT_TRUE(shown(mWindow->getLastProfileNotice()));
    EXPECT_FALSE(shown(mWindow->getDeletionQuestion()));
}

TEST_F(ProfilesWindowTest, ChoosingAndDeletingMakeAProfileCurrentAndADeletedOneStaysGone)
{
    makeProfiles({u"Ann", u"Bob", u"Cid"});
    openMenu();
    mWindow->show();
    ProfileStats::Data& data = mProperties->getStats().mData;

    // Choosing Bob: his own progress unlocks his buttons and the title page names him.
    mWindow->getList()->mSelectedIndex = 1;
    click(mWindow->getWidget(), "profiles_ok");
    EXPECT_EQ(mProperties->getCurrentProfileName(), u"Bob");
    EXPECT_FALSE(shown(mWindow->getWidget()));
    data.mAvailableRelaxMode = true;
    mProperties->saveAll();
    EXPECT_EQ(mMenu->getPlayerName(), u"Bob");

    // Deleting the current Bob: his file goes for good and the last profile, Cid, is current.
    const std::string bobFile = mFolder.saveFolder() + GameProperties::profileDataFileName(mProperties->getCurrentProfileId());
    ASSERT_TRUE(std::filesystem::exists(bobFile));
    mWindow->show();
    ASSERT_EQ(mWindow->getList()->mSelectedIndex, 1);
    click(mWindow->getWidget(), "profiles_remove");
    ASSERT_TRUE(shown(mWindow->getDeletionQuestion()));
    click(mWindow->getDeletionQuestion(), "ask_deletion_ok");
    EXPECT_EQ(profiles(), (std::vector<std::u16string>{u"Ann", u"Cid"}));
    EXPECT_EQ(listed(), (std::vector<std::u16string>{u"Ann", u"Cid"}));
    EXPECT_EQ(mProperties->getCurrentProfileName(), u"Cid");
    EXPECT_EQ(mMenu->getPlayerName(), u"Cid");
    EXPECT_FALSE(data.mAvailableRelaxMode) << "Cid's own progress";
    AE::ISceneNode* ice = getWidgetScene(mMenu->getGameModesWidget()->findChild("button_relax"))->findByPath("/ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_TRUE(ice->getChildren().front()->isEnabled()) << "Cid's relax mode is locked";
    EXPECT_FALSE(std::filesystem::exists(bobFile)) << "no save brings the deleted profile back";

    // Cancelling deletes nothing.
    click(mWindow->getWidget(), "profiles_remove");
    click(mWindow->getDeletionQuestion(), "ask_deletion_cancel");
    EXPECT_EQ(profiles().size(), 2u);
}

// A profile made in the window is current at once: the menu names it and shows its own modes, at
// the first start and when a player is added and the window then cancelled instead of confirmed.
TEST_F(ProfilesWindowTest, TheMenuFollowsAProfileAsSoonAsItIsMade)
{
    ProfileStats::Data& data = mProperties->getStats().mData;
    // Whoever was current before had these modes open; a new player has only the quest.
    auto openModes = [&] {
        data.mAvailableRelaxMode = data.mAvailablePuzzleMode = true;
        mProperties->saveAll();
    };
    auto expectMenuFor = [&](const std::u16string& name) {
        ASSERT_EQ(mProperties->getCurrentProfileName(), name);
        EXPECT_EQ(mMenu->getPlayerName(), name);
        for (const char* tile : {"button_relax", "button_puzzle"})
            EXPECT_FALSE(mMenu->getGameModesWidget()->findChild(tile)->findChild("btn")->mEnabled) << tile;
        EXPECT_TRUE(mMenu->getGameModesWidget()->findChild("button_campaign")->findChild("btn")->mEnabled);
    };

    openModes();
    openMenu();
    ASSERT_TRUE(shown(mWindow->getFirstNameEditor()));
    ProfilesWindow::setEditorText(mWindow->getFirstNameEditor(), u"Ann");
    click(mWindow->getFirstNameEditor(), "first_name_edit_ok");
    {
        SCOPED_TRACE("named at the first start");
        expectMenuFor(u"Ann");
    }

    openModes();
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_players");
    typeNewName(u"Bob");
    click(mWindow->getWidget(), "profiles_close");
    {
        SCOPED_TRACE("added, then the window cancelled");
        expectMenuFor(u"Bob");
    }
}

// The list and the bar stand where the window's scene draws their well and track, the scene's
// thumb follows the bar's value, and a selected row is scrolled into view whole.
TEST_F(ProfilesWindowTest, TheListAndItsBarStandOnTheWindowsSceneWhoseThumbFollowsTheBar)
{
    // More rows than the view holds: the list scrolls.
    makeProfiles({u"Ann", u"Bob", u"Cid", u"Dan", u"Eve", u"Fay", u"Gus", u"Hal", u"Ida", u"Jo"});
    openMenu();
    mWindow->show();
    uiFrames(10);
    AE::ISceneNode* scene = getWidgetScene(mWindow->getWidget());
    ASSERT_NE(scene, nullptr);
    AE::ISceneNode* well = scene->findByPath("/root/scroll_area");
    AE::ISceneNode* track = scene->findByPath("/root/scroll_area_progressbar");
    ASSERT_NE(well, nullptr);
    ASSERT_NE(track, nullptr);
    auto corner = [](const AE::ISceneNode* node) { return node->getWorldMatrix().transformPoint({0.0f, 0.0f}); };
    EXPECT_EQ(mWindow->getList()->getAbsolutePosition(), corner(well));
    EXPECT_EQ(mWindow->getScrollBar()->getAbsolutePosition(), corner(track));
    const VX::Vector2<float> view = mWindow->getList()->getScrollArea()->mViewSize;
    const VX::Vector2<float> drawn = corner(well) + view;
    const VX::Vector2<float> wellEnd = well->getWorldMatrix().transformPoint(well->getSize());
    EXPECT_NEAR(drawn.x, wellEnd.x, 0.01f);
    EXPECT_NEAR(drawn.y, wellEnd.y, 0.01f);

    AE::Marker* move = mWindow->getScrollMarker();
    ASSERT_NE(move, nullptr);
    ASSERT_FALSE(move->getEntries().empty());
    AE::ISceneNode* thumb = move->getEntries().front().node;
    // The thumb's run in the scene: where "move" starts it and where it ends it.
    thumb->setTime(0.0f, false);
    const float top = thumb->getPosition().y;
    thumb->setTime(move->getDuration(), false);
    const float bottom = thumb->getPosition().y;
    ASSERT_GT(bottom, top);
    for (const int index : {9, 0, 4}) {
        mWindow->selectItem(index);
        for (int i = 0; i < 20; ++i) {
            uiFrames(1);
            mMenu->update(0.05f);
        }
        const float value = mWindow->getScrollBar()->mValue;
        EXPECT_NEAR(thumb->getPosition().y, top + (bottom - top) * value, 0.5f) << index;
        // The selected row stands whole in the view, with as many rows above it as fit.
        const VX::UIScrollArea& area = *mWindow->getList()->getScrollArea();
        const float rowTop = area.getChildren()[std::size_t(index)]->mPosition.y;
        const float rowHeight = mWindow->getList()->mLineHeight;
        EXPECT_GE(rowTop, -0.01f) << index;
        EXPECT_LE(rowTop + rowHeight, area.mViewSize.y + 0.01f) << index;
        EXPECT_NEAR(rowTop, std::min(float(index) * rowHeight, area.mViewSize.y - rowHeight), 0.01f) << index;
    }
}

} // namespace
