-- The particle sprites, all cut from the particle sheet. Emitters set their own blend mode.
glow = { Image0 = "particles_image", SrcRect0 = { 0, 0, 32, 32 } }
star = { Image0 = "particles_image", SrcRect0 = { 32, 0, 64, 32 } }
trail = { Image0 = "particles_image", SrcRect0 = { 64, 0, 128, 32 } }
