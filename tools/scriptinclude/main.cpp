// scriptinclude <pieces-folder> <scripts-folder>
//
// Expands the include lines (--#include "piece.lua") of every .lua file below the scripts folder
// in place, with the pieces of the pieces folder. The content build runs it on its staging copy
// of data/media, so the shipped scripts hold the pieces' text and the game needs no include.
#include <cstdio>
#include <exception>

#include "script_include.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scriptinclude <pieces-folder> <scripts-folder>\n");
    return 2;
  }
  try {
    scriptinclude::expandFolder(argv[2], argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scriptinclude: %s\n", e.what());
    return 1;
  }
}
