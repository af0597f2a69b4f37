-- The achievement badges, cut from achievement_badges.png: ac_<slot>_on as earned, ac_<slot>_off
-- as not yet earned, for the sixteen listed achievements (slot = containerId in achievements.lua).
for slot = 0, 15 do
	local x = (slot % 8) * 128
	local y = math.floor(slot / 8) * 128
	_G["ac_" .. slot .. "_on"] = { Image0 = "achievement_badges_image", SrcRect0 = { x, y, x + 128, y + 128 } }
	_G["ac_" .. slot .. "_off"] = { Image0 = "achievement_badges_image", SrcRect0 = { x, y + 256, x + 128, y + 384 } }
end
