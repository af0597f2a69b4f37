Animation = { loop = 1, speedCoef = 1.5, Frames = {
  { duration = 0.5, pos = {10, 20}, angle = 30, scale = {1, 1}, color = {255, 128, 0, 255}, SrcRect0 = {0, 0, 32, 32} },
  { duration = 0.25, loopCoeff = 2, pos = {30, 60}, angle = 90, scale = {2, 2}, color = {0, 0, 0, 0}, SrcRect0 = {32, 0, 64, 32} },
  { duration = 0, pos = {0, 0}, angle = -45, scale = {0.5, 1}, color = {10, 20, 30, 40}, SrcRect0 = {64, 0, 96, 32} },
} }
