config = {
    platforms = { { name = "pc", directories = {"common", "en", 5}, resolution = {1024, 768}, fullscreenFitType = 1 } },
    currentPlatform = "pc",
    currentLanguage = "en",
}
name = "default"
filelist = { {name = "logo_xml", filename = "/logo.xml"}, {name = "n", filename = 12.5} }
a = {255, 128, "0x10", 256}
b = {1.5, "2.5"}
r = {"config", "default", "a"}
CharList = { {65, 0, 0, 8, 12}, {66, 8, 0, 8, 12} }
