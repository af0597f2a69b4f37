-- The least main menu the state tests need: each page and window an empty widget.
MainMenu = { id = "main_menu", class = "UIWidget", modal = 0 }
GameModesMenu = { id = "game_modes_menu", class = "UIWidget", modal = 0 }
AskForExitingWindow = { id = "ask_exit", class = "UIWidget" }
AuthorsWidget = { id = "authors", class = "UIWidget" }
ConfirmContinueWindow = { id = "confirm_continue", class = "UIWidget" }
MessageWnd = { id = "MessageWnd", class = "UIWidget" }
