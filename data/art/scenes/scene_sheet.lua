-- The scenes' sprite sheet (cut by media/scenes/scene_sprites.xml):
--   row 0: badge 0..128 (the hexagon motif), shine 128..256 (a soft vertical light bar),
--          panel 256..320 (the background gradient), star 384..448, glow 448..512 (clear of the
--          opaque panel: drawn enlarged, a glow beside it picked up a hairline of its edge)
--   row 1 (y 128..192): spinner, six frames of 64 x 64, one gold dot lit per frame
width = 512
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local rim = { 159, 216, 224, 255 }

-- Badge: a teal hexagon with a gold rim and a lighter inner ring.
add { kind = "hexagon", center = { 64, 66 }, radius = 58, fill = { 0, 0, 0, 90 } }
add { kind = "hexagon", center = { 64, 62 }, radius = 58,
      fill = { radial = { 48, 44, 4, 64, 62, 70 },
               stops = { { 0, 60, 150, 160, 255 }, { 0.6, 20, 80, 96, 255 }, { 1, 14, 46, 60, 255 } } },
      stroke = gold, lineWidth = 5 }
add { kind = "hexagon", center = { 64, 62 }, radius = 40, stroke = { 159, 216, 224, 110 }, lineWidth = 3 }
add { kind = "circle", center = { 46, 42 }, radius = 8, fill = { 255, 255, 255, 110 } }

-- Shine: a light bar brightest in the middle, transparent at both sides.
add { kind = "rect", x = 160, y = 0, w = 64, h = 128,
      fill = { linear = { 160, 0, 224, 0 },
               stops = { { 0, 255, 255, 255, 0 }, { 0.5, 255, 255, 255, 190 }, { 1, 255, 255, 255, 0 } } } }

-- Panel: the backdrop gradient, deep teal to indigo, stretched over the screen.
add { kind = "rect", x = 256, y = 0, w = 64, h = 64,
      fill = { linear = { 0, 0, 0, 64 }, stops = { { 0, 14, 59, 67, 255 }, { 1, 27, 31, 74, 255 } } } }

-- Glow: a soft light spot.
add { kind = "circle", center = { 480, 32 }, radius = 32,
      fill = { radial = { 480, 32, 0, 480, 32, 32 },
               stops = { { 0, 255, 255, 255, 230 }, { 0.4, 255, 255, 255, 110 }, { 1, 255, 255, 255, 0 } } } }

-- Star: a gold four-pointed star.
add { kind = "polygon", points = { 416, 4, 423, 25, 444, 32, 423, 39, 416, 60, 409, 39, 388, 32, 409, 25 },
      fill = gold, stroke = { 255, 244, 214, 255 }, lineWidth = 1 }

-- Spinner: six small hexagons in a ring; frame i lights dot i gold, the next one half.
for frame = 0, 5 do
	local cx, cy = frame * 64 + 32, 160
	for dot = 0, 5 do
		local a = math.rad(60 * dot - 90)
		local x, y = cx + 20 * math.cos(a), cy + 20 * math.sin(a)
		local colour = rim
		if dot == frame then
			colour = gold
		elseif dot == (frame + 5) % 6 then
			colour = { 242, 193, 78, 150 }
		end
		add { kind = "hexagon", center = { x, y }, radius = 7, fill = colour }
	end
end

_G.shapes = shapes
