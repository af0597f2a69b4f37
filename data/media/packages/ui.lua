-- The package "default", part: User interfaces: _ui description tables, their scenes and art.
name = "default"
filelist = {
	-- The toolkit's test window and its sprites.
	{ name = "ui_test_ui", filename = "/ui/ui_test.lua" },
	{ name = "ui_sprites_lua", filename = "/ui/ui_sprites.lua" },
	-- Its scene list's scene, the widget sheet as scenes cut it ("ui_sprites"), its list view's row style.
	{ name = "ui_test_list_xml", filename = "/ui/ui_test_list.xml" },
	{ name = "ui_sxml", filename = "/ui/ui_sprites.xml" },
	{ name = "ui_font_presets_lua", filename = "/ui/font_presets.lua" },
	-- The shared window panel as the test window draws it (art/ui/_panel.lua, art/ui/test_panel.lua).
	{ name = "ui_test_panel_image", filename = "/ui/test_panel.png" },
	-- The widget sheet (art/ui/widgets.lua).
	{ name = "ui_widgets_image", filename = "/ui/widgets.png" },
}
