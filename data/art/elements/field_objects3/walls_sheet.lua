-- The walls that edge the water channels and the moving chip's road, the cell selector and the
-- road's finish mark (cut by media/field_objects3/shared_game_elements_sprites.lua and
-- puzzle_game_elements_sprites.lua). Walls are 10 units thick, along a 90-unit cell.
--   row 0..96:   water walls: top 0..90 x 0..10, bottom 0..90 x 16..26, right 96..106 x 0..90,
--                left 112..122 x 0..90, corners 4..11 at x 128 + 16 (k - 4), y 0..10;
--                cell selector 256..346 x 0..90
--                ice lid of a closed water step 384..474 x 0..90
--   row 128..224: road walls in the same places (y + 128); finish mark 256..346 x 128..218;
--                sluice gate of a channel's ends 384..474 x 128..218
--   row 256..376: fish 0..90 x 256..346, spider 96..186, cloud 192..372 (180 x 90), long car
--                384..464 x 256..296, truck 472..512 x 256..376, van 384..424 x 300..380
--   row 384..624: parking lot 0..240 x 384..624, lamp 256..346 x 384..474, tick 352..368 x 384..400,
--                bubble of the moving chip 384..474 x 384..474
width = 512
height = 640

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- One set of walls: a grey-blue stone kerb for the water, a gold-rimmed hedge for the road.
local function walls(y0, light, dark, rim)
	local function bar(x, y, w, h, along)
		local g = along == "x" and { x, y, x, y + h } or { x, y, x + w, y }
		add { kind = "rect", x = x, y = y, w = w, h = h, radius = 3,
		      fill = { linear = g, stops = { { 0, light[1], light[2], light[3], 255 }, { 1, dark[1], dark[2], dark[3], 255 } } },
		      stroke = { rim[1], rim[2], rim[3], 255 }, lineWidth = 1.5 }
	end
	bar(0, y0, 90, 10, "x")
	bar(0, y0 + 16, 90, 10, "x")
	bar(96, y0, 10, 90, "y")
	bar(112, y0, 10, 90, "y")
	for k = 4, 11 do
		local x = 128 + 16 * (k - 4)
		add { kind = "rect", x = x, y = y0, w = 10, h = 10, radius = 2,
		      fill = { light[1], light[2], light[3], 255 }, stroke = { rim[1], rim[2], rim[3], 255 }, lineWidth = 1.5 }
	end
end
walls(0, { 176, 194, 212 }, { 84, 100, 120 }, { 40, 52, 66 })
walls(128, { 150, 186, 110 }, { 70, 110, 58 }, { 242, 193, 78 })

-- Cell selector: a thin gold hexagon ring inside the cell.
add { kind = "hexagon", center = { 301, 45 }, radius = 42, stroke = { 242, 193, 78, 220 }, lineWidth = 3 }

-- Finish mark: a gold hexagon flag on a soft light, under the road's last cells.
add { kind = "circle", center = { 301, 173 }, radius = 44,
      fill = { radial = { 301, 173, 0, 301, 173, 44 },
               stops = { { 0, 255, 236, 170, 170 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "hexagon", center = { 301, 173 }, radius = 30, stroke = { 242, 193, 78, 240 }, lineWidth = 4 }
add { kind = "hexagon", center = { 301, 173 }, radius = 12, fill = { 242, 193, 78, 200 } }

-- Ice lid: a pale frozen plate with a hexagon pressed in and cracks, laid over a closed step.
add { kind = "rect", x = 386, y = 2, w = 86, h = 86, radius = 8,
      fill = { linear = { 386, 2, 472, 88 },
               stops = { { 0, 226, 242, 248, 245 }, { 0.6, 160, 206, 224, 245 }, { 1, 110, 160, 186, 245 } } },
      stroke = { 60, 96, 120, 255 }, lineWidth = 2 }
add { kind = "hexagon", center = { 429, 45 }, radius = 22, stroke = { 250, 255, 255, 160 }, lineWidth = 2 }
add { kind = "polygon", points = { 396, 20, 410, 30, 406, 40, 420, 52 }, stroke = { 70, 110, 140, 170 }, lineWidth = 1.5 }
add { kind = "polygon", points = { 462, 70, 450, 62, 452, 54, 440, 46 }, stroke = { 70, 110, 140, 170 }, lineWidth = 1.5 }

-- Sluice gate: two stone posts with a gold hexagon wheel between, where a channel begins or ends.
add { kind = "rect", x = 386, y = 132, w = 14, h = 82, radius = 3, fill = { 120, 136, 156, 255 }, stroke = { 40, 52, 66, 255 }, lineWidth = 1.5 }
add { kind = "rect", x = 458, y = 132, w = 14, h = 82, radius = 3, fill = { 120, 136, 156, 255 }, stroke = { 40, 52, 66, 255 }, lineWidth = 1.5 }
add { kind = "rect", x = 400, y = 150, w = 58, h = 8, fill = { 84, 100, 120, 255 } }
add { kind = "hexagon", center = { 429, 186 }, radius = 20, fill = { 242, 193, 78, 230 }, stroke = { 120, 84, 20, 255 }, lineWidth = 2 }
add { kind = "hexagon", center = { 429, 186 }, radius = 7, fill = { 120, 84, 20, 255 } }

-- Fish: a gold hexagon-scaled fish facing right, the moving chip's rider.
add { kind = "polygon", points = { 10, 301, 28, 286, 62, 282, 80, 301, 62, 320, 28, 316 },
      fill = { linear = { 10, 282, 80, 320 }, stops = { { 0, 255, 226, 140, 255 }, { 1, 242, 160, 60, 255 } } },
      stroke = { 120, 70, 20, 255 }, lineWidth = 2 }
add { kind = "polygon", points = { 10, 301, 2, 288, 2, 314 }, fill = { 242, 140, 60, 255 }, stroke = { 120, 70, 20, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 66, 297 }, radius = 4, fill = { 20, 30, 40, 255 } }
add { kind = "hexagon", center = { 42, 301 }, radius = 9, stroke = { 255, 244, 214, 200 }, lineWidth = 1.5 }

-- Spider: a dark violet body with eight legs and two coral eyes.
for i = 0, 3 do
	local y = 284 + i * 10
	add { kind = "polygon", points = { 141, y + 8, 110, y, 100, y + 14 }, stroke = { 40, 24, 60, 255 }, lineWidth = 3 }
	add { kind = "polygon", points = { 141, y + 8, 172, y, 182, y + 14 }, stroke = { 40, 24, 60, 255 }, lineWidth = 3 }
end
add { kind = "circle", center = { 141, 306 }, radius = 20, fill = { 70, 44, 100, 255 }, stroke = { 30, 16, 44, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 141, 284 }, radius = 11, fill = { 90, 60, 124, 255 }, stroke = { 30, 16, 44, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 136, 282 }, radius = 3, fill = { 240, 106, 90, 255 } }
add { kind = "circle", center = { 146, 282 }, radius = 3, fill = { 240, 106, 90, 255 } }

-- Cloud: a soft pale cloud, the drifting node.
for _, c in ipairs { { 232, 312, 30 }, { 272, 294, 38 }, { 318, 306, 34 }, { 346, 318, 22 } } do
	add { kind = "circle", center = { c[1], c[2] }, radius = c[3], fill = { 236, 246, 250, 235 } }
end
add { kind = "rect", x = 210, y = 312, w = 150, h = 26, radius = 13, fill = { 236, 246, 250, 235 } }

-- Cars: a coral car across, a teal truck and a gold van standing.
add { kind = "rect", x = 386, y = 258, w = 76, h = 36, radius = 8, fill = { 240, 106, 90, 255 }, stroke = { 90, 30, 24, 255 }, lineWidth = 2 }
add { kind = "rect", x = 430, y = 264, w = 18, h = 24, radius = 3, fill = { 200, 236, 244, 230 } }
add { kind = "rect", x = 474, y = 258, w = 36, h = 116, radius = 8, fill = { 40, 150, 160, 255 }, stroke = { 14, 60, 66, 255 }, lineWidth = 2 }
add { kind = "rect", x = 480, y = 264, w = 24, h = 18, radius = 3, fill = { 200, 236, 244, 230 } }
add { kind = "rect", x = 386, y = 302, w = 36, h = 76, radius = 8, fill = { 242, 193, 78, 255 }, stroke = { 120, 84, 20, 255 }, lineWidth = 2 }
add { kind = "rect", x = 392, y = 308, w = 24, h = 16, radius = 3, fill = { 200, 236, 244, 230 } }

-- Parking lot: a dark panel with a light rim and a grid of bays (six cells of 40).
add { kind = "rect", x = 0, y = 384, w = 240, h = 240, radius = 10, fill = { 16, 32, 42, 220 }, stroke = { 159, 216, 224, 255 }, lineWidth = 2 }
for i = 1, 5 do
	add { kind = "rect", x = i * 40 - 1, y = 392, w = 2, h = 224, fill = { 159, 216, 224, 60 } }
	add { kind = "rect", x = 8, y = 384 + i * 40 - 1, w = 224, h = 2, fill = { 159, 216, 224, 60 } }
end

-- Lamp: the darkness's progress, a gold hexagon lantern; tick: a small gold mark per object.
add { kind = "circle", center = { 301, 429 }, radius = 44,
      fill = { radial = { 301, 429, 0, 301, 429, 44 }, stops = { { 0, 255, 236, 170, 200 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "hexagon", center = { 301, 429 }, radius = 24, fill = { 242, 193, 78, 255 }, stroke = { 120, 84, 20, 255 }, lineWidth = 2 }
add { kind = "hexagon", center = { 360, 392 }, radius = 7, fill = { 242, 193, 78, 255 } }

-- Bubble: the moving chip, a clear water bubble ring that the fish rides in.
add { kind = "circle", center = { 429, 429 }, radius = 40, fill = { 120, 200, 230, 80 }, stroke = { 200, 240, 250, 230 }, lineWidth = 3 }
add { kind = "circle", center = { 414, 412 }, radius = 8, fill = { 255, 255, 255, 150 } }

_G.shapes = shapes
