-- The circle puzzle's sheet (cut by media/puzzles/puzzle_element_sprites.xml), three parts of one
-- round picture "The night compass", each 512 x 512 around its own centre:
--   outer ring 0..512 x 0..512, middle ring 512..1024 x 0..512, inner disc 0..512 x 512..1024.
--   Right, the three marks stand in one line at the top: gold lantern, coral sail, white star.
width = 1024
height = 1024

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local rim = { 159, 216, 224, 255 }

-- A ring between two radii: a thick stroked circle.
local function ring(cx, cy, r, width, fill)
	add { kind = "circle", center = { cx, cy }, radius = r, stroke = fill, lineWidth = width }
end

-- Outer ring: deep indigo with a light rim and twelve hexagon studs, the gold lantern at the top.
ring(256, 256, 222, 52, { 40, 36, 96, 255 })
add { kind = "circle", center = { 256, 256 }, radius = 248, stroke = rim, lineWidth = 4 }
add { kind = "circle", center = { 256, 256 }, radius = 196, stroke = rim, lineWidth = 3 }
for k = 1, 11 do
	local a = k * math.pi / 6 - math.pi / 2
	add { kind = "hexagon", center = { 256 + 222 * math.cos(a), 256 + 222 * math.sin(a) }, radius = 9,
	      fill = { 159, 216, 224, 200 } }
end
add { kind = "hexagon", center = { 256, 34 }, radius = 22, fill = { 242, 193, 78, 255 }, stroke = { 255, 244, 214, 255 }, lineWidth = 3 }

-- Middle ring: teal water with ripples, the coral sail at the top.
ring(768, 256, 165, 56, { 24, 92, 110, 255 })
add { kind = "circle", center = { 768, 256 }, radius = 193, stroke = rim, lineWidth = 3 }
add { kind = "circle", center = { 768, 256 }, radius = 137, stroke = rim, lineWidth = 3 }
for k = 1, 7 do
	local a = k * math.pi / 4 - math.pi / 2
	add { kind = "circle", center = { 768 + 165 * math.cos(a), 256 + 165 * math.sin(a) }, radius = 6,
	      fill = { 200, 240, 245, 180 } }
end
add { kind = "polygon", points = { 768, 68, 768, 120, 800, 112 }, fill = { 240, 106, 90, 255 } }
add { kind = "polygon", points = { 740, 118, 796, 118, 786, 130, 750, 130 }, fill = { 150, 92, 60, 255 } }

-- Inner disc: the night sky with the white star at the top.
add { kind = "circle", center = { 256, 768 }, radius = 130,
      fill = { radial = { 256, 768, 10, 256, 768, 130 }, stops = { { 0, 60, 70, 140, 255 }, { 1, 14, 59, 67, 255 } } },
      stroke = rim, lineWidth = 4 }
add { kind = "polygon", points = { 256, 652, 264, 676, 290, 678, 270, 692, 278, 716, 256, 702, 234, 716, 242, 692,
                                   222, 678, 248, 676 }, fill = { 255, 250, 230, 255 } }
for _, s in ipairs { { 210, 760, 4 }, { 300, 740, 3 }, { 240, 830, 3 }, { 310, 810, 4 }, { 190, 820, 2 } } do
	add { kind = "hexagon", center = { s[1], s[2] }, radius = s[3], fill = { 255, 250, 230, 220 } }
end

_G.shapes = shapes
