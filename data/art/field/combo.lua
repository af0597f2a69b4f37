-- The combo indicator's sheet (cut by media/field/combo_sprites.xml):
--   row 0 (y 0..160): the medallion 0..128 x 0..128, the glow 160..320 (the indicator shows it at
--          0.8, the fire lines' burst at its own scale), the plaque 320..440 x 0..36, the fire
--          lines' flame band 324..452 x 60..92, the fire bar's back 472..488 x 0..112 and its fill
--          494..506 x 0..106;
--   row 1 (y 160..256): the fires of the stages, 80 x 80 each: ember 0..80, small 80..160, middle
--          160..240, big 304..384; the rush flash's band 384..512 x 160..256 (stretched over the
--          field).
-- The medallion, plaque, bar and fires are drawn small enough for the margin left of the field.
width = 512
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local dark = { 34, 18, 10, 255 }

-- The medallion: a dark hearth in a gold ring with six studs.
add { kind = "circle", center = { 64, 67 }, radius = 53, fill = { 0, 0, 0, 90 } }
add { kind = "circle", center = { 64, 64 }, radius = 51,
      fill = { radial = { 64, 64, 8, 64, 64, 51 },
               stops = { { 0, 92, 30, 12, 255 }, { 0.75, 46, 16, 8, 255 }, { 1, 20, 8, 4, 255 } } },
      stroke = dark, lineWidth = 6.5 }
add { kind = "circle", center = { 64, 64 }, radius = 49.5, stroke = gold, lineWidth = 3.2 }
add { kind = "circle", center = { 64, 64 }, radius = 41.5, stroke = { 242, 193, 78, 110 }, lineWidth = 1.6 }
for i = 0, 5 do
	local a = math.rad(30 + 60 * i)
	add { kind = "circle", center = { 64 + 49.5 * math.cos(a), 64 + 49.5 * math.sin(a) }, radius = 4,
	      fill = gold, stroke = dark, lineWidth = 1.2 }
end

-- The glow that shows the fire can be launched: white, soft, drawn additively.
add { kind = "circle", center = { 240, 80 }, radius = 78,
      fill = { radial = { 240, 80, 40, 240, 80, 78 },
               stops = { { 0, 255, 255, 255, 0 }, { 0.55, 255, 236, 190, 200 }, { 1, 255, 200, 120, 0 } } } }

-- The plaque under the medallion.
add { kind = "rect", x = 323, y = 3, w = 114, h = 30, radius = 10,
      fill = { linear = { 0, 3, 0, 33 }, stops = { { 0, 120, 54, 20, 255 }, { 1, 60, 24, 10, 255 } } },
      stroke = gold, lineWidth = 2.5 }
add { kind = "rect", x = 331, y = 10, w = 98, h = 16, radius = 6, stroke = { 242, 193, 78, 120 }, lineWidth = 1.2 }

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
add { kind = "rect", x = 473, y = 1, w = 14, h = 110, radius = 6.5, fill = dark, stroke = gold, lineWidth = 1.6 }
add { kind = "rect", x = 494, y = 0, w = 12, h = 106, radius = 5,
      fill = { linear = { 0, 0, 0, 106 },
               stops = { { 0, 255, 240, 140, 255 }, { 0.4, 255, 150, 30, 255 }, { 1, 200, 40, 0, 255 } } } }

-- The fires: a teardrop flame of `size` (1 fills the slot) in the lower middle of the slot
-- beginning at x; the big one's tip rises past its slot into row 0 where no sprite is cut.
local function flame(x, size, hot)
	local cx, base = x + 40, 160 + 72
	local h, w = 67 * size, 24 * size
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
add { kind = "circle", center = { 40, 218 }, radius = 18,
      fill = { radial = { 40, 218, 2, 40, 218, 18 },
               stops = { { 0, 255, 170, 60, 255 }, { 0.5, 200, 60, 10, 200 }, { 1, 120, 20, 0, 0 } } } }
flame(80, 0.55, 240)
flame(160, 0.8, 250)
flame(304, 1.0, 255)

-- The rush flash: a warm band, bright in its middle and clear at its edges.
add { kind = "rect", x = 384, y = 160, w = 128, h = 96,
      fill = { radial = { 448, 208, 4, 448, 208, 66 },
               stops = { { 0, 255, 230, 150, 255 }, { 0.6, 255, 150, 40, 120 }, { 1, 255, 120, 20, 0 } } } }
_G.shapes = shapes
