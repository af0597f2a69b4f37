#pragma once
// A header of the modes, a folder of the top layer.
