-- A stage's level panel (its scene is puzzle_level_panel.xml): eight level buttons, each over its
-- tile in the scene and borrowing that tile's node, so the tile's hint, stars and frost move with
-- it. The stages' own UI scripts are instances of "LevelPanel" that add their title. The panel's
-- children before the title are the levels in order: the menu reads a button's level from its place.
-- The eighth button shows a lock while it is disabled.

--#include "ui_widgets.lua"
local ui = uiWidgets { fadeIn = 0.25 }
local idle, shown = ui.idle, ui.shown

local function levelButton(n)
	local column, row = (n - 1) % 4, math.floor((n - 1) / 4)
	local lock = "lock" .. n
	return shown {
		id = "button_level" .. n, class = "UISceneNode", scene = "@parent/root_group/button_level" .. n,
		position = { 150 + column * 260, 100 + row * 300 },
		childs = {
			{
				id = "btn", class = "UIButton", position = { 0, 0 }, enableCustomContentRect = 1,
				customContentRect = { 0, 0, 200, 200 },
				childs = { { id = lock, class = "UISprite", imagename = "puzzle_ui_sprites_lua", tablename = "Lock",
				             position = { 68, 120 } } },
				states = {
					idle("btn", { target = "btn", property = "offset", value = { 0, 0 }, duration = 0.1 },
					     { target = lock, property = "transparency", value = 0, duration = 0 }),
					{ id = "onPress", propertyChanges = {
						{ target = "btn", property = "offset", value = { 0, 3 }, duration = 0.05 } } },
					{ id = "onDisable", propertyChanges = {
						{ target = lock, property = "transparency", value = 1, duration = 0 } } },
				},
				events = { { element = "btn", slot = "clicked", command = "btnPlayLevelPressed:" .. n } },
			},
		},
	}
end

local buttons = {}
for n = 1, 8 do
	buttons[n] = levelButton(n)
end

LevelPanel = shown {
	id = "LevelPanel", class = "UISceneNode", scene = "puzzle_level_panel_xml", position = { 0, 0 }, modal = 0,
	childs = buttons,
}
