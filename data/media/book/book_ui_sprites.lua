-- The quest book's sprites (book_UI_sprites), cut from the book sheet (art/book/book_sheet.lua) and
-- the level pictures (art/book/book_levels.lua). SrcRect0: left, top, right, bottom.
-- The pages: s_stranitsa_0 is the right page (the turning page's front), s_stranitsa_1 the left.
s_stranitsa_0_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 0, 0, 380, 700 } }
s_stranitsa_1_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 384, 0, 764, 700 } }
s_stranitsa_0_shadow_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 768, 0, 863, 175 } }
s_stranitsa_1_shadow_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 768, 176, 863, 351 } }

-- Widgets of the book's windows.
s_level_button_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 768, 448, 858, 538 } }
s_akt_uroven_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 864, 448, 954, 538 } }
s_star_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 960, 448, 1000, 488 } }
s_tab_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 768, 544, 888, 584 } }
s_arrow_book_psd = { Image0 = "book_sheet_image", SrcRect0 = { 768, 600, 848, 680 } }

-- s_level<c><l>_book_psd: chapter c, level l, both from 1.
for c = 1, 3 do
	for l = 1, 10 do
		local x, y = (l - 1) * 80, (c - 1) * 80
		_G[string.format("s_level%i%i_book_psd", c, l)] = { Image0 = "book_levels_image", SrcRect0 = { x, y, x + 80, y + 80 } }
	end
end
