-- The book's right page (865.5..1245.5 x 113..813): the place of the level's picture ("noteDummy",
-- where the notes scene's node "right" is put) and the level's points of this session
-- ("PointsText" with "Points", shown once the level has points).

--#include "ui_widgets.lua"
local shown = uiWidgets().shown

local ink = { 74, 58, 40, 255 }

BookRightPage = shown {
	id = "BookRightPage", class = "UIWidget", position = { 865.5, 113 }, modal = 0,
	childs = {
		shown { id = "noteDummy", class = "UIWidget", position = { 40, 60 } },
		shown { id = "PointsText", class = "UILabel", text = "#BOOK_POINTS", font = "font2_fnt",
		        position = { 40, 360 }, size = { 300, 40 }, halign = 1, valign = 1, color = ink },
		shown { id = "Points", class = "UILabel", text = "", font = "font2_fnt",
		        position = { 40, 404 }, size = { 300, 44 }, halign = 1, valign = 1, color = { 150, 96, 20, 255 } },
	},
}
