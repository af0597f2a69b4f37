-- The wonder tree's sheet: the sprouts' bark strip (repeated along each sprout), three leaf kinds
-- and the flowers' three stages. Cut by media/relax/tree_mesh_sprites.lua (sprouts and leaves) and
-- media/relax/wonder_tree_sprites.xml (flower scenes):
--   stem 0,0 256x32   leaf_a 256,0 32x32   leaf_b 288,0   leaf_c 320,0   bud 352,0 64x64
--   bloom 416,0 64x64   full 0,32 96x96   glow 96,32 64x64
width = 512
height = 128

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Bark: dark at both edges, a lighter vein along the middle.
add { kind = "rect", x = 0, y = 0, w = 256, h = 32,
      fill = { linear = { 0, 0, 0, 32 },
               stops = { { 0, 40, 70, 48, 255 }, { 0.45, 96, 150, 88, 255 }, { 0.55, 120, 176, 104, 255 },
                         { 1, 36, 60, 44, 255 } } } }
for i = 0, 3 do
	add { kind = "rect", x = i * 64 + 20, y = 6, w = 18, h = 3, radius = 1, fill = { 30, 52, 38, 140 } }
	add { kind = "rect", x = i * 64 + 46, y = 22, w = 14, h = 3, radius = 1, fill = { 30, 52, 38, 140 } }
end

-- Leaves: a pointed oval with a light midrib, in three shades.
local function leaf(x, base, rib)
	add { kind = "polygon", points = { x + 2, 16, x + 10, 5, x + 22, 4, x + 30, 16, x + 22, 28, x + 10, 27 },
	      fill = base, stroke = { 20, 50, 30, 200 }, lineWidth = 1 }
	add { kind = "rect", x = x + 4, y = 15, w = 24, h = 2, fill = rib }
end
leaf(256, { 60, 150, 80, 255 }, { 150, 220, 150, 255 })
leaf(288, { 110, 190, 90, 255 }, { 200, 240, 170, 255 })
leaf(320, { 242, 193, 78, 255 }, { 255, 236, 180, 255 })

-- Bud: a closed green bud with a coral tip.
add { kind = "circle", center = { 384, 40 }, radius = 16, fill = { 70, 150, 90, 255 }, stroke = { 30, 70, 40, 255 }, lineWidth = 2 }
add { kind = "polygon", points = { 372, 34, 384, 8, 396, 34 }, fill = { 240, 106, 90, 255 } }

-- Half-open bloom: five coral petals round a gold heart.
for i = 0, 4 do
	local a = math.rad(72 * i - 90)
	add { kind = "circle", center = { 448 + 14 * math.cos(a), 32 + 14 * math.sin(a) }, radius = 11,
	      fill = { 240, 106, 90, 255 }, stroke = { 170, 60, 60, 255 }, lineWidth = 1 }
end
add { kind = "circle", center = { 448, 32 }, radius = 8, fill = { 242, 193, 78, 255 } }

-- Full flower: six wide petals, hexagon heart, light tips.
for i = 0, 5 do
	local a = math.rad(60 * i - 90)
	add { kind = "circle", center = { 48 + 26 * math.cos(a), 80 + 26 * math.sin(a) }, radius = 17,
	      fill = { radial = { 48 + 30 * math.cos(a), 80 + 30 * math.sin(a), 2, 48 + 26 * math.cos(a), 80 + 26 * math.sin(a), 17 },
	               stops = { { 0, 255, 200, 190, 255 }, { 1, 240, 106, 90, 255 } } },
	      stroke = { 170, 60, 60, 255 }, lineWidth = 1 }
end
add { kind = "hexagon", center = { 48, 80 }, radius = 14, fill = { 242, 193, 78, 255 }, stroke = { 255, 236, 180, 255 }, lineWidth = 2 }

-- Glow: a warm light spot behind a full flower.
add { kind = "circle", center = { 128, 64 }, radius = 32,
      fill = { radial = { 128, 64, 0, 128, 64, 32 },
               stops = { { 0, 255, 236, 180, 200 }, { 0.5, 255, 236, 180, 70 }, { 1, 255, 236, 180, 0 } } } }

_G.shapes = shapes
