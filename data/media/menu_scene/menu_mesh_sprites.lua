-- The main-menu background's meshes (art/menu_scene/sheet.lua), each laid lengthwise along x.
banner_teal = { Image0 = "menu_scene_image", SrcRect0 = { 0, 0, 384, 96 } }
banner_indigo = { Image0 = "menu_scene_image", SrcRect0 = { 0, 96, 384, 192 } }
drape = { Image0 = "menu_scene_image", SrcRect0 = { 0, 192, 512, 256 } }
curtain = { Image0 = "menu_scene_image", SrcRect0 = { 512, 0, 1024, 112 } }
ribbon_gold = { Image0 = "menu_scene_image", SrcRect0 = { 512, 112, 768, 128 } }
ribbon_teal = { Image0 = "menu_scene_image", SrcRect0 = { 768, 112, 1024, 128 } }
