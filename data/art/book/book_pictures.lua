-- The pictures of the book's notes: one 200 x 200 vignette per quest level, each showing what the
-- level's note tells (chapter 1: the lantern, the doors, the oil, the road, the visitor, the dawn;
-- chapter 2: the firefly marsh; chapter 3: the frozen mill). Cell of level l of chapter c: column (l - 1) % 5, row
-- 2 (c - 1) + (l - 1) // 5, at (column x 204, row x 204).
-- Cut by media/book/book_scene_sprites.xml as picture_<c>_<l>.
width = 1024
height = 1536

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

-- The marsh: a night cell with water along its bottom at `level`, reeds, fireflies as soft green dots.
local function marsh(x, y, level)
	cell(x, y)
	add { kind = "rect", x = x + 2, y = y + level, w = 196, h = 196 - level, radius = 12,
	      fill = { linear = { 0, y + level, 0, y + 198 }, stops = { { 0, 20, 60, 80, 255 }, { 1, 8, 28, 44, 255 } } } }
	for _, r in ipairs { 14, 24, 176, 186 } do
		add { kind = "rect", x = x + r, y = y + level - 44, w = 3, h = 48, fill = { 40, 70, 50, 255 } }
	end
end

local function fireflies(x, y, points)
	for _, p in ipairs(points) do
		add { kind = "circle", center = { x + p[1], y + p[2] }, radius = 9,
		      fill = { radial = { x + p[1], y + p[2], 1, x + p[1], y + p[2], 9 },
		               stops = { { 0, 230, 255, 150, 255 }, { 1, 160, 255, 110, 0 } } } }
	end
end

-- The jar, bottom at (cx, bottom); `light` 0 (empty) to 1 (full of fireflies).
local function jar(cx, bottom, light)
	if light > 0 then
		local r = 20 + 60 * light
		add { kind = "circle", center = { cx, bottom - 34 }, radius = r,
		      fill = { radial = { cx, bottom - 34, 2, cx, bottom - 34, r },
		               stops = { { 0, 210, 255, 140, math.floor(100 + 140 * light) }, { 1, 150, 240, 110, 0 } } } }
	end
	add { kind = "rect", x = cx - 24, y = bottom - 64, w = 48, h = 64, radius = 14,
	      fill = { 170, 220, 228, 90 }, stroke = { 200, 240, 246, 255 }, lineWidth = 2 }
	add { kind = "rect", x = cx - 13, y = bottom - 74, w = 26, h = 12, radius = 3, fill = { 150, 100, 60, 255 }, stroke = ink, lineWidth = 1 }
end

local function lily(cx, cy, open)
	add { kind = "polygon", points = { cx, cy - 10, cx + 40, cy, cx + 30, cy + 14, cx - 30, cy + 14, cx - 40, cy },
	      fill = { 50, 110, 70, 255 }, stroke = ink, lineWidth = 1.5 }
	local spread = open and 16 or 7
	for k = -1, 1 do
		add { kind = "polygon", points = { cx + k * spread - 7, cy, cx + k * spread, cy - 30, cx + k * spread + 7, cy },
		      fill = { 250, 232, 244, 255 }, stroke = { 120, 80, 110, 255 }, lineWidth = 1 }
	end
end

local function heron(cx, bottom)
	local dark = { 26, 34, 46, 255 }
	add { kind = "rect", x = cx - 2, y = bottom - 40, w = 3, h = 40, fill = dark }
	add { kind = "polygon", points = { cx - 22, bottom - 40, cx + 14, bottom - 64, cx + 18, bottom - 44, cx - 10, bottom - 30 }, fill = dark }
	add { kind = "rect", x = cx + 12, y = bottom - 100, w = 4, h = 40, fill = dark }
	add { kind = "circle", center = { cx + 14, bottom - 104 }, radius = 7, fill = dark }
	add { kind = "polygon", points = { cx + 19, bottom - 106, cx + 44, bottom - 102, cx + 19, bottom - 100 }, fill = gold }
end

local function mist(x, y, top)
	for k = 0, 2 do
		add { kind = "rect", x = x + 8 + k * 20, y = y + top + k * 22, w = 150 - k * 20, h = 14, radius = 7, fill = { 210, 226, 236, 110 } }
	end
end

local marshPictures = {
	-- 1 A jar by the water: the empty jar on the bank, fireflies over the reeds.
	function(x, y) marsh(x, y, 150); jar(x + 100, y + 150, 0); fireflies(x, y, { { 40, 80 }, { 150, 60 }, { 170, 110 } }) end,
	-- 2 Sleeping lilies: a closed lily on the water.
	function(x, y) marsh(x, y, 110); lily(x + 100, y + 150, false) end,
	-- 3 The first light: the jar glowing a little.
	function(x, y) marsh(x, y, 150); jar(x + 100, y + 150, 0.4); fireflies(x, y, { { 60, 60 } }) end,
	-- 4 Deeper in: the water high, a lily ahead, the path under it.
	function(x, y) marsh(x, y, 90); lily(x + 130, y + 120, true); fireflies(x, y, { { 126, 80 }, { 140, 70 } }) end,
	-- 5 Will-o'-the-wisp: a pale light over the water, the jar steady.
	function(x, y)
		marsh(x, y, 140); jar(x + 60, y + 140, 0.5)
		add { kind = "circle", center = { x + 150, y + 70 }, radius = 22,
		      fill = { radial = { x + 150, y + 70, 2, x + 150, y + 70, 22 }, stops = { { 0, 220, 230, 255, 220 }, { 1, 160, 180, 255, 0 } } } }
	end,
	-- 6 The heron's pond: the heron beside the big lily.
	function(x, y) marsh(x, y, 130); heron(x + 60, y + 170); lily(x + 140, y + 160, false) end,
	-- 7 Mist rising: fog over the water, the jar brighter.
	function(x, y) marsh(x, y, 150); jar(x + 100, y + 150, 0.7); mist(x, y, 70) end,
	-- 8 The last lily: the flower open, its fireflies rising.
	function(x, y) marsh(x, y, 120); lily(x + 100, y + 150, true); fireflies(x, y, { { 90, 100 }, { 110, 80 }, { 100, 56 }, { 80, 70 } }) end,
	-- 9 A full jar: the jar blazing, the path lit.
	function(x, y) marsh(x, y, 160); jar(x + 100, y + 160, 1) end,
	-- 10 Let them go: the open jar, fireflies everywhere above it.
	function(x, y)
		marsh(x, y, 160); jar(x + 100, y + 170, 0.3)
		fireflies(x, y, { { 30, 40 }, { 60, 70 }, { 90, 30 }, { 120, 60 }, { 150, 36 }, { 170, 80 }, { 100, 90 }, { 44, 110 }, { 150, 116 } })
	end,
}

-- The mill: a snowy night cell with the frozen river along its bottom and the mill's wall.
local function winter(x, y)
	cell(x, y)
	for _, p in ipairs { { 24, 40 }, { 60, 84 }, { 120, 30 }, { 170, 70 }, { 90, 120 }, { 150, 140 } } do
		add { kind = "circle", center = { x + p[1], y + p[2] }, radius = 2.5, fill = { 255, 255, 255, 220 } }
	end
	add { kind = "rect", x = x + 2, y = y + 166, w = 196, h = 32, radius = 12, fill = { 190, 214, 232, 255 } }
end

local function millWall(x, y, lit)
	add { kind = "rect", x = x + 110, y = y + 60, w = 80, h = 110, fill = { 84, 80, 96, 255 }, stroke = ink, lineWidth = 2 }
	add { kind = "polygon", points = { x + 104, y + 62, x + 150, y + 26, x + 196, y + 62 }, fill = { 230, 238, 246, 255 }, stroke = ink, lineWidth = 2 }
	add { kind = "rect", x = x + 138, y = y + 82, w = 24, h = 24, fill = lit and { 255, 220, 130, 255 } or { 30, 34, 50, 255 } }
end

local function wheel(cx, cy, r, frozen)
	add { kind = "circle", center = { cx, cy }, radius = r, stroke = { 110, 76, 46, 255 }, lineWidth = 8 }
	for k = 0, 5 do
		local a = k * math.pi / 3
		add { kind = "polygon", points = { cx, cy, cx + math.cos(a) * r, cy + math.sin(a) * r, cx + math.cos(a + 0.12) * r, cy + math.sin(a + 0.12) * r },
		      fill = { 140, 96, 56, 255 }, stroke = { 110, 76, 46, 255 }, lineWidth = 3 }
	end
	add { kind = "circle", center = { cx, cy }, radius = 8, fill = gold }
	if frozen then
		add { kind = "circle", center = { cx, cy }, radius = r + 4, stroke = { 220, 240, 255, 200 }, lineWidth = 4 }
	end
end

local function sack(cx, bottom)
	add { kind = "rect", x = cx - 18, y = bottom - 40, w = 36, h = 40, radius = 10, fill = { 214, 190, 150, 255 }, stroke = ink, lineWidth = 2 }
	add { kind = "rect", x = cx - 8, y = bottom - 46, w = 16, h = 8, fill = { 180, 150, 110, 255 } }
end

local millPictures = {
	-- 1 Ice on the wheel: the wheel frozen by the mill.
	function(x, y) winter(x, y); millWall(x, y, false); wheel(x + 70, y + 120, 44, true) end,
	-- 2 The miller's key: the closed door, the key before it.
	function(x, y) winter(x, y); door(x + 100, y + 176, 70, 116, false); key(x + 100, y + 186) end,
	-- 3 A first turn: the wheel free of ice.
	function(x, y) winter(x, y); millWall(x, y, false); wheel(x + 70, y + 120, 44, false) end,
	-- 4 Inside the mill: the open door on the dark room.
	function(x, y) winter(x, y); door(x + 100, y + 176, 80, 124, true) end,
	-- 5 Breaking the ice: cracks across the river.
	function(x, y)
		winter(x, y); wheel(x + 60, y + 110, 40, false)
		for _, c in ipairs { { 30, 176, 80, 186 }, { 90, 172, 150, 190 }, { 130, 180, 186, 174 } } do
			add { kind = "polygon", points = { x + c[1], y + c[2], x + c[3], y + c[4], x + c[3], y + c[4] + 2 }, stroke = ink, lineWidth = 2 }
		end
	end,
	-- 6 The grain loft: sacks under the roof.
	function(x, y) winter(x, y); sack(x + 60, y + 160); sack(x + 100, y + 160); sack(x + 140, y + 160); sack(x + 80, y + 122) end,
	-- 7 Grease and rope: the wheel with a coil of rope.
	function(x, y)
		winter(x, y); wheel(x + 80, y + 110, 42, false)
		add { kind = "circle", center = { x + 156, y + 150 }, radius = 16, stroke = { 200, 170, 110, 255 }, lineWidth = 5 }
	end,
	-- 8 The millstones: two grey stones, one on the other.
	function(x, y)
		winter(x, y)
		add { kind = "rect", x = x + 40, y = y + 120, w = 120, h = 24, radius = 10, fill = stone, stroke = ink, lineWidth = 2 }
		add { kind = "rect", x = x + 46, y = y + 96, w = 108, h = 24, radius = 10, fill = { 120, 130, 150, 255 }, stroke = ink, lineWidth = 2 }
		add { kind = "circle", center = { x + 100, y + 108 }, radius = 6, fill = ink }
	end,
	-- 9 The river wakes: the wheel turning over running water.
	function(x, y)
		winter(x, y); millWall(x, y, false); wheel(x + 70, y + 120, 44, false)
		add { kind = "rect", x = x + 2, y = y + 170, w = 196, h = 12, fill = { 90, 150, 210, 255 } }
	end,
	-- 10 Flour for the village: the mill's window lit, sacks at its door.
	function(x, y) winter(x, y); millWall(x, y, true); wheel(x + 70, y + 120, 44, false); sack(x + 150, y + 190) end,
}

for c, chapter in ipairs { pictures, marshPictures, millPictures } do
	for l, draw in ipairs(chapter) do
		local x, y = ((l - 1) % 5) * 204, (2 * (c - 1) + math.floor((l - 1) / 5)) * 204
		draw(x, y)
		rim(x, y)
	end
end

_G.shapes = shapes
