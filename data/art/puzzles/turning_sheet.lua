-- The turning puzzles' sheet (cut by media/puzzles/puzzle_element_sprites.xml):
--   disc 0..512 x 0..512: "The lantern over the boat", a round picture that reads upright only one
--     way (the lantern at the top, the boat below)
--   ring 512..1024 x 0..512: a ring of hexagon beads with one gold bead, turning the other way
--   row 2 (y 512..640): arrow turning back 0..128, arrow turning on 128..256, glow 256..384,
--     the rotation paths' gems of 64 x 64 from y 520: red 384, green 448, blue 512, pearl 576, and a
--     place's socket 640..720 (a light ring the element tints by its path)
width = 1024
height = 640

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local rim = { 159, 216, 224, 255 }

-- Disc: sky above, water below, a rim of light.
add { kind = "circle", center = { 256, 256 }, radius = 200,
      fill = { linear = { 0, 56, 0, 456 },
               stops = { { 0, 14, 59, 67, 255 }, { 0.5, 40, 36, 96, 255 }, { 0.52, 24, 92, 110, 255 }, { 1, 10, 40, 56, 255 } } },
      stroke = rim, lineWidth = 6 }
-- The lantern at the top with its light.
add { kind = "circle", center = { 256, 150 }, radius = 80,
      fill = { radial = { 256, 150, 0, 256, 150, 80 }, stops = { { 0, 242, 193, 78, 200 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "hexagon", center = { 256, 150 }, radius = 46, fill = gold, stroke = { 255, 244, 214, 255 }, lineWidth = 4 }
add { kind = "hexagon", center = { 256, 142 }, radius = 20, fill = { 255, 250, 225, 255 } }
-- The boat below, its sail pointing up.
add { kind = "polygon", points = { 196, 330, 316, 330, 296, 356, 216, 356 }, fill = { 150, 92, 60, 255 } }
add { kind = "polygon", points = { 256, 330, 256, 250, 300, 322 }, fill = { 240, 106, 90, 255 } }
add { kind = "polygon", points = { 250, 330, 250, 266, 214, 322 }, fill = { 255, 236, 214, 255 } }
-- Ripples of light on the water.
for i = 0, 2 do
	add { kind = "rect", x = 206 + i * 10, y = 372 + i * 18, w = 100 - i * 20, h = 6, radius = 3, fill = { 255, 236, 180, 140 } }
end

-- Ring: hexagon beads around, the gold one at the top.
for k = 0, 17 do
	local a = k * math.pi / 9 - math.pi / 2
	local x, y = 768 + 228 * math.cos(a), 256 + 228 * math.sin(a)
	add { kind = "hexagon", center = { x, y }, radius = 16, angle = k * 20,
	      fill = k == 0 and gold or { 159, 216, 224, 200 }, stroke = { 255, 255, 255, 220 }, lineWidth = 2 }
end

-- Arrows: a curved arrow of hexagon dots, back (left) and on (right).
local function arrow(cx, flip)
	for k = 0, 4 do
		local a = (-150 + k * 30) * math.pi / 180
		add { kind = "hexagon", center = { cx + flip * 44 * math.cos(a), 584 + 44 * math.sin(a) }, radius = 7, fill = rim }
	end
	add { kind = "polygon", points = { cx + flip * 28, 566, cx + flip * 52, 562, cx + flip * 42, 586 }, fill = gold }
end
arrow(64, -1)
arrow(192, 1)

-- Glow: a warm light spot for the picture standing right.
add { kind = "circle", center = { 320, 576 }, radius = 62,
      fill = { radial = { 320, 576, 0, 320, 576, 62 },
               stops = { { 0, 255, 236, 180, 230 }, { 0.5, 242, 193, 78, 110 }, { 1, 242, 193, 78, 0 } } } }

-- Gems: a round gem of chip colours 1 (red), 2 (green), 3 (blue), with a light top facet and a
-- darker rim; a pearl that belongs to every path.
for i, c in ipairs { { 232, 72, 64 }, { 92, 200, 96 }, { 72, 128, 232 }, { 240, 240, 236 } } do
	local cx = 384 + (i - 1) * 64 + 32
	add { kind = "circle", center = { cx, 552 }, radius = 26,
	      fill = { radial = { cx - 8, 544, 2, cx, 552, 26 },
	               stops = { { 0, 255, 255, 255, 255 }, { 0.35, c[1], c[2], c[3], 255 }, { 1, c[1] * 0.6, c[2] * 0.6, c[3] * 0.6, 255 } } },
	      stroke = { c[1] * 0.5, c[2] * 0.5, c[3] * 0.5, 255 }, lineWidth = 2 }
end
-- Socket: a light hexagon ring.
add { kind = "hexagon", center = { 680, 560 }, radius = 36, stroke = { 255, 255, 255, 230 }, lineWidth = 5,
      fill = { 255, 255, 255, 40 } }

_G.shapes = shapes
