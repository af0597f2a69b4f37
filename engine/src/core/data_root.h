// The data root: the folder under which every data file of the program is found, always ending
// in "/". Set once during start-up (before any other thread exists) and read-only afterwards.
#pragma once

#include <string>

// The executable's folder followed by "/media/" (see VX::computeDataRoot); empty until set.
extern std::string gDataRoot;

namespace VX {

// The running executable's folder followed by "/media/". A folder path of 4096 characters or more
// is a fatal engine error.
std::string computeDataRoot();

}  // namespace VX
