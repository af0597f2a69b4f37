-- The fireflies game's sprites (cut by media/elements/firefly_sprites.xml):
--   firefly 0..96 x 0..96 (a warm glow with a small hexagon body and two wings; it sits on a chip)
--   lantern 96..224 x 0..160 (a hexagon lantern with a gold frame and glass that the caught
--           fireflies light), light 0..32 x 96..128 (a caught firefly flying to the move counter),
--   socket 32..64 x 96..128 (where a bought light lands on the move counter's strip)
width = 256
height = 256

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local gold = { 242, 193, 78, 255 }
local rim = { 159, 216, 224, 255 }

-- Firefly: the glow, the wings, the body and its bright tail.
add { kind = "circle", center = { 48, 48 }, radius = 46,
      fill = { radial = { 48, 52, 0, 48, 52, 46 },
               stops = { { 0, 255, 240, 150, 220 }, { 0.35, 242, 220, 90, 120 }, { 1, 200, 240, 120, 0 } } } }
add { kind = "circle", center = { 36, 38 }, radius = 11, fill = { 230, 250, 255, 150 }, stroke = { 255, 255, 255, 200 }, lineWidth = 1.5 }
add { kind = "circle", center = { 60, 38 }, radius = 11, fill = { 230, 250, 255, 150 }, stroke = { 255, 255, 255, 200 }, lineWidth = 1.5 }
add { kind = "hexagon", center = { 48, 42 }, radius = 9, fill = { 40, 46, 60, 255 }, stroke = { 16, 20, 30, 255 }, lineWidth = 1.5 }
add { kind = "circle", center = { 48, 60 }, radius = 10,
      fill = { radial = { 48, 58, 0, 48, 60, 10 },
               stops = { { 0, 255, 255, 230, 255 }, { 0.6, 250, 230, 110, 255 }, { 1, 220, 190, 60, 255 } } } }

-- Lantern: a ring to hang it by, a hexagon of glass in a gold frame, a roof and a foot.
add { kind = "circle", center = { 160, 14 }, radius = 9, stroke = gold, lineWidth = 3 }
add { kind = "polygon", points = { 128, 40, 192, 40, 178, 24, 142, 24 }, fill = { 120, 86, 34, 255 }, stroke = gold, lineWidth = 2 }
add { kind = "hexagon", center = { 160, 92 }, radius = 54,
      fill = { radial = { 160, 96, 4, 160, 92, 54 },
               stops = { { 0, 255, 244, 190, 240 }, { 0.45, 120, 170, 150, 200 }, { 1, 16, 32, 42, 220 } } },
      stroke = gold, lineWidth = 4 }
add { kind = "hexagon", center = { 160, 92 }, radius = 44, stroke = { 159, 216, 224, 140 }, lineWidth = 1.5 }
add { kind = "rect", x = 136, y = 142, w = 48, h = 12, radius = 4, fill = { 120, 86, 34, 255 }, stroke = gold, lineWidth = 2 }

-- Light: a small bright spot with a soft edge.
add { kind = "circle", center = { 16, 112 }, radius = 15,
      fill = { radial = { 16, 112, 0, 16, 112, 15 },
               stops = { { 0, 255, 255, 235, 255 }, { 0.4, 250, 230, 120, 200 }, { 1, 242, 193, 78, 0 } } } }

-- Socket: an empty hexagon mark with a light rim.
add { kind = "hexagon", center = { 48, 112 }, radius = 11, fill = { 16, 32, 42, 204 }, stroke = rim, lineWidth = 2 }

_G.shapes = shapes
