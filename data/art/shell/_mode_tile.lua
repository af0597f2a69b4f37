-- The game-mode tile's outline, shared by its frame, its ice and its gold frame: one size, one
-- corner cut, so the three lie exactly over each other.
tileWidth = 260
tileHeight = 150
tileMargin = 8
tileCut = 18

function tileOutline(inset)
	local x0, y0 = tileMargin + inset, tileMargin + inset
	local x1, y1 = tileWidth - tileMargin - inset, tileHeight - tileMargin - inset
	local c = tileCut
	return { x0 + c, y0, x1 - c, y0, x1, y0 + c, x1, y1 - c, x1 - c, y1, x0 + c, y1, x0, y1 - c, x0, y0 + c }
end
