directories = { common = { { "/packages/default.lua" }, { "/packages/xx.lua" }, { "/packages/yy.lua" } } }
