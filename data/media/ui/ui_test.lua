-- The UI toolkit's test window: one widget of each kind on the shared window panel, centred on
-- the 1280 x 960 screen. "ui_test_window" shows and hides it by name.

-- A button: a plate sprite under its caption, lit when the pointer is over it, pressed down.
local function button(id, x, y, text, command)
	return {
		id = id, class = "UIButton", position = { x, y }, text = text, font = "font2_fnt",
		color = { 236, 246, 248, 255 },
		childs = { { id = id .. "_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
		states = {
			{ id = "onIdle", propertyChanges = {
				{ target = id, property = "offset", value = { 0, 0 }, duration = 0.1 },
				{ target = id .. "_face", property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 } } },
			{ id = "onSelect", propertyChanges = {
				{ target = id .. "_face", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
			{ id = "onPress", propertyChanges = {
				{ target = id, property = "offset", value = { 0, 3 }, duration = 0.05 },
				{ target = id .. "_face", property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

TestWindow = {
	id = "ui_test_window", class = "UIWidget", position = { 260, 160 }, hideStateDuration = 0.2,
	childs = {
		{ id = "ui_test_panel", class = "UISprite", imagename = "ui_sprites_lua", tablename = "TestPanel" },
		{ id = "ui_test_title", class = "UILabel", text = "#UI_TEST_TITLE", font = "font2_fnt",
		  position = { 0, 16 }, size = { 760, 72 }, halign = 1, valign = 1, color = { 242, 193, 78, 255 } },
		{ id = "ui_test_note", class = "UILabel", text = "#UI_TEST_NOTE", font = "font2_fnt", wordWrap = 1,
		  position = { 60, 110 }, size = { 640, 80 }, xcoeff = 0.1, ycoeff = 0.3, color = { 220, 236, 240, 255 } },
		button("ui_test_close", 280, 552, "#UI_TEST_CLOSE", "hide:ui_test_window"),
	},
	states = {
		{ id = "onIdle", propertyChanges = {
			{ target = "ui_test_window", property = "transparency", value = 1, duration = 0.25 },
			{ target = "ui_test_window", property = "offset", value = { 0, 0 }, duration = 0.25 } } },
		{ id = "onHide", propertyChanges = {
			{ target = "ui_test_window", property = "transparency", value = 0, duration = 0.2 },
			{ target = "ui_test_window", property = "offset", value = { 0, 24 }, duration = 0.2 } } },
	},
}
