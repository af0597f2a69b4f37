-- The sheet of the amulet, wind and window pieces on the field (cut by
-- media/elements/field_objects/field_charms_sprites.lua), slots of 96 x 96:
--   row 0: amulet mark 0..96 (a gold hexagon badge with a teal gem, over a chip the player must
--          collect), flurn tuft 96..192 (a pale, wind-blown tuft lying over a cell), frost block
--          192..288 (an ice shell closing a frozen chip), window frame 288..480 x 0..192 (a
--          hexagon window), the sky behind it
--   row 1: shutter 0..96 (one wooden half of the window, stretched over it), pick spark 96..192
--          (the gold light that flies off with a collected amulet)
width = 512
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Amulet mark: a gold hexagon badge, rimmed dark, with a teal gem; the chip's colour shows round it.
add { kind = "hexagon", center = { 48, 48 }, radius = 30, fill = { 0, 0, 0, 80 } }
add { kind = "hexagon", center = { 47, 46 }, radius = 28,
      fill = { linear = { 20, 18, 76, 76 },
               stops = { { 0, 255, 232, 160, 255 }, { 0.5, 242, 193, 78, 255 }, { 1, 150, 100, 24, 255 } } },
      stroke = { 90, 60, 12, 255 }, lineWidth = 2.5 }
add { kind = "circle", center = { 47, 46 }, radius = 12,
      fill = { radial = { 43, 42, 0, 47, 46, 12 },
               stops = { { 0, 200, 255, 250, 255 }, { 0.5, 60, 190, 200, 255 }, { 1, 14, 80, 96, 255 } } },
      stroke = { 20, 50, 60, 255 }, lineWidth = 1.5 }

-- Flurn tuft: overlapping soft puffs, pale teal to white, airy at the edges.
for _, p in ipairs { { 130, 58, 22 }, { 158, 56, 20 }, { 144, 38, 22 }, { 124, 36, 16 }, { 166, 36, 15 } } do
	add { kind = "circle", center = { p[1], p[2] }, radius = p[3],
	      fill = { radial = { p[1], p[2] - 4, 0, p[1], p[2], p[3] },
	               stops = { { 0, 250, 255, 252, 235 }, { 0.6, 190, 232, 236, 200 }, { 1, 159, 216, 224, 0 } } } }
end
add { kind = "polygon", points = { 118, 70, 144, 78, 172, 70, 160, 82, 130, 82 }, fill = { 120, 180, 190, 120 } }

-- Frost block: an ice shell over a chip, grey-blue and translucent, with cracks and a gleam.
add { kind = "rect", x = 195, y = 3, w = 90, h = 90, radius = 14,
      fill = { linear = { 195, 3, 285, 93 },
               stops = { { 0, 230, 246, 255, 170 }, { 0.5, 150, 196, 222, 120 }, { 1, 96, 140, 176, 170 } } },
      stroke = { 225, 244, 255, 230 }, lineWidth = 3 }
add { kind = "polygon", points = { 206, 20, 226, 16, 218, 30 }, fill = { 255, 255, 255, 160 } }
add { kind = "polygon", points = { 214, 78, 232, 60, 240, 66, 258, 48 }, stroke = { 235, 250, 255, 200 }, lineWidth = 1.5 }
add { kind = "polygon", points = { 270, 24, 256, 40, 262, 44, 250, 58 }, stroke = { 235, 250, 255, 200 }, lineWidth = 1.5 }

-- Sky behind the window: a deep teal to indigo light, a pale moon.
add { kind = "hexagon", center = { 384, 96 }, radius = 84,
      fill = { linear = { 384, 12, 384, 180 },
               stops = { { 0, 27, 31, 74, 255 }, { 1, 14, 59, 67, 255 } } } }
add { kind = "circle", center = { 414, 66 }, radius = 16, fill = { 230, 240, 220, 220 } }
-- Window frame: a hexagon ring of warm wood with a gold rim.
add { kind = "hexagon", center = { 384, 96 }, radius = 92, stroke = { 98, 64, 36, 255 }, lineWidth = 14 }
add { kind = "hexagon", center = { 384, 96 }, radius = 99, stroke = { 242, 193, 78, 255 }, lineWidth = 2 }
add { kind = "hexagon", center = { 384, 96 }, radius = 85, stroke = { 60, 38, 20, 255 }, lineWidth = 2 }

-- Shutter: one half of the window in wooden boards, a gold band across.
add { kind = "rect", x = 3, y = 99, w = 90, h = 90, radius = 4,
      fill = { linear = { 3, 99, 93, 99 },
               stops = { { 0, 150, 102, 60, 255 }, { 0.5, 122, 80, 44, 255 }, { 1, 88, 56, 30, 255 } } },
      stroke = { 60, 38, 20, 255 }, lineWidth = 2 }
for _, x in ipairs { 25, 48, 71 } do
	add { kind = "rect", x = x, y = 101, w = 2, h = 86, fill = { 70, 44, 24, 200 } }
end
add { kind = "rect", x = 3, y = 138, w = 90, h = 10, fill = { 242, 193, 78, 255 } }

-- Pick spark: a round gold light.
add { kind = "circle", center = { 144, 144 }, radius = 44,
      fill = { radial = { 144, 144, 0, 144, 144, 44 },
               stops = { { 0, 255, 250, 220, 255 }, { 0.35, 242, 193, 78, 200 }, { 1, 242, 193, 78, 0 } } } }

_G.shapes = shapes
