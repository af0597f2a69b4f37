-- The sheet of the rotor and the bell lines on the field (cut by
-- media/elements/field_objects/field_wheel_sprites.xml):
--   wheel 0..288 x 0..288 (a wooden wheel with a gold rim, four spokes to its pods, a hexagon hub)
--   pod 288..384 x 0..96 (a hexagon cup that holds a cluster's chips), fill ring 384..480 x 0..96
--   (the gold halo that grows round a pod as it fills)
--   burst 288..384 x 96..192 (a gold light for a full cluster), bell 384..480 x 96..192 (an unlit
--   bronze bell of a line), lit bell 288..384 x 192..288, rope 384..408 x 192..288, rope across 408..504 x 196..204
width = 512
height = 288

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Wheel: a dark wooden disk, spokes along the diagonals (where the pods sit), a gold rim.
add { kind = "circle", center = { 146, 148 }, radius = 138, fill = { 0, 0, 0, 90 } }
add { kind = "circle", center = { 144, 144 }, radius = 136,
      fill = { radial = { 120, 110, 10, 144, 144, 136 },
               stops = { { 0, 122, 84, 50, 255 }, { 0.7, 88, 58, 34, 255 }, { 1, 56, 36, 22, 255 } } },
      stroke = { 242, 193, 78, 255 }, lineWidth = 5 }
add { kind = "circle", center = { 144, 144 }, radius = 118, stroke = { 40, 26, 16, 200 }, lineWidth = 3 }
for _, d in ipairs { { 1, 1 }, { -1, 1 } } do
	local dx, dy = d[1] * 92, d[2] * 92
	add { kind = "polygon", points = { 144 - dx - 8 * d[2], 144 - dy + 8 * d[1], 144 + dx - 8 * d[2], 144 + dy + 8 * d[1],
	                                   144 + dx + 8 * d[2], 144 + dy - 8 * d[1], 144 - dx + 8 * d[2], 144 - dy - 8 * d[1] },
	      fill = { 64, 42, 24, 255 }, stroke = { 150, 104, 50, 255 }, lineWidth = 2 }
end
add { kind = "hexagon", center = { 144, 144 }, radius = 30,
      fill = { linear = { 120, 120, 168, 168 },
               stops = { { 0, 255, 232, 160, 255 }, { 0.5, 242, 193, 78, 255 }, { 1, 150, 100, 24, 255 } } },
      stroke = { 90, 60, 12, 255 }, lineWidth = 2.5 }
add { kind = "circle", center = { 144, 144 }, radius = 9, fill = { 60, 38, 20, 255 } }

-- Pod: a hexagon cup, dark translucent inside, rimmed light and gold.
add { kind = "hexagon", center = { 336, 48 }, radius = 44, fill = { 16, 32, 42, 210 }, stroke = { 159, 216, 224, 255 }, lineWidth = 2 }
add { kind = "hexagon", center = { 336, 48 }, radius = 40, stroke = { 242, 193, 78, 255 }, lineWidth = 3 }

-- Fill ring: a soft gold halo round a pod.
add { kind = "circle", center = { 432, 48 }, radius = 40, stroke = { 242, 193, 78, 230 }, lineWidth = 7 }
add { kind = "circle", center = { 432, 48 }, radius = 45, stroke = { 255, 236, 170, 110 }, lineWidth = 3 }

-- Burst: a round gold light with four rays.
add { kind = "circle", center = { 336, 144 }, radius = 46,
      fill = { radial = { 336, 144, 0, 336, 144, 46 },
               stops = { { 0, 255, 250, 220, 255 }, { 0.4, 242, 193, 78, 200 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "polygon", points = { 336, 98, 342, 138, 382, 144, 342, 150, 336, 190, 330, 150, 290, 144, 330, 138 },
      fill = { 255, 246, 210, 200 } }

-- Bell: bronze, unlit; the lit one warm gold with a glow.
local function bell(cx, cy, body, rim, glow)
	if glow then
		add { kind = "circle", center = { cx, cy + 4 }, radius = 46,
		      fill = { radial = { cx, cy + 4, 0, cx, cy + 4, 46 }, stops = { { 0, 255, 240, 180, 200 }, { 1, 242, 193, 78, 0 } } } }
	end
	add { kind = "polygon", points = { cx - 8, cy - 30, cx + 8, cy - 30, cx + 14, cy - 22, cx + 18, cy + 8, cx + 30, cy + 22,
	                                   cx - 30, cy + 22, cx - 18, cy + 8, cx - 14, cy - 22 },
	      fill = { linear = { cx - 30, cy, cx + 30, cy }, stops = body }, stroke = rim, lineWidth = 2 }
	add { kind = "circle", center = { cx, cy + 27 }, radius = 6, fill = rim }
	add { kind = "circle", center = { cx, cy - 33 }, radius = 5, stroke = rim, lineWidth = 2 }
end
bell(432, 142, { { 0, 150, 110, 66, 255 }, { 0.45, 196, 150, 92, 255 }, { 1, 110, 78, 46, 255 } }, { 60, 40, 22, 255 }, false)
bell(336, 238, { { 0, 255, 232, 160, 255 }, { 0.45, 242, 193, 78, 255 }, { 1, 170, 116, 30, 255 } }, { 120, 80, 16, 255 }, true)

-- Rope: a twisted cord the bells hang on.
add { kind = "rect", x = 392, y = 192, w = 8, h = 96, fill = { 170, 136, 90, 255 } }
for y = 196, 284, 12 do
	add { kind = "polygon", points = { 392, y, 400, y + 6, 400, y + 9, 392, y + 3 }, fill = { 110, 84, 50, 255 } }
end

-- The same cord lying across, for a line along a row.
add { kind = "rect", x = 408, y = 196, w = 96, h = 8, fill = { 170, 136, 90, 255 } }
for x = 412, 500, 12 do
	add { kind = "polygon", points = { x, 196, x + 6, 204, x + 9, 204, x + 3, 196 }, fill = { 110, 84, 50, 255 } }
end

_G.shapes = shapes
