name = "default"
filelist = {
	{ name = "font2_image", filename = "/fonts/font2.png" },
	{ name = "good_fnt", filename = "/fonts/good.fnt" },
	{ name = "numeric_image_fnt", filename = "/fonts/numeric_image.fnt" },
	{ name = "no_image_fnt", filename = "/fonts/no_image.fnt" },
	{ name = "no_list_fnt", filename = "/fonts/no_list.fnt" },
	{ name = "broken_fnt", filename = "/fonts/broken.fnt" },
}
