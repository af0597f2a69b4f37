#pragma once
// What makes a player's name: the text typed, without the blanks around it (they cannot be seen in
// the list), and a name is taken when another player's differs from it only in case, so that every
// player can be told apart on screen. Threads: any; no state.
#include <string>

// The name without leading and trailing blanks (spaces, tabs and the other Unicode spaces).
std::u16string trimmedProfileName(const std::u16string& typed);
// True when the two names are equal once both are lower-cased (BMP letters of every script).
bool sameProfileName(const std::u16string& a, const std::u16string& b);
