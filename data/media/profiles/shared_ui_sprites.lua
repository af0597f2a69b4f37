-- Sprites that several screens share. The rank badges, cut from rank_badges.png, are named
-- s_<rank name>_ranks_psd after the ranks of rank_config.xml.
for rank = 1, 30 do
	local x = ((rank - 1) % 8) * 64
	local y = math.floor((rank - 1) / 8) * 64
	_G[string.format("s_RANK_%02d_ranks_psd", rank)] = { Image0 = "rank_badges_image", SrcRect0 = { x, y, x + 64, y + 64 } }
end
