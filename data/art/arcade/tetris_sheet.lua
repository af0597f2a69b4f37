-- The line and falling-block games' sprite sheet (cut by media/arcade/tetris_sprites.xml):
--   row 0 (y 0..96): plate 0..96 (one cell of a line or block, light grey so a tint gives its colour),
--          plate glow 96..192 (the flash a plate shows near the top), warning band 192..512 x 0..64
--   row 1 (y 96..352): white quad 0..32 x 96..128 (masks, the scale's marks), mark 32..64 x 96..128
--          (a hexagon of the next row's pattern), candle 64..128 (wax) and flame 128..192 x 96..192,
--          glass 192..320 (its outline) and glass water 320..448 (the fill the gauge raises)
width = 512
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local white = { 255, 255, 255, 255 }
local gold = { 242, 193, 78, 255 }
local coral = { 240, 106, 90 }

-- Plate: a bevelled tile, light on top and darker toward its rim, with the hexagon motif faint in it.
add { kind = "rect", x = 3, y = 3, w = 90, h = 90, radius = 12,
      fill = { linear = { 0, 3, 0, 93 }, stops = { { 0, 255, 255, 255, 255 }, { 0.5, 226, 226, 226, 255 }, { 1, 170, 170, 170, 255 } } },
      stroke = { 255, 255, 255, 255 }, lineWidth = 3 }
add { kind = "rect", x = 12, y = 10, w = 72, h = 14, radius = 7, fill = { 255, 255, 255, 150 } }
add { kind = "hexagon", center = { 48, 52 }, radius = 22, stroke = { 255, 255, 255, 120 }, lineWidth = 3 }

-- Plate glow: a soft white light laid over a plate.
add { kind = "rect", x = 96, y = 0, w = 96, h = 96,
      fill = { radial = { 144, 48, 0, 144, 48, 48 }, stops = { { 0, 255, 255, 255, 230 }, { 0.6, 255, 255, 255, 90 }, { 1, 255, 255, 255, 0 } } } }

-- Warning band: coral light strongest along its top edge, fading downward.
add { kind = "rect", x = 192, y = 0, w = 320, h = 64,
      fill = { linear = { 0, 0, 0, 64 }, stops = { { 0, coral[1], coral[2], coral[3], 240 }, { 0.4, coral[1], coral[2], coral[3], 110 }, { 1, coral[1], coral[2], coral[3], 0 } } } }

-- White quad.
add { kind = "rect", x = 0, y = 96, w = 32, h = 32, fill = white }
-- Mark: a gold hexagon.
add { kind = "hexagon", center = { 48, 112 }, radius = 13, fill = gold, stroke = white, lineWidth = 1.5 }

-- Candle: a cream wax column with a lighter left side, and its flame.
add { kind = "rect", x = 72, y = 100, w = 48, h = 248, radius = 8,
      fill = { linear = { 72, 0, 120, 0 }, stops = { { 0, 255, 246, 220, 255 }, { 0.4, 246, 226, 184, 255 }, { 1, 196, 166, 120, 255 } } },
      stroke = { 255, 250, 236, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 160, 160 }, radius = 30,
      fill = { radial = { 160, 160, 0, 160, 160, 30 }, stops = { { 0, 255, 250, 210, 255 }, { 0.4, 242, 193, 78, 230 }, { 1, 240, 106, 90, 0 } } } }
add { kind = "polygon", points = { 160, 110, 174, 150, 168, 176, 152, 176, 146, 150 }, fill = { 255, 236, 160, 230 } }

-- Glass: a tall tumbler outline with a shine, and the teal water it fills with.
add { kind = "polygon", points = { 200, 100, 312, 100, 300, 348, 212, 348 }, fill = { 200, 240, 250, 40 },
      stroke = { 159, 216, 224, 255 }, lineWidth = 4 }
add { kind = "rect", x = 214, y = 112, w = 10, h = 220, radius = 5, fill = { 255, 255, 255, 90 } }
add { kind = "polygon", points = { 324, 100, 444, 100, 444, 348, 324, 348 },
      fill = { linear = { 0, 100, 0, 348 }, stops = { { 0, 96, 220, 230, 220 }, { 1, 20, 90, 120, 240 } } } }

_G.shapes = shapes
