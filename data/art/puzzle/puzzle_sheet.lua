-- The puzzle menu's sprite sheet (cut by media/puzzle/puzzle_sprites.xml):
--   row 0 (y 0..200):   level tile 0..200, open-level frost frame 200..400, selection glow 400..512
--   row 1 (y 200..300): hint panel 0..280, lock 280..344, level dot 344..376, gold dot 376..408,
--                       arrow 408..472
--   row 2 (y 300..460): stage island 0..160
width = 512
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local rim = { 159, 216, 224, 255 }
local panelFill = { 16, 32, 42, 205 }

-- Level tile: a dark translucent hexagon with the light rim.
add { kind = "hexagon", center = { 100, 104 }, radius = 94, fill = { 0, 0, 0, 80 } }
add { kind = "hexagon", center = { 100, 100 }, radius = 94, fill = panelFill, stroke = rim, lineWidth = 3 }
add { kind = "hexagon", center = { 100, 100 }, radius = 74, stroke = { 159, 216, 224, 70 }, lineWidth = 2 }

-- Frost frame of a level still to play: a pale blue double rim.
add { kind = "hexagon", center = { 300, 100 }, radius = 96, stroke = { 214, 240, 255, 230 }, lineWidth = 6 }
add { kind = "hexagon", center = { 300, 100 }, radius = 88,
      fill = { radial = { 300, 100, 40, 300, 100, 92 },
               stops = { { 0, 200, 232, 246, 0 }, { 1, 200, 232, 246, 90 } } } }

-- Selection glow: a warm light spot.
add { kind = "circle", center = { 456, 56 }, radius = 54,
      fill = { radial = { 456, 56, 0, 456, 56, 54 },
               stops = { { 0, 242, 193, 78, 220 }, { 0.5, 242, 193, 78, 90 }, { 1, 242, 193, 78, 0 } } } }

-- Hint panel.
add { kind = "rect", x = 2, y = 202, w = 276, h = 96, radius = 12, fill = panelFill, stroke = rim, lineWidth = 2 }

-- Lock: a coral shackle over a gold body.
add { kind = "rect", x = 298, y = 208, w = 28, h = 30, radius = 12, stroke = { 240, 106, 90, 255 }, lineWidth = 6 }
add { kind = "rect", x = 290, y = 228, w = 44, h = 34, radius = 5, fill = gold, stroke = { 120, 84, 20, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 312, 244 }, radius = 5, fill = { 90, 60, 16, 255 } }

-- Level dots: played (light) and three stars (gold).
add { kind = "hexagon", center = { 360, 216 }, radius = 14, fill = rim }
add { kind = "hexagon", center = { 392, 216 }, radius = 14, fill = gold, stroke = { 255, 244, 214, 255 }, lineWidth = 2 }

-- Arrow pointing right (turned by the scenes for left).
add { kind = "polygon", points = { 416, 212, 464, 248, 416, 284 }, fill = gold, stroke = { 255, 244, 214, 255 }, lineWidth = 2 }

-- Stage island: a teal hexagon with a gold rim and a green top.
add { kind = "hexagon", center = { 80, 386 }, radius = 74, fill = { 0, 0, 0, 90 } }
add { kind = "hexagon", center = { 80, 380 }, radius = 74,
      fill = { radial = { 62, 356, 6, 80, 380, 80 },
               stops = { { 0, 88, 180, 150, 255 }, { 0.6, 24, 96, 100, 255 }, { 1, 14, 50, 62, 255 } } },
      stroke = gold, lineWidth = 5 }
add { kind = "hexagon", center = { 80, 380 }, radius = 52, stroke = { 159, 216, 224, 110 }, lineWidth = 3 }

_G.shapes = shapes
