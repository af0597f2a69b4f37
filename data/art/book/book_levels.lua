-- The quest levels' pictures on their buttons in the book: one 80 x 80 cell per level, a row of
-- ten per chapter (row c - 1, column l - 1), each a chapter-coloured hexagon with the level's
-- number. Cut by media/book/book_ui_sprites.lua as s_level<c><l>_book_psd.
width = 1024
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local chapterColours = {
	{ 88, 180, 150 },  -- green
	{ 92, 150, 220 },  -- blue
	{ 200, 120, 190 }, -- violet
}

for c, colour in ipairs(chapterColours) do
	local r, g, b = colour[1], colour[2], colour[3]
	for l = 1, 10 do
		local cx, cy = (l - 1) * 80 + 40, (c - 1) * 80 + 40
		add { kind = "hexagon", center = { cx, cy }, radius = 34,
		      fill = { radial = { cx - 8, cy - 10, 4, cx, cy, 38 },
		               stops = { { 0, math.min(255, r + 80), math.min(255, g + 80), math.min(255, b + 80), 255 },
		                         { 1, math.floor(r / 2), math.floor(g / 2), math.floor(b / 2), 255 } } } }
		add { kind = "text", text = tostring(l), face = "DejaVuSans-Bold.ttf", size = 30, at = { cx, cy + 11 },
		      align = "center", fill = { 255, 250, 236, 255 } }
	end
end

_G.shapes = shapes
