-- The chip prototypes of the field. Each prototype table makes one prototype per colour
-- (MultipleColors of its first behaviour): "Simple" gives Simple_1 .. Simple_6 of colour groups
-- 1 to 6. Behaviours are listed innermost first; flags are numbers (0 or 1).

-- The plain layer of a chip of each colour: its sprite, one table per colour group, with the light
-- layer the field lights tint; it bursts into sparks when it goes.
local light = "chip_light"
local function plain()
	return {
		Name = "Plain",
		MultipleColors = 6,
		OnIdleDrawables = {
			{ type = "Sprite", file = "chip_sprites_lua",
			  tables = { "chip_1", "chip_2", "chip_3", "chip_4", "chip_5", "chip_6" },
			  lightTable = { light, light, light, light, light, light }, layout = 1 },
		},
		OnDestroyDrawables = { { type = "ParticleFX", file = "chip_burst_fx", layout = 4 } },
	}
end

-- A mark drawn over the chip it lies on, the same for every colour (MultipleColors 0: the
-- sprite list's first entry serves every colour).
-- `more` adds keys (drawables of its own) to the layer.
local function mark(name, actions, sprite, more)
	local layer = {
		Name = name,
		MultipleColors = 0,
		OnDestroyActions = actions,
		OnIdleDrawables = { { type = "Sprite", file = "chip_sprites_lua", tables = { sprite }, layout = 3 } },
	}
	for key, value in pairs(more or {}) do layer[key] = value end
	return layer
end

-- A special chip of one layer: a chip of its colour under a mark of the field objects' sheet. Lines
-- and bonus chips pass it by; it goes whole when it is destroyed.
local function special(name, sprite)
	local marks = {}
	for i = 1, 6 do marks[i] = sprite end
	return {
		Name = name,
		MultipleColors = 6,
		IsSpecial = 1,
		CanIterateWithGroup = 0,
		OnIdleDrawables = {
			{ type = "Sprite", file = "chip_sprites_lua",
			  tables = { "chip_1", "chip_2", "chip_3", "chip_4", "chip_5", "chip_6" }, layout = 1 },
			{ type = "Sprite", file = "fo2_sprites_lua", tables = marks, layout = 3 },
		},
		OnDestroyDrawables = { { type = "ParticleFX", file = "chip_burst_fx", layout = 4 } },
	}
end

ChipPrototypes = {
	-- The plain chips: one in six of every random chip is each colour.
	{ Name = "Simple", DropRate = 6, GamePoints = 10, Behavior = { plain() } },

	-- Bonus chips, made from lines of four, five and six (never at random).
	-- The bomb throws a light ring out when it goes; the star burst turns; the burning mark
	-- flickers with a light of its own.
	{ Name = "Bomb", GamePoints = 10, Behavior = { plain(), mark("BonusStage1", { "DestroyAllChipsInRange1" }, "mark_bomb",
	  { OnDestroyDrawables = { { type = "SceneNode", file = "bomb_blast_xml", layout = 5 } } }) } },
	{ Name = "Cross", GamePoints = 10, Behavior = { plain(), mark("BonusStage2", { "DestroyAllChipsInRange2" }, "mark_cross") } },
	{ Name = "Burst", GamePoints = 10,
	  Behavior = { plain(), mark("BonusStage3", { "DestroyAllChipsOnFieldWithSameGroup" }, "mark_star",
	  { OnIdleDrawables = { { type = "AnimSprite", file = "chip_sprites_lua", tables = { "mark_star_spin" }, layout = 3 } } }) } },

	-- The goal chip of the bottle counter (never at random): a chip of its colour under a bottle.
	{ Name = "Bottle", GamePoints = 10, Behavior = { {
		Name = "Bottle",
		MultipleColors = 6,
		OnIdleDrawables = {
			{ type = "Sprite", file = "chip_sprites_lua",
			  tables = { "chip_1", "chip_2", "chip_3", "chip_4", "chip_5", "chip_6" }, layout = 1 },
			{ type = "Sprite", file = "GameField_chips_sprites", tables = { "mark_bottle", "mark_bottle", "mark_bottle",
			  "mark_bottle", "mark_bottle", "mark_bottle" }, layout = 2 },
		},
	} } },

	-- The amulet a counted goal puts on the field (never at random): a gold badge that no line
	-- takes; it falls with the chips under it and is collected (destroyed) on the floor.
	{ Name = "Amulet", GamePoints = 50, Behavior = { {
		Name = "AmuletChip",
		MultipleColors = 0,
		CanIterateWithGroup = 0,
		OnIdleActions = { "DestroyIfFloorIsReached" },
		OnIdleDrawables = { { type = "Sprite", file = "field_charms_lua", tables = { "amulet_mark" }, layout = 1 } },
		OnDestroyDrawables = { { type = "ParticleFX", file = "queue_effect_fx", layout = 4 } },
	} } },

	-- A chip frozen by the closing window's wind (never at random; the window adds the layer to
	-- chips in play): an ice shell that the next match breaks, leaving the chip.
	{ Name = "Frozen", GamePoints = 10, Behavior = { plain(), mark("FlurnBlock", nil, "frost_block",
	  { OnIdleDrawables = { { type = "Sprite", file = "field_charms_lua", tables = { "frost_block" }, layout = 3 } } }) } },

	-- The mark the bombs put on what they take: it burns the chip under it with it.
	{ Name = "Burning", Behavior = { mark("BonusMark", { "Destroy2x" }, "mark_burning",
	  { OnIdleDrawables = { { type = "Sprite", file = "chip_sprites_lua", tables = { "mark_burning" }, layout = 3 },
	                        { type = "Light", color = { 255, 150, 60, 255 }, pulsar = 0.4, range = 120 } } }) } },

	-- The moving chip (DontFall_1, never at random): a water bubble that neither falls nor joins lines.
	{ Name = "DontFall", Behavior = { { Name = "DontFall", MultipleColors = 1, CanFalling = 0, CanIterateWithGroup = 0,
	  OnIdleDrawables = { { type = "Sprite", file = "puzzle_game_elements_sprites", tables = { "moving_chip_bubble" }, layout = 1 } } } } },
	-- The countdown bombs of the bomb element (never at random: its limiter lets them in): a chip of
	-- its colour in a coral frame. Lines and bonus chips pass it by; only its own count sets it off.
	{ Name = "Dummy", DropRate = 0, GamePoints = 10, Behavior = { special("Dummy", "bomb_mark") } },

	-- The rope the locked ropes tie over a chip (never at random: the element adds the layer to the
	-- chips it locks). A match takes the rope off and leaves the chip.
	{ Name = "Tied", DropRate = 0, GamePoints = 10, Behavior = { plain(), mark("LockRope", {}, "rope_mark",
	  { OnIdleDrawables = { { type = "Sprite", file = "fo2_sprites_lua", tables = { "rope_mark" }, layout = 3 } } }) } },

	-- A chip to be brought down to the bottom row, where a chip destroyer takes it (never at random:
	-- levels let it in through their limits): a chip of its colour with a gold arrow, one layer, so
	-- that it goes whole and the next one can come. Lines pass it by.
	{ Name = "DownMoving", DropRate = 0, GamePoints = 50, Behavior = { special("DownMoving", "down_mark") } },
	-- A fixed crystal block that stops a laser beam (placed by levels only): it neither falls nor
	-- takes part in lines.
	{ Name = "Prism", DropRate = 0, GamePoints = 10, Behavior = { {
		Name = "Wall",
		MultipleColors = 0,
		CanFalling = 0,
		CanIterateWithGroup = 0,
		IsSpecial = 1,
		OnIdleDrawables = { { type = "Sprite", file = "fo2_sprites_lua", tables = { "prism" }, layout = 1 } },
	} } },
}
