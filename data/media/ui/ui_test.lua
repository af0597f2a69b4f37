-- The UI toolkit's test window: one widget of each kind on the shared window panel, centred on
-- the 1280 x 960 screen: check box, progress bar, text edit, list view (its scroll area and bar),
-- a scene list, a particle widget and a button. "ui_test_window" shows and hides it by name.

--#include "ui_widgets.lua"
local ui = uiWidgets()
local shown, button, checkBox, progressBar = ui.shown, ui.button, ui.checkBox, ui.progressBar

-- A text edit on its field: the edit centres itself on (x, y) once it measures its text.
local function textEdit(id, x, y)
	return shown {
		id = id, class = "UITextEdit", position = { x, y }, maxLength = 12, filterSpecialCharacters = 1,
		font = "font2_fnt", color = { 236, 246, 248, 255 },
	}
end

-- A list view with its scroll bar; game code adds the rows before showing the window (the list's
-- scroll area follows the bar).
local function listView(id, x, y)
	return {
		shown { id = id, class = "UIListView", position = { x, y }, size = { 240, 240 }, lineHeight = 40,
		        fontPreset = "ui_font_presets_lua:test_row", selectionImagename = "ui_sprites_lua",
		        selectionTablename = "Selection", progressBar = id .. "_bar", kinetic = 1 },
		shown {
			id = id .. "_bar", class = "UIProgressBar", position = { x + 256, y }, orientation = 1,
			bar = id .. "_fill", thumb = id .. "_thumb",
			childs = {
				shown { id = id .. "_track", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ScrollTrack" },
				-- The groove tinted gold down to the thumb, cropped like any bar.
				shown { id = id .. "_fill", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ScrollTrack",
				        color = { 242, 193, 78, 255 } },
				shown { id = id .. "_thumb", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ScrollThumb" },
			},
		},
	}
end

-- A label left of a widget row.
local function rowLabel(id, x, y, text)
	return shown { id = id, class = "UILabel", text = text, font = "font2_fnt", position = { x, y },
	               size = { 200, 44 }, valign = 1, color = { 220, 236, 240, 255 } }
end

local childs = {
	shown { id = "ui_test_panel", class = "UISprite", imagename = "ui_sprites_lua", tablename = "TestPanel" },
	shown { id = "ui_test_title", class = "UILabel", text = "#UI_TEST_TITLE", font = "font2_fnt",
	        position = { 0, 16 }, size = { 1200, 72 }, halign = 1, valign = 1, color = { 242, 193, 78, 255 } },
	shown { id = "ui_test_note", class = "UILabel", text = "#UI_TEST_NOTE", font = "font2_fnt", wordWrap = 1,
	        position = { 60, 104 }, size = { 1080, 48 }, xcoeff = 0.1, ycoeff = 0.3,
	        color = { 220, 236, 240, 255 } },
	rowLabel("ui_test_check_label", 60, 190, "#UI_TEST_CHECK"),
	checkBox("ui_test_check", 300, 190),
	rowLabel("ui_test_progress_label", 60, 280, "#UI_TEST_PROGRESS"),
	progressBar("ui_test_progress", 300, 290),
	rowLabel("ui_test_name_label", 60, 370, "#UI_TEST_NAME"),
	shown { id = "ui_test_name_field", class = "UISprite", imagename = "ui_sprites_lua", tablename = "TextField",
	        position = { 300, 368 } },
	textEdit("ui_test_name", 460, 392),
	rowLabel("ui_test_rows_label", 60, 460, "#UI_TEST_LIST"),
	rowLabel("ui_test_gems_label", 640, 190, "#UI_TEST_SCENE_LIST"),
	-- The scene list (ui_test_list.xml): rows from its own "#list", scrolled by wheel, drag and its bar.
	shown {
		id = "ui_test_gems", class = "UISceneList", position = { 850, 200 }, scene = "ui_test_list_xml",
		items = {
			{ scene = "/#mask/#list/row1" }, { scene = "/#mask/#list/row2" }, { scene = "/#mask/#list/row3" },
			{ scene = "/#mask/#list/row4" }, { scene = "/#mask/#list/row5" }, { scene = "/#mask/#list/row6" },
		},
	},
	rowLabel("ui_test_sparkle_label", 640, 540, "#UI_TEST_PARTICLES"),
	shown { id = "ui_test_sparkle", class = "UIParticleFX", position = { 960, 562 }, filename = "sparkle_fx" },
	button("ui_test_close", 500, 720, "#UI_TEST_CLOSE", "hide:ui_test_window"),
}
for _, widget in ipairs(listView("ui_test_rows", 300, 460)) do
	table.insert(childs, #childs, widget)
end

TestWindow = {
	id = "ui_test_window", class = "UIWidget", position = { 40, 70 }, hideStateDuration = 0.2,
	childs = childs,
	states = ui.windowStates("ui_test_window"),
}
