-- The sheet of the bombs, ropes, reservers, lasers, crosses, totems and hit elements (cut by
-- media/elements/field_objects_two/fo2_sprites.xml and fo2_sprites.lua), slots of 96 x 96, each
-- drawn for a 90 x 90 cell at the slot's top-left + 3:
--   row 0: countdown bomb mark 0..96 (a coral hexagon frame with a lit fuse and a dark badge for the
--          count, laid over a chip), bomb flash 96..192 (a coral and gold burst), rope mark 192..288
--          (two twisted hemp bands crossed over a chip), rope knot 288..352 x 0..64
--          down mark 384..480 (a gold arrow under a chip that must reach the bottom)
--   row 1 (y 96..128): rope strip 0..192 (a twisted hemp rope, plain along x so that it stretches)
--   row 2 (y 192..288): prism 0..96 (a grey-blue crystal block that stops a laser), reserved plate
--          96..192 (a dark panel with a light rim closing a cell), laser beam 192..288 (a coral beam
--          across a cell, tiling from cell to cell), cell selector 288..384 (a gold hexagon ring on a
--          marked goal cell)
--   row 3 (y 288..384): lightning 0..192 x 288..336 (a white-gold zigzag, stretched along a row),
--          lightning upright 192..240 x 288..384 (the same zigzag down a column), totem 256..352 (a
--          grey-blue hexagon pillar with a gold eye), cracks 352..448 (dark cracks laid over the totem
--          or the idol as they take damage)
--   row 2 (x 384..480): idol (a grey-blue crystal guardian attacked by chip lines)
width = 512
height = 384

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Countdown bomb mark: the chip stays readable inside a coral hexagon frame; the fuse burns at
-- the top right and the count sits on the dark badge at the bottom right.
add { kind = "hexagon", center = { 48, 48 }, radius = 44, stroke = { 240, 106, 90, 255 }, lineWidth = 5 }
add { kind = "hexagon", center = { 48, 48 }, radius = 38, stroke = { 60, 20, 18, 160 }, lineWidth = 2 }
add { kind = "polygon", points = { 70, 18, 78, 10, 70, 18 }, stroke = { 214, 190, 150, 255 }, lineWidth = 3 }
add { kind = "circle", center = { 85, 10 }, radius = 7,
      fill = { radial = { 85, 10, 0, 85, 10, 7 },
               stops = { { 0, 255, 250, 220, 255 }, { 0.5, 242, 193, 78, 255 }, { 1, 240, 106, 90, 0 } } } }
add { kind = "circle", center = { 70, 72 }, radius = 19, fill = { 16, 32, 42, 230 },
      stroke = { 240, 106, 90, 255 }, lineWidth = 3 }

-- Bomb flash: a wide burst, gold at the heart, coral at the rim, fading out.
add { kind = "circle", center = { 144, 48 }, radius = 48,
      fill = { radial = { 144, 48, 0, 144, 48, 48 },
               stops = { { 0, 255, 244, 214, 255 }, { 0.35, 242, 193, 78, 220 }, { 0.75, 240, 106, 90, 140 },
                         { 1, 240, 106, 90, 0 } } } }
add { kind = "hexagon", center = { 144, 48 }, radius = 30, stroke = { 255, 244, 214, 200 }, lineWidth = 3 }

-- Rope mark: two hemp bands crossed over the chip, their twists drawn as darker slants.
local function band(x1, y1, x2, y2)
	add { kind = "polygon", points = { x1, y1, x2, y2, x1, y1 }, stroke = { 120, 84, 44, 255 }, lineWidth = 14 }
	add { kind = "polygon", points = { x1, y1, x2, y2, x1, y1 }, stroke = { 206, 168, 112, 255 }, lineWidth = 10 }
end
band(200, 14, 280, 82)
band(280, 14, 200, 82)
for i = 0, 5 do
	local t = 0.12 + i * 0.15
	local x, y = 200 + 80 * t, 14 + 68 * t
	add { kind = "polygon", points = { x - 3, y + 4, x + 3, y - 4, x - 3, y + 4 }, stroke = { 120, 84, 44, 200 }, lineWidth = 2 }
	add { kind = "polygon", points = { 280 - 80 * t - 3, y - 4, 280 - 80 * t + 3, y + 4, 280 - 80 * t - 3, y - 4 }, stroke = { 120, 84, 44, 200 }, lineWidth = 2 }
end
add { kind = "circle", center = { 240, 48 }, radius = 9, fill = { 170, 128, 76, 255 }, stroke = { 120, 84, 44, 255 }, lineWidth = 2 }

-- Rope knot: a round knot closing the rope at each end.
add { kind = "circle", center = { 320, 32 }, radius = 24, fill = { 186, 146, 92, 255 }, stroke = { 110, 76, 40, 255 }, lineWidth = 3 }
add { kind = "circle", center = { 320, 32 }, radius = 12, stroke = { 120, 84, 44, 220 }, lineWidth = 3 }

-- Rope strip: hemp, light along its top, dark below, with even twists so that it tiles as it stretches.
add { kind = "rect", x = 0, y = 100, w = 192, h = 24,
      fill = { linear = { 0, 100, 0, 124 },
               stops = { { 0, 226, 190, 132, 255 }, { 0.5, 186, 146, 92, 255 }, { 1, 110, 76, 40, 255 } } } }
for x = 4, 188, 12 do
	add { kind = "polygon", points = { x, 122, x + 8, 102, x, 122 }, stroke = { 110, 76, 40, 200 }, lineWidth = 2 }
end

-- Down mark: a gold arrow at the chip's foot, pointing to the bottom of the field.
add { kind = "polygon", points = { 414, 62, 450, 62, 432, 88 }, fill = { 242, 193, 78, 255 },
      stroke = { 120, 84, 20, 255 }, lineWidth = 2 }
add { kind = "rect", x = 425, y = 46, w = 14, h = 17, fill = { 242, 193, 78, 255 } }

-- Prism: a fixed block of the grey-blue material, a crystal hexagon with light facets.
add { kind = "hexagon", center = { 48, 240 }, radius = 44,
      fill = { linear = { 4, 196, 92, 284 },
               stops = { { 0, 200, 220, 236, 255 }, { 0.5, 120, 140, 164, 255 }, { 1, 60, 74, 94, 255 } } },
      stroke = { 36, 46, 60, 255 }, lineWidth = 2 }
add { kind = "polygon", points = { 48, 200, 82, 220, 48, 240 }, fill = { 236, 246, 252, 120 } }
add { kind = "polygon", points = { 48, 240, 14, 260, 48, 280 }, fill = { 30, 40, 56, 90 } }

-- Reserved plate: the panel look (dark translucent fill, light rim) over a closed cell.
add { kind = "hexagon", center = { 144, 240 }, radius = 42, fill = { 16, 32, 42, 204 },
      stroke = { 159, 216, 224, 255 }, lineWidth = 2 }
add { kind = "hexagon", center = { 144, 240 }, radius = 18, stroke = { 159, 216, 224, 120 }, lineWidth = 2 }

-- Laser beam: a coral core with a soft glow, across the whole slot so that cells join up.
add { kind = "rect", x = 192, y = 222, w = 96, h = 36,
      fill = { linear = { 0, 222, 0, 258 },
               stops = { { 0, 240, 106, 90, 0 }, { 0.5, 240, 106, 90, 170 }, { 1, 240, 106, 90, 0 } } } }
add { kind = "rect", x = 192, y = 236, w = 96, h = 8, fill = { 255, 226, 210, 255 } }

-- Cell selector: a gold hexagon ring with a faint gold fill over a marked goal cell.
add { kind = "hexagon", center = { 336, 240 }, radius = 43, fill = { 242, 193, 78, 60 },
      stroke = { 242, 193, 78, 255 }, lineWidth = 4 }
add { kind = "hexagon", center = { 336, 240 }, radius = 35, stroke = { 255, 236, 170, 150 }, lineWidth = 2 }

-- Lightning: a soft gold glow band and a white zigzag over it, along x and then down y.
add { kind = "rect", x = 0, y = 296, w = 192, h = 32,
      fill = { linear = { 0, 296, 0, 328 },
               stops = { { 0, 242, 193, 78, 0 }, { 0.5, 242, 193, 78, 150 }, { 1, 242, 193, 78, 0 } } } }
local zig = {}
for i = 0, 12 do zig[#zig + 1] = i * 16; zig[#zig + 1] = (i % 2 == 0) and 304 or 320 end
for i = 12, 0, -1 do zig[#zig + 1] = i * 16; zig[#zig + 1] = ((i % 2 == 0) and 304 or 320) + 1 end
add { kind = "polygon", points = zig, stroke = { 255, 252, 236, 255 }, lineWidth = 3 }
add { kind = "rect", x = 200, y = 288, w = 32, h = 96,
      fill = { linear = { 200, 0, 232, 0 },
               stops = { { 0, 242, 193, 78, 0 }, { 0.5, 242, 193, 78, 150 }, { 1, 242, 193, 78, 0 } } } }
local zag = {}
for i = 0, 6 do zag[#zag + 1] = (i % 2 == 0) and 208 or 224; zag[#zag + 1] = 288 + i * 16 end
for i = 6, 0, -1 do zag[#zag + 1] = ((i % 2 == 0) and 208 or 224) + 1; zag[#zag + 1] = 288 + i * 16 end
add { kind = "polygon", points = zag, stroke = { 255, 252, 236, 255 }, lineWidth = 3 }

-- Totem: a grey-blue pillar of stacked hexagons with a gold eye.
add { kind = "rect", x = 276, y = 292, w = 56, h = 88, radius = 10,
      fill = { linear = { 276, 0, 332, 0 },
               stops = { { 0, 168, 186, 204, 255 }, { 0.5, 112, 130, 150, 255 }, { 1, 62, 76, 94, 255 } } },
      stroke = { 36, 46, 60, 255 }, lineWidth = 2 }
add { kind = "hexagon", center = { 304, 318 }, radius = 18, fill = { 80, 96, 116, 255 }, stroke = { 190, 206, 222, 200 }, lineWidth = 2 }
add { kind = "circle", center = { 304, 318 }, radius = 7, fill = { 242, 193, 78, 255 }, stroke = { 120, 84, 20, 255 }, lineWidth = 1.5 }
add { kind = "hexagon", center = { 304, 356 }, radius = 14, stroke = { 190, 206, 222, 140 }, lineWidth = 2 }

-- Cracks: dark zigzags with a light edge, laid over a damaged block.
for _, c in ipairs { { 366, 300, 390, 330, 378, 350, 400, 378 }, { 430, 296, 414, 326, 434, 344, 418, 372 } } do
	add { kind = "polygon", points = { c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[5] + 1, c[6], c[3] + 1, c[4] },
	      stroke = { 30, 38, 50, 230 }, lineWidth = 3 }
end

-- Idol: a crystal guardian, a large grey-blue hexagon with two gold eyes.
add { kind = "hexagon", center = { 432, 240 }, radius = 44,
      fill = { linear = { 388, 196, 476, 284 },
               stops = { { 0, 200, 220, 236, 255 }, { 0.5, 112, 130, 150, 255 }, { 1, 52, 64, 84, 255 } } },
      stroke = { 30, 38, 50, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 418, 232 }, radius = 6, fill = { 242, 193, 78, 255 } }
add { kind = "circle", center = { 446, 232 }, radius = 6, fill = { 242, 193, 78, 255 } }
add { kind = "rect", x = 416, y = 254, w = 32, h = 5, radius = 2, fill = { 30, 38, 50, 200 } }

_G.shapes = shapes
