-- The fire elements' sprites (cut by media/elements/fire_sprites.xml):
--   flame 0..96 x 0..112 (a flame in gold and coral with a bright core; it stands on a chip)
--   digit_0 .. digit_9 at 96 + 32 (i % 5) x 32 (i // 5), 32 x 32 each (a count on a dark hexagon badge)
width = 256
height = 128

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- Flame: an outer coral tongue, an inner gold one and a white-hot core, over a soft glow.
add { kind = "circle", center = { 48, 70 }, radius = 44,
      fill = { radial = { 48, 74, 0, 48, 70, 44 },
               stops = { { 0, 255, 200, 90, 170 }, { 0.6, 240, 106, 90, 60 }, { 1, 240, 106, 90, 0 } } } }
add { kind = "polygon", points = { 48, 8, 66, 40, 76, 70, 68, 96, 48, 106, 28, 96, 20, 70, 30, 40 },
      fill = { 240, 106, 90, 235 }, stroke = { 180, 60, 50, 255 }, lineWidth = 2 }
add { kind = "polygon", points = { 50, 36, 62, 62, 60, 88, 48, 98, 36, 88, 34, 64, 42, 50 },
      fill = { 242, 193, 78, 245 } }
add { kind = "circle", center = { 48, 84 }, radius = 11,
      fill = { radial = { 48, 84, 0, 48, 84, 11 },
               stops = { { 0, 255, 255, 240, 255 }, { 1, 255, 236, 170, 200 } } } }

-- Digits: a dark hexagon badge with a light rim and a gold figure.
for i = 0, 9 do
  local x = 96 + 32 * (i % 5)
  local y = 32 * math.floor(i / 5)
  add { kind = "hexagon", center = { x + 16, y + 16 }, radius = 15, fill = { 16, 32, 42, 230 }, stroke = { 159, 216, 224, 255 }, lineWidth = 2 }
  add { kind = "text", text = tostring(i), face = "DejaVuSans-Bold.ttf", size = 20, at = { x + 16, y + 23 },
        align = "center", fill = { 242, 193, 78, 255 } }
end

_G.shapes = shapes
