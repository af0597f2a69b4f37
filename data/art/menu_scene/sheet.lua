-- The main-menu background's sprite sheet: the meshes' cloth and ribbons (drawn lengthwise along x:
-- x = 0 is the edge a mesh hangs from) and the three layers' pieces. Cut by
-- media/menu_scene/menu_mesh_sprites.lua (meshes) and media/menu_scene/menu_scene_sprites.xml (scenes):
--   banner_teal 0,0 384x96     banner_indigo 0,96 384x96   emblem 384,0 128x128
--   curtain 512,0 512x112      ribbon_gold 512,112 256x16  ribbon_teal 768,112 256x16
--   panel 512,128 64x64        glow 576,128 64x64          mote 640,128 64x64   vignette 704,128 64x64
--   drape 0,192 512x64         pillar 512,192 64x288       rod 576,192 448x16   frame 576,224 256x256
--   floor 0,256 512x192
width = 1024
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local paleGold = { 255, 228, 160, 255 }
local rim = { 159, 216, 224, 255 }

-- A banner of one colour pair: a swallow-tailed cloth with gold edging and the hexagon emblem.
local function banner(y, light, dark)
	add { kind = "polygon", points = { 0, y + 8, 384, y + 8, 340, y + 48, 384, y + 88, 0, y + 88 },
	      fill = { linear = { 0, y + 8, 0, y + 88 },
	               stops = { { 0, dark[1], dark[2], dark[3], 255 }, { 0.5, light[1], light[2], light[3], 255 },
	                         { 1, dark[1], dark[2], dark[3], 255 } } },
	      stroke = gold, lineWidth = 3 }
	add { kind = "rect", x = 0, y = y + 8, w = 18, h = 80, fill = gold }
	add { kind = "hexagon", center = { 200, y + 48 }, radius = 26, fill = { 16, 32, 42, 200 }, stroke = gold, lineWidth = 3 }
	add { kind = "hexagon", center = { 200, y + 48 }, radius = 12, fill = paleGold }
end
banner(0, { 30, 120, 130 }, { 14, 59, 67 })
banner(96, { 58, 64, 140 }, { 27, 31, 74 })

-- Emblem: a large gold-rimmed hexagon with a star, hung in the middle of the hall.
add { kind = "hexagon", center = { 448, 64 }, radius = 60,
      fill = { radial = { 436, 48, 4, 448, 64, 64 },
               stops = { { 0, 60, 150, 160, 255 }, { 0.7, 20, 80, 96, 255 }, { 1, 14, 46, 60, 255 } } },
      stroke = gold, lineWidth = 5 }
add { kind = "polygon", points = { 448, 22, 459, 53, 490, 64, 459, 75, 448, 106, 437, 75, 406, 64, 437, 53 },
      fill = gold, stroke = paleGold, lineWidth = 1 }

-- Curtain: folds run along its length; a gold fringe at the free end.
add { kind = "rect", x = 512, y = 0, w = 500, h = 112,
      fill = { linear = { 0, 0, 0, 112 },
               stops = { { 0, 27, 31, 74, 255 }, { 0.15, 52, 58, 128, 255 }, { 0.3, 27, 31, 74, 255 },
                         { 0.5, 52, 58, 128, 255 }, { 0.7, 27, 31, 74, 255 }, { 0.85, 52, 58, 128, 255 },
                         { 1, 27, 31, 74, 255 } } } }
add { kind = "rect", x = 1000, y = 0, w = 24, h = 112,
      fill = { linear = { 1000, 0, 1024, 0 }, stops = { { 0, 242, 193, 78, 255 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "rect", x = 512, y = 0, w = 12, h = 112, fill = gold }

-- Ribbons: thin streamers fading towards the tip.
add { kind = "rect", x = 512, y = 114, w = 256, h = 12,
      fill = { linear = { 512, 0, 768, 0 }, stops = { { 0, 242, 193, 78, 255 }, { 1, 255, 228, 160, 0 } } } }
add { kind = "rect", x = 768, y = 114, w = 256, h = 12,
      fill = { linear = { 768, 0, 1024, 0 }, stops = { { 0, 159, 216, 224, 255 }, { 1, 159, 216, 224, 0 } } } }

-- Panel: the backdrop gradient, deep teal to indigo, stretched over the screen.
add { kind = "rect", x = 512, y = 128, w = 64, h = 64,
      fill = { linear = { 0, 128, 0, 192 }, stops = { { 0, 14, 59, 67, 255 }, { 1, 27, 31, 74, 255 } } } }
-- Glow: a soft light spot.
add { kind = "circle", center = { 608, 160 }, radius = 32,
      fill = { radial = { 608, 160, 0, 608, 160, 32 },
               stops = { { 0, 255, 255, 255, 200 }, { 0.4, 255, 255, 255, 90 }, { 1, 255, 255, 255, 0 } } } }
-- Mote: a small four-pointed spark.
add { kind = "polygon", points = { 672, 140, 676, 156, 692, 160, 676, 164, 672, 180, 668, 164, 652, 160, 668, 156 },
      fill = paleGold }
-- Vignette: clear in the middle, dark at the rim.
add { kind = "rect", x = 704, y = 128, w = 64, h = 64,
      fill = { radial = { 736, 160, 12, 736, 160, 46 },
               stops = { { 0, 6, 12, 24, 0 }, { 1, 6, 12, 24, 200 } } } }

-- Drape: a canopy across the top with a gold hem and a scalloped lower edge.
local drape = { 0, 192, 512, 192, 512, 232 }
for i = 8, 0, -1 do
	drape[#drape + 1] = i * 64
	drape[#drape + 1] = (i % 2 == 0) and 232 or 252
end
add { kind = "polygon", points = drape,
      fill = { linear = { 0, 192, 0, 252 }, stops = { { 0, 20, 80, 96, 255 }, { 1, 14, 46, 60, 255 } } } }
add { kind = "rect", x = 0, y = 192, w = 512, h = 8, fill = gold }

-- Pillar: a hexagonal column with a gold capital and base.
add { kind = "rect", x = 520, y = 208, w = 48, h = 256,
      fill = { linear = { 520, 0, 568, 0 },
               stops = { { 0, 14, 46, 60, 255 }, { 0.35, 60, 150, 160, 255 }, { 1, 14, 40, 52, 255 } } } }
add { kind = "rect", x = 512, y = 192, w = 64, h = 16, radius = 4, fill = gold }
add { kind = "rect", x = 512, y = 464, w = 64, h = 16, radius = 4, fill = gold }

-- Rod: the gold bar the banners hang from.
add { kind = "rect", x = 576, y = 196, w = 448, h = 8, radius = 4,
      fill = { linear = { 0, 196, 0, 204 }, stops = { { 0, 255, 228, 160, 255 }, { 1, 180, 130, 40, 255 } } } }

-- Frame: a large hexagon window, light rim over a translucent fill.
add { kind = "hexagon", center = { 704, 352 }, radius = 124, fill = { 16, 32, 42, 110 }, stroke = rim, lineWidth = 4 }
add { kind = "hexagon", center = { 704, 352 }, radius = 108, stroke = { 242, 193, 78, 160 }, lineWidth = 2 }

-- Floor: a stage of hexagon tiles fading into the dark.
add { kind = "rect", x = 0, y = 256, w = 512, h = 192,
      fill = { linear = { 0, 256, 0, 448 }, stops = { { 0, 20, 60, 70, 0 }, { 0.4, 20, 60, 70, 200 }, { 1, 10, 24, 40, 255 } } } }
for row = 0, 3 do
	for col = 0, 7 do
		local x = col * 60 + ((row % 2) * 30) + 16
		add { kind = "hexagon", center = { x, 300 + row * 40 }, radius = 22, stroke = { 159, 216, 224, 40 + row * 20 }, lineWidth = 2 }
	end
end

_G.shapes = shapes
