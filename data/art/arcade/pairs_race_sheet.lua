-- The pairs race's sprite sheet (cut by media/arcade/pairs_race_sprites.xml):
--   row 0 (y 0..300): panel 0..344 x 0..172 (the race's backing), gauge tube 352..416 x 0..264 (its
--          dark inside), tube rim 416..480 x 0..264 (drawn over the fill, with the warning mark at 4/5)
--   row 1 (y 300..412): empty socket 0..112 (a slot without a move), slot rim 112..224 (gold, laid
--          over a slot's icon), gauge fill 352..400 x 270..510 (white, tinted by the scene)
width = 512
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local rim = { 159, 216, 224, 255 }
local gold = { 242, 193, 78, 255 }
local coral = { 240, 106, 90, 255 }

-- Panel: the dark translucent backing with its light rim and a soft shadow.
add { kind = "rect", x = 7, y = 9, w = 334, h = 160, radius = 16, fill = { 0, 0, 0, 70 } }
add { kind = "rect", x = 3, y = 3, w = 334, h = 160, radius = 16, fill = { 16, 32, 42, 204 }, stroke = rim, lineWidth = 2 }

-- Gauge tube: a deep well the fill rises in.
add { kind = "rect", x = 356, y = 4, w = 56, h = 256, radius = 26,
      fill = { linear = { 0, 4, 0, 260 }, stops = { { 0, 8, 18, 26, 235 }, { 1, 18, 36, 48, 235 } } } }

-- Tube rim: the light outline, a shine down its left side and the coral mark where the warning
-- starts (4/5 of the way up the 240 units the fill spans).
add { kind = "rect", x = 420, y = 4, w = 56, h = 256, radius = 26, stroke = rim, lineWidth = 3 }
add { kind = "rect", x = 428, y = 22, w = 6, h = 200, radius = 3, fill = { 255, 255, 255, 60 } }
add { kind = "rect", x = 462, y = 58, w = 14, h = 4, radius = 2, fill = coral }
add { kind = "hexagon", center = { 448, 60 }, radius = 5, fill = coral }

-- Empty socket: a dim hexagon.
add { kind = "hexagon", center = { 56, 356 }, radius = 46, fill = { 10, 24, 32, 210 }, stroke = { 159, 216, 224, 120 }, lineWidth = 2 }
add { kind = "hexagon", center = { 56, 356 }, radius = 14, stroke = { 159, 216, 224, 90 }, lineWidth = 2 }

-- Slot rim: the gold hexagon around an icon.
add { kind = "hexagon", center = { 168, 356 }, radius = 52, stroke = gold, lineWidth = 4 }
add { kind = "hexagon", center = { 168, 356 }, radius = 47, stroke = { 255, 240, 200, 90 }, lineWidth = 1.5 }

-- Gauge fill: white with a lighter top facet, tinted gold to coral by the scene.
add { kind = "rect", x = 354, y = 272, w = 44, h = 236, radius = 20,
      fill = { linear = { 354, 0, 398, 0 }, stops = { { 0, 255, 255, 255, 255 }, { 0.5, 236, 236, 236, 255 }, { 1, 196, 196, 196, 255 } } } }
add { kind = "rect", x = 362, y = 280, w = 8, h = 200, radius = 4, fill = { 255, 255, 255, 140 } }

_G.shapes = shapes
