#pragma once
// The in-game menu of the endless modes (relax and unlimited): it replaces the base extension's
// game menu with "UnlimitedGameMenu" of "unlimited_game_menu_ui" (resume, restart, options, main
// menu; no mode-specific button).
// Thread: the extension's loadResources (the mode's loading job); needs its resources loaded.
class BasicGameFieldExtension;

// The base menu leaves the UI manager; the new one is drawn by the extension's passes, hidden at
// once and blurs the frame behind it. Without a UI manager nothing changes.
void loadEndlessGameMenu(BasicGameFieldExtension& extension);
