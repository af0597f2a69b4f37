-- What the field hides and gives up (cut by media/elements/field_objects/field_finds_sprites.xml
-- and small_finds_sprites.lua):
--   row 0 (y 0..272): medallion 0..272 (the hidden object, three cells square: a gold hexagon
--          medallion), page dirty 272..528 x 0..256 (a parchment blotted grey), page clean
--          528..784 x 0..256 (the same parchment clean, ruled, a hexagon seal), ink blot
--          784..1024 x 0..240 (white, tinted by its scene per chip colour)
--   row 1 (y 272..368, slots of 96): key 0..96, coin 96..192 (the small finds), crystal tile
--          192..288 (a pick object on its cell), found glow 288..384, earth clod 384..480 (an
--          archeology cluster over a cell), sparkle 480..576
width = 1024
height = 384

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end
local gold = { 242, 193, 78, 255 }
local deep = { 120, 84, 20, 255 }

-- Medallion: hexagon rings of gold around a teal inlay with a six-point star.
add { kind = "hexagon", center = { 136, 136 }, radius = 132,
      fill = { radial = { 110, 100, 10, 136, 136, 132 },
               stops = { { 0, 255, 236, 170, 255 }, { 0.6, 242, 193, 78, 255 }, { 1, 150, 104, 30, 255 } } },
      stroke = deep, lineWidth = 4 }
add { kind = "hexagon", center = { 136, 136 }, radius = 108, stroke = { 255, 244, 214, 220 }, lineWidth = 3 }
add { kind = "hexagon", center = { 136, 136 }, radius = 94,
      fill = { linear = { 60, 60, 212, 212 }, stops = { { 0, 40, 130, 140, 255 }, { 1, 14, 59, 67, 255 } } },
      stroke = deep, lineWidth = 3 }
add { kind = "polygon", points = { 136, 62, 154, 106, 200, 100, 170, 136, 200, 172, 154, 166, 136, 210,
                                   118, 166, 72, 172, 102, 136, 72, 100, 118, 106 },
      fill = gold, stroke = deep, lineWidth = 2 }
add { kind = "hexagon", center = { 136, 136 }, radius = 20, fill = { 255, 244, 214, 255 }, stroke = deep, lineWidth = 2 }
for _, c in ipairs { { 136, 18 }, { 238, 77 }, { 238, 195 }, { 136, 254 }, { 34, 195 }, { 34, 77 } } do
	add { kind = "circle", center = c, radius = 9, fill = { 240, 106, 90, 255 }, stroke = deep, lineWidth = 2 }
end

-- Page, dirty: parchment under grey-brown blots.
add { kind = "rect", x = 276, y = 4, w = 248, h = 248, radius = 10,
      fill = { linear = { 276, 4, 524, 252 }, stops = { { 0, 214, 196, 160, 255 }, { 1, 170, 150, 112, 255 } } },
      stroke = { 96, 80, 56, 255 }, lineWidth = 3 }
for _, b in ipairs { { 330, 60, 40 }, { 430, 90, 52 }, { 360, 170, 46 }, { 470, 200, 34 }, { 300, 220, 24 }, { 420, 30, 22 } } do
	add { kind = "circle", center = { b[1], b[2] }, radius = b[3], fill = { 70, 62, 60, 200 } }
	add { kind = "circle", center = { b[1] + 8, b[2] - 6 }, radius = b[3] * 0.5, fill = { 44, 40, 44, 200 } }
end

-- Page, clean: the same parchment, ruled, with a gold hexagon seal.
add { kind = "rect", x = 532, y = 4, w = 248, h = 248, radius = 10,
      fill = { linear = { 532, 4, 780, 252 }, stops = { { 0, 250, 240, 214, 255 }, { 1, 226, 210, 172, 255 } } },
      stroke = { 150, 120, 70, 255 }, lineWidth = 3 }
for y = 40, 200, 26 do
	add { kind = "rect", x = 556, y = y, w = 200, h = 3, fill = { 120, 150, 170, 150 } }
end
add { kind = "hexagon", center = { 718, 204 }, radius = 28, fill = gold, stroke = deep, lineWidth = 2 }

-- Ink blot: white, soft edged, a few drops around it.
add { kind = "circle", center = { 904, 120 }, radius = 84,
      fill = { radial = { 904, 120, 30, 904, 120, 84 }, stops = { { 0, 255, 255, 255, 255 }, { 1, 255, 255, 255, 120 } } } }
for _, d in ipairs { { 820, 40, 18 }, { 996, 60, 14 }, { 990, 200, 20 }, { 820, 210, 12 }, { 904, 226, 10 } } do
	add { kind = "circle", center = { d[1], d[2] }, radius = d[3], fill = { 255, 255, 255, 220 } }
end

-- Key: gold, bow a hexagon ring.
add { kind = "hexagon", center = { 30, 320 }, radius = 22, stroke = gold, lineWidth = 8 }
add { kind = "rect", x = 48, y = 316, w = 40, h = 9, fill = gold, stroke = deep, lineWidth = 1.5 }
add { kind = "rect", x = 72, y = 324, w = 8, h = 14, fill = gold }
add { kind = "rect", x = 82, y = 324, w = 6, h = 10, fill = gold }

-- Coin: a gold disc with a hexagon stamp.
add { kind = "circle", center = { 144, 320 }, radius = 34,
      fill = { radial = { 134, 308, 4, 144, 320, 34 }, stops = { { 0, 255, 244, 200, 255 }, { 1, 210, 150, 40, 255 } } },
      stroke = deep, lineWidth = 3 }
add { kind = "hexagon", center = { 144, 320 }, radius = 16, stroke = deep, lineWidth = 2.5 }

-- Crystal tile: a violet gem lying on its cell.
add { kind = "hexagon", center = { 240, 320 }, radius = 38,
      fill = { linear = { 206, 286, 274, 354 }, stops = { { 0, 214, 180, 255, 230 }, { 1, 110, 60, 170, 230 } } },
      stroke = { 60, 30, 100, 255 }, lineWidth = 2 }
add { kind = "polygon", points = { 240, 290, 258, 320, 240, 350, 222, 320 }, fill = { 255, 255, 255, 90 } }

-- Found glow: a round gold light.
add { kind = "circle", center = { 336, 320 }, radius = 46,
      fill = { radial = { 336, 320, 0, 336, 320, 46 }, stops = { { 0, 255, 244, 200, 230 }, { 1, 242, 193, 78, 0 } } } }

-- Earth clod: packed sand and pebbles over a cell.
add { kind = "rect", x = 387, y = 275, w = 90, h = 90, radius = 14,
      fill = { linear = { 387, 275, 477, 365 }, stops = { { 0, 176, 134, 88, 255 }, { 1, 110, 78, 48, 255 } } },
      stroke = { 70, 48, 28, 255 }, lineWidth = 2 }
for _, p in ipairs { { 405, 295, 7 }, { 450, 300, 5 }, { 430, 330, 9 }, { 460, 345, 6 }, { 400, 345, 5 } } do
	add { kind = "circle", center = { p[1], p[2] }, radius = p[3], fill = { 140, 130, 120, 255 }, stroke = { 70, 60, 50, 255 }, lineWidth = 1 }
end

-- Sparkle: a four-point star of light.
add { kind = "polygon", points = { 528, 276, 536, 312, 572, 320, 536, 328, 528, 364, 520, 328, 484, 320, 520, 312 },
      fill = { radial = { 528, 320, 0, 528, 320, 44 }, stops = { { 0, 255, 255, 255, 255 }, { 1, 255, 236, 170, 60 } } } }

_G.shapes = shapes
