-- The window panel: the one look every window of the game is drawn with. A window's drawing
-- recipe includes this piece (include("../ui/_panel.lua") from another area's folder) and calls
--   shapes = panel(width, height [, options])
-- for an image of width x height. The panel fills it less a margin that holds its soft shadow.
-- Options: margin (default 16), cut (the corner cut that echoes the hexagon, default 22),
-- title (height of a title band at the top, 0 for none), studs (gold hexagons on the top
-- corners, default true), opaque (a body that hides what lies under it, for a message box over
-- another window; default false).
-- Colours: fill #10202A at 80 %, a 2-unit light rim #9FD8E0, gold accents #F2C14E.

local function cutOutline(x0, y0, x1, y1, cut)
	return { x0 + cut, y0, x1 - cut, y0, x1, y0 + cut, x1, y1 - cut,
	         x1 - cut, y1, x0 + cut, y1, x0, y1 - cut, x0, y0 + cut }
end

function panel(w, h, options)
	options = options or {}
	local m = options.margin or 16
	local cut = options.cut or 22
	local title = options.title or 0
	local x0, y0, x1, y1 = m, m, w - m, h - m
	local shapes = {}
	local function add(s) shapes[#shapes + 1] = s end

	-- Soft shadow: widening, fainter outlines a little below and right of the panel.
	for i = 5, 1, -1 do
		local grow = i * 2
		add { kind = "polygon", points = cutOutline(x0 - grow + 3, y0 - grow + 6, x1 + grow + 3, y1 + grow + 6, cut + grow),
		      fill = { 0, 0, 0, 22 } }
	end

	-- Body: the dark translucent fill, a touch lighter at the top.
	local top, bottom = 214, 204
	if options.opaque then
		top, bottom = 255, 255
	end
	add { kind = "polygon", points = cutOutline(x0, y0, x1, y1, cut),
	      fill = { linear = { 0, y0, 0, y1 }, stops = { { 0, 24, 48, 60, top }, { 1, 16, 32, 42, bottom } } } }

	-- Title band: a faint lighter strip under a hairline.
	if title > 0 then
		add { kind = "polygon", points = { x0 + cut, y0, x1 - cut, y0, x1, y0 + cut, x1, y0 + title, x0, y0 + title, x0, y0 + cut },
		      fill = { linear = { 0, y0, 0, y0 + title }, stops = { { 0, 159, 216, 224, 40 }, { 1, 159, 216, 224, 10 } } } }
		add { kind = "rect", x = x0 + 12, y = y0 + title, w = x1 - x0 - 24, h = 1, fill = { 159, 216, 224, 90 } }
	end

	-- The light rim and an inner hairline.
	add { kind = "polygon", points = cutOutline(x0, y0, x1, y1, cut), stroke = { 159, 216, 224, 255 }, lineWidth = 2 }
	add { kind = "polygon", points = cutOutline(x0 + 5, y0 + 5, x1 - 5, y1 - 5, cut - 2),
	      stroke = { 159, 216, 224, 50 }, lineWidth = 1 }

	-- Gold hexagon studs on the top corner cuts.
	if options.studs ~= false then
		for _, c in ipairs { { x0 + cut * 0.5, y0 + cut * 0.5 }, { x1 - cut * 0.5, y0 + cut * 0.5 } } do
			add { kind = "hexagon", center = c, radius = 7,
			      fill = { radial = { c[1] - 2, c[2] - 2, 1, c[1], c[2], 8 },
			               stops = { { 0, 255, 232, 160, 255 }, { 1, 242, 193, 78, 255 } } },
			      stroke = { 90, 60, 10, 200 }, lineWidth = 1 }
		end
	end
	return shapes
end
