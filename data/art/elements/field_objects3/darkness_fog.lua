-- The darkness over the field: a 128 x 128 tile of deep indigo with slightly lighter drifting
-- patches, so two layers scrolling against each other read as moving night mist. Patches near an
-- edge are drawn again one tile over, so the tile meets itself without a seam.
width = 128
height = 128

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

add { kind = "rect", x = 0, y = 0, w = 128, h = 128, fill = { 14, 16, 40, 235 } }
local patches = { { 34, 40, 30 }, { 96, 90, 36 }, { 100, 20, 18 }, { 20, 108, 20 } }
for _, p in ipairs(patches) do
	for dx = -128, 128, 128 do
		for dy = -128, 128, 128 do
			add { kind = "circle", center = { p[1] + dx, p[2] + dy }, radius = p[3],
			      fill = { radial = { p[1] + dx, p[2] + dy, 0, p[1] + dx, p[2] + dy, p[3] },
			               stops = { { 0, 40, 48, 96, 120 }, { 1, 40, 48, 96, 0 } } } }
		end
	end
end

_G.shapes = shapes
