ui = { id = "window", class = "UIWidget", position = { 100, 80 }, modal = 0, hideStateDuration = 0.5,
    related = { { filename = "base_ui", id = "Base" } },
    childs = {
        { id = "ok", class = "UIButton", text = "#OK", position = { 10, 10 }, captionOrder = 0,
          fontPreset = "nowhere:none", halign = 2, wordWrap = 1 },
        { id = "copy", class = "UIWidget", instance = "#base_ui:Base", position = { 5, 5 } },
        { id = "label", class = "UILabel", text = "ab", sizeof = "ok", color = { 1, 2, 3, 4 } },
        { id = "plain", class = "UIWidget", enabled = 0, notSelecting = 1,
          enableCustomContentRect = 1, customContentRect = { 0, 0, 10, 10 } },
    },
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "window", property = "transparency", value = 1, duration = 0.25 },
            { target = "ok", property = "offset", value = { 4, 4 }, duration = 0.1 },
            { target = "label", property = "color", value = { 255, 0, 0, 255 } } } },
        { id = "onSelect", propertyChanges = { { target = "nobody", property = "transparency" } } },
    },
    events = {
        { element = "ok", slot = "clicked", command = "hide: window ,, x" },
        { element = "ok", slot = "clicked", command = "show:copy" },
    },
    initialState = "onIdle",
}
