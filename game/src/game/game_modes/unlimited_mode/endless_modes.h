#pragma once
// What the endless modes (relax and unlimited) do alike with their game-field extension.
class BasicGameFieldExtension;

// The in-game menu: replaces the base extension's game menu with "UnlimitedGameMenu" of
// "unlimited_game_menu_ui" (resume, restart, options, main menu; no mode-specific button). The
// base menu leaves the UI manager; the new one is drawn by the extension's passes, hidden at once
// and blurs the frame behind it. Without a UI manager nothing changes.
// Thread: the extension's loadResources (the mode's loading job), after the base one.
void loadEndlessGameMenu(BasicGameFieldExtension& extension);
