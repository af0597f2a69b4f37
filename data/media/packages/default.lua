-- The package "default": resources found by name whatever the language.
name = "default"
filelist = {
	-- Fonts (baked from fonts/font2.lua).
	{ name = "system_font_fnt", filename = "/fonts/system_font.fnt" },
	{ name = "font2_fnt", filename = "/fonts/font2.fnt" },
	{ name = "font2_image", filename = "/fonts/font2.png" },
	{ name = "font2_mip1_image", filename = "/fonts/font2_mip1.png" },
	{ name = "font2_mip2_image", filename = "/fonts/font2_mip2.png" },
	{ name = "font2_mip3_image", filename = "/fonts/font2_mip3.png" },

	-- Sounds (synthesised from sounds/*.lua) and the table that preloads them.
	{ name = "sound_resources_lua", filename = "/sound_resources.lua" },
	{ name = "button_clicked_sound", filename = "/sounds/button_clicked.ogg" },
	{ name = "intro_theme_sound", filename = "/sounds/intro_theme.ogg" },
	{ name = "episode_2_theme_sound", filename = "/sounds/episode_2_theme.ogg" },
	{ name = "episode_3_theme_sound", filename = "/sounds/episode_3_theme.ogg" },

	-- Particle effects, their sprites and the sheet they are cut from (art/particles/particles.lua).
	{ name = "particles_image", filename = "/particles/particles.png" },
	{ name = "particle_sprites_lua", filename = "/particles/particle_sprites.lua" },
	{ name = "sparkle_fx", filename = "/particles/sparkle.xml" },
	{ name = "fountain_fx", filename = "/particles/fountain.xml" },
	{ name = "smoke_fx", filename = "/particles/smoke.xml" },
	{ name = "orbit_fx", filename = "/particles/orbit.xml" },
	{ name = "comet_fx", filename = "/particles/comet.xml" },

	-- Video frames: luma and chroma planes to colour on the graphics card.
	{ name = "yuv2rgb_vs", filename = "/shaders/yuv2rgb.vsh" },
	{ name = "yuv2rgb_ps", filename = "/shaders/yuv2rgb.psh" },

	-- The title movie (drawn from movies/intro.lua), its document and the text styles it uses.
	{ name = "intro_movie_xml", filename = "/movies/intro.xml" },
	{ name = "intro_video", filename = "/movies/intro.ogv" },
	-- The movies that open quest episodes 2 and 3 (movies/episode_2.lua, movies/episode_3.lua).
	{ name = "episode_2_movie_xml", filename = "/movies/episode_2.xml" },
	{ name = "episode_2_video", filename = "/movies/episode_2.ogv" },
	{ name = "episode_3_movie_xml", filename = "/movies/episode_3.xml" },
	{ name = "episode_3_video", filename = "/movies/episode_3.ogv" },
	{ name = "font_presets_lua", filename = "/font_presets.lua" },
}
