-- The package "default", part: the quest's book, where the player chooses the quest's levels.
name = "default"
filelist = {
	-- The book's configuration, its windows (the book's own widgets and the two pages; the
	-- saved-game question is the main menu's "confirm_continue_wnd_ui") and the scenes of the open
	-- book, its stats corner and its play button.
	{ name = "book_menu_config_xml", filename = "/book/book_menu_config.xml" },
	{ name = "book_ui", filename = "/book/book_ui.lua" },
	{ name = "book_left_page_ui", filename = "/book/book_left_page.lua" },
	{ name = "book_right_page_ui", filename = "/book/book_right_page.lua" },
	{ name = "book_scene_xml", filename = "/book/book_scene.xml" },
	{ name = "book_stats_xml", filename = "/book/book_stats.xml" },
	{ name = "play_button_xml", filename = "/book/play_button.xml" },

	-- Sprites: the pages, their shadows, the widgets and the levels' pictures for the code and the
	-- windows (book_UI_sprites), and the scenes' cut of the same sheet (book_scene_sprites).
	{ name = "book_UI_sprites", filename = "/book/book_ui_sprites.lua" },
	{ name = "book_scene_sxml", filename = "/book/book_scene_sprites.xml" },
	{ name = "book_sheet_image", filename = "/book/book_sheet.png" },
	{ name = "book_levels_image", filename = "/book/book_levels.png" },
	{ name = "book_pictures_image", filename = "/book/book_pictures.png" },

	-- The notes of the first episode's levels (named by the quest's configuration, "LevelScene").
	{ name = "book_notes_1_1_xml", filename = "/book/notes_1_1.xml" },
	{ name = "book_notes_1_2_xml", filename = "/book/notes_1_2.xml" },
	{ name = "book_notes_1_3_xml", filename = "/book/notes_1_3.xml" },
	{ name = "book_notes_1_4_xml", filename = "/book/notes_1_4.xml" },
	{ name = "book_notes_1_5_xml", filename = "/book/notes_1_5.xml" },
	{ name = "book_notes_1_6_xml", filename = "/book/notes_1_6.xml" },
	{ name = "book_notes_1_7_xml", filename = "/book/notes_1_7.xml" },
	{ name = "book_notes_1_8_xml", filename = "/book/notes_1_8.xml" },
	{ name = "book_notes_1_9_xml", filename = "/book/notes_1_9.xml" },
	{ name = "book_notes_1_10_xml", filename = "/book/notes_1_10.xml" },
	-- The second episode's notes.
	{ name = "book_notes_2_1_xml", filename = "/book/notes_2_1.xml" },
	{ name = "book_notes_2_2_xml", filename = "/book/notes_2_2.xml" },
	{ name = "book_notes_2_3_xml", filename = "/book/notes_2_3.xml" },
	{ name = "book_notes_2_4_xml", filename = "/book/notes_2_4.xml" },
	{ name = "book_notes_2_5_xml", filename = "/book/notes_2_5.xml" },
	{ name = "book_notes_2_6_xml", filename = "/book/notes_2_6.xml" },
	{ name = "book_notes_2_7_xml", filename = "/book/notes_2_7.xml" },
	{ name = "book_notes_2_8_xml", filename = "/book/notes_2_8.xml" },
	{ name = "book_notes_2_9_xml", filename = "/book/notes_2_9.xml" },
	{ name = "book_notes_2_10_xml", filename = "/book/notes_2_10.xml" },
	-- The third episode's notes.
	{ name = "book_notes_3_1_xml", filename = "/book/notes_3_1.xml" },
	{ name = "book_notes_3_2_xml", filename = "/book/notes_3_2.xml" },
	{ name = "book_notes_3_3_xml", filename = "/book/notes_3_3.xml" },
	{ name = "book_notes_3_4_xml", filename = "/book/notes_3_4.xml" },
	{ name = "book_notes_3_5_xml", filename = "/book/notes_3_5.xml" },
	{ name = "book_notes_3_6_xml", filename = "/book/notes_3_6.xml" },
	{ name = "book_notes_3_7_xml", filename = "/book/notes_3_7.xml" },
	{ name = "book_notes_3_8_xml", filename = "/book/notes_3_8.xml" },
	{ name = "book_notes_3_9_xml", filename = "/book/notes_3_9.xml" },
	{ name = "book_notes_3_10_xml", filename = "/book/notes_3_10.xml" },

	-- The play button's sparkles and the sound of a turning page (sounds/book_next_page.lua).
	{ name = "button_play_book_fx", filename = "/book/button_play_book_fx.xml" },
	{ name = "book_next_page_sound", filename = "/sounds/book_next_page.ogg" },
}
