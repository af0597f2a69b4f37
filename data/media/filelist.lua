-- Which package lists each directory of a platform (config.lua) brings in.
directories = {
	common = {
		{ "/packages/default.lua" },
		{ "/packages/en.lua" },
	},
}
