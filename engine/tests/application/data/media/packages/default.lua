name = "default"
filelist = {
	{ name = "system_font_fnt", filename = "/fonts/system_font.fnt" },
	{ name = "font2_image", filename = "/fonts/font2.png" },
	{ name = "small_video", filename = "/movies/small.ogv" },
	{ name = "small_movie_xml", filename = "/movies/small_movie.xml" },
}
