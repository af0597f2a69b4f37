-- The package "en": English texts; requests for "localization" land here while the current
-- language is "en".
name = "en"
filelist = {
	{ name = "strings_xml", filename = "/localization/en/strings.xml" },
	-- The package of the fonts and font presets used with these texts.
	{ name = "font_settings_xml", filename = "/localization/en/font_settings.xml" },
}
