/*
 * Replaces directive lines in Lua scripts with the text of the pieces they name. expandFolder
 * gathers the .lua files, passes the text of each to expand and writes back those whose text
 * changed. expand goes through a script line by line, copies ordinary lines, and lets pieceName
 * check a directive's name before the piece is looked up and read. A fault throws before the file
 * at hand is written, while files handled earlier in the same run stay rewritten.
 */
#include "script_include.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "output_file.h"

namespace scriptinclude {

namespace {

constexpr std::string_view kDirective = "--#include";

// A directive may be indented; the piece then stands where the line stood.
bool isDirective(std::string_view line) {
  // A blank line gives npos and is no directive. Only the prefix is tested, so --#includefoo
  // passes here and is refused by pieceName, which wants a blank after the directive.
  const size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start, kDirective.size()) == kDirective;
}

// The piece named by a directive line; `where` prefixes the messages.
std::string pieceName(std::string_view line, const std::string& where) {
  std::string_view rest = line.substr(line.find(kDirective) + kDirective.size());
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  // For --#include "a.lua" the rest is 8 characters long with the quote at index 1, which leaves a
  // name of 8 - 1 - 2 = 5. The size test makes the opening and closing quote two different
  // characters, so a lone quote is malformed.
  const size_t spaces = rest.find_first_not_of(" \t");
  if (spaces == 0 || spaces == std::string_view::npos || rest.size() < spaces + 2 || rest[spaces] != '"' ||
      rest.back() != '"')
    throw IncludeError(where + ": malformed include line (write --#include \"piece.lua\")");
  const std::string name(rest.substr(spaces + 1, rest.size() - spaces - 2));
  // A name stays inside the pieces folder: no absolute path, no step out, no empty step.
  bool inside = !name.empty() && name.front() != '/' && name.find('"') == std::string::npos &&
                name.find('\\') == std::string::npos;
  // Takes the steps between slashes one at a time: ui/../x.lua passes "ui" and stops at "..". The
  // <= lets a trailing slash produce a last empty step, so "ui/" is refused too.
  for (size_t start = 0; inside && start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view step(name.data() + start, end - start);
    inside = !step.empty() && step != "." && step != "..";
    start = end + 1;
  }
  if (!inside)
    throw IncludeError(where + ": include \"" + name + "\": name a piece by its path inside the pieces folder");
  return name;
}

// Calls `f(line, number, endsWithNewline)` for each line of `text`.
template <typename F>
void forEachLine(const std::string& text, F f) {
  size_t start = 0;
  // Empty text makes no call, and a final newline opens no further line: "a\nb\n" gives two calls.
  // The CR of a CRLF line stays part of the line.
  for (int number = 1; start < text.size(); ++number) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      f(std::string_view(text).substr(start), number, false);
      return;
    }
    f(std::string_view(text).substr(start, end - start), number, true);
    start = end + 1;
  }
}

}  // namespace

std::string expand(const std::string& script, const std::string& scriptName, const std::filesystem::path& piecesDir) {
  if (script.find(kDirective) == std::string::npos) return script;
  std::string out;
  out.reserve(script.size());
  forEachLine(script, [&](std::string_view line, int number, bool newline) {
    if (!isDirective(line)) {
      out.append(line);
      if (newline) out += '\n';
      return;
    }
    const std::string where = scriptName + ":" + std::to_string(number);
    const std::string name = pieceName(line, where);
    const std::filesystem::path path = piecesDir / name;
    if (!std::filesystem::is_regular_file(path))
      throw IncludeError(where + ": include \"" + name + "\": there is no piece " + path.string());
    const std::string piece = contentkit::readFile(path.string());
    // The whole piece is checked before any of it is appended. Since pieces cannot include others,
    // one pass is enough and no cycle can arise.
    forEachLine(piece, [&](std::string_view pieceLine, int pieceNumber, bool) {
      if (isDirective(pieceLine))
        throw IncludeError(name + ":" + std::to_string(pieceNumber) + ": a piece includes nothing (included by " +
                           where + ")");
    });
    // The markers keep the expanded script readable where a Lua message points into it.
    out += "-- " + name + " (included)\n" + piece;
    // Without this break the end marker would run on from the piece's last line. The marker itself
    // gets a newline only if the directive line had one.
    if (!piece.empty() && piece.back() != '\n') out += '\n';
    out += "-- end of " + name;
    if (newline) out += '\n';
  });
  return out;
}

std::vector<std::string> expandFolder(const std::filesystem::path& scriptsDir, const std::filesystem::path& piecesDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> scripts;
  for (const auto& entry : fs::recursive_directory_iterator(scriptsDir))
    if (entry.is_regular_file() && entry.path().extension() == ".lua")
      scripts.push_back(entry.path().lexically_relative(scriptsDir).generic_string());
  // Directory iteration has no specified order; sorting fixes both the returned list and which
  // faulty script is reported first.
  std::sort(scripts.begin(), scripts.end());
  std::vector<std::string> rewritten;
  for (const std::string& name : scripts) {
    const std::string path = (scriptsDir / name).string();
    const std::string text = contentkit::readFile(path);
    const std::string expanded = expand(text, name, piecesDir);
    // Neither the markers nor the pieces' text match the directive, so a second run over expanded
    // scripts writes nothing.
    if (expanded == text) continue;
    contentkit::writeFile(path, expanded);
    rewritten.push_back(name);
  }
  return rewritten;
}

}  // namespace scriptinclude
