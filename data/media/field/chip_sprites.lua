-- The chip sprites, cut from the chip sheet (art/field/chips.lua): 90 x 90 each, centred in
-- their 96 x 96 slots.
local function slot(column, row)
	local x, y = column * 96 + 3, row * 96 + 3
	return { Image0 = "chips_image", SrcRect0 = { x, y, x + 90, y + 90 } }
end

chip_1 = slot(0, 0)
chip_2 = slot(1, 0)
chip_3 = slot(2, 0)
chip_4 = slot(3, 0)
chip_5 = slot(4, 0)
chip_6 = slot(5, 0)
mark_bomb = slot(0, 1)
mark_cross = slot(1, 1)
mark_star = slot(2, 1)
mark_burning = slot(3, 1)
chip_light = slot(0, 2)

-- The star burst turns slowly on its chip: an animated sprite, its angle track turning it about
-- its centre.
mark_star_spin = slot(2, 1)
mark_star_spin.Animation = { loop = 1, Frames = {
	{ duration = 3, angle = 0 },
	{ duration = 0, angle = 360 },
} }
