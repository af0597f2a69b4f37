#pragma once
// The main menu's window of player profiles: the names in a list, and the dialogs around them (a
// name editor for a new profile, one for the very first profile, and notices for a taken name, an
// empty name, the last profile, a deletion to confirm and a full list). All data lives in
// GameProperties; the window calls its operations and saves through it before and after every
// change.
//
// Rules: at most 10 profiles; the last one can't be deleted; names are at most 7 characters, taken
// without the blanks around them, not empty, and differ from every other name in more than case
// (profiles_system/profile_names.h). Deleting a profile makes the last profile of the list
// current. A profile made in either name editor is current at once: the menu's name and mode
// buttons follow it before the window is confirmed or cancelled.
//
// The window is a scene widget: its scene places the scroll bar (node "/root/scroll_area_progressbar",
// whose marker "move" the bar's value drives) and the list (node "/root/scroll_area", whose size
// becomes the list's view); its child "scShadow" shades the list's edges over everything the window
// draws.
//
// The window's twelve commands are registered only while its descriptions load.
// Ownership: the UI manager owns the widgets; the destructor removes them. The owner (the main
// menu) outlives the window. Threads: built and deleted by the menu's load and unload on the
// switch job; everything else on the main thread.
#include "game/profiles_system/game_properties.h"

#include <string>

namespace AE {
class Marker;
}

namespace VX {
class UIListView;
class UIProgressBar;
class UIWidget;
}

class MainMenu;

class ProfilesWindow
{
public:
    static constexpr int kMaxProfiles = int(GameProperties::kMostProfiles);
    static constexpr int kMaxNameLength = 7;

    explicit ProfilesWindow(MainMenu* owner);
    ~ProfilesWindow();
    ProfilesWindow(const ProfilesWindow&) = delete;
    ProfilesWindow& operator=(const ProfilesWindow&) = delete;

    // Shows the window with the current profile selected.
    void show();
    // The first-profile editor with "Player" in its field.
    void showFirstProfileNameEdit();
    // The scroll bar's scene follows the bar; the owner calls it every frame the window is shown.
    void update(float dt);
    // The window, its shadow over it, and the dialogs it draws itself, over the menu.
    void render();

    // Selects the row (index at most the row count) and scrolls the least from the top that shows
    // it whole.
    void selectItem(int index);
    void fillList();
    void applySelectedProfile();

    // The commands.
    void btnOkPressed();
    void btnClosePressed();
    void btnAddPlayerPressed();
    void btnRemovePlayerPressed();
    void btnCreatePlayer();
    void btnCancelCreatePlayer();
    void btnOkProfileConflictPressed();
    void btnOkLastPlayerWarningPressed();
    void btnOkAskDeletionPressed();
    void btnCancelAskDeletionPressed();
    void btnOkEmptyProfileNameClick();
    void btnCreateFirstPlayer();

    VX::UIWidget* getWidget() const { return mWindow; }
    VX::UIListView* getList() const { return mList; }
    VX::UIProgressBar* getScrollBar() const { return mScrollBar; }
    VX::UIWidget* getShadow() const { return mShadow; }
    AE::Marker* getScrollMarker() const { return mScrollMarker; }
    VX::UIWidget* getNameEditor() const { return mNameEditor; }
    VX::UIWidget* getConflictNotice() const { return mConflictNotice; }
    VX::UIWidget* getLastProfileNotice() const { return mLastProfileNotice; }
    VX::UIWidget* getDeletionQuestion() const { return mDeletionQuestion; }
    VX::UIWidget* getNoMoreNotice() const { return mNoMoreNotice; }
    VX::UIWidget* getEmptyNameNotice() const { return mEmptyNameNotice; }
    VX::UIWidget* getFirstNameEditor() const { return mFirstNameEditor; }
    // The name typed into an editor's field; setting it puts the caret at its end (at most the
    // field's length is kept).
    static std::u16string editorText(VX::UIWidget* editor);
    static void setEditorText(VX::UIWidget* editor, const std::u16string& text);

private:
    // The notice that refuses a (trimmed) name, or null for a name that can be made.
    VX::UIWidget* refusalOf(const std::u16string& name) const;
    void registerCommands();
    void unregisterCommands();
    // Profile list, current profile, then the running state's own progress.
    static void saveAll();
    // The scroll bar and the list where the window's scene places them.
    void placeOnScene();

    VX::UIWidget* mWindow = nullptr;
    VX::UIWidget* mShadow = nullptr;
    VX::UIProgressBar* mScrollBar = nullptr;
    VX::UIListView* mList = nullptr;
    AE::Marker* mScrollMarker = nullptr;
    VX::UIWidget* mNameEditor = nullptr;
    VX::UIWidget* mConflictNotice = nullptr;
    VX::UIWidget* mLastProfileNotice = nullptr;
    VX::UIWidget* mDeletionQuestion = nullptr;
    VX::UIWidget* mNoMoreNotice = nullptr;
    VX::UIWidget* mEmptyNameNotice = nullptr;
    VX::UIWidget* mFirstNameEditor = nullptr;
    MainMenu* mOwner;
};
