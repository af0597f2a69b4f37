-- The picture puzzles' sheet (cut by media/puzzles/puzzle_element_sprites.xml):
--   picture 0..810 x 0..810: "Lanterns over the lake", cut into nine pieces of 270 x 270 (one per
--     3 x 3 cells of the field), each with features of its own so that a misplaced piece shows
--   rim 820..955 x 0..135: a piece's edge (drawn at twice the size), light rim with gold hexagon
--     corners
--   spark 820..884 x 140..204: the gold burst of a piece coming home
width = 1024
height = 1024

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Sky: deep teal at the top to indigo at the horizon, the background's own colours.
add { kind = "rect", x = 0, y = 0, w = 810, h = 480,
      fill = { linear = { 0, 0, 0, 480 }, stops = { { 0, 14, 59, 67, 255 }, { 1, 40, 36, 96, 255 } } } }
-- Moon, upper right, with its halo.
add { kind = "circle", center = { 650, 130 }, radius = 120,
      fill = { radial = { 650, 130, 40, 650, 130, 120 }, stops = { { 0, 255, 236, 180, 160 }, { 1, 255, 236, 180, 0 } } } }
add { kind = "circle", center = { 650, 130 }, radius = 58, fill = { 255, 240, 200, 255 } }
add { kind = "circle", center = { 672, 116 }, radius = 14, fill = { 236, 214, 160, 255 } }
-- Stars, scattered over the left and middle of the sky.
for _, s in ipairs { { 60, 60, 4 }, { 150, 140, 3 }, { 240, 50, 5 }, { 330, 170, 3 }, { 410, 80, 4 },
                     { 110, 230, 3 }, { 480, 210, 3 }, { 200, 300, 2 }, { 30, 330, 3 } } do
	add { kind = "hexagon", center = { s[1], s[2] }, radius = s[3], fill = { 255, 250, 230, 255 } }
end
-- Mountains: three ridges, farther ones lighter.
add { kind = "polygon", points = { 0, 420, 120, 250, 230, 380, 360, 210, 500, 400, 620, 300, 810, 430, 810, 480, 0, 480 },
      fill = { 70, 86, 150, 255 } }
add { kind = "polygon", points = { 0, 470, 90, 360, 200, 440, 300, 330, 430, 470, 560, 370, 700, 460, 810, 390, 810, 500, 0, 500 },
      fill = { 38, 60, 104, 255 } }
-- Lake: teal water under the mountains, lighter toward the shore.
add { kind = "rect", x = 0, y = 490, w = 810, h = 320,
      fill = { linear = { 0, 490, 0, 810 }, stops = { { 0, 24, 92, 110, 255 }, { 1, 10, 40, 56, 255 } } } }
-- The moon's path on the water.
for i = 0, 7 do
	add { kind = "rect", x = 600 - i * 6, y = 510 + i * 36, w = 100 + i * 12, h = 8, radius = 4,
	      fill = { 255, 236, 180, 150 - i * 14 } }
end
-- Shore: a dark strip with reeds at the bottom.
add { kind = "polygon", points = { 0, 740, 160, 720, 330, 750, 520, 730, 810, 760, 810, 810, 0, 810 },
      fill = { 16, 28, 34, 255 } }
for x = 20, 790, 46 do
	add { kind = "polygon", points = { x, 780, x + 6, 700 + (x % 5) * 8, x + 12, 780 }, fill = { 30, 70, 60, 255 } }
end
-- Lanterns: gold hexagons floating on the lake, each piece of the lower rows holds one or two.
for _, l in ipairs { { 110, 600, 34 }, { 250, 560, 22 }, { 400, 650, 40 }, { 520, 580, 20 }, { 700, 690, 30 },
                     { 180, 700, 18 } } do
	add { kind = "circle", center = { l[1], l[2] }, radius = l[3] * 2.2,
	      fill = { radial = { l[1], l[2], 0, l[1], l[2], l[3] * 2.2 },
	               stops = { { 0, 242, 193, 78, 150 }, { 1, 242, 193, 78, 0 } } } }
	add { kind = "hexagon", center = { l[1], l[2] }, radius = l[3], fill = { 242, 193, 78, 255 },
	      stroke = { 255, 240, 200, 255 }, lineWidth = 3 }
	add { kind = "hexagon", center = { l[1], l[2] - l[3] * 0.2 }, radius = l[3] * 0.45, fill = { 255, 250, 220, 255 } }
end
-- A small boat, left of the middle.
add { kind = "polygon", points = { 300, 520, 390, 520, 370, 545, 320, 545 }, fill = { 120, 70, 50, 255 } }
add { kind = "polygon", points = { 343, 520, 343, 450, 385, 510 }, fill = { 240, 106, 90, 255 } }

-- Rim: the light edge of a piece with gold hexagon corners (135 x 135, drawn at twice the size).
add { kind = "rect", x = 822, y = 2, w = 131, h = 131, stroke = { 159, 216, 224, 230 }, lineWidth = 3 }
for _, c in ipairs { { 826, 6 }, { 949, 6 }, { 826, 129 }, { 949, 129 } } do
	add { kind = "hexagon", center = c, radius = 6, fill = { 242, 193, 78, 255 } }
end

-- Spark: a gold star burst with a white heart.
add { kind = "circle", center = { 852, 172 }, radius = 32,
      fill = { radial = { 852, 172, 0, 852, 172, 32 },
               stops = { { 0, 255, 255, 255, 255 }, { 0.3, 242, 193, 78, 220 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "polygon", points = { 852, 142, 858, 166, 882, 172, 858, 178, 852, 202, 846, 178, 822, 172, 846, 166 },
      fill = { 255, 250, 220, 240 } }

_G.shapes = shapes
