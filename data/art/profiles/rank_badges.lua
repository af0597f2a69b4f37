-- The rank badges, one hexagon per rank on a 64-unit grid (8 columns, 4 rows, the first rank top left):
-- bronze for the first ten ranks, silver for the next ten, gold for the last ten, with more rings
-- and a brighter rim as the rank grows within its metal. The number in the middle is the rank's
-- index, counted from 0 like the "Rank n" text the level-end window shows beside the badge.
width = 512
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local metals = {
	{ 176, 112, 64 },  -- bronze
	{ 176, 190, 204 }, -- silver
	{ 242, 193, 78 },  -- gold
}

for rank = 1, 30 do
	local column = (rank - 1) % 8
	local row = math.floor((rank - 1) / 8)
	local cx, cy = column * 64 + 32, row * 64 + 32
	local m = metals[math.floor((rank - 1) / 10) + 1]
	local step = (rank - 1) % 10
	add { kind = "hexagon", center = { cx + 2, cy + 3 }, radius = 29, fill = { 0, 0, 0, 90 } }
	add { kind = "hexagon", center = { cx, cy }, radius = 29,
	      fill = { radial = { cx - 9, cy - 11, 2, cx, cy, 33 },
	               stops = { { 0, math.min(255, m[1] + 70), math.min(255, m[2] + 70), math.min(255, m[3] + 70), 255 },
	                         { 0.6, m[1], m[2], m[3], 255 },
	                         { 1, m[1] * 0.5, m[2] * 0.5, m[3] * 0.5, 255 } } },
	      stroke = { 159, 216, 224, 120 + step * 13 }, lineWidth = 2 }
	for ring = 1, math.floor(step / 3) do
		add { kind = "hexagon", center = { cx, cy }, radius = 29 - ring * 4, stroke = { 255, 255, 255, 70 }, lineWidth = 1 }
	end
	add { kind = "text", text = tostring(rank - 1), face = "DejaVuSans-Bold.ttf", size = 20,
	      at = { cx, cy + 7 }, align = "center", fill = { 16, 32, 42, 255 } }
end

_G.shapes = shapes
