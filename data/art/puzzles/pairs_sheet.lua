-- The memory pairs' sheet (cut by media/puzzles/puzzle_element_sprites.xml), cards of 256 x 256:
--   row 0: moon 0..256, lantern 256..512, boat 512..768, fish 768..1024
--   row 1 (y 256..512): star 0..256 (the picture without a pair), card back 256..512
width = 1024
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local rim = { 159, 216, 224, 255 }
local gold = { 242, 193, 78, 255 }

-- Every face: a light card on the panel colour with a gold rim, the motif in the middle.
local function face(x0, y0)
	add { kind = "rect", x = x0 + 8, y = y0 + 8, w = 240, h = 240, radius = 22,
	      fill = { radial = { x0 + 128, y0 + 128, 20, x0 + 128, y0 + 128, 170 },
	               stops = { { 0, 40, 96, 110, 250 }, { 1, 16, 32, 42, 250 } } },
	      stroke = gold, lineWidth = 4 }
end

-- Moon: a crescent in warm light.
face(0, 0)
add { kind = "circle", center = { 128, 128 }, radius = 78, fill = { 255, 240, 200, 255 } }
add { kind = "circle", center = { 160, 108 }, radius = 66, fill = { 28, 62, 74, 255 } }

-- Lantern: the game's hexagon, glowing.
face(256, 0)
add { kind = "circle", center = { 384, 128 }, radius = 100,
      fill = { radial = { 384, 128, 0, 384, 128, 100 }, stops = { { 0, 242, 193, 78, 200 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "hexagon", center = { 384, 128 }, radius = 62, fill = gold, stroke = { 255, 244, 214, 255 }, lineWidth = 5 }
add { kind = "hexagon", center = { 384, 118 }, radius = 26, fill = { 255, 250, 225, 255 } }

-- Boat: a brown hull under a coral sail, on a line of water.
face(512, 0)
add { kind = "rect", x = 540, y = 180, w = 200, h = 10, radius = 5, fill = { 92, 200, 210, 255 } }
add { kind = "polygon", points = { 565, 150, 715, 150, 685, 185, 595, 185 }, fill = { 150, 92, 60, 255 } }
add { kind = "polygon", points = { 640, 150, 640, 50, 700, 140 }, fill = { 240, 106, 90, 255 } }
add { kind = "polygon", points = { 634, 150, 634, 70, 590, 140 }, fill = { 255, 236, 214, 255 } }

-- Fish: a teal body with a tail and an eye.
face(768, 0)
add { kind = "polygon", points = { 820, 128, 870, 84, 940, 96, 975, 128, 940, 160, 870, 172 },
      fill = { 92, 200, 180, 255 }, stroke = { 200, 255, 245, 255 }, lineWidth = 3 }
add { kind = "polygon", points = { 820, 128, 790, 96, 796, 128, 790, 160 }, fill = { 60, 160, 150, 255 } }
add { kind = "circle", center = { 942, 118 }, radius = 8, fill = { 20, 30, 40, 255 } }

-- Star: a gold burst, the one picture without a twin.
face(0, 256)
add { kind = "polygon", points = { 128, 300, 148, 360, 210, 362, 160, 398, 178, 458, 128, 422, 78, 458, 96, 398,
                                   46, 362, 108, 360 },
      fill = gold, stroke = { 255, 244, 214, 255 }, lineWidth = 4 }

-- Card back: the panel with its light rim and a row of small hexagons.
add { kind = "rect", x = 264, y = 264, w = 240, h = 240, radius = 22, fill = { 16, 32, 42, 235 }, stroke = rim, lineWidth = 4 }
add { kind = "hexagon", center = { 384, 384 }, radius = 60, stroke = { 159, 216, 224, 160 }, lineWidth = 4 }
add { kind = "hexagon", center = { 384, 384 }, radius = 24, fill = { 242, 193, 78, 200 } }

_G.shapes = shapes
