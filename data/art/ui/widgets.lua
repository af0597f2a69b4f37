-- The widget sheet of the UI toolkit, cells on a transparent field (ui_sprites.lua cuts them):
--   button        (0, 0)    200 x 56   teal plate with the light rim; states tint it
--   check box     (208, 0)  44 x 44    hexagonal well
--   check mark    (256, 0)  44 x 44    gold tick, the check box's thumb
--   bar track     (0, 64)   320 x 24   dark groove
--   bar fill      (0, 96)   320 x 24   gold fill, cropped to the value
--   bar thumb     (328, 60) 28 x 32    gold hexagon stud
--   selection     (0, 128)  320 x 36   gold glow behind the chosen row
--   text field    (0, 168)  320 x 48   dark well with the rim
--   scroll track  (480, 0)  16 x 240   narrow groove
--   scroll thumb  (456, 0)  16 x 56    light handle
--   plain         (448, 224) 32 x 32   opaque white: list masks and tinted wells
width = 512
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end
local rim = { 159, 216, 224, 255 }
local gold = { linear = { 0, 0, 0, 1 }, stops = { { 0, 255, 226, 140, 255 }, { 1, 242, 193, 78, 255 } } }
local function goldBetween(y0, y1)
	return { linear = { 0, y0, 0, y1 }, stops = gold.stops }
end

local function cut(x0, y0, x1, y1, c)
	return { x0 + c, y0, x1 - c, y0, x1, y0 + c, x1, y1 - c, x1 - c, y1, x0 + c, y1, x0, y1 - c, x0, y0 + c }
end

-- Button plate.
add { kind = "polygon", points = cut(2, 2, 198, 54, 12),
      fill = { linear = { 0, 2, 0, 54 }, stops = { { 0, 40, 104, 116, 255 }, { 0.5, 26, 74, 86, 255 }, { 1, 18, 52, 62, 255 } } },
      stroke = rim, lineWidth = 2 }
add { kind = "rect", x = 16, y = 7, w = 168, h = 2, fill = { 255, 255, 255, 60 } }

-- Check box well and its gold tick.
add { kind = "hexagon", center = { 230, 22 }, radius = 20, fill = { 12, 26, 34, 230 }, stroke = rim, lineWidth = 2 }
add { kind = "polygon", points = { 262, 22, 270, 16, 276, 26, 292, 6, 298, 12, 277, 38 }, fill = goldBetween(6, 38),
      stroke = { 90, 60, 10, 220 }, lineWidth = 1 }

-- Progress bar: groove, fill, thumb.
add { kind = "rect", x = 1, y = 65, w = 318, h = 22, radius = 6, fill = { 10, 22, 30, 230 }, stroke = rim, lineWidth = 2 }
add { kind = "rect", x = 3, y = 99, w = 314, h = 18, radius = 5, fill = goldBetween(99, 117) }
add { kind = "hexagon", center = { 342, 76 }, radius = 14, fill = goldBetween(62, 90), stroke = { 90, 60, 10, 220 }, lineWidth = 2 }

-- Selection glow.
add { kind = "rect", x = 0, y = 128, w = 320, h = 36, radius = 8,
      fill = { linear = { 0, 0, 320, 0 }, stops = { { 0, 242, 193, 78, 20 }, { 0.5, 242, 193, 78, 110 }, { 1, 242, 193, 78, 20 } } } }

-- Text field.
add { kind = "rect", x = 1, y = 169, w = 318, h = 46, radius = 8, fill = { 8, 18, 24, 235 }, stroke = rim, lineWidth = 2 }

-- Scroll bar track and handle.
add { kind = "rect", x = 482, y = 1, w = 12, h = 238, radius = 6, fill = { 10, 22, 30, 230 }, stroke = { 159, 216, 224, 150 }, lineWidth = 1 }
add { kind = "rect", x = 457, y = 1, w = 14, h = 54, radius = 7, fill = { 159, 216, 224, 230 } }

-- Plain white, stretched and tinted by whoever draws it.
add { kind = "rect", x = 448, y = 224, w = 32, h = 32, fill = { 255, 255, 255, 255 } }

_G.shapes = shapes
