-- The least main menu the state tests need: each page and window an empty widget.
MainMenu = { id = "main_menu", class = "UIWidget", modal = 0 }
GameModesMenu = { id = "game_modes_menu", class = "UIWidget", modal = 0 }
AskForExitingWindow = { id = "ask_exit", class = "UIWidget" }
AuthorsWidget = { id = "authors", class = "UIWidget" }
ConfirmContinueWindow = { id = "confirm_continue", class = "UIWidget" }
MessageWnd = { id = "MessageWnd", class = "UIWidget" }
ProfilesWindow = { id = "profiles", class = "UIWidget" }
ProfileNameEditWindow = { id = "name_edit", class = "UIWidget" }
ProfileNameConflictWindow = { id = "name_conflict", class = "UIWidget" }
LastPlayerDeletionWarningWindow = { id = "last_player", class = "UIWidget" }
AskForProfileDeletionWindow = { id = "ask_deletion", class = "UIWidget" }
NoMoreProfilesWindow = { id = "no_more_profiles", class = "UIWidget" }
EmptyProfileNameWindow = { id = "empty_name", class = "UIWidget" }
FirstProfileNameEditWindow = { id = "first_name_edit", class = "UIWidget" }
-- Without its pages: the window opens and closes and shows nothing else.
StatAchievRatingWindow = { id = "StatAchievRatingWindow", class = "UIWidget" }
