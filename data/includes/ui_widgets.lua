-- Widget tables the UI descriptions share; a script takes them with the line
--   --#include "ui_widgets.lua"
-- and makes its set with uiWidgets(style): style.fadeIn is how long a widget takes to fade in
-- (0.2 s unless given). A loaded widget starts hidden (transparency 0) and is seen only once one
-- of its own states brings it back, so every widget made here has an "onIdle" state.
local function uiWidgets(style)
	local fadeIn = style and style.fadeIn or 0.2
	local ui = {}

	-- An "onIdle" that fades `id` in, with further changes after it.
	function ui.idle(id, ...)
		return { id = "onIdle", propertyChanges = {
			{ target = id, property = "transparency", value = 1, duration = fadeIn }, ... } }
	end

	-- An "onHide" that fades `id` out, with further changes after it.
	function ui.hiding(id, ...)
		return { id = "onHide", propertyChanges = {
			{ target = id, property = "transparency", value = 0, duration = 0.2 }, ... } }
	end

	-- A widget table seen when its window shows.
	function ui.shown(widget)
		widget.states = widget.states or { ui.idle(widget.id) }
		return widget
	end

	-- A button on the shared plate, lit under the pointer, pressed down; `command` on a click.
	-- Further states (how it looks disabled, how it hides) follow its own.
	function ui.button(id, x, y, text, command, ...)
		local face = id .. "_face"
		local button = {
			id = id, class = "UIButton", position = { x, y }, text = text, font = "font2_fnt",
			color = { 236, 246, 248, 255 },
			childs = { ui.shown { id = face, class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
			states = {
				ui.idle(id, { target = id, property = "offset", value = { 0, 0 }, duration = 0.1 },
				        { target = face, property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
				{ id = "onSelect", propertyChanges = {
					{ target = face, property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
				{ id = "onPress", propertyChanges = {
					{ target = id, property = "offset", value = { 0, 3 }, duration = 0.05 },
					{ target = face, property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
			},
			events = { { element = id, slot = "clicked", command = command } },
		}
		for _, state in ipairs { ... } do
			table.insert(button.states, state)
		end
		return button
	end

	-- A disabled button's plate, darkened to `color`. A disabled button takes its window's "onIdle"
	-- as "onDisable" and passes nothing on, so this state fades in the button, its plate and caption.
	function ui.dimmed(id, color, duration)
		return { id = "onDisable", propertyChanges = {
			{ target = id, property = "transparency", value = 1, duration = fadeIn },
			{ target = id .. "_face", property = "transparency", value = 1, duration = fadeIn },
			{ target = "caption", property = "transparency", value = 1, duration = fadeIn },
			{ target = id .. "_face", property = "color", value = color, duration = duration } } }
	end

	-- The states of a window that fades in rising to its place and fades out sinking away.
	function ui.windowStates(id)
		return {
			ui.idle(id, { target = id, property = "offset", value = { 0, 0 }, duration = 0.25 }),
			ui.hiding(id, { target = id, property = "offset", value = { 0, 24 }, duration = 0.2 }),
		}
	end

	-- A modal window at (x, y) on a panel of the shell's sheet.
	function ui.panelWindow(id, panel, x, y, childs)
		table.insert(childs, 1, ui.shown { id = id .. "_panel", class = "UISprite", imagename = "shell_sprites_lua",
		                                   tablename = panel })
		return {
			id = id, class = "UIWidget", position = { x, y }, modal = 1, hideStateDuration = 0.2,
			childs = childs, states = ui.windowStates(id),
		}
	end

	-- A panel window of w x h centred on the 1280 x 960 screen.
	function ui.window(id, panel, w, h, childs)
		return ui.panelWindow(id, panel, (1280 - w) / 2, (960 - h) / 2, childs)
	end

	-- A modal window over its own scene at (x, y).
	function ui.sceneWindow(id, scene, x, y, childs)
		return {
			id = id, class = "UISceneNode", scene = scene, position = { x, y }, modal = 1, hideStateDuration = 0.2,
			childs = childs, states = ui.windowStates(id),
		}
	end

	-- A check box: its plate, and the tick shown while it is checked; the sprites are named
	-- after `parts` (its own id unless given). Without x the box stands at its parent's place.
	function ui.checkBox(id, x, y, parts)
		parts = parts or id
		return ui.shown {
			id = id, class = "UICheckBox", position = x and { x, y }, thumb = parts .. "_tick",
			childs = {
				ui.shown { id = parts .. "_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "CheckBox" },
				ui.shown { id = parts .. "_tick", class = "UISprite", imagename = "ui_sprites_lua", tablename = "CheckMark" },
			},
		}
	end

	-- A progress bar: the fill cropped over its track, and a thumb that can be dragged.
	function ui.progressBar(id, x, y)
		return ui.shown {
			id = id, class = "UIProgressBar", position = { x, y }, bar = id .. "_fill", thumb = id .. "_thumb",
			lrOffsets = { 6, 6 },
			childs = {
				ui.shown { id = id .. "_track", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarTrack" },
				ui.shown { id = id .. "_fill", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarFill" },
				ui.shown { id = id .. "_thumb", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarThumb",
				           position = { 0, -4 } },
			},
		}
	end

	return ui
end
