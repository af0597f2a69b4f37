-- Numbered files 0 and 2 exist, 1 does not: 2 is never read.
name = "xx"
filelist = {
	{ name = "strings_xml", filename = "/texts/strings.xml" },
	{ name = "strings0_xml", filename = "/texts/strings0.xml" },
	{ name = "strings2_xml", filename = "/texts/strings2.xml" },
	{ name = "broken_xml", filename = "/texts/broken.xml" },
	{ name = "overlong_xml", filename = "/texts/overlong.xml" },
}
