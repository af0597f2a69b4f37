-- The water of the channels: a 128 x 128 tile (it repeats), deep teal with pale ripple rings.
-- Two layers of it scroll against each other over every open channel step. Rings near an edge
-- are drawn again one tile over, so the tile meets itself without a seam.
width = 128
height = 128

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

add { kind = "rect", x = 0, y = 0, w = 128, h = 128, fill = { 38, 118, 150, 150 } }
local rings = { { 30, 28, 18 }, { 92, 54, 24 }, { 50, 100, 14 }, { 112, 112, 10 }, { 8, 76, 9 } }
for _, r in ipairs(rings) do
	for dx = -128, 128, 128 do
		for dy = -128, 128, 128 do
			add { kind = "circle", center = { r[1] + dx, r[2] + dy }, radius = r[3],
			      stroke = { 170, 230, 240, 120 }, lineWidth = 3 }
			add { kind = "circle", center = { r[1] + dx, r[2] + dy }, radius = r[3] * 0.55,
			      stroke = { 200, 244, 250, 70 }, lineWidth = 2 }
		end
	end
end

_G.shapes = shapes
