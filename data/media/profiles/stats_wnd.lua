-- The level-end statistics window: a scene widget (stats_wnd.xml: stars, points, best result,
-- rank bar) centred on the 1280 x 960 screen, with the OK button that skips the animations and,
-- once they are over, closes the window.
--
-- A loaded widget starts hidden (transparency 0) and is seen once one of its own states brings
-- it back, so every widget here has an "onIdle" state.

local function idle(id, ...)
	return { id = "onIdle", propertyChanges = {
		{ target = id, property = "transparency", value = 1, duration = 0.2 }, ... } }
end

local function shown(widget)
	widget.states = widget.states or { idle(widget.id) }
	return widget
end

local function statsWindow(id)
	return {
		id = id, class = "UISceneNode", scene = "stats_wnd_scene_xml", position = { 340, 190 },
		modal = 1, hideStateDuration = 0.2,
		childs = {
			{
				id = "ok", class = "UIButton", position = { 220, 486 }, text = "#STATS_OK", font = "font2_fnt",
				color = { 236, 246, 248, 255 },
				childs = { shown { id = "ok_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
				states = {
					idle("ok", { target = "ok", property = "offset", value = { 0, 0 }, duration = 0.1 },
					     { target = "ok_face", property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
					{ id = "onSelect", propertyChanges = {
						{ target = "ok_face", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
					{ id = "onPress", propertyChanges = {
						{ target = "ok", property = "offset", value = { 0, 3 }, duration = 0.05 },
						{ target = "ok_face", property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
				},
				events = { { element = "ok", slot = "clicked", command = "okBtnPressed" } },
			},
		},
		states = {
			idle(id, { target = id, property = "offset", value = { 0, 0 }, duration = 0.25 }),
			{ id = "onHide", propertyChanges = {
				{ target = id, property = "transparency", value = 0, duration = 0.2 },
				{ target = id, property = "offset", value = { 0, 24 }, duration = 0.2 } } },
		},
	}
end

-- The puzzle mode's window, and the one the quest and unlimited modes load.
PuzzleStatsWindow = statsWindow("PuzzleStatsWindow")
QuestStatsWindow = statsWindow("QuestStatsWindow")
