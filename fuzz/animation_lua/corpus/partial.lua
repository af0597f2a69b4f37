Animation = { loop = true, Frames = { { duration = 1, pos = {1, 2} }, 5, { pos = {3} } } }
