name = "default"
filelist = {
	{ name = "system_font_fnt", filename = "/fonts/system_font.fnt" },
	{ name = "font2_image", filename = "/fonts/font2.png" },
}
