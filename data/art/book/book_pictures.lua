-- The pictures of the book's notes: one 200 x 200 vignette per quest level, each showing what the
-- level's note tells (the lantern, the doors, the oil, the road, the visitor, the dawn). Cell of
-- level l of chapter 1: column (l - 1) % 5, row (l - 1) // 5, at (column x 204, row x 204).
-- Cut by media/book/book_scene_sprites.xml as picture_<c>_<l>.
width = 1024
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local ink = { 28, 18, 10, 255 }
local stone = { 92, 104, 124, 255 }
local woodStops = { { 0, 104, 60, 30, 255 }, { 0.5, 170, 104, 54, 255 }, { 1, 104, 60, 30, 255 } }

-- The vignette's ground: a rounded panel of evening sky (or dawn); its gold rim is drawn over the
-- picture (rim below).
local function cell(x, y, dawn)
	local stops = dawn and { { 0, 27, 31, 74, 255 }, { 0.6, 120, 90, 120, 255 }, { 1, 242, 170, 100, 255 } }
	                   or { { 0, 14, 30, 60, 255 }, { 1, 14, 59, 67, 255 } }
	add { kind = "rect", x = x + 2, y = y + 2, w = 196, h = 196, radius = 14,
	      fill = { linear = { 0, y, 0, y + 200 }, stops = stops } }
	if not dawn then
		for _, p in ipairs { { 30, 30 }, { 70, 18 }, { 150, 28 }, { 176, 60 }, { 110, 44 } } do
			add { kind = "circle", center = { x + p[1], y + p[2] }, radius = 1.6, fill = { 230, 240, 255, 200 } }
		end
	end
end

local function rim(x, y)
	add { kind = "rect", x = x + 2, y = y + 2, w = 196, h = 196, radius = 14, stroke = gold, lineWidth = 3 }
end

-- A hill across the cell's lower part, its top at `top`.
local function hill(x, y, top)
	add { kind = "polygon", points = { x + 18, y + 196, x + 4, y + 182, x + 4, y + top + 30, x + 60, y + top + 8, x + 110, y + top,
	                                     x + 160, y + top + 12, x + 196, y + top + 34, x + 196, y + 182, x + 182, y + 196 },
	      fill = { linear = { 0, y + top, 0, y + 196 }, stops = { { 0, 40, 80, 70, 255 }, { 1, 16, 36, 40, 255 } } } }
end

-- A lantern on its post, foot at (cx, foot); `light` 0 (cold) to 1 (blazing) sizes its glow and flame.
local function lantern(cx, foot, light)
	if light > 0 then
		local r = 30 + 50 * light
		add { kind = "circle", center = { cx, foot - 78 }, radius = r,
		      fill = { radial = { cx, foot - 78, 4, cx, foot - 78, r },
		               stops = { { 0, 255, 226, 150, math.floor(120 + 100 * light) }, { 1, 255, 200, 100, 0 } } } }
	end
	add { kind = "rect", x = cx - 3, y = foot - 56, w = 6, h = 56, fill = { 40, 34, 30, 255 } }
	add { kind = "polygon", points = { cx - 20, foot - 100, cx + 20, foot - 100, cx + 14, foot - 56, cx - 14, foot - 56 },
	      fill = light > 0 and { 255, 236, 170, 255 } or { 60, 70, 84, 255 }, stroke = ink, lineWidth = 3 }
	add { kind = "polygon", points = { cx - 24, foot - 100, cx, foot - 118, cx + 24, foot - 100 }, fill = gold, stroke = ink, lineWidth = 2 }
	add { kind = "rect", x = cx - 16, y = foot - 60, w = 32, h = 6, fill = gold, stroke = ink, lineWidth = 1 }
	if light > 0 then
		local h = 12 + 14 * light
		add { kind = "polygon", points = { cx, foot - 68 - h, cx + 7, foot - 70, cx, foot - 64, cx - 7, foot - 70 },
		      fill = { 242, 140, 50, 255 } }
	end
end

-- An arched door of planks in a stone frame, `w` wide, its sill at `bottom`; open shows warm light.
local function door(cx, bottom, w, h, open)
	local x, top, r = cx - w / 2, bottom - h, w / 2
	add { kind = "rect", x = x - 8, y = top + r - 8, w = w + 16, h = h - r + 8, fill = stone }
	add { kind = "circle", center = { cx, top + r }, radius = r + 8, fill = stone }
	local inside = open and { radial = { cx, bottom - 20, 4, cx, bottom - 40, h },
	                          stops = { { 0, 255, 236, 170, 255 }, { 1, 200, 110, 40, 255 } } }
	                    or { linear = { x, 0, x + w, 0 }, stops = woodStops }
	add { kind = "rect", x = x, y = top + r, w = w, h = h - r, fill = inside }
	add { kind = "circle", center = { cx, top + r }, radius = r, fill = inside }
	if not open then
		for k = 1, 2 do
			add { kind = "rect", x = x + k * w / 3 - 1, y = top + 6, w = 2, h = h - 6, fill = { 70, 40, 20, 220 } }
		end
		add { kind = "rect", x = x, y = top + h * 0.45, w = w, h = 6, fill = gold }
		add { kind = "circle", center = { cx + w / 4, top + h * 0.62 }, radius = 4, fill = ink }
	end
end

local function key(cx, cy)
	add { kind = "circle", center = { cx - 16, cy }, radius = 9, stroke = gold, lineWidth = 5 }
	add { kind = "rect", x = cx - 8, y = cy - 3, w = 34, h = 6, fill = gold }
	add { kind = "rect", x = cx + 14, y = cy, w = 5, h = 11, fill = gold }
	add { kind = "rect", x = cx + 22, y = cy, w = 5, h = 8, fill = gold }
end

local function oilJar(cx, bottom)
	add { kind = "polygon", points = { cx - 22, bottom, cx - 28, bottom - 30, cx - 14, bottom - 56, cx + 14, bottom - 56,
	                                     cx + 28, bottom - 30, cx + 22, bottom },
	      fill = { linear = { cx - 28, 0, cx + 28, 0 }, stops = { { 0, 120, 70, 40, 255 }, { 0.5, 190, 120, 60, 255 }, { 1, 110, 64, 36, 255 } } },
	      stroke = ink, lineWidth = 2 }
	add { kind = "rect", x = cx - 9, y = bottom - 66, w = 18, h = 10, fill = { 90, 60, 30, 255 }, stroke = ink, lineWidth = 2 }
	add { kind = "circle", center = { cx - 8, bottom - 34 }, radius = 5, fill = { 255, 230, 160, 160 } }
end

local function gust(x, y, length)
	add { kind = "rect", x = x, y = y, w = length, h = 4, radius = 2, fill = { 200, 230, 240, 150 } }
end

local function road(x, y)
	add { kind = "polygon", points = { x + 96, y + 120, x + 104, y + 120, x + 150, y + 196, x + 50, y + 196 },
	      fill = { linear = { 0, y + 120, 0, y + 196 }, stops = { { 0, 150, 130, 100, 255 }, { 1, 110, 90, 70, 255 } } } }
end

local function figure(cx, bottom)
	add { kind = "polygon", points = { cx - 14, bottom, cx - 10, bottom - 34, cx + 10, bottom - 34, cx + 14, bottom },
	      fill = { 20, 24, 36, 255 } }
	add { kind = "circle", center = { cx, bottom - 42 }, radius = 9, fill = { 20, 24, 36, 255 } }
end

local pictures = {
	-- 1 The cold lantern: the lantern dark on its hill at dusk.
	function(x, y) cell(x, y); hill(x, y, 130); lantern(x + 100, y + 150, 0) end,
	-- 2 The locked door: the door shut, the key before it.
	function(x, y) cell(x, y); door(x + 100, y + 178, 80, 130, false); key(x + 100, y + 186) end,
	-- 3 Into the light: the lantern burning bright.
	function(x, y) cell(x, y); hill(x, y, 130); lantern(x + 100, y + 150, 1) end,
	-- 4 The cellar door: a low door in the ground, frost on the stones.
	function(x, y)
		cell(x, y); hill(x, y, 70)
		door(x + 100, y + 190, 90, 90, false)
		for _, p in ipairs { { 48, 104 }, { 152, 110 }, { 60, 150 }, { 140, 160 } } do
			add { kind = "hexagon", center = { x + p[1], y + p[2] }, radius = 5, stroke = { 220, 240, 255, 220 }, lineWidth = 1.5 }
		end
	end,
	-- 5 Oil for the flame: the oil jar beside the lantern.
	function(x, y) cell(x, y); hill(x, y, 140); lantern(x + 126, y + 160, 0.6); oilJar(x + 58, y + 176) end,
	-- 6 Wind at the door: the door slammed shut in a gust.
	function(x, y)
		cell(x, y); door(x + 120, y + 186, 76, 124, false)
		gust(x + 14, y + 70, 60); gust(x + 24, y + 96, 44); gust(x + 10, y + 122, 56)
	end,
	-- 7 A light for the road: the lantern high over the valley road.
	function(x, y) cell(x, y); hill(x, y, 116); road(x, y); lantern(x + 100, y + 132, 0.9) end,
	-- 8 The last visitor: the door open on the warm room, someone at the threshold.
	function(x, y) cell(x, y); door(x + 100, y + 186, 84, 130, true); figure(x + 100, y + 186) end,
	-- 9 Before dawn: a low flame under a sky turning light.
	function(x, y) cell(x, y, true); hill(x, y, 136); lantern(x + 100, y + 156, 0.3) end,
	-- 10 The keeper's lantern: the lantern's light is a doorway.
	function(x, y)
		cell(x, y); hill(x, y, 140)
		lantern(x + 100, y + 170, 1)
		add { kind = "rect", x = x + 91, y = y + 80, w = 18, h = 22, fill = { 255, 250, 230, 255 } }
		add { kind = "circle", center = { x + 100, y + 80 }, radius = 9, fill = { 255, 250, 230, 255 } }
	end,
}

for l, draw in ipairs(pictures) do
	local x, y = ((l - 1) % 5) * 204, math.floor((l - 1) / 5) * 204
	draw(x, y)
	rim(x, y)
end

_G.shapes = shapes
