-- Stage 6's level panel: the shared panel with this stage's title.
LevelSelectMenu = {
	id = "LevelSelectMenu", class = "UISceneNode", instance = "#puzzle_level_panel_ui:LevelPanel",
	childs = {
		{
			id = "title", class = "UILabel", text = "#PUZZLE_STAGE_6", font = "font2_fnt", position = { 240, 20 },
			size = { 800, 64 }, halign = 1, valign = 1, color = { 242, 193, 78, 255 },
			states = { { id = "onIdle", propertyChanges = {
				{ target = "title", property = "transparency", value = 1, duration = 0.25 } } } },
		},
	},
}
