-- The circle images' sprite sheet (cut by media/arcade/circle_images_sprites.xml):
--   disc 0..360 x 0..360: three ring bands round a gold hub, six sockets on each ring
--   pictures 0..256 x 368..512: four pictures of 64 x 144 side by side (a lighthouse, a fir tree,
--          a sailing boat, a balloon), each cut into three strips of 48 (top, middle, bottom) that
--          the outer, middle and inner ring carry
--   window 272..352 x 368..528: the gold frame over the column at the top of the rings where a
--          picture is put together
width = 512
height = 544

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

local rim = { 159, 216, 224, 255 }
local faint = { 159, 216, 224, 70 }
local gold = { 242, 193, 78, 255 }
local coral = { 240, 106, 90, 255 }
local white = { 246, 246, 240, 255 }

-- Disc: the dark backing, the bands of the rings (radii 142, 94, 46 around the centre) and a
-- socket at every sixth of a turn.
local cx, cy = 180, 180
add { kind = "circle", center = { cx + 4, cy + 6 }, radius = 172, fill = { 0, 0, 0, 70 } }
add { kind = "circle", center = { cx, cy }, radius = 170, fill = { 16, 32, 42, 214 }, stroke = rim, lineWidth = 2 }
add { kind = "circle", center = { cx, cy }, radius = 118, stroke = faint, lineWidth = 2 }
add { kind = "circle", center = { cx, cy }, radius = 70, stroke = faint, lineWidth = 2 }
for _, r in ipairs { 142, 94, 46 } do
  for k = 0, 5 do
    local a = math.rad(k * 60)
    add { kind = "hexagon", center = { cx + r * math.sin(a), cy - r * math.cos(a) }, radius = 20, angle = k * 60,
          stroke = faint, lineWidth = 2 }
  end
end
add { kind = "hexagon", center = { cx, cy }, radius = 16, fill = gold, stroke = white, lineWidth = 1.5 }

-- Pictures: sky, then the subject across the three strips.
local function sky(x, top, bottom)
  add { kind = "rect", x = x, y = 368, w = 64, h = 144,
        fill = { linear = { 0, 368, 0, 512 }, stops = { { 0, top[1], top[2], top[3], 255 }, { 1, bottom[1], bottom[2], bottom[3], 255 } } } }
end
local function pt(x, list)
  local out = {}
  for i = 1, #list, 2 do
    out[#out + 1] = x + list[i]
    out[#out + 1] = 368 + list[i + 1]
  end
  return out
end

-- 0: a lighthouse on its rock, its lamp lit.
sky(0, { 22, 78, 96 }, { 27, 31, 74 })
add { kind = "circle", center = { 32, 368 + 30 }, radius = 22, fill = { radial = { 32, 398, 0, 32, 398, 22 }, stops = { { 0, 255, 236, 160, 200 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "polygon", points = pt(0, { 20, 24, 32, 8, 44, 24 }), fill = coral }
add { kind = "rect", x = 22, y = 368 + 24, w = 20, h = 16, fill = gold }
add { kind = "polygon", points = pt(0, { 22, 40, 42, 40, 48, 130, 16, 130 }), fill = white }
add { kind = "polygon", points = pt(0, { 21, 58, 43, 58, 44, 72, 20, 72 }), fill = coral }
add { kind = "polygon", points = pt(0, { 19, 88, 45, 88, 46, 102, 18, 102 }), fill = coral }
add { kind = "polygon", points = pt(0, { 17, 116, 47, 116, 48, 130, 16, 130 }), fill = coral }
add { kind = "polygon", points = pt(0, { 0, 144, 4, 132, 20, 126, 44, 126, 60, 132, 64, 144 }), fill = { 60, 70, 84, 255 } }

-- 1: a fir tree under a gold star.
sky(64, { 30, 50, 86 }, { 14, 40, 52 })
add { kind = "hexagon", center = { 64 + 32, 368 + 12 }, radius = 8, fill = gold }
add { kind = "polygon", points = pt(64, { 32, 18, 50, 52, 14, 52 }), fill = { 70, 170, 110, 255 } }
add { kind = "polygon", points = pt(64, { 32, 40, 56, 84, 8, 84 }), fill = { 56, 150, 96, 255 } }
add { kind = "polygon", points = pt(64, { 32, 70, 60, 114, 4, 114 }), fill = { 44, 128, 84, 255 } }
add { kind = "rect", x = 64 + 27, y = 368 + 114, w = 10, h = 18, fill = { 120, 80, 50, 255 } }
add { kind = "rect", x = 64, y = 368 + 132, w = 64, h = 12, fill = { 220, 236, 240, 255 } }

-- 2: a sailing boat on the waves.
sky(128, { 70, 130, 170 }, { 30, 70, 120 })
add { kind = "rect", x = 128 + 31, y = 368 + 10, w = 3, h = 86, fill = { 90, 60, 40, 255 } }
add { kind = "polygon", points = pt(128, { 35, 12, 35, 92, 60, 92 }), fill = white }
add { kind = "polygon", points = pt(128, { 30, 30, 30, 92, 6, 92 }), fill = gold }
add { kind = "polygon", points = pt(128, { 4, 96, 60, 96, 52, 114, 12, 114 }), fill = coral }
add { kind = "rect", x = 128, y = 368 + 116, w = 64, h = 28, fill = { 40, 110, 170, 255 } }
add { kind = "rect", x = 128 + 6, y = 368 + 124, w = 20, h = 3, radius = 1.5, fill = { 160, 220, 240, 255 } }
add { kind = "rect", x = 128 + 36, y = 368 + 134, w = 22, h = 3, radius = 1.5, fill = { 160, 220, 240, 255 } }

-- 3: a striped balloon with its basket.
sky(192, { 90, 70, 130 }, { 40, 40, 90 })
add { kind = "circle", center = { 192 + 32, 368 + 42 }, radius = 28, fill = coral }
add { kind = "polygon", points = pt(192, { 24, 16, 40, 16, 42, 70, 22, 70 }), fill = gold }
add { kind = "polygon", points = pt(192, { 8, 56, 56, 56, 40, 86, 24, 86 }), fill = coral }
add { kind = "polygon", points = pt(192, { 26, 86, 28, 86, 29, 104, 27, 104 }), fill = white }
add { kind = "polygon", points = pt(192, { 36, 86, 38, 86, 37, 104, 35, 104 }), fill = white }
add { kind = "rect", x = 192 + 22, y = 368 + 104, w = 20, h = 14, radius = 2, fill = { 150, 100, 60, 255 } }
add { kind = "circle", center = { 192 + 14, 368 + 134 }, radius = 10, fill = { 230, 236, 246, 220 } }
add { kind = "circle", center = { 192 + 30, 368 + 138 }, radius = 12, fill = { 230, 236, 246, 220 } }
add { kind = "circle", center = { 192 + 50, 368 + 134 }, radius = 9, fill = { 230, 236, 246, 220 } }

-- The strips' edges: a faint line between them, so a ring's strip reads as a tile of its own.
for p = 0, 3 do
  for s = 0, 2 do
    add { kind = "rect", x = p * 64 + 1, y = 368 + s * 48 + 1, w = 62, h = 46, stroke = { 255, 255, 255, 50 }, lineWidth = 1 }
  end
end

-- Window: the gold frame over the column where a picture comes together.
add { kind = "rect", x = 276, y = 372, w = 72, h = 152, radius = 8, stroke = gold, lineWidth = 4 }
add { kind = "polygon", points = { 304, 368, 320, 368, 312, 378 }, fill = gold }

_G.shapes = shapes
