-- The sprites the field objects draw themselves (not through a scene), cut from their sheet
-- (art/elements/field_objects_two.lua): the selector over a marked goal cell, 90 x 90.
s_cell_selector = { Image0 = "field_objects_two_image", SrcRect0 = { 291, 195, 381, 285 } }
