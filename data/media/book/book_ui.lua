-- The quest book's own widgets over the open book (book_scene.xml), on the 1280 x 960 screen:
--   the chapter tabs "btnChapter0..9" over the book's top edge (the code shows one per episode,
--   lowers the unselected ones by 35 units down to the pages, and opens or closes them);
--   the level buttons "btnLevel0..19" in four columns left of the book, each with the level's
--   picture "s_level11_book_psd" (replaced by the code with the level's own), the current-level
--   ring "s_akt_uroven_book_psd" and the stars "star0..2";
--   the page buttons under the pages, the click area of the play button (its look is the scene
--   play_button.xml) and the way back to the main menu.

local lightText = { 236, 246, 248, 255 }
local paperText = { 74, 58, 40, 255 }

--#include "ui_widgets.lua"
local ui = uiWidgets()
local idle, shown = ui.idle, ui.shown

local function sprite(id, table, x, y, w, h)
	return shown { id = id, class = "UISprite", imagename = "book_UI_sprites", tablename = table,
	               position = { x, y }, size = w and { w, h } or nil }
end

-- A button on the shared button face with a caption.
local function button(id, x, y, text, command)
	local face = id .. "_face"
	return {
		id = id, class = "UIButton", position = { x, y }, text = text, font = "font2_fnt", color = lightText,
		childs = { shown { id = face, class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
		states = {
			idle(id, { target = face, property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
			{ id = "onSelect", propertyChanges = {
				{ target = face, property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
			{ id = "onPress", propertyChanges = {
				{ target = face, property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
			{ id = "onDisable", propertyChanges = {
				{ target = id, property = "transparency", value = 0.5, duration = 0.15 } } },
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

local function chapterTab(i)
	local id = "btnChapter" .. i
	local face = id .. "_face"
	return {
		id = id, class = "UIButton", position = { 500 + i * 124, 40 }, text = "#BOOK_CHAPTER_" .. (i + 1),
		font = "font2_fnt", color = lightText, enableCustomContentRect = 1, customContentRect = { 0, 0, 120, 40 },
		childs = { sprite(face, "s_tab_book_psd", 0, 0) },
		states = {
			idle(id, { target = face, property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 }),
			{ id = "onSelect", propertyChanges = {
				{ target = face, property = "color", value = { 255, 236, 200, 255 }, duration = 0.15 } } },
			-- A chapter still closed: its tab dimmed, seen again whenever the book shows.
			ui.dimmed(id, { 120, 110, 110, 255 }, 0.15),
		},
		events = { { element = id, slot = "clicked", command = "bookSelectChapter:" .. i } },
	}
end

-- A disabled button passes nothing on: the closed level's state fades its picture in too.
local function closedLevel(id)
	local state = ui.dimmed(id, { 110, 120, 126, 255 }, 0.15)
	local changes = state.propertyChanges
	changes[#changes + 1] = { target = "s_level11_book_psd", property = "transparency", value = 1, duration = 0.2 }
	changes[#changes + 1] = { target = "s_level11_book_psd", property = "color", value = { 90, 96, 100, 255 }, duration = 0.15 }
	return state
end

local function levelButton(b)
	local id = "btnLevel" .. b
	local x, y = 52 + (b % 4) * 100, 180 + math.floor(b / 4) * 112
	return {
		id = id, class = "UIButton", position = { x, y }, enableCustomContentRect = 1, customContentRect = { 0, 0, 90, 90 },
		childs = {
			sprite(id .. "_face", "s_level_button_book_psd", 0, 0),
			sprite("s_level11_book_psd", "s_level11_book_psd", 5, 5),
			sprite("s_akt_uroven_book_psd", "s_akt_uroven_book_psd", 0, 0),
			sprite("star0", "s_star_book_psd", 6, 76, 26, 26),
			sprite("star1", "s_star_book_psd", 32, 82, 26, 26),
			sprite("star2", "s_star_book_psd", 58, 76, 26, 26),
		},
		states = {
			idle(id, { target = id .. "_face", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 },
			     { target = "s_level11_book_psd", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 }),
			{ id = "onSelect", propertyChanges = {
				{ target = id .. "_face", property = "color", value = { 255, 244, 214, 255 }, duration = 0.1 } } },
			{ id = "onPress", propertyChanges = {
				{ target = id .. "_face", property = "color", value = { 200, 214, 220, 255 }, duration = 0.05 } } },
			-- A level still closed: its button greyed, its picture with it.
			closedLevel(id),
		},
		events = { { element = id, slot = "clicked", command = "bookSelectLevel:" .. b } },
	}
end

local childs = {}
for i = 0, 9 do childs[#childs + 1] = chapterTab(i) end
for b = 0, 19 do childs[#childs + 1] = levelButton(b) end
childs[#childs + 1] = shown { id = "levels_title", class = "UILabel", text = "#BOOK_LEVELS", font = "font2_fnt",
                              position = { 52, 120 }, size = { 390, 44 }, halign = 1, valign = 1, color = lightText }
childs[#childs + 1] = button("btnPrevious", 500, 844, "#BOOK_PREVIOUS", "bookSelectPreviousLevel")
childs[#childs + 1] = button("btnNext", 1030, 844, "#BOOK_NEXT", "bookSelectNextLevel")
childs[#childs + 1] = button("btnMainMenu", 52, 844, "#BOOK_MAIN_MENU", "bookOpenMainMenu")
childs[#childs + 1] = shown {
	id = "btnPlay", class = "UIButton", position = { 1032, 578 }, enableCustomContentRect = 1,
	customContentRect = { 0, 0, 190, 79 },
	events = { { element = "btnPlay", slot = "clicked", command = "bookPlaySelectedLevel" } },
}

BookMenu = shown { id = "BookMenu", class = "UIWidget", position = { 0, 0 }, modal = 0, childs = childs }
