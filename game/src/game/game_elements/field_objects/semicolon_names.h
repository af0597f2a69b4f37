#pragma once
// The ";"-separated name lists of the level format ("LockRope; Lock1Lenta", also without the
// blank: "LockRope;Lock1Lenta"). Names are trimmed of blanks, empty ones dropped, and the walk ends
// at the text's end.
#include <cstddef>
#include <string>
#include <vector>

std::vector<std::string> splitSemicolonNames(const std::string& text);
