-- The least main-menu background the state tests need: one sprite for its one curl and one cloth.
mesh = { Image0 = "main_menu_backdrop_image" }
