ui = { id = "lists", class = "UIWidget", modal = 0,
    childs = { { id = "strip", class = "UISceneList", scene = "@parent/x", type = "book", scrolling = 3, orient = "hor",
                 items = { { scene = "/#list/a", id = "a" }, { scene = "row", id = "b" }, 5 } } } }
