local leaf = { id = "leaf", class = "UILabel", text = "#", font = "big_fnt" }
ui = { id = "root", class = "UIWidget", childs = { { id = "a", class = "UIWidget", childs = { leaf, leaf } } } }
ui.childs[2] = ui
