-- The field's parameters: a grid of 9 x 9 cells of 90 x 90 on the 1280 x 960 screen, to the right
-- of the combo indicator (rows 1 to 9 span y 75 .. 885, columns x 430 .. 1240).
Parameters = {
	gridWidth = 9,
	gridHeight = 9,
	cellWidth = 90,
	cellHeight = 90,
	gridOffsetX = 430,
	gridOffsetY = 75,
}
