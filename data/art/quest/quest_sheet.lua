-- The quest's action sheet (cut by media/quest/quest_scene_sprites.xml):
--   x 0..208,   y 0..336: door frame, a stone arch around a warm-lit doorway (what an open door
--                         shows); the doorway is x 40..168 from y 88 down
--   x 208..336, y 0..248: door leaf, planks with gold bands and a keyhole, arched like the doorway
--   x 336..432, y 0..96:  the key, gold, on a faint halo
--   x 336..464, y 96..224: the key's slot, a hexagon panel with a gold ring
--   x 0..144,   y 344..512: the firefly jar, clear glass with a cork and a faint green glow inside
--   x 160..336, y 360..496: a water lily, a pad with a closed pale flower on it
width = 512
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local rim = { 159, 216, 224, 255 }
local ink = { 28, 18, 10, 255 }

-- An arch: a rectangle from `top` + r down to `bottom` under a half circle of radius r.
local function arch(x, top, w, bottom, style)
	local r = w / 2
	local a = { kind = "rect", x = x, y = top + r, w = w, h = bottom - top - r }
	local b = { kind = "circle", center = { x + r, top + r }, radius = r }
	for k, v in pairs(style) do a[k] = v; b[k] = v end
	add(a)
	add(b)
end

-- Frame: blue-grey stone, lighter at the top, with a dark rim and mortar lines.
arch(5, 5, 198, 336, { fill = { 40, 46, 60, 255 } })
arch(8, 8, 192, 336, { fill = { linear = { 0, 8, 0, 336 },
                                 stops = { { 0, 150, 164, 184, 255 }, { 1, 92, 104, 124, 255 } } } })
for _, y in ipairs { 150, 200, 250, 300 } do
	add { kind = "rect", x = 10, y = y, w = 28, h = 2, fill = { 60, 68, 84, 200 } }
	add { kind = "rect", x = 170, y = y, w = 28, h = 2, fill = { 60, 68, 84, 200 } }
end
-- Doorway: warm light from within, brightest low in the middle.
arch(37, 85, 134, 336, { fill = { 40, 46, 60, 255 } })
arch(40, 88, 128, 336, { fill = { radial = { 104, 260, 10, 104, 220, 170 },
                                   stops = { { 0, 255, 236, 170, 255 }, { 0.6, 242, 170, 70, 255 }, { 1, 150, 80, 30, 255 } } } })

-- Leaf: warm wood, darker at the edges, planks, two gold bands and a keyhole.
arch(208, 0, 128, 248, { fill = ink })
arch(210, 2, 124, 246, { fill = { linear = { 210, 0, 334, 0 },
                                   stops = { { 0, 104, 60, 30, 255 }, { 0.5, 170, 104, 54, 255 }, { 1, 104, 60, 30, 255 } } } })
for _, x in ipairs { 241, 272, 303 } do
	add { kind = "rect", x = x - 1, y = 20, w = 2, h = 226, fill = { 70, 40, 20, 220 } }
end
for _, y in ipairs { 100, 200 } do
	add { kind = "rect", x = 212, y = y, w = 120, h = 12, fill = { linear = { 0, y, 0, y + 12 },
	      stops = { { 0, 255, 222, 130, 255 }, { 1, 196, 140, 40, 255 } } }, stroke = ink, lineWidth = 1 }
end
add { kind = "circle", center = { 310, 160 }, radius = 13, fill = gold, stroke = ink, lineWidth = 2 }
add { kind = "circle", center = { 310, 157 }, radius = 5, fill = ink }
add { kind = "polygon", points = { 307, 158, 313, 158, 315, 169, 305, 169 }, fill = ink }

-- Key: a gold ring, shaft and two teeth with a dark outline, on a soft halo.
add { kind = "circle", center = { 384, 48 }, radius = 46,
      fill = { radial = { 384, 48, 4, 384, 48, 46 }, stops = { { 0, 255, 230, 150, 110 }, { 1, 255, 230, 150, 0 } } } }
add { kind = "circle", center = { 362, 48 }, radius = 17, stroke = ink, lineWidth = 12 }
add { kind = "rect", x = 376, y = 42, w = 50, h = 12, fill = ink }
add { kind = "polygon", points = { 402, 48, 412, 48, 412, 70, 402, 70 }, fill = ink }
add { kind = "polygon", points = { 416, 48, 426, 48, 426, 64, 416, 64 }, fill = ink }
local keyGold = { linear = { 0, 30, 0, 66 }, stops = { { 0, 255, 236, 160, 255 }, { 1, 214, 150, 40, 255 } } }
add { kind = "circle", center = { 362, 48 }, radius = 17, stroke = keyGold, lineWidth = 7 }
add { kind = "rect", x = 378, y = 44, w = 46, h = 8, fill = keyGold }
add { kind = "rect", x = 404, y = 50, w = 6, h = 18, fill = keyGold }
add { kind = "rect", x = 418, y = 50, w = 6, h = 12, fill = keyGold }
add { kind = "circle", center = { 356, 38 }, radius = 3, fill = { 255, 255, 255, 200 } }

-- Slot: the hexagon motif as a dark panel with a light rim and a gold inner ring.
add { kind = "hexagon", center = { 402, 164 }, radius = 60, fill = { 0, 0, 0, 80 } }
add { kind = "hexagon", center = { 400, 160 }, radius = 60,
      fill = { linear = { 0, 100, 0, 220 }, stops = { { 0, 24, 48, 60, 220 }, { 1, 16, 32, 42, 210 } } },
      stroke = rim, lineWidth = 2 }
add { kind = "hexagon", center = { 400, 160 }, radius = 50, stroke = gold, lineWidth = 3 }

-- Jar: a round-shouldered glass body over a soft green glow, a cork, and a highlight down one side.
add { kind = "circle", center = { 72, 440 }, radius = 60,
      fill = { radial = { 72, 444, 4, 72, 444, 60 }, stops = { { 0, 200, 255, 140, 150 }, { 1, 120, 220, 120, 0 } } } }
add { kind = "rect", x = 22, y = 384, w = 100, h = 124, radius = 30,
      fill = { linear = { 22, 0, 122, 0 }, stops = { { 0, 150, 210, 220, 110 }, { 0.5, 200, 240, 246, 60 }, { 1, 150, 210, 220, 110 } } },
      stroke = rim, lineWidth = 3 }
add { kind = "rect", x = 44, y = 366, w = 56, h = 24, radius = 6, fill = { 150, 100, 60, 255 }, stroke = ink, lineWidth = 2 }
add { kind = "rect", x = 34, y = 404, w = 8, h = 80, radius = 4, fill = { 255, 255, 255, 120 } }

-- Lily: a dark green pad with its notch, a closed flower of pale petals on it.
add { kind = "polygon", points = { 248, 420, 330, 440, 326, 470, 290, 492, 206, 492, 166, 470, 170, 440 },
      fill = { linear = { 0, 420, 0, 492 }, stops = { { 0, 70, 130, 90, 255 }, { 1, 30, 70, 50, 255 } } },
      stroke = ink, lineWidth = 2 }
add { kind = "polygon", points = { 248, 456, 236, 420, 262, 420 }, fill = { 30, 70, 50, 255 } }
for _, petal in ipairs { { 224, 452, 236, 392, 248, 452 }, { 248, 452, 260, 392, 272, 452 }, { 234, 456, 248, 380, 262, 456 } } do
	add { kind = "polygon", points = petal, fill = { linear = { 0, 380, 0, 456 }, stops = { { 0, 255, 246, 250, 255 }, { 1, 230, 190, 220, 255 } } },
	      stroke = { 120, 80, 110, 255 }, lineWidth = 1.5 }
end

_G.shapes = shapes
