-- The combo indicator's sheet (cut by media/field/combo_sprites.xml):
--   row 0 (y 0..160): the medallion 0..160, the glow round it 160..320, the plaque under it
--          320..470 x 0..44, the fire lines' flame band 324..452 x 60..92, the fire bar's back
--          472..492 x 0..140 and its fill 494..510 x 0..132;
--   row 1 (y 160..256): the four fires of the stages, 96 x 96 each (ember, small, middle, big),
--          and the rush flash's band 384..512 x 160..256 (stretched over the field).
width = 512
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local dark = { 34, 18, 10, 255 }

-- The medallion: a dark hearth in a gold ring with six studs.
add { kind = "circle", center = { 80, 84 }, radius = 66, fill = { 0, 0, 0, 90 } }
add { kind = "circle", center = { 80, 80 }, radius = 64,
      fill = { radial = { 80, 80, 10, 80, 80, 64 },
               stops = { { 0, 92, 30, 12, 255 }, { 0.75, 46, 16, 8, 255 }, { 1, 20, 8, 4, 255 } } },
      stroke = dark, lineWidth = 8 }
add { kind = "circle", center = { 80, 80 }, radius = 62, stroke = gold, lineWidth = 4 }
add { kind = "circle", center = { 80, 80 }, radius = 52, stroke = { 242, 193, 78, 110 }, lineWidth = 2 }
for i = 0, 5 do
	local a = math.rad(30 + 60 * i)
	add { kind = "circle", center = { 80 + 62 * math.cos(a), 80 + 62 * math.sin(a) }, radius = 5,
	      fill = gold, stroke = dark, lineWidth = 1.5 }
end

-- The glow that shows the fire can be launched: white, soft, drawn additively.
add { kind = "circle", center = { 240, 80 }, radius = 78,
      fill = { radial = { 240, 80, 40, 240, 80, 78 },
               stops = { { 0, 255, 255, 255, 0 }, { 0.55, 255, 236, 190, 200 }, { 1, 255, 200, 120, 0 } } } }

-- The plaque under the medallion.
add { kind = "rect", x = 324, y = 4, w = 142, h = 36, radius = 12,
      fill = { linear = { 0, 4, 0, 40 }, stops = { { 0, 120, 54, 20, 255 }, { 1, 60, 24, 10, 255 } } },
      stroke = gold, lineWidth = 3 }
add { kind = "rect", x = 334, y = 12, w = 122, h = 20, radius = 8, stroke = { 242, 193, 78, 120 }, lineWidth = 1.5 }

-- The fire lines' flame band (stretched over a batch's 512 x 100 band): dim red at its tail (left),
-- white-hot at its head (the right fifth), soft above and below.
for k = 0, 7 do
	local h = 32 - k * 4
	add { kind = "rect", x = 324, y = 60 + (32 - h) / 2, w = 128, h = h,
	      fill = { linear = { 324, 0, 452, 0 },
	               stops = { { 0, 140, 16, 0, 24 }, { 0.6, 255, 110, 10, 44 }, { 0.8, 255, 200, 60, 64 },
	                         { 1, 255, 250, 210, 80 } } } }
end

-- The fire bar: a dark groove and its glowing fill (scaled upward from its foot).
add { kind = "rect", x = 473, y = 1, w = 18, h = 138, radius = 8, fill = dark, stroke = gold, lineWidth = 2 }
add { kind = "rect", x = 495, y = 0, w = 14, h = 132, radius = 6,
      fill = { linear = { 0, 0, 0, 132 },
               stops = { { 0, 255, 240, 140, 255 }, { 0.4, 255, 150, 30, 255 }, { 1, 200, 40, 0, 255 } } } }

-- The fires: a teardrop flame of `size` (1 fills the slot) in the slot's lower middle.
local function flame(slot, size, hot)
	local cx, base = slot * 96 + 48, 160 + 90
	local h, w = 84 * size, 30 * size
	local points = {}
	for k = 0, 24 do
		local t = k / 24
		local a = math.pi * 2 * t
		-- Round at the foot, drawn to a wavering point at the top.
		local x = cx + w * math.sin(a) * (1 - 0.35 * (1 - math.cos(a)) / 2)
		local y = base - h * 0.3 + h * 0.3 * math.cos(a) - h * 0.7 * ((1 - math.cos(a)) / 2) ^ 2.2
		points[#points + 1] = x
		points[#points + 1] = y
	end
	add { kind = "polygon", points = points,
	      fill = { radial = { cx, base - h * 0.25, 2, cx, base - h * 0.35, h * 0.75 },
	               stops = { { 0, 255, 255, 210, 255 }, { 0.35, 255, 200, 60, 255 },
	                         { 0.75, hot, 70, 0, 230 }, { 1, 160, 20, 0, 0 } } } }
end
-- The ember of an empty hearth.
add { kind = "circle", center = { 48, 232 }, radius = 22,
      fill = { radial = { 48, 232, 2, 48, 232, 22 },
               stops = { { 0, 255, 170, 60, 255 }, { 0.5, 200, 60, 10, 200 }, { 1, 120, 20, 0, 0 } } } }
flame(1, 0.55, 240)
flame(2, 0.8, 250)
flame(3, 1.0, 255)

-- The rush flash: a warm band, bright in its middle and clear at its edges.
add { kind = "rect", x = 384, y = 160, w = 128, h = 96,
      fill = { radial = { 448, 208, 4, 448, 208, 66 },
               stops = { { 0, 255, 230, 150, 255 }, { 0.6, 255, 150, 40, 120 }, { 1, 255, 120, 20, 0 } } } }
_G.shapes = shapes
