-- The puzzle mode's level-selection menu on the 1280 x 960 screen: the stage bar at the bottom
-- ("StagesSelectMenu", over its scene puzzle_stages_bar.xml) and the horizontal scroll area above
-- it ("StagesSelectMenuScrollArea") whose "controller" receives one level panel per stage. The
-- code sets the area's view and steps; the buttons lie over the bar scene's islands and arrows.

--#include "ui_widgets.lua"
local ui = uiWidgets { fadeIn = 0.25 }
local idle, shown = ui.idle, ui.shown

-- A click area over a node of the bar scene.
local function area(id, x, y, w, h, command)
	return shown {
		id = id, class = "UIButton", position = { x, y }, enableCustomContentRect = 1,
		customContentRect = { 0, 0, w, h },
		events = { { element = id, slot = "clicked", command = command } },
	}
end

StagesSelectMenu = shown {
	id = "StagesSelectMenu", class = "UISceneNode", scene = "puzzle_stages_bar_xml", position = { 0, 0 }, modal = 0,
	childs = {
		area("stage_1", 380, 790, 120, 120, "btnStagePressed:0"),
		area("stage_2", 508, 790, 120, 120, "btnStagePressed:1"),
		area("stage_3", 636, 790, 120, 120, "btnStagePressed:2"),
		area("stage_4", 764, 790, 120, 120, "btnStagePressed:3"),
		area("stage_5", 892, 790, 120, 120, "btnStagePressed:4"),
		area("stage_6", 1020, 790, 120, 120, "btnStagePressed:5"),
		area("stage_prev", 286, 790, 84, 120, "btnPrevStagePresed"),
		area("stage_next", 1146, 790, 84, 120, "btnNextStagePresed"),
		{
			id = "exit", class = "UIButton", position = { 60, 852 }, text = "#PUZZLE_TO_MENU", font = "font2_fnt",
			color = { 236, 246, 248, 255 },
			childs = { shown { id = "exit_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
			states = {
				idle("exit", { target = "exit", property = "offset", value = { 0, 0 }, duration = 0.1 },
				     { target = "exit_face", property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
				{ id = "onSelect", propertyChanges = {
					{ target = "exit_face", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
				{ id = "onPress", propertyChanges = {
					{ target = "exit", property = "offset", value = { 0, 3 }, duration = 0.05 } } },
			},
			events = { { element = "exit", slot = "clicked", command = "btnExitPresed" } },
		},
	},
}

StagesSelectMenuScrollArea = shown {
	id = "StagesSelectMenuScrollArea", class = "UIWidget", position = { 0, 0 }, modal = 0,
	childs = {
		shown {
			id = "scrollArea", class = "UIScrollArea", orientation = "hor", size = { 1280, 760 },
			kinetic = 1, kineticSpeed = 6000,
			childs = { shown { id = "controller", class = "UIWidget", position = { 0, 0 } } },
		},
	},
}
