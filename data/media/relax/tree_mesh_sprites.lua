-- The wonder tree's sprouts and leaves (art/relax/wonder_tree.lua).
stem = { Image0 = "wonder_tree_image", SrcRect0 = { 0, 0, 256, 32 } }
leaf_a = { Image0 = "wonder_tree_image", SrcRect0 = { 256, 0, 288, 32 }, Size = { 36, 36 } }
leaf_b = { Image0 = "wonder_tree_image", SrcRect0 = { 288, 0, 320, 32 }, Size = { 30, 30 } }
leaf_c = { Image0 = "wonder_tree_image", SrcRect0 = { 320, 0, 352, 32 }, Size = { 26, 26 } }
