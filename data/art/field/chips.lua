-- The chip sheet: slots of 96 x 96, each chip drawn for a 90 x 90 cell at the slot's centre.
-- Row 0: the six plain chips of colour groups 1 to 6, one recipe with six parameter sets (each
-- colour its own silhouette, so the field reads without colour too). Row 1: the bonus marks that
-- lie over a chip (bomb ring, cross, star burst) and the burning mark. Row 2: the plain chips'
-- light layer, the bomb blast's ring, the field frame's bar and the plain chips at 36 units (the
-- chip queue's icons). Row 3: the selection frame and the
-- banner of the no-moves notice.
width = 576
height = 384

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local function lighter(c, amount) return math.min(255, c + amount) end

-- Points of a regular polygon (or a star when `inner` is given) around (cx, cy).
local function polygon(cx, cy, radius, corners, rotation, inner)
	local points = {}
	local count = inner and corners * 2 or corners
	for i = 0, count - 1 do
		local r = (inner and i % 2 == 1) and inner or radius
		local a = math.rad(rotation + i * 360 / count)
		points[#points + 1] = cx + r * math.cos(a)
		points[#points + 1] = cy + r * math.sin(a)
	end
	return points
end

-- One plain chip centred on (cx, cy), `k` times the field's size: its silhouette filled from a
-- light upper-left facet to a dark rim, the rim itself, an inner outline and a gleam.
local function chip(cx, cy, k, p)
	local r, g, b = p.color[1], p.color[2], p.color[3]
	local fill = { radial = { cx - 14 * k, cy - 18 * k, 4 * k, cx, cy, 46 * k },
	               stops = { { 0, lighter(r, 110), lighter(g, 110), lighter(b, 110), 255 },
	                         { 0.55, r, g, b, 255 },
	                         { 1, r * 0.5, g * 0.5, b * 0.5, 255 } } }
	local rim = { r * 0.35, g * 0.35, b * 0.35, 255 }
	local function outline(scale, paint)
		scale = scale * k
		local s = { fill = paint.fill, stroke = paint.stroke, lineWidth = paint.lineWidth and paint.lineWidth * k }
		if p.shape == "round" then
			s.kind = "circle"; s.center = { cx, cy + paint.dy * k }; s.radius = 38 * scale
		elseif p.shape == "hexagon" then
			s.kind = "hexagon"; s.center = { cx, cy + paint.dy * k }; s.radius = 41 * scale
		elseif p.shape == "square" then
			s.kind = "rect"; s.x = cx - 35 * scale; s.y = cy - 35 * scale + paint.dy * k
			s.w = 70 * scale; s.h = 70 * scale; s.radius = 10 * scale
		else
			s.kind = "polygon"
			s.points = polygon(cx, cy + (paint.dy + (p.shape == "triangle" and 6 or 0)) * k,
			                   p.size * scale, p.corners, p.rotation, p.inner and p.inner * scale)
		end
		add(s)
	end
	outline(1.0, { fill = { 0, 0, 0, 80 }, dy = 4 })
	outline(1.0, { fill = fill, stroke = rim, lineWidth = 3, dy = 0 })
	outline(0.68, { stroke = { 255, 255, 255, 70 }, lineWidth = 2, dy = 0 })
	add { kind = "circle", center = { cx - 13 * k, cy - 15 * k }, radius = 7 * k, fill = { 255, 255, 255, 150 } }
end

local plain = {
	{ color = { 214, 52, 58 }, shape = "round" },                                        -- 1 red gem
	{ color = { 64, 176, 84 }, shape = "hexagon" },                                      -- 2 green hexagon
	{ color = { 52, 118, 218 }, shape = "diamond", size = 44, corners = 4, rotation = -90 }, -- 3 blue diamond
	{ color = { 236, 204, 52 }, shape = "triangle", size = 46, corners = 3, rotation = -90 }, -- 4 yellow triangle
	{ color = { 240, 140, 40 }, shape = "square" },                                      -- 5 orange square
	{ color = { 150, 78, 206 }, shape = "star", size = 44, corners = 5, rotation = -90, inner = 22 }, -- 6 purple star
}
for i, p in ipairs(plain) do chip((i - 1) * 96 + 48, 48, 1, p) end
-- The same six at 36 units (a chip queue's icons), in the free right half of row 2: slots of 48 at
-- x 288..576, y 192..240.
for i, p in ipairs(plain) do chip(288 + (i - 1) * 48 + 24, 216, 0.4, p) end

local gold = { 242, 193, 78, 255 }
local dark = { 40, 24, 8, 200 }

-- Bomb ring (a line of four): a gold ring with four studs.
do
	local cx, cy = 48, 144
	add { kind = "circle", center = { cx, cy }, radius = 30, stroke = dark, lineWidth = 9 }
	add { kind = "circle", center = { cx, cy }, radius = 30, stroke = gold, lineWidth = 5 }
	for i = 0, 3 do
		local a = math.rad(45 + 90 * i)
		add { kind = "circle", center = { cx + 30 * math.cos(a), cy + 30 * math.sin(a) }, radius = 5,
		      fill = gold, stroke = dark, lineWidth = 2 }
	end
end

-- Cross (a line of five): two gold bars through the chip.
do
	local cx, cy = 144, 144
	for _, bar in ipairs({ { cx - 34, cy - 5, 68, 10 }, { cx - 5, cy - 34, 10, 68 } }) do
		add { kind = "rect", x = bar[1], y = bar[2], w = bar[3], h = bar[4], radius = 4, fill = gold,
		      stroke = dark, lineWidth = 2 }
	end
end

-- Star burst (six and more): a light star over the chip.
do
	local cx, cy = 240, 144
	add { kind = "polygon", points = polygon(cx, cy, 40, 8, -90, 15),
	      fill = { radial = { cx, cy, 2, cx, cy, 40 }, stops = { { 0, 255, 255, 255, 255 }, { 1, 242, 193, 78, 220 } } },
	      stroke = dark, lineWidth = 2 }
end

-- The burning mark: a coral glow with a gold heart.
do
	local cx, cy = 336, 144
	add { kind = "circle", center = { cx, cy }, radius = 42,
	      fill = { radial = { cx, cy, 4, cx, cy, 42 },
	               stops = { { 0, 255, 230, 150, 230 }, { 0.45, 240, 106, 90, 170 }, { 1, 240, 106, 90, 0 } } } }
end

-- Row 2: the light layer of the plain chips (a soft white disc that the field lights tint where
-- they touch a chip), the ring a bomb's blast throws out, and the field frame's bar (stretched).
do
	local cx, cy = 48, 240
	add { kind = "circle", center = { cx, cy }, radius = 44,
	      fill = { radial = { cx - 8, cy - 10, 2, cx, cy, 44 },
	               stops = { { 0, 255, 255, 255, 255 }, { 0.5, 255, 255, 255, 150 }, { 1, 255, 255, 255, 0 } } } }
end
do
	local cx, cy = 144, 240
	add { kind = "circle", center = { cx, cy }, radius = 36, stroke = { 255, 214, 120, 120 }, lineWidth = 14 }
	add { kind = "circle", center = { cx, cy }, radius = 36, stroke = { 255, 246, 210, 255 }, lineWidth = 5 }
end
do
	add { kind = "rect", x = 195, y = 195, w = 90, h = 90, fill = { linear = { 195, 195, 285, 285 },
	      stops = { { 0, 250, 214, 132, 255 }, { 1, 176, 118, 44, 255 } } } }
end

-- Row 3: the selection frame: a gold rounded square just inside the cell, with a soft glow around it.
do
	add { kind = "rect", x = 5, y = 293, w = 86, h = 86, radius = 14, stroke = { 255, 236, 170, 90 }, lineWidth = 8 }
	add { kind = "rect", x = 7, y = 295, w = 82, h = 82, radius = 12, stroke = dark, lineWidth = 5 }
	add { kind = "rect", x = 7, y = 295, w = 82, h = 82, radius = 12, stroke = gold, lineWidth = 3 }
end

-- The no-moves banner: a deep plum panel with a gold border, its text drawn by the scene.
do
	add { kind = "rect", x = 104, y = 300, w = 464, h = 76, radius = 18,
	      fill = { linear = { 0, 300, 0, 376 }, stops = { { 0, 92, 40, 96, 235 }, { 1, 46, 18, 52, 235 } } },
	      stroke = dark, lineWidth = 6 }
	add { kind = "rect", x = 106, y = 302, w = 460, h = 72, radius = 16, stroke = gold, lineWidth = 3 }
end

_G.shapes = shapes
