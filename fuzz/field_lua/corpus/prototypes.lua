-- The chip prototypes of the field. Each prototype table makes one prototype per colour
-- (MultipleColors of its first behaviour): "Simple" gives Simple_1 .. Simple_6 of colour groups
-- 1 to 6. Behaviours are listed innermost first; flags are numbers (0 or 1).

-- The plain layer of a chip of each colour: its sprite, one table per colour group.
local function plain()
	return {
		Name = "Plain",
		MultipleColors = 6,
		OnIdleDrawables = {
			{ type = "Sprite", file = "chip_sprites_lua",
			  tables = { "chip_1", "chip_2", "chip_3", "chip_4", "chip_5", "chip_6" }, layout = 1 },
		},
	}
end

-- A mark drawn over the chip it lies on, the same for every colour (MultipleColors 0: the
-- sprite list's first entry serves every colour).
local function mark(name, actions, sprite)
	return {
		Name = name,
		MultipleColors = 0,
		OnDestroyActions = actions,
		OnIdleDrawables = { { type = "Sprite", file = "chip_sprites_lua", tables = { sprite }, layout = 2 } },
	}
end

ChipPrototypes = {
	-- The plain chips: one in six of every random chip is each colour.
	{ Name = "Simple", DropRate = 6, GamePoints = 10, Behavior = { plain() } },

	-- Bonus chips, made from lines of four, five and six (never at random).
	{ Name = "Bomb", GamePoints = 10, Behavior = { plain(), mark("BonusStage1", { "DestroyAllChipsInRange1" }, "mark_bomb") } },
	{ Name = "Cross", GamePoints = 10, Behavior = { plain(), mark("BonusStage2", { "DestroyAllChipsInRange2" }, "mark_cross") } },
	{ Name = "Burst", GamePoints = 10,
	  Behavior = { plain(), mark("BonusStage3", { "DestroyAllChipsOnFieldWithSameGroup" }, "mark_star") } },

	-- The mark the bombs put on what they take: it burns the chip under it with it.
	{ Name = "Burning", Behavior = { mark("BonusMark", { "Destroy2x" }, "mark_burning") } },
}
