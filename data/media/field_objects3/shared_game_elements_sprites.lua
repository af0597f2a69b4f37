-- Sprites the field objects share, cut from walls_sheet_image (art/elements/field_objects3/
-- walls_sheet.lua); rectangles are left, top, right, bottom.
-- The water channels' walls: 0 top, 1 right, 2 bottom, 3 left, 4..11 corner pieces.
s_st_0_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 0, 0, 90, 10 } }
s_st_1_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 96, 0, 106, 90 } }
s_st_2_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 0, 16, 90, 26 } }
s_st_3_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 112, 0, 122, 90 } }
s_st_4_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 128, 0, 138, 10 } }
s_st_5_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 144, 0, 154, 10 } }
s_st_6_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 160, 0, 170, 10 } }
s_st_7_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 176, 0, 186, 10 } }
s_st_8_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 192, 0, 202, 10 } }
s_st_9_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 208, 0, 218, 10 } }
s_st_10_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 224, 0, 234, 10 } }
s_st_11_na_uroven_s_vodoy_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 240, 0, 250, 10 } }
-- The selector of a cell, sized to one cell by its users.
s_cell_selector = { Image0 = "walls_sheet_image", SrcRect0 = { 256, 0, 346, 90 } }
