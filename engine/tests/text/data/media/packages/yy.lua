-- A language without "strings_xml": the numbered files are still read.
name = "yy"
filelist = {
	{ name = "strings0_xml", filename = "/texts/strings0.xml" },
}
