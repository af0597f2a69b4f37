-- The UI toolkit's sprites: the test window's panel and the cells of the widget sheet
-- (art/ui/widgets.lua).
TestPanel = { Image0 = "ui_test_panel_image" }
Button = { Image0 = "ui_widgets_image", SrcRect0 = { 0, 0, 200, 56 } }
CheckBox = { Image0 = "ui_widgets_image", SrcRect0 = { 208, 0, 252, 44 } }
CheckMark = { Image0 = "ui_widgets_image", SrcRect0 = { 256, 0, 300, 44 } }
BarTrack = { Image0 = "ui_widgets_image", SrcRect0 = { 0, 64, 320, 88 } }
BarFill = { Image0 = "ui_widgets_image", SrcRect0 = { 0, 96, 320, 120 } }
BarThumb = { Image0 = "ui_widgets_image", SrcRect0 = { 328, 60, 356, 92 } }
Selection = { Image0 = "ui_widgets_image", SrcRect0 = { 0, 128, 320, 164 } }
TextField = { Image0 = "ui_widgets_image", SrcRect0 = { 0, 168, 320, 216 } }
ScrollTrack = { Image0 = "ui_widgets_image", SrcRect0 = { 480, 0, 496, 240 } }
ScrollThumb = { Image0 = "ui_widgets_image", SrcRect0 = { 456, 0, 472, 56 } }
