-- The wandering boss's and the crystal's sprites (cut by media/field_bosses/field_bosses_sprites.xml):
--   boss 0..200 x 0..200 (a hooded night owl of slate plum with gold eyes; it stands over 3 x 3 cells)
--   crystal 208..304 x 0..136 (a red crystal with light facets)
--   fog 320..410 x 0..90 (a soft band of pale mist, brightest in the middle, stretched over rows)
--   meter 0..256 x 208..248 (a dark panel with a light rim) and meter_fill 0..232 x 256..276 (gold)
--   spark 448..480 x 0..32 (a round glow the hits are made of)
width = 512
height = 288

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Boss: a soft shadow, the body, two ear tufts, a lighter face disc, gold eyes and a beak.
add { kind = "circle", center = { 100, 110 }, radius = 92,
      fill = { radial = { 100, 110, 0, 100, 110, 92 }, stops = { { 0, 16, 32, 42, 160 }, { 1, 16, 32, 42, 0 } } } }
add { kind = "polygon", points = { 40, 40, 70, 62, 130, 62, 160, 40, 168, 120, 150, 176, 100, 192, 50, 176, 32, 120 },
      fill = { linear = { 100, 40, 100, 192 }, stops = { { 0, 110, 84, 140, 255 }, { 1, 62, 44, 86, 255 } } },
      stroke = { 36, 24, 52, 255 }, lineWidth = 3 }
add { kind = "circle", center = { 74, 100 }, radius = 30, fill = { 200, 186, 214, 255 }, stroke = { 36, 24, 52, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 126, 100 }, radius = 30, fill = { 200, 186, 214, 255 }, stroke = { 36, 24, 52, 255 }, lineWidth = 2 }
add { kind = "circle", center = { 74, 100 }, radius = 17, fill = { 242, 193, 78, 255 } }
add { kind = "circle", center = { 126, 100 }, radius = 17, fill = { 242, 193, 78, 255 } }
add { kind = "circle", center = { 74, 100 }, radius = 8, fill = { 16, 16, 24, 255 } }
add { kind = "circle", center = { 126, 100 }, radius = 8, fill = { 16, 16, 24, 255 } }
add { kind = "circle", center = { 71, 96 }, radius = 3, fill = { 255, 255, 255, 255 } }
add { kind = "circle", center = { 123, 96 }, radius = 3, fill = { 255, 255, 255, 255 } }
add { kind = "polygon", points = { 92, 122, 108, 122, 100, 142 }, fill = { 240, 150, 70, 255 }, stroke = { 120, 60, 30, 255 }, lineWidth = 1 }
add { kind = "polygon", points = { 60, 150, 100, 166, 140, 150, 130, 168, 100, 178, 70, 168 }, fill = { 86, 64, 112, 255 } }

-- Crystal: a tall red gem with a light left facet and a dark right one, on a glow.
add { kind = "circle", center = { 256, 72 }, radius = 60,
      fill = { radial = { 256, 72, 0, 256, 72, 60 }, stops = { { 0, 240, 106, 90, 150 }, { 1, 240, 106, 90, 0 } } } }
add { kind = "polygon", points = { 256, 6, 290, 46, 280, 120, 256, 132, 232, 120, 222, 46 },
      fill = { 200, 40, 50, 255 }, stroke = { 110, 16, 24, 255 }, lineWidth = 2 }
add { kind = "polygon", points = { 256, 6, 222, 46, 232, 120, 256, 132 }, fill = { 240, 106, 90, 255 } }
add { kind = "polygon", points = { 256, 6, 256, 132, 280, 120, 290, 46 }, fill = { 160, 24, 36, 255 } }
add { kind = "polygon", points = { 244, 30, 250, 24, 246, 80, 238, 76 }, fill = { 255, 220, 210, 200 } }

-- Fog: pale mist, denser in the middle of the band.
add { kind = "rect", x = 320, y = 0, w = 90, h = 90,
      fill = { linear = { 320, 0, 320, 90 },
               stops = { { 0, 200, 214, 224, 150 }, { 0.5, 226, 236, 242, 235 }, { 1, 200, 214, 224, 150 } } } }

-- Meter: the panel and its gold fill.
add { kind = "rect", x = 0, y = 208, w = 256, h = 40, radius = 10, fill = { 16, 32, 42, 205 }, stroke = { 159, 216, 224, 255 }, lineWidth = 2 }
add { kind = "rect", x = 0, y = 256, w = 232, h = 20, radius = 6,
      fill = { linear = { 0, 256, 0, 276 }, stops = { { 0, 255, 226, 140, 255 }, { 1, 242, 193, 78, 255 } } } }

-- Spark: a round glow, white at the core.
add { kind = "circle", center = { 464, 16 }, radius = 15,
      fill = { radial = { 464, 16, 0, 464, 16, 15 }, stops = { { 0, 255, 255, 255, 255 }, { 0.4, 255, 220, 210, 200 }, { 1, 240, 106, 90, 0 } } } }

_G.shapes = shapes
