// The per-user folder where every save file lives: the XDG data home ($XDG_DATA_HOME when set and
// absolute, else $HOME/.local/share) followed by "CorvennaEntertainment/", "Vexmoor/" and the
// caller's sub-folder, each created (mode 0700) when missing. The result ends in "/", so the
// caller appends a file name directly.
//
// Returns 0 and the path when the data home is known; 1 and an empty path otherwise (no home at
// all), in which case nothing is created anywhere. A data home of 4096 characters or more is a
// fatal engine error. Failures to create a folder are not reported here: opening the save file
// finds them. Threads: any; touches only the file system.
#pragma once

#include <string>

namespace VX {

int getUserDataFolder(const std::string& subFolder, std::string& out);

}  // namespace VX
