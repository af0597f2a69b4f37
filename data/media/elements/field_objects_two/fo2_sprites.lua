-- The chip marks of the field objects, cut from their sheet (art/elements/field_objects_two.lua):
-- 90 x 90, centred in their 96 x 96 slots.
local function slot(column, row)
	local x, y = column * 96 + 3, row * 96 + 3
	return { Image0 = "field_objects_two_image", SrcRect0 = { x, y, x + 90, y + 90 } }
end

bomb_mark = slot(0, 0)
rope_mark = slot(2, 0)
down_mark = slot(4, 0)
prism = slot(0, 2)
