name = "en"
filelist = {
	{ name = "strings_xml", filename = "/localization/en/strings.xml" },
}
