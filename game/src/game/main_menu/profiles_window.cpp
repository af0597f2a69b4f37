/*
 * Runs the window in which players pick, add and remove profiles, together with its name editors,
 * notices and deletion question. The constructor loads every widget hidden; button commands then
 * show or hide them and change the profile list held by GameProperties. Selecting a row changes
 * nothing until applySelectedProfile makes that profile current, saves, and refreshes the main
 * menu's player name and mode buttons. Rows stand in the order of the profile list, so one index
 * serves both, and fillList must be followed by selectItem because it leaves no row selected. The
 * scroll bar's value drives a marker of the window's scene on each update.
 */
#include "game/main_menu/profiles_window.h"

#include "application/main_window.h"
#include "game/main_menu/main_menu.h"
#include "game/states/game_state.h"
#include "game/states/state_host.h"
#include "game/states/window_blur.h"
#include "game/windows/named_commands.h"
#include "game/profiles_system/game_properties.h"
#include "game/profiles_system/profile_names.h"
#include "game/window_scene.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_text_edit.h"
#include "ui/ui_widget.h"

#include <algorithm>

namespace {

// The names by which the loaded widgets' buttons find their handlers. They must match the names
// used in the UI scripts, and registering and unregistering both walk this one table, so a new
// command needs only a line here.
constexpr NamedCommand<ProfilesWindow> kCommands[] = {
    {"btnOkPressed", &ProfilesWindow::btnOkPressed},
    {"btnClosePressed", &ProfilesWindow::btnClosePressed},
    {"btnAddPlayerPressed", &ProfilesWindow::btnAddPlayerPressed},
    {"btnRemovePlayerPressed", &ProfilesWindow::btnRemovePlayerPressed},
    {"btnCreatePlayer", &ProfilesWindow::btnCreatePlayer},
    {"btnCancelCreatePlayer", &ProfilesWindow::btnCancelCreatePlayer},
    {"btnOkProfileConflictPressed", &ProfilesWindow::btnOkProfileConflictPressed},
    {"btnOkLastPlayerWarningPressed", &ProfilesWindow::btnOkLastPlayerWarningPressed},
    {"btnOkAskDeletionPressed", &ProfilesWindow::btnOkAskDeletionPressed},
    {"btnCancelAskDeletionPressed", &ProfilesWindow::btnCancelAskDeletionPressed},
    {"btnOkEmptyProfileNameClick", &ProfilesWindow::btnOkEmptyProfileNameClick},
    {"btnCreateFirstPlayer", &ProfilesWindow::btnCreateFirstPlayer},
};

// Prefilled in the first-start name editor, and also the name of the profile that
// btnCreateFirstPlayer removes before it adds the player's own.
constexpr char16_t kFirstProfileName[] = u"Player";

VX::UIWidget* load(const char* script, const char* table)
{
    return VX::UIManager::getSingleton()->loadUI(script, table, nullptr, "default");
}

// Null when the editor is null, has no child "textedit", or that child is not a text edit; callers
// check for it.
VX::UITextEdit* editorField(VX::UIWidget* editor)
{
    return editor ? dynamic_cast<VX::UITextEdit*>(editor->findChild("textedit")) : nullptr;
}

int profileCount()
{
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? int(properties->getProfiles().size()) : 0;
}

// A node's pivot through its world matrix: where the node stands.
VX::Vector2<float> anchorOf(const AE::ISceneNode& node)
{
    return node.getWorldMatrix().transformPoint(node.getPivot());
}

// The new current profile's window mode becomes the one the window asks for.
void requestProfileWindowMode()
{
    if (auto* properties = GameProperties::getSingletonPtr())
        gFullscreen = properties->getSettings().mData.mFullscreen != 0;
}

} // namespace

// Commands are registered before the first load and removed after the last, since buttons resolve
// their commands while a widget loads. placeOnScene runs before fillList so that the scroll area
// has its view size when the content size is worked out.
ProfilesWindow::ProfilesWindow(MainMenu* owner) : mOwner(owner)
{
    registerCommands();
    mWindow = load("profiles_wnd_ui", "ProfilesWindow");
    mScrollBar = dynamic_cast<VX::UIProgressBar*>(mWindow->findChild("scrollAreaProgressBar"));
    mShadow = mWindow->findChild("scShadow");
    mList = dynamic_cast<VX::UIListView*>(mWindow->findChild("listview"));
    placeOnScene();
    fillList();
    if (mList)
        mList->hideForcibly();
    mNameEditor = load("profile_name_edit_wnd_ui", "ProfileNameEditWindow");
    mConflictNotice = load("profile_names_conflict_wnd_ui", "ProfileNameConflictWindow");
    mLastProfileNotice = load("last_player_warning_wnd_ui", "LastPlayerDeletionWarningWindow");
    mDeletionQuestion = load("ask_for_profile_deletion_window_ui", "AskForProfileDeletionWindow");
    mNoMoreNotice = load("no_more_profiles_wnd_ui", "NoMoreProfilesWindow");
    mEmptyNameNotice = load("empty_profile_name_wnd_ui", "EmptyProfileNameWindow");
    mFirstNameEditor = load("first_profile_name_edit_wnd_ui", "FirstProfileNameEditWindow");
    // Both name editors share one length limit, which setEditorText also reads back from the field
    // when it cuts a text.
    for (VX::UIWidget* editor : {mNameEditor, mFirstNameEditor}) {
        if (VX::UITextEdit* field = editorField(editor))
            field->mMaxLength = kMaxNameLength;
    }
    for (VX::UIWidget* widget : {mWindow, mNameEditor, mConflictNotice, mLastProfileNotice, mDeletionQuestion,
                                 mNoMoreNotice, mEmptyNameNotice, mFirstNameEditor}) {
        if (auto* blur = WindowBlur::getSingletonPtr())
            blur->pushWidget(widget);
        widget->hideForcibly();
    }
    unregisterCommands();
}

// At shutdown the UI manager may be gone already, and then there is nothing to remove the widgets
// from. The list, scroll bar and shadow are children of mWindow, so they are not removed on their
// own.
ProfilesWindow::~ProfilesWindow()
{
    auto* ui = VX::UIManager::getSingletonPtr();
    if (!ui)
        return;
    for (VX::UIWidget* widget : {mWindow, mNameEditor, mConflictNotice, mLastProfileNotice, mDeletionQuestion,
                                 mNoMoreNotice, mEmptyNameNotice, mFirstNameEditor})
        ui->removeWidget(widget);
}

// Takes the places of the scroll bar and the list from two nodes of the window's scene, so the
// layout follows the scene and not numbers in code. A missing node leaves its widget where the
// script put it.
void ProfilesWindow::placeOnScene()
{
    AE::ISceneNode* scene = getWidgetScene(mWindow);
    if (!scene)
        return;
    // Laid out at the window's own origin, a node's anchor is a place inside the window.
    scene->setPosition(VX::Vector2<float>(0.0f, 0.0f));
    // anchorOf reads world matrices, so the scene has to take in its new position before an anchor
    // is read; the zero step moves no animation on.
    scene->update(0.0f);
    if (AE::ISceneNode* bar = scene->findByPath("/root/scroll_area_progressbar")) {
        mScrollMarker = bar->getMarker("move");
        if (mScrollBar)
            mScrollBar->mPosition = anchorOf(*bar);
    }
    AE::ISceneNode* area = scene->findByPath("/root/scroll_area");
    if (area && mList) {
        mList->mPosition = anchorOf(*area);
        if (VX::UIScrollArea* view = mList->getScrollArea()) {
            // The view takes the node's size times its scale: a 400 by 300 node at scale 0.5 gives
            // a view of 200 by 150.
            const VX::Vector2<float> size = area->getSize();
            view->mViewSize = VX::Vector2<float>(size.x * area->getScaleX(), size.y * area->getScaleY());
        }
    }
}

void ProfilesWindow::registerCommands()
{
    addCommands<ProfilesWindow>(this, kCommands);
}

void ProfilesWindow::unregisterCommands()
{
    removeCommands<ProfilesWindow>(this, kCommands);
}

// The text as typed, not trimmed, or an empty string when there is no field. Callers trim it
// before they judge it.
std::u16string ProfilesWindow::editorText(VX::UIWidget* editor)
{
    VX::UITextEdit* field = editorField(editor);
    return field ? field->getText() : std::u16string();
}

void ProfilesWindow::setEditorText(VX::UIWidget* editor, const std::u16string& text)
{
    VX::UITextEdit* field = editorField(editor);
    if (!field)
        return;
    field->bindCaption();
    if (!field->mCaption)
        return;
    // The text goes straight to the caption, so it is cut to the field's limit here. A shorter
    // text passes whole, and the caret lands after the last character.
    const std::u16string fitting = text.substr(0, std::size_t(field->mMaxLength));
    field->mCaption->setText(fitting);
    field->mCaret = std::int32_t(fitting.size());
}

// Saves whatever profile is current at the moment of the call, so code that switches profiles
// calls it before the switch for the old one and after it for the new one.
void ProfilesWindow::saveAll()
{
    if (auto* properties = GameProperties::getSingletonPtr()) {
        properties->saveProfileList();
        properties->saveProfileData();
    }
    auto* states = StateHost::getSingletonPtr();
    if (states && states->getCurrentState())
        states->getCurrentState()->onApplicationQuit();
}

void ProfilesWindow::show()
{
    mWindow->show();
    auto* properties = GameProperties::getSingletonPtr();
    if (!properties)
        return;
    // The last entry of the current profile's name: equal names can't be made, so it is that one.
    const std::u16string current = properties->getCurrentProfileName();
    const auto& profiles = properties->getProfiles();
    // Stays 0, the first row, when no profile bears the current name.
    int index = 0;
    for (int i = 0; i < int(profiles.size()); ++i) {
        if (profiles[std::size_t(i)].mProfileName == current)
            index = i;
    }
    selectItem(index);
}

void ProfilesWindow::showFirstProfileNameEdit()
{
    mFirstNameEditor->show();
    setEditorText(mFirstNameEditor, kFirstProfileName);
}

// The elapsed time is ignored: the marker's nodes are set to the moment that matches the bar. With
// a marker of 2 seconds and a bar at 0.25 they stand at 0.5.
void ProfilesWindow::update(float)
{
    if (!mScrollMarker || !mScrollBar)
        return;
    const float time = mScrollMarker->getDuration() * mScrollBar->mValue;
    for (const AE::Marker::Entry& entry : mScrollMarker->getEntries())
        entry.node->setTime(time, entry.recursive);
}

void ProfilesWindow::render()
{
    // The shadow lies over the whole window, the list's rows included.
    if (mShadow)
        mShadow->setVisible(false);
    // The shadow is hidden for this pass and its scene drawn by itself afterwards, which puts it
    // above the rows. Its visible flag is set back every frame.
    mWindow->render(true);
    if (mShadow) {
        mShadow->setVisible(true);
        if (AE::ISceneNode* shadow = getWidgetScene(mShadow))
            AE::drawScene(shadow);
    }
    // The notices come over the name editors they answer.
    for (VX::UIWidget* dialog :
         {mNameEditor, mFirstNameEditor, mDeletionQuestion, mConflictNotice, mLastProfileNotice, mEmptyNameNotice})
        dialog->render(true);
}

// Selects a row and scrolls it into view. With an empty list the index may be -1, and the bar is
// left alone.
void ProfilesWindow::selectItem(int index)
{
    if (!mList || !mList->getScrollArea())
        return;
    const int count = int(mList->getScrollArea()->getChildren().size());
    mList->mSelectedIndex = std::min(index, count);
    if (!mScrollBar || count <= 0)
        return;
    // The least scrolling from the top that shows the whole row: a bar at (index + 1) / count
    // cut the first row with ten players and scrolled a middle one out of view in a long list.
    const VX::UIScrollArea& area = *mList->getScrollArea();
    const float range = area.getRange();
    const float rowBottom = float(std::clamp(index, 0, count - 1) + 1) * mList->mLineHeight;
    // With rows 30 high, a view of 120 and a range of 180, index 5 has its bottom at 180 and gives
    // (180 - 120) / 180, a third of the way. Index 2 ends at 90, inside the view, and clamps to 0.
    // A range of 0 means all rows fit, and the test also avoids dividing by it.
    mScrollBar->setValue(range > 0.0f ? std::clamp((rowBottom - area.mViewSize.y) / range, 0.0f, 1.0f) : 0.0f);
}

// Rebuilds all rows from the profile list and clears the selection, as an old index could point at
// another profile.
void ProfilesWindow::fillList()
{
    if (!mList || !mList->getScrollArea())
        return;
    mList->getScrollArea()->deleteChildren();
    mList->layoutItems();
    mList->getScrollArea()->updateContentSize();
    mList->mSelectedIndex = -1;
    if (auto* properties = GameProperties::getSingletonPtr()) {
        for (const ProfileDesc& profile : properties->getProfiles()) {
            if (VX::UILabel* item = mList->addItem())
                item->setText(profile.mProfileName);
        }
    }
}

// Without a selected row the current profile stays, but saving and the refresh of the menu still
// happen. The window mode is read only after the switch, so it comes from the newly selected
// profile.
void ProfilesWindow::applySelectedProfile()
{
    auto* properties = GameProperties::getSingletonPtr();
    VX::UILabel* item = mList ? mList->getSelectedItem() : nullptr;
    if (!properties)
        return;
    saveAll();
    properties->getSettings().mData.mFullscreen = gFullscreen ? 1 : 0;
    if (item) {
        properties->selectProfile(item->getText());
        mOwner->setPlayerName(item->getText());
    }
    mOwner->updateGameModeButtons();
    requestProfileWindowMode();
    saveAll();
    if (properties->isProfileDataBroken()) {
        mOwner->showMessage("profile_broken");
        // Cleared once reported, so the same damage is not announced again.
        properties->clearProfileDataBroken();
    }
}

void ProfilesWindow::btnOkPressed()
{
    applySelectedProfile();
    mWindow->hide();
}

// Drops a selection that was not applied; the next show() selects the current profile's row again.
void ProfilesWindow::btnClosePressed()
{
    mWindow->hide();
}

void ProfilesWindow::btnAddPlayerPressed()
{
    if (profileCount() < kMaxProfiles) {
        mNameEditor->show();
        // Clears what was typed the last time, since cancelling only hides the editor.
        setEditorText(mNameEditor, u"");
    } else {
        mNoMoreNotice->show();
    }
}

void ProfilesWindow::btnRemovePlayerPressed()
{
    // Deletion needs two profiles, so that one is left to become current.
    if (profileCount() >= 2)
        mDeletionQuestion->show();
    else
        mLastProfileNotice->show();
}

// A refused name leaves the editor open under the notice with its text kept, so the player can
// correct it.
void ProfilesWindow::btnCreatePlayer()
{
    auto* properties = GameProperties::getSingletonPtr();
    if (!properties)
        return;
    const std::u16string name = trimmedProfileName(editorText(mNameEditor));
    if (VX::UIWidget* notice = refusalOf(name)) {
        notice->show();
        return;
    }
    saveAll();
    properties->addProfile(name, true);
    saveAll();
    fillList();
    // The new profile is taken to be the last of the list: with four profiles, row 3 is selected.
    selectItem(profileCount() - 1);
    requestProfileWindowMode();
    // The new profile is current now, whether the window is then confirmed or cancelled.
    mOwner->setPlayerName(name);
    mOwner->updateGameModeButtons();
    mNameEditor->hide();
}

// The notice to show for a name that can't be used, or null when it can. Expects a trimmed name;
// the empty case is tested first, so it never reaches the comparison with existing names.
VX::UIWidget* ProfilesWindow::refusalOf(const std::u16string& name) const
{
    if (name.empty())
        return mEmptyNameNotice;
    if (auto* properties = GameProperties::getSingletonPtr()) {
        for (const ProfileDesc& profile : properties->getProfiles()) {
            if (sameProfileName(profile.mProfileName, name))
                return mConflictNotice;
        }
    }
    return nullptr;
}

void ProfilesWindow::btnCancelCreatePlayer()
{
    mNameEditor->hide();
}

void ProfilesWindow::btnOkProfileConflictPressed()
{
    mConflictNotice->hide();
}

void ProfilesWindow::btnOkLastPlayerWarningPressed()
{
    mLastProfileNotice->hide();
}

// Deletes the selected profile and its row, then makes the profile of the last remaining row
// current, even if the deleted one was not the current one.
void ProfilesWindow::btnOkAskDeletionPressed()
{
    auto* properties = GameProperties::getSingletonPtr();
    VX::UILabel* item = mList ? mList->getSelectedItem() : nullptr;
    if (!properties || !item)
        return;
    // The name is read from the row's label, so this comes before the row is deleted.
    properties->removeProfile(item->getText());
    VX::UIScrollArea* area = mList->getScrollArea();
    const int count = int(area->getChildren().size());
    if (mList->mSelectedIndex < count) {
        area->deleteChild(area->getChildren()[std::size_t(mList->mSelectedIndex)]);
        mList->layoutItems();
        area->updateContentSize();
        // Of rows 0 to 2 with row 1 deleted, two remain and row 1, the former row 2, is selected.
        mList->mSelectedIndex = int(area->getChildren().size()) - 1;
    }
    mDeletionQuestion->hide();
    selectItem(int(area->getChildren().size()) - 1);
    applySelectedProfile();
}

void ProfilesWindow::btnCancelAskDeletionPressed()
{
    mDeletionQuestion->hide();
}

void ProfilesWindow::btnOkEmptyProfileNameClick()
{
    mEmptyNameNotice->hide();
}

// Finishes the first-start naming; unlike btnCreatePlayer it saves only after the new profile is
// added, and it closes the profiles window too.
void ProfilesWindow::btnCreateFirstPlayer()
{
    auto* properties = GameProperties::getSingletonPtr();
    if (!properties)
        return;
    // Removed before the name is checked, or a player who keeps the prefilled name would be told
    // that it is taken.
    properties->removeProfile(kFirstProfileName);
    const std::u16string name = trimmedProfileName(editorText(mFirstNameEditor));
    if (VX::UIWidget* notice = refusalOf(name)) {
        notice->show();
        return;
    }
    properties->addProfile(name, true);
    saveAll();
    fillList();
    selectItem(profileCount() - 1);
    requestProfileWindowMode();
    mOwner->setPlayerName(name);
    mOwner->updateGameModeButtons();
    mFirstNameEditor->hide();
    mWindow->hide();
}
