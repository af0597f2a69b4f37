#pragma once
// A header of the menus, a folder of the top layer.
