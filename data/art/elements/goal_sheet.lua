-- The goal displays' sprite sheet (cut by media/elements/goal_sprites.xml):
--   row 0: panel 0..256 x 0..96 (the counters' backing), bar back 256..512 x 0..32,
--          bar fill 256..512 x 32..64, time scale 256..512 x 64..96 (ticks laid over the bar)
--   row 1 (y 96..224): step dot 0..32, warning glow 32..160, start banner glow 160..416,
--          comet ribbon 416..512 x 96..128 (a soft horizontal streak the ribbons are textured with),
--          bottle mark 416..512 x 128..224 (laid over a chip of the bottle behaviour)
--   row 2 (y 256..352): flurn 0..96 (a tile the rising flurn's layer is stretched from), six fish
--          96..480 x 256..320 (icons of chip colours 1 to 6)
width = 512
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local rim = { 159, 216, 224, 255 }
local gold = { 242, 193, 78, 255 }

-- Panel: the dark translucent backing every window shares, with its light rim and a soft shadow.
add { kind = "rect", x = 10, y = 12, w = 240, h = 80, radius = 14, fill = { 0, 0, 0, 70 } }
add { kind = "rect", x = 6, y = 6, w = 240, h = 80, radius = 14, fill = { 16, 32, 42, 204 }, stroke = rim, lineWidth = 2 }
-- a hexagon mark in the corner, the game's motif
add { kind = "hexagon", center = { 26, 26 }, radius = 10, fill = { 242, 193, 78, 200 } }

-- Bar back: the empty groove of a progress bar.
add { kind = "rect", x = 264, y = 6, w = 240, h = 20, radius = 10, fill = { 6, 18, 26, 230 },
      stroke = { 159, 216, 224, 140 }, lineWidth = 1.5 }

-- Bar fill: a warm gold bar, lighter on top.
add { kind = "rect", x = 264, y = 38, w = 240, h = 20, radius = 10,
      fill = { linear = { 0, 38, 0, 58 },
               stops = { { 0, 255, 226, 150, 255 }, { 0.5, 242, 193, 78, 255 }, { 1, 190, 130, 40, 255 } } } }

-- Time scale: thin ticks every 24 units, taller at the quarters.
for i = 0, 10 do
	local x = 264 + i * 24
	local h = (i % 5 == 0) and 14 or 8
	add { kind = "rect", x = x - 1, y = 80 - h / 2, w = 2, h = h, fill = { 255, 255, 255, 150 } }
end

-- Step dot: a light grey hexagon the move limit tints by tier.
add { kind = "hexagon", center = { 16, 112 }, radius = 11, fill = { 235, 240, 242, 255 },
      stroke = { 255, 255, 255, 255 }, lineWidth = 1 }
add { kind = "hexagon", center = { 16, 110 }, radius = 5, fill = { 255, 255, 255, 180 } }

-- Warning glow: a coral light spot pulsed behind a counter that runs low.
add { kind = "circle", center = { 96, 160 }, radius = 62,
      fill = { radial = { 96, 160, 0, 96, 160, 62 },
               stops = { { 0, 240, 106, 90, 230 }, { 0.5, 240, 106, 90, 110 }, { 1, 240, 106, 90, 0 } } } }

-- Start banner glow: a wide gold light behind the start text.
add { kind = "rect", x = 160, y = 96, w = 256, h = 128,
      fill = { radial = { 288, 160, 0, 288, 160, 128 },
               stops = { { 0, 242, 193, 78, 220 }, { 0.45, 242, 193, 78, 90 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "hexagon", center = { 288, 160 }, radius = 56, stroke = { 255, 244, 214, 120 }, lineWidth = 3 }

-- Comet ribbon: bright in the middle line, fading to both edges.
add { kind = "rect", x = 416, y = 96, w = 96, h = 32,
      fill = { linear = { 0, 96, 0, 128 },
               stops = { { 0, 255, 255, 255, 0 }, { 0.5, 255, 255, 255, 255 }, { 1, 255, 255, 255, 0 } } } }

-- Bottle mark: a small glass bottle with a cork, drawn over the chip's own colour.
add { kind = "polygon", points = { 452, 140, 476, 140, 476, 160, 494, 180, 494, 214, 434, 214, 434, 180, 452, 160 },
      fill = { 235, 250, 255, 150 }, stroke = { 255, 255, 255, 255 }, lineWidth = 3 }
add { kind = "rect", x = 450, y = 132, w = 28, h = 12, radius = 3, fill = { 160, 110, 60, 255 } }
add { kind = "rect", x = 444, y = 186, w = 8, h = 20, radius = 3, fill = { 255, 255, 255, 170 } }

-- Flurn: a thick teal mass, darker below, with a lighter crest along the top and a few bubbles.
add { kind = "rect", x = 0, y = 256, w = 96, h = 96,
      fill = { linear = { 0, 256, 0, 352 },
               stops = { { 0, 96, 200, 180, 230 }, { 0.15, 40, 130, 128, 220 }, { 1, 16, 62, 70, 235 } } } }
add { kind = "rect", x = 0, y = 256, w = 96, h = 6, fill = { 190, 255, 240, 200 } }
for _, b in ipairs { { 20, 290, 6 }, { 58, 318, 9 }, { 80, 280, 4 }, { 36, 336, 5 } } do
	add { kind = "circle", center = { b[1], b[2] }, radius = b[3], fill = { 200, 255, 245, 90 },
	      stroke = { 220, 255, 250, 160 }, lineWidth = 1 }
end

-- Fish: the chip queue's icons, one per chip colour (1 red, 2 green, 3 blue, 4 yellow, 5 orange,
-- 6 violet), 64 x 64 each from x 96 along row 2.
local fishColours = {
	{ 232, 72, 64 }, { 92, 200, 96 }, { 72, 128, 232 }, { 240, 214, 72 }, { 242, 146, 56 }, { 170, 96, 220 },
}
for i, c in ipairs(fishColours) do
	local x0, y0 = 96 + (i - 1) * 64, 256
	add { kind = "polygon", points = { x0 + 8, y0 + 16, x0 + 24, y0 + 32, x0 + 8, y0 + 48 },
	      fill = { c[1], c[2], c[3], 255 }, stroke = { 255, 255, 255, 200 }, lineWidth = 2 }
	add { kind = "circle", center = { x0 + 38, y0 + 32 }, radius = 18,
	      fill = { c[1], c[2], c[3], 255 }, stroke = { 255, 255, 255, 220 }, lineWidth = 2 }
	add { kind = "circle", center = { x0 + 46, y0 + 27 }, radius = 4, fill = { 255, 255, 255, 255 } }
	add { kind = "circle", center = { x0 + 47, y0 + 27 }, radius = 2, fill = { 20, 20, 30, 255 } }
end

_G.shapes = shapes
