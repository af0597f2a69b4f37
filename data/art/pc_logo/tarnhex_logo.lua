-- The title logo: seven hexagonal chips in a honeycomb over a dark field, the name beneath.
width = 1024
height = 768

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Night-blue field, lighter behind the chips.
add { kind = "rect", x = 0, y = 0, w = 1024, h = 768,
      fill = { radial = { 512, 300, 10, 512, 330, 620 },
               stops = { { 0, 52, 60, 104, 255 }, { 1, 10, 12, 26, 255 } } } }

-- One chip: a hexagon lit from the upper left, with a rim and a gleam.
local function chip(cx, cy, r, g, b)
	add { kind = "hexagon", center = { cx + 6, cy + 9 }, radius = 74, fill = { 0, 0, 0, 90 } }
	add { kind = "hexagon", center = { cx, cy }, radius = 74,
	      fill = { radial = { cx - 24, cy - 30, 6, cx, cy, 86 },
	               stops = { { 0, math.min(255, r + 90), math.min(255, g + 90), math.min(255, b + 90), 255 },
	                         { 0.55, r, g, b, 255 },
	                         { 1, r * 0.45, g * 0.45, b * 0.45, 255 } } },
	      stroke = { 255, 255, 255, 150 }, lineWidth = 4 }
	add { kind = "hexagon", center = { cx, cy }, radius = 50,
	      stroke = { 255, 255, 255, 60 }, lineWidth = 3 }
	add { kind = "circle", center = { cx - 22, cy - 28 }, radius = 11, fill = { 255, 255, 255, 120 } }
end

-- Pointy-top neighbours sit sqrt(3) radii apart; a little more leaves a seam between chips.
local step = 134
local colours = {
	{ 214, 58, 64 }, { 236, 146, 46 }, { 232, 206, 62 },
	{ 70, 178, 92 }, { 56, 126, 214 }, { 146, 84, 200 },
}
local cx, cy = 512, 300
for i = 0, 5 do
	local a = math.rad(60 * i)
	local c = colours[i + 1]
	chip(cx + step * math.cos(a), cy + step * math.sin(a), c[1], c[2], c[3])
end
chip(cx, cy, 60, 196, 196)

-- The name.
add { kind = "text", text = "Tarnhex", face = "DejaVuSans-Bold.ttf", size = 120,
      at = { 515, 661 }, align = "center", fill = { 0, 0, 0, 120 } }
add { kind = "text", text = "Tarnhex", face = "DejaVuSans-Bold.ttf", size = 120,
      at = { 512, 655 }, align = "center",
      fill = { linear = { 0, 560, 0, 660 }, stops = { { 0, 255, 244, 214, 255 }, { 1, 232, 170, 80, 255 } } },
      stroke = { 60, 30, 10, 255 }, lineWidth = 3 }

_G.shapes = shapes
