#pragma once
// The ";"-separated name lists of the level format ("LockRope; Lock1Lenta"): the format writes
// a separator and one more character, so each name after the first is read from `skip` characters
// past its ";". Names are trimmed of blanks, empty ones dropped, and the walk ends at the text's
// end (a text ending in ";" would otherwise start a name past it).
#include <cstddef>
#include <string>
#include <vector>

std::vector<std::string> splitSemicolonNames(const std::string& text, std::size_t skip);
