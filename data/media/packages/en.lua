-- The package "en": English texts; requests for "localization" land here while the current
-- language is "en".
name = "en"
filelist = {
	{ name = "strings_xml", filename = "/localization/en/strings.xml" },
}
