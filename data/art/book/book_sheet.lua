-- The quest book's sheet (cut by media/book/book_ui_sprites.lua and book_scene_sprites.xml):
--   x 0..380,   y 0..700: right page paper (its spine on the left)
--   x 384..764, y 0..700: left page paper (its spine on the right)
--   x 768..863, y 0..175: right page shadow; y 176..351: left page shadow (a quarter of a page)
--   x 768..958, y 360..440: the play button plate (its click area's size, inside the right page)
--   x 768..858, y 448..538: level button (hexagon); x 864..954: current-level ring
--   x 960..1000, y 448..488: star
--   x 768..888, y 544..584: chapter tab
--   x 768..848, y 600..680: page arrow (pointing right)
--   x 0..1024, y 704..1024: the book's cover, cut in the middle for its two halves (512 x 320,
--                           stretched under the pages)
width = 1024
height = 1024

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local rim = { 159, 216, 224, 255 }
local ink = { 74, 58, 40, 255 }

-- Paper: warm cream, darker towards the spine, a thin gold edge on the outer side.
local function paper(x, spineLeft)
	local x0, x1 = x, x + 380
	local from, to = spineLeft and x0 or x1, spineLeft and x1 or x0
	add { kind = "rect", x = x0, y = 0, w = 380, h = 700, radius = 6,
	      fill = { linear = { from, 0, to, 0 },
	               stops = { { 0, 214, 196, 160, 255 }, { 0.12, 240, 228, 200, 255 }, { 1, 246, 238, 216, 255 } } } }
	add { kind = "rect", x = x0 + 20, y = 24, w = 340, h = 652, radius = 4, stroke = { 196, 170, 120, 160 }, lineWidth = 2 }
end
paper(0, true)
paper(384, false)

-- Shadows: a soft dark quarter-size page (the page mesh stretches it over the page).
for i, y in ipairs({ 0, 176 }) do
	add { kind = "rect", x = 768, y = y, w = 95, h = 175, radius = 8,
	      fill = { radial = { 815, y + 88, 10, 815, y + 88, 110 },
	               stops = { { 0, 0, 0, 0, 200 }, { 1, 0, 0, 0, 40 } } } }
end

-- Play plate: gold hexagon-ended bar with a light rim.
add { kind = "rect", x = 770, y = 362, w = 186, h = 76, radius = 34,
      fill = { linear = { 0, 362, 0, 438 }, stops = { { 0, 250, 214, 120, 255 }, { 1, 196, 140, 40, 255 } } },
      stroke = { 255, 244, 214, 255 }, lineWidth = 3 }

-- Level button and the current-level ring.
add { kind = "hexagon", center = { 813, 493 }, radius = 43, fill = { 16, 32, 42, 230 }, stroke = rim, lineWidth = 3 }
add { kind = "hexagon", center = { 909, 493 }, radius = 43, stroke = gold, lineWidth = 6 }
add { kind = "polygon", points = { 980, 450, 986, 463, 1000, 464, 989, 473, 993, 487, 980, 479, 967, 487, 971, 473,
                                   960, 464, 974, 463 }, fill = gold, stroke = { 255, 244, 214, 255 }, lineWidth = 1 }

-- Chapter tab: a leather tongue with a gold edge.
add { kind = "rect", x = 770, y = 546, w = 116, h = 38, radius = 10, fill = { 92, 46, 40, 255 }, stroke = gold, lineWidth = 2 }

-- Page arrow.
add { kind = "polygon", points = { 776, 608, 844, 640, 776, 672 }, fill = gold, stroke = ink, lineWidth = 2 }

-- Cover: deep teal leather with a gold frame, both halves in one picture.
add { kind = "rect", x = 0, y = 704, w = 1024, h = 320, radius = 18,
      fill = { linear = { 0, 704, 0, 1024 }, stops = { { 0, 22, 70, 78, 255 }, { 1, 12, 40, 52, 255 } } } }
add { kind = "rect", x = 14, y = 718, w = 996, h = 292, radius = 12, stroke = gold, lineWidth = 3 }

_G.shapes = shapes
