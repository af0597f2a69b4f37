ui = { id = "x", class = "UIButton", instance = "#config" }
