-- The level-end statistics window: a scene widget (stats_wnd.xml: stars, points, best result,
-- rank bar) centred on the 1280 x 960 screen, with the OK button that skips the animations and,
-- once they are over, closes the window.

--#include "ui_widgets.lua"
local ui = uiWidgets()

local function statsWindow(id)
	return ui.sceneWindow(id, "stats_wnd_scene_xml", 340, 190, {
		ui.button("ok", 220, 486, "#STATS_OK", "okBtnPressed"),
	})
end

-- The puzzle mode's window, and the one the quest and unlimited modes load.
PuzzleStatsWindow = statsWindow("PuzzleStatsWindow")
QuestStatsWindow = statsWindow("QuestStatsWindow")
