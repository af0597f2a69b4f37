directories = { common = { { "/packages/xx.lua" }, { "/packages/yy.lua" } } }
