-- The chip queue's sprites (cut by media/elements/zuma_sprites.xml):
--   row 0 (y 0..32): six roundels 32 x 32 of chip colours 1 to 6 (red, green, blue, yellow, orange,
--          violet), each with its chip's silhouette in light; the side light 192..256 x 0..64
--   rail 0..672 x 64..112: the scale's groove the roundels roll along, a hexagon mouth at its left end
--   flask 0..96 x 128..288 (the flask's glass and gold frame), liquid 96..160 x 128..288 (what the
--   gauge fills, bottom up), drain 160..192 x 128..160 (a drop running from the flask)
width = 1024
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local rim = { 159, 216, 224, 255 }
local gold = { 242, 193, 78, 255 }

local colours = {
	{ 214, 52, 58 }, { 64, 176, 84 }, { 52, 118, 218 }, { 236, 204, 52 }, { 240, 140, 40 }, { 150, 78, 206 },
}
for i, c in ipairs(colours) do
	local cx, cy = (i - 1) * 32 + 16, 16
	add { kind = "circle", center = { cx, cy }, radius = 15,
	      fill = { radial = { cx - 4, cy - 5, 1, cx, cy, 15 },
	               stops = { { 0, math.min(255, c[1] + 90), math.min(255, c[2] + 90), math.min(255, c[3] + 90), 255 },
	                         { 0.7, c[1], c[2], c[3], 255 }, { 1, math.floor(c[1] / 2), math.floor(c[2] / 2), math.floor(c[3] / 2), 255 } } },
	      stroke = { 20, 20, 28, 200 }, lineWidth = 1 }
	local mark = { 255, 255, 255, 170 }
	if i == 1 then
		add { kind = "circle", center = { cx, cy }, radius = 5, fill = mark }
	elseif i == 2 then
		add { kind = "hexagon", center = { cx, cy }, radius = 6, fill = mark }
	elseif i == 3 then
		add { kind = "polygon", points = { cx, cy - 7, cx + 6, cy, cx, cy + 7, cx - 6, cy }, fill = mark }
	elseif i == 4 then
		add { kind = "polygon", points = { cx, cy - 7, cx + 7, cy + 5, cx - 7, cy + 5 }, fill = mark }
	elseif i == 5 then
		add { kind = "rect", x = cx - 5, y = cy - 5, w = 10, h = 10, fill = mark }
	else
		local pts = {}
		for k = 0, 9 do
			local r = (k % 2 == 0) and 7 or 3
			local a = -math.pi / 2 + k * math.pi / 5
			pts[#pts + 1] = cx + r * math.cos(a)
			pts[#pts + 1] = cy + r * math.sin(a)
		end
		add { kind = "polygon", points = pts, fill = mark }
	end
end

-- Side light: a coral glow at the scale's end while the queue comes near it.
add { kind = "circle", center = { 224, 32 }, radius = 31,
      fill = { radial = { 224, 32, 0, 224, 32, 31 },
               stops = { { 0, 255, 200, 170, 240 }, { 0.4, 240, 106, 90, 150 }, { 1, 240, 106, 90, 0 } } } }

-- Rail: a dark panel groove with the light rim, a gold line along its floor and a mouth at the left.
add { kind = "rect", x = 4, y = 68, w = 664, h = 40, radius = 18, fill = { 16, 32, 42, 215 }, stroke = rim, lineWidth = 2 }
add { kind = "rect", x = 24, y = 100, w = 630, h = 2, fill = { 242, 193, 78, 120 } }
add { kind = "hexagon", center = { 24, 88 }, radius = 20, fill = { 40, 14, 18, 255 }, stroke = { 240, 106, 90, 255 }, lineWidth = 3 }

-- Flask: a round-bottomed glass with a neck, in a gold frame; the liquid is drawn apart.
add { kind = "rect", x = 34, y = 132, w = 28, h = 44, radius = 4, fill = { 200, 240, 245, 60 }, stroke = gold, lineWidth = 3 }
add { kind = "circle", center = { 48, 230 }, radius = 44, fill = { 200, 240, 245, 50 }, stroke = gold, lineWidth = 4 }
add { kind = "circle", center = { 34, 214 }, radius = 9, fill = { 255, 255, 255, 90 } }
add { kind = "rect", x = 106, y = 186, w = 44, h = 98, radius = 20,
      fill = { linear = { 0, 186, 0, 284 },
               stops = { { 0, 160, 240, 230, 230 }, { 0.5, 60, 180, 200, 230 }, { 1, 30, 110, 150, 240 } } } }

-- Drain: one falling drop.
add { kind = "circle", center = { 176, 148 }, radius = 7, fill = { 120, 220, 230, 230 } }
add { kind = "polygon", points = { 176, 132, 182, 146, 170, 146 }, fill = { 120, 220, 230, 230 } }

_G.shapes = shapes
