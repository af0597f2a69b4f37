-- The quest backgrounds' larger props (cut by media/quest/quest_scene_sprites.xml), drawn as things
-- of the night scene rather than tinted panels:
--   x 0..360,   y 0..484: the old mill of the third episode, a stone wall under a snowy pitched
--                         roof with a small lit gable window; its door (the quest sheet's) stands in
--                         the wall from x 136, y 172 down
--   x 386..482, y 16..198: the stump the second episode's jar stands on, bark with a cut top
width = 512
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end
local ink = { 24, 22, 34, 255 }

-- Mill wall: pale blue-grey stone, lighter than the night sky behind it, with mortar courses.
add { kind = "rect", x = 24, y = 128, w = 312, h = 356, fill = ink }
add { kind = "rect", x = 27, y = 131, w = 306, h = 353,
      fill = { linear = { 0, 131, 0, 484 }, stops = { { 0, 132, 140, 164, 255 }, { 1, 96, 102, 124, 255 } } } }
for row = 0, 8 do
	local y = 160 + row * 36
	add { kind = "rect", x = 28, y = y, w = 304, h = 2, fill = { 70, 74, 92, 200 } }
	local shift = (row % 2) * 30
	for x = 58 + shift, 320, 60 do
		add { kind = "rect", x = x, y = y - 34, w = 2, h = 34, fill = { 70, 74, 92, 160 } }
	end
end
-- Roof: dark slate with a snow cap along its edges and eaves.
add { kind = "polygon", points = { 0, 140, 180, 8, 360, 140 }, fill = { 58, 54, 72, 255 }, stroke = ink, lineWidth = 3 }
add { kind = "polygon", points = { 0, 140, 180, 8, 360, 140, 344, 146, 180, 28, 16, 146 },
      fill = { 226, 234, 244, 255 } }
add { kind = "rect", x = 10, y = 136, w = 340, h = 10, radius = 5, fill = { 232, 238, 246, 255 } }
-- Gable window: warm and dim (the scene's "window_light" glows over it when the mill is lit).
add { kind = "rect", x = 164, y = 64, w = 40, h = 44, radius = 4, fill = { 120, 80, 40, 255 }, stroke = ink, lineWidth = 3 }
add { kind = "rect", x = 183, y = 66, w = 2, h = 40, fill = ink }
add { kind = "rect", x = 166, y = 85, w = 36, h = 2, fill = ink }

-- Stump: a short trunk of bark, darker at the sides, with the pale rings of its cut top.
local function ellipse(cx, cy, rx, ry)
	local points = {}
	for k = 0, 35 do
		local a = k * math.pi / 18
		points[#points + 1] = cx + rx * math.cos(a)
		points[#points + 1] = cy + ry * math.sin(a)
	end
	return points
end
add { kind = "rect", x = 388, y = 30, w = 92, h = 166, radius = 8,
      fill = { linear = { 388, 0, 480, 0 }, stops = { { 0, 62, 40, 26, 255 }, { 0.5, 112, 76, 48, 255 }, { 1, 62, 40, 26, 255 } } },
      stroke = ink, lineWidth = 2 }
for _, x in ipairs { 404, 422, 446, 464 } do
	add { kind = "rect", x = x, y = 48, w = 2, h = 140, fill = { 50, 32, 20, 200 } }
end
add { kind = "polygon", points = ellipse(434, 32, 46, 14), fill = { 176, 136, 92, 255 }, stroke = ink, lineWidth = 2 }
add { kind = "polygon", points = ellipse(434, 32, 30, 9), stroke = { 130, 96, 60, 255 }, lineWidth = 2 }
add { kind = "polygon", points = ellipse(434, 32, 14, 4), stroke = { 130, 96, 60, 255 }, lineWidth = 2 }

_G.shapes = shapes
