-- Sprites of the puzzle field objects, cut from walls_sheet_image (art/elements/field_objects3/
-- walls_sheet.lua); rectangles are left, top, right, bottom.
-- The moving chip's road walls: 0 top, 1 right, 2 bottom, 3 left, 4..11 corner pieces.
s_st_0_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 0, 128, 90, 138 } }
s_st_1_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 96, 128, 106, 218 } }
s_st_2_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 0, 144, 90, 154 } }
s_st_3_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 112, 128, 122, 218 } }
s_st_4_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 128, 128, 138, 138 } }
s_st_5_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 144, 128, 154, 138 } }
s_st_6_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 160, 128, 170, 138 } }
s_st_7_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 176, 128, 186, 138 } }
s_st_8_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 192, 128, 202, 138 } }
s_st_9_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 208, 128, 218, 138 } }
s_st_10_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 224, 128, 234, 138 } }
s_st_11_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 240, 128, 250, 138 } }
-- The mark under each finish cell of the road.
s_finish_na_uroven_s_fishey_spider_psd = { Image0 = "walls_sheet_image", SrcRect0 = { 256, 128, 346, 218 } }
-- The moving chip itself: a water bubble (the fish scene rides over it).
moving_chip_bubble = { Image0 = "walls_sheet_image", SrcRect0 = { 384, 384, 474, 474 } }
