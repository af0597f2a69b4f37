-- The achievement badges on a 128-unit grid (8 columns): rows 0 and 1 are the sixteen listed
-- achievements as earned (gold hexagon, teal symbol), rows 2 and 3 the same as not yet earned
-- (grey, dimmed). The order is the achievements' slot order in achievements.lua.
width = 1024
height = 512

local shapes = {}
local function add(s) shapes[#shapes + 1] = s end

-- One symbol per slot (DejaVu Sans has them all).
local symbols = { "⚑", "✦", "★", "❀", "◆", "☄", "✧", "⚡", "☀", "✹", "✺", "♛", "✿", "☰", "◔", "∞" }

local function badge(cx, cy, symbol, earned)
	local rim = earned and { 242, 193, 78, 255 } or { 110, 120, 128, 255 }
	local inner = earned and { { 0, 27, 90, 110, 255 }, { 1, 14, 59, 67, 255 } }
	                      or { { 0, 70, 76, 82, 255 }, { 1, 40, 44, 48, 255 } }
	add { kind = "hexagon", center = { cx + 3, cy + 4 }, radius = 56, fill = { 0, 0, 0, 100 } }
	add { kind = "hexagon", center = { cx, cy }, radius = 56, fill = rim }
	add { kind = "hexagon", center = { cx, cy }, radius = 48,
	      fill = { radial = { cx - 14, cy - 18, 4, cx, cy, 56 }, stops = inner },
	      stroke = { 255, 255, 255, earned and 90 or 40 }, lineWidth = 2 }
	add { kind = "text", text = symbol, face = "DejaVuSans.ttf", size = 52, at = { cx, cy + 19 },
	      align = "center", fill = earned and { 159, 216, 224, 255 } or { 150, 156, 160, 255 } }
end

for slot = 0, 15 do
	local cx = (slot % 8) * 128 + 64
	local cy = math.floor(slot / 8) * 128 + 64
	badge(cx, cy, symbols[slot + 1], true)
	badge(cx, cy + 256, symbols[slot + 1], false)
end

_G.shapes = shapes
