-- The mark under a chip the tutorial asks the player to swap: a gold hexagon ring in a soft gold
-- glow, a little larger than a 90-unit cell so that it shows around the chip; faint in the middle,
-- where the chip must still read.
width = 128
height = 128

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

add { kind = "circle", center = { 64, 64 }, radius = 62,
      fill = { radial = { 64, 64, 20, 64, 64, 62 },
               stops = { { 0, 242, 193, 78, 40 }, { 0.7, 242, 193, 78, 60 }, { 1, 242, 193, 78, 0 } } } }
add { kind = "hexagon", center = { 64, 64 }, radius = 56, stroke = { 242, 193, 78, 255 }, lineWidth = 4 }
add { kind = "hexagon", center = { 64, 64 }, radius = 50, stroke = { 255, 236, 170, 160 }, lineWidth = 1 }

_G.shapes = shapes
