-- The book's left page (485.5..865.5 x 113..813): the place of the level's notes ("noteDummy",
-- where the notes scene's node "left" is put) and the page's heading.

--#include "ui_widgets.lua"
local shown = uiWidgets().shown

BookLeftPage = shown {
	id = "BookLeftPage", class = "UIWidget", position = { 485.5, 113 }, modal = 0,
	childs = {
		shown { id = "heading", class = "UILabel", text = "#BOOK_NOTES", font = "font2_fnt",
		        position = { 40, 36 }, size = { 300, 40 }, halign = 1, valign = 1, color = { 120, 84, 40, 255 } },
		shown { id = "noteDummy", class = "UIWidget", position = { 40, 100 } },
	},
}
