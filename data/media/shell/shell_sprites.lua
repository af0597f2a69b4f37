-- The shell's window sprites: the message window's panel (art/shell/message_panel.lua), the main
-- menu's question, notice, choice and authors panels, its game-mode tiles with their locked and finished looks and
-- the tiles' hint bubble (art/shell/*.lua).
MessagePanel = { Image0 = "message_panel_image" }
QuestionPanel = { Image0 = "question_panel_image" }
NoticePanel = { Image0 = "notice_panel_image" }
ChoicePanel = { Image0 = "choice_panel_image" }
AuthorsPanel = { Image0 = "authors_panel_image" }
ModeTile = { Image0 = "mode_tile_image" }
ModeIce = { Image0 = "mode_ice_image" }
ModeGold = { Image0 = "mode_gold_image" }
HintBubble = { Image0 = "hint_bubble_image" }
ProfilesPanel = { Image0 = "profiles_panel_image" }
