-- The puzzle menu's widget sprites, cut from the puzzle sheet (art/puzzle/puzzle_sheet.lua).
-- SrcRect0: left, top, right, bottom.
Lock = { Image0 = "puzzle_sheet_image", SrcRect0 = { 280, 200, 344, 264 } }
