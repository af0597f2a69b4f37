-- The main menu's interfaces on the 1280 x 960 screen: the title page ("MainMenu"), the game-mode
-- page ("GameModesMenu"), the exit question ("AskForExitingWindow"), the authors page
-- ("AuthorsWidget"), the question whether to continue a saved game ("ConfirmContinueWindow"), the
-- profiles window with its dialogs and the achievements, ratings and statistics window
-- ("StatAchievRatingWindow"). Each is its own resource name over this one file, read by its table.
--
-- The two pages are shown together and never hidden: the menu enables the page the player is on,
-- disables the other, and turns them with the markers of their scenes.

--#include "ui_widgets.lua"
local ui = uiWidgets { fadeIn = 0.25 }
local idle, shown, window = ui.idle, ui.shown, ui.window

local lightText = { 220, 236, 240, 255 }
local gold = { 242, 193, 78, 255 }

local function label(id, x, y, w, h, text, options)
	options = options or {}
	return shown { id = id, class = "UILabel", text = text, font = "font2_fnt", position = { x, y }, size = { w, h },
	               halign = options.halign or 1, valign = 1, wordWrap = options.wordWrap,
	               color = options.color or lightText }
end

-- A button of the shared look whose plate darkens while it is disabled.
local function button(id, x, y, text, command)
	return ui.button(id, x, y, text, command, ui.dimmed(id, { 110, 120, 126, 255 }, 0))
end

-- A button whose plate and caption are the node `id` of its page's scene, so they turn with the
-- page; the widget is the clickable box over them, lifted under the pointer and pressed down.
local function pageButton(id, x, y, command)
	local face = id .. "_face"
	return {
		id = id, class = "UIButton", position = { x, y }, enableCustomContentRect = 1, customContentRect = { 0, 0, 200, 56 },
		childs = { shown { id = face, class = "UISceneNode", scene = "@parent/root/" .. id } },
		states = {
			idle(id, { target = face, property = "offset", value = { 0, 0 }, duration = 0.1 }),
			{ id = "onSelect", propertyChanges = {
				{ target = face, property = "offset", value = { 0, -2 }, duration = 0.1 } } },
			{ id = "onPress", propertyChanges = {
				{ target = face, property = "offset", value = { 0, 3 }, duration = 0.05 } } },
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

-- A page of the menu over its scene, whose first node's markers turn it: not modal, so the
-- windows over it decide where input goes.
local function page(id, scene, childs)
	return shown { id = id, class = "UISceneNode", scene = scene, position = { 0, 0 }, modal = 0, childs = childs }
end

-- The title page (shell/main_menu_page.xml): the game's name, the current player and a column of
-- buttons.
MainMenu = page("main_menu", "main_menu_page_scene_xml", {
	pageButton("menu_play", 540, 320, "playBtnPressed"),
	pageButton("menu_players", 540, 400, "btnSelectPlayerPressed"),
	pageButton("menu_options", 540, 480, "btnOptionsPressed"),
	pageButton("menu_stats", 540, 560, "btnStatsAndAchievPressed"),
	pageButton("menu_authors", 540, 640, "btnAuthorsPressed"),
	pageButton("menu_exit", 540, 760, "exitBtnPressed"),
})

-- A game-mode tile over its node in the page's scene (frame and name, "ice", "gold_ramka", "hint"),
-- and its clickable part "btn", whose frame dims while the mode is locked.
local function modeTile(id, x, y, command)
	local face = id .. "_face"
	return shown {
		id = id, class = "UISceneNode", scene = "@parent/root/" .. id, position = { x, y },
		childs = {
			{
				id = "btn", class = "UIButton", position = { 0, 0 }, enableCustomContentRect = 1,
				customContentRect = { 0, 0, 260, 150 },
				childs = { shown { id = face, class = "UISceneNode", scene = "@parent/root/" .. id .. "/face" } },
				states = {
					idle("btn", { target = face, property = "offset", value = { 0, 0 }, duration = 0.1 },
					     { target = face, property = "transparency", value = 1, duration = 0 }),
					{ id = "onPress", propertyChanges = {
						{ target = face, property = "offset", value = { 0, 3 }, duration = 0.05 } } },
					{ id = "onDisable", propertyChanges = {
						{ target = face, property = "transparency", value = 0.6, duration = 0 } } },
				},
				events = { { element = "btn", slot = "clicked", command = command } },
			},
		},
	}
end

-- The mode page (shell/game_modes_page.xml): seven tiles in two rows and the way back.
GameModesMenu = page("game_modes_menu", "game_modes_page_scene_xml", {
	modeTile("button_campaign", 210, 170, "campaignBtnPressed"),
	modeTile("button_relax", 510, 170, "relaxBtnPressed"),
	modeTile("button_puzzle", 810, 170, "puzzleBtnPressed"),
	modeTile("button_unlimited_svetlyaki", 60, 420, "unlimitedBtnPressed:1"),
	modeTile("button_unlimited_queue", 360, 420, "unlimitedBtnPressed:2"),
	modeTile("button_unlimited_lines", 660, 420, "unlimitedBtnPressed:3"),
	modeTile("button_unlimited_timer", 960, 420, "unlimitedBtnPressed:4"),
	pageButton("modes_back", 540, 800, "MainMenuBtnPressed"),
})

AskForExitingWindow = window("ask_exit", "QuestionPanel", 600, 300, {
	label("ask_exit_text", 50, 40, 500, 130, "#MENU_ASK_EXIT", { wordWrap = 1 }),
	button("ask_exit_ok", 80, 200, "#MENU_YES", "btnOkAskExitingPressed"),
	button("ask_exit_cancel", 320, 200, "#MENU_NO", "btnCancelAskExitingPressed"),
})

AuthorsWidget = window("authors", "AuthorsPanel", 640, 560, {
	label("authors_title", 40, 24, 560, 64, "#MENU_AUTHORS", { color = gold }),
	label("authors_text", 50, 110, 540, 320, "#AUTHORS_TEXT", { wordWrap = 1 }),
	button("authors_back", 220, 470, "#MENU_BACK", "btnBackFromAuthorsPressed"),
})

-- Three answers side by side: three plates of 200 with gaps of 40, inside the panel's rim.
ConfirmContinueWindow = window("confirm_continue", "ChoicePanel", 760, 300, {
	label("confirm_continue_text", 50, 40, 660, 130, "#MENU_ASK_CONTINUE", { wordWrap = 1 }),
	button("confirm_continue_go", 40, 200, "#MENU_CONTINUE", "continueGameBtnPressed"),
	button("confirm_continue_restart", 280, 200, "#MENU_RESTART", "restartGameBtnPressed"),
	button("confirm_continue_cancel", 520, 200, "#MENU_CANCEL", "cancelGameBtnPressed"),
})

-- The profiles window over its scene (shell/profiles_wnd.xml: panel, title, the list's well and
-- the scroll bar's picture), with the list of players, the scroll bar the player drags (its own
-- pictures stay transparent: the scene draws it), the shadow over the list's edges
-- (shell/profiles_wnd_shadow.xml) and the buttons. The window puts the list and the bar on the
-- scene's nodes.
ProfilesWindow = ui.sceneWindow("profiles", "profiles_wnd_scene_xml", 340, 150, {
	shown {
		id = "listview", class = "UIListView", modal = 0, lineHeight = 40,
		fontPreset = "shell_font_presets_lua:profile_row", selectionImagename = "ui_sprites_lua",
		selectionTablename = "Selection", progressBar = "scrollAreaProgressBar",
	},
	shown {
		id = "scrollAreaProgressBar", class = "UIProgressBar", orientation = 1,
		bar = "profiles_scroll_track", thumb = "profiles_scroll_thumb", kinetic = 1,
		childs = {
			{ id = "profiles_scroll_track", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ScrollTrack" },
			{ id = "profiles_scroll_thumb", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ScrollThumb" },
		},
	},
	shown { id = "scShadow", class = "UISceneNode", scene = "profiles_wnd_shadow_scene_xml", modal = 0 },
	button("profiles_add", 80, 470, "#PROFILES_ADD", "btnAddPlayerPressed"),
	button("profiles_remove", 320, 470, "#PROFILES_REMOVE", "btnRemovePlayerPressed"),
	button("profiles_ok", 80, 560, "#MESSAGE_OK", "btnOkPressed"),
	button("profiles_close", 320, 560, "#MENU_CANCEL", "btnClosePressed"),
})

-- A name editor: its question, the field the player types the name into and its buttons.
local function nameEditor(id, text, okCommand, cancelCommand)
	local childs = {
		label(id .. "_text", 50, 30, 500, 80, text, { wordWrap = 1 }),
		shown { id = id .. "_field", class = "UISprite", imagename = "ui_sprites_lua", tablename = "TextField",
		        position = { 140, 120 } },
		-- The edit centres itself on its position (the field's centre) once it measures its text.
		-- Enter in the field confirms the name as OK does.
		shown { id = "textedit", class = "UITextEdit", position = { 300, 144 }, font = "font2_fnt", color = gold,
		        events = { { element = "textedit", slot = "textEntered", command = okCommand } } },
	}
	if cancelCommand then
		table.insert(childs, button(id .. "_ok", 80, 200, "#MESSAGE_OK", okCommand))
		table.insert(childs, button(id .. "_cancel", 320, 200, "#MENU_CANCEL", cancelCommand))
	else
		table.insert(childs, button(id .. "_ok", 200, 200, "#MESSAGE_OK", okCommand))
	end
	return window(id, "QuestionPanel", 600, 300, childs)
end

-- A notice over another dialog: its text and one button that closes it.
local function notice(id, text, command)
	return window(id, "NoticePanel", 600, 300, {
		label(id .. "_text", 50, 40, 500, 130, text, { wordWrap = 1 }),
		button(id .. "_ok", 200, 200, "#MESSAGE_OK", command),
	})
end

ProfileNameEditWindow = nameEditor("name_edit", "#PROFILES_NEW_NAME", "btnCreatePlayer", "btnCancelCreatePlayer")
FirstProfileNameEditWindow = nameEditor("first_name_edit", "#PROFILES_FIRST_NAME", "btnCreateFirstPlayer")
ProfileNameConflictWindow = notice("name_conflict", "#PROFILES_NAME_TAKEN", "btnOkProfileConflictPressed")
LastPlayerDeletionWarningWindow = notice("last_player", "#PROFILES_LAST", "btnOkLastPlayerWarningPressed")
-- No command of the window closes this notice: the UI manager hides it by name.
NoMoreProfilesWindow = notice("no_more_profiles", "#PROFILES_NO_MORE", "hide:no_more_profiles")
EmptyProfileNameWindow = notice("empty_name", "#PROFILES_EMPTY_NAME", "btnOkEmptyProfileNameClick")
AskForProfileDeletionWindow = window("ask_deletion", "NoticePanel", 600, 300, {
	label("ask_deletion_text", 50, 40, 500, 130, "#PROFILES_ASK_DELETE", { wordWrap = 1 }),
	button("ask_deletion_ok", 80, 200, "#MENU_YES", "btnOkAskDeletionPressed"),
	button("ask_deletion_cancel", 320, 200, "#MENU_NO", "btnCancelAskDeletionPressed"),
})

-- The achievements, ratings and statistics window: its scene (shell/stat_achiev_rating_wnd.xml),
-- three tabs, the three pages in the same place (the window shows one at a time) and Close. Each
-- page is a scene widget over its own scene (shell/*_page.xml).
local function scenePage(id, scene, childs)
	return shown { id = id, class = "UISceneNode", scene = scene, position = { 0, 170 }, modal = 0, childs = childs }
end

-- A table's tab: its plate drawn 250 wide, room for the longest mode name, centred over its
-- ribbon in the page's scene (shell/ratings_page.xml), whose ends it hides.
local function tableButton(index, caption)
	local tab = button("ratings_top" .. index, 85 + index * 270, 30, caption, "showTop:" .. index)
	tab.childs[1].size = { 250, 56 }
	return tab
end

StatAchievRatingWindow = ui.sceneWindow("StatAchievRatingWindow", "stat_achiev_rating_wnd_scene_xml", 40, 60, {
	button("stats_tab_achievements", 190, 92, "#STATS_ACHIEVEMENTS", "btnAchievPressed"),
	button("stats_tab_ratings", 500, 92, "#STATS_RATINGS", "btnRatingsPressed"),
	button("stats_tab_statistics", 810, 92, "#STATS_STATISTICS", "btnStatsPressed"),
	scenePage("AchievementsWnd", "achievements_page_scene_xml", {
		-- The window puts the area onto the scene's view and moves it a page at a time.
		shown { id = "scrollArea", class = "UIScrollArea", orientation = "hor", kinetic = 1, kineticSpeed = 4000,
		        childs = { shown { id = "controller", class = "UISceneNode", scene = "achiev_controller_scene_xml" } } },
		button("achiev_left", 250, 500, "#STATS_PREVIOUS", "btnAchievLeftPressed"),
		button("achiev_right", 750, 500, "#STATS_NEXT", "btnAchievRightPressed"),
	}),
	scenePage("RatingsWnd", "ratings_page_scene_xml", {
		tableButton(0, "#MODE_FIREFLIES"),
		tableButton(1, "#MODE_QUEUE"),
		tableButton(2, "#MODE_LINES"),
		tableButton(3, "#MODE_TIMER"),
	}),
	scenePage("StatsWnd", "stats_page_scene_xml", {}),
	button("stats_close", 500, 760, "#STATS_CLOSE", "btnClosePressed"),
})
