-- The UI toolkit's test window: one widget of each kind on the shared window panel, centred on
-- the 1280 x 960 screen: check box, progress bar, text edit, list view (its scroll area and bar),
-- a scene list, a particle widget and a button. "ui_test_window" shows and hides it by name.
--
-- A loaded widget starts in its built-in "onHide" state (transparency 0) and is seen only once
-- one of its own states brings it back, so every widget here gets an "onIdle" state.

-- An "onIdle" that fades `id` in, with further changes after it.
local function idle(id, ...)
	return { id = "onIdle", propertyChanges = {
		{ target = id, property = "transparency", value = 1, duration = 0.2 }, ... } }
end

-- A widget table seen when its window shows.
local function shown(widget)
	widget.states = widget.states or { idle(widget.id) }
	return widget
end

-- A button: a plate sprite under its caption, lit while the pointer is over it, pressed down.
local function button(id, x, y, text, command)
	local face = id .. "_face"
	return {
		id = id, class = "UIButton", position = { x, y }, text = text, font = "font2_fnt",
		color = { 236, 246, 248, 255 },
		childs = { shown { id = face, class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
		states = {
			idle(id, { target = id, property = "offset", value = { 0, 0 }, duration = 0.1 },
			         { target = face, property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
			{ id = "onSelect", propertyChanges = {
				{ target = face, property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
			{ id = "onPress", propertyChanges = {
				{ target = id, property = "offset", value = { 0, 3 }, duration = 0.05 },
				{ target = face, property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

-- A check box: its plate, and the tick shown while it is checked.
local function checkBox(id, x, y)
	return shown {
		id = id, class = "UICheckBox", position = { x, y }, thumb = id .. "_tick",
		childs = {
			shown { id = id .. "_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "CheckBox" },
			shown { id = id .. "_tick", class = "UISprite", imagename = "ui_sprites_lua", tablename = "CheckMark" },
		},
	}
end

-- A progress bar: the fill cropped over its track, and a thumb that can be dragged.
local function progressBar(id, x, y)
	return shown {
		id = id, class = "UIProgressBar", position = { x, y }, bar = id .. "_fill", thumb = id .. "_thumb",
		lrOffsets = { 6, 6 },
		childs = {
			shown { id = id .. "_track", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarTrack" },
			shown { id = id .. "_fill", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarFill" },
			shown { id = id .. "_thumb", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarThumb",
			        position = { 0, -4 } },
		},
	}
end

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
	states = {
		idle("ui_test_window", { target = "ui_test_window", property = "offset", value = { 0, 0 }, duration = 0.25 }),
		{ id = "onHide", propertyChanges = {
			{ target = "ui_test_window", property = "transparency", value = 0, duration = 0.2 },
			{ target = "ui_test_window", property = "offset", value = { 0, 24 }, duration = 0.2 } } },
	},
}
