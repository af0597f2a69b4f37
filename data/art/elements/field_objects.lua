-- The field objects' sprite sheet (cut by media/elements/field_objects/field_objects_sprites.xml),
-- slots of 96 x 96, each drawn for a 90 x 90 cell at the slot's top-left + 3:
--   row 0: block 0..96 (a grey-blue stone slab closing a cell), zone mark 96..192 (a gold hexagon
--          ring laid under a goal cell), finish glow 192..384 x 0..192 (a gold light over a won zone
--          set), cover 384..480 x 96..192 (a frosted pane over a cell)
--   row 2 (y 192..256): bolt shaft 0..96 x 200..240 (a steel bar, stretched along a bolt's line),
--          bolt head 112..176 x 190..254 (a hexagon nut), bolt shaft upright 200..240 x 192..256 (the
--          same bar standing, stretched down a column)
width = 512
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Block: a slab of the fixed chips' grey-blue material, bevelled, with the hexagon motif pressed in.
add { kind = "rect", x = 5, y = 7, w = 88, h = 88, radius = 12, fill = { 0, 0, 0, 90 } }
add { kind = "rect", x = 3, y = 3, w = 90, h = 90, radius = 12,
      fill = { linear = { 3, 3, 93, 93 },
               stops = { { 0, 168, 186, 204, 255 }, { 0.5, 112, 130, 150, 255 }, { 1, 62, 76, 94, 255 } } },
      stroke = { 40, 52, 66, 255 }, lineWidth = 2 }
add { kind = "rect", x = 11, y = 11, w = 74, h = 74, radius = 8, stroke = { 200, 214, 228, 120 }, lineWidth = 2 }
add { kind = "hexagon", center = { 48, 48 }, radius = 22, fill = { 80, 96, 116, 255 },
      stroke = { 190, 206, 222, 160 }, lineWidth = 2 }
add { kind = "hexagon", center = { 46, 46 }, radius = 9, fill = { 200, 214, 228, 110 } }
-- hairline cracks, so the slab reads as breakable
add { kind = "polygon", points = { 14, 70, 26, 62, 30, 68, 40, 60 }, stroke = { 40, 52, 66, 180 }, lineWidth = 1.5 }
add { kind = "polygon", points = { 82, 20, 70, 30, 74, 36, 64, 42 }, stroke = { 40, 52, 66, 180 }, lineWidth = 1.5 }

-- Zone mark: a soft gold hexagon ring with a faint fill, seen between and under the chips.
add { kind = "hexagon", center = { 144, 48 }, radius = 44, fill = { 242, 193, 78, 70 },
      stroke = { 242, 193, 78, 230 }, lineWidth = 4 }
add { kind = "hexagon", center = { 144, 48 }, radius = 34, stroke = { 255, 226, 150, 120 }, lineWidth = 2 }

-- Finish glow: a wide gold light with a hexagon ring, shown when every zone is down.
add { kind = "circle", center = { 288, 96 }, radius = 96,
      fill = { radial = { 288, 96, 0, 288, 96, 96 },
               stops = { { 0, 255, 236, 170, 230 }, { 0.4, 242, 193, 78, 130 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "hexagon", center = { 288, 96 }, radius = 60, stroke = { 255, 244, 214, 200 }, lineWidth = 4 }

-- Bolt shaft: a steel bar, light along its top edge, dark below; plain along x so it stretches.
add { kind = "rect", x = 0, y = 200, w = 96, h = 40,
      fill = { linear = { 0, 200, 0, 240 },
               stops = { { 0, 214, 224, 236, 255 }, { 0.35, 150, 164, 182, 255 }, { 1, 58, 70, 88, 255 } } } }
add { kind = "rect", x = 0, y = 200, w = 96, h = 2, fill = { 255, 255, 255, 150 } }
add { kind = "rect", x = 0, y = 238, w = 96, h = 2, fill = { 30, 38, 50, 255 } }

-- Bolt shaft upright: the bar turned, light along its left edge; plain along y so it stretches.
add { kind = "rect", x = 200, y = 192, w = 40, h = 64,
      fill = { linear = { 200, 0, 240, 0 },
               stops = { { 0, 214, 224, 236, 255 }, { 0.35, 150, 164, 182, 255 }, { 1, 58, 70, 88, 255 } } } }
add { kind = "rect", x = 200, y = 192, w = 2, h = 64, fill = { 255, 255, 255, 150 } }
add { kind = "rect", x = 238, y = 192, w = 2, h = 64, fill = { 30, 38, 50, 255 } }

-- Bolt head: a hexagon nut in the same steel, with a gold core that marks where a match must land.
add { kind = "hexagon", center = { 144, 222 }, radius = 32,
      fill = { linear = { 112, 190, 176, 254 },
               stops = { { 0, 214, 224, 236, 255 }, { 0.5, 130, 146, 166, 255 }, { 1, 58, 70, 88, 255 } } },
      stroke = { 30, 38, 50, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 144, 222 }, radius = 12, fill = { 242, 193, 78, 255 },
      stroke = { 120, 84, 20, 255 }, lineWidth = 2 }

-- Cover: a frosted teal pane with a faint hexagon pattern; the chip under it stays readable.
add { kind = "rect", x = 387, y = 99, w = 90, h = 90, radius = 6,
      fill = { linear = { 387, 99, 477, 189 },
               stops = { { 0, 200, 236, 240, 150 }, { 1, 120, 190, 200, 110 } } },
      stroke = { 225, 248, 250, 190 }, lineWidth = 2 }
for _, c in ipairs { { 410, 122 }, { 454, 122 }, { 432, 144 }, { 410, 166 }, { 454, 166 } } do
	add { kind = "hexagon", center = c, radius = 10, stroke = { 235, 250, 252, 110 }, lineWidth = 1.5 }
end

_G.shapes = shapes
