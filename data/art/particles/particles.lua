-- The particle sheet, three cells on a transparent field: a soft glow (0..32), a four-pointed
-- star (32..64) and a trail strip (64..128) that brightens toward its head at the right.
width = 128
height = 32

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

add { kind = "circle", center = { 16, 16 }, radius = 16,
      fill = { radial = { 16, 16, 0, 16, 16, 16 },
               stops = { { 0, 255, 255, 255, 255 }, { 0.35, 255, 255, 255, 170 }, { 1, 255, 255, 255, 0 } } } }

add { kind = "circle", center = { 48, 16 }, radius = 9,
      fill = { radial = { 48, 16, 0, 48, 16, 9 },
               stops = { { 0, 255, 255, 255, 200 }, { 1, 255, 255, 255, 0 } } } }
add { kind = "polygon", points = { 48, 1, 51, 13, 63, 16, 51, 19, 48, 31, 45, 19, 33, 16, 45, 13 },
      fill = { 255, 255, 255, 255 } }

add { kind = "rect", x = 64, y = 10, w = 64, h = 12,
      fill = { linear = { 64, 0, 128, 0 },
               stops = { { 0, 255, 255, 255, 0 }, { 0.75, 255, 255, 255, 160 }, { 1, 255, 255, 255, 255 } } } }
add { kind = "circle", center = { 120, 16 }, radius = 8,
      fill = { radial = { 120, 16, 0, 120, 16, 8 },
               stops = { { 0, 255, 255, 255, 255 }, { 1, 255, 255, 255, 0 } } } }

_G.shapes = shapes
