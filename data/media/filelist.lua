-- Which package lists each directory of a platform (config.lua) brings in. Several lists may fill
-- one package; each part of the game keeps its resources in a list of its own.
directories = {
	common = {
		{ "/packages/default.lua" },
		{ "/packages/en.lua" },
		{ "/packages/scenes.lua" },
		{ "/packages/ui.lua" },
		{ "/packages/field.lua" },
		{ "/packages/elements.lua" },
		{ "/packages/fireflies_queue.lua" },
		{ "/packages/arcade_fire.lua" },
		{ "/packages/arcade_colours.lua" },
		{ "/packages/arcade_lines.lua" },
		{ "/packages/field_objects.lua" },
		{ "/packages/field_objects3.lua" },
		{ "/packages/field_objects_two.lua" },
		{ "/packages/field_charms.lua" },
		{ "/packages/field_bosses.lua" },
		{ "/packages/field_wheel.lua" },
		{ "/packages/puzzles.lua" },
		{ "/packages/shell.lua" },
		{ "/packages/profiles.lua" },
		{ "/packages/modes.lua" },
		{ "/packages/level_slots.lua" },
		{ "/packages/stage6_kinds.lua" },
		{ "/packages/book.lua" },
	},
}
