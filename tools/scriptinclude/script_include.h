#pragma once
// Include lines of the media scripts. A script line that reads exactly
//   --#include "<piece>"
// is replaced by the text of the piece, a file of the pieces folder (data/includes), so that
// scripts share local helper functions without a runtime include: the game loads the expanded
// script as any other. The line is a Lua comment, so an editor still reads the source as Lua.
// A piece includes nothing itself. Every fault throws IncludeError naming the script and line.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace scriptinclude {

struct IncludeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `script` expanded with pieces from `piecesDir`; `scriptName` is only for messages. A script
// without include lines comes back byte for byte.
std::string expand(const std::string& script, const std::string& scriptName, const std::filesystem::path& piecesDir);

// Expands, in place, every .lua file below `scriptsDir` that has an include line, with pieces
// from `piecesDir`; files are taken in name order. Returns the names (relative to scriptsDir)
// of the files it rewrote.
std::vector<std::string> expandFolder(const std::filesystem::path& scriptsDir, const std::filesystem::path& piecesDir);

}  // namespace scriptinclude
