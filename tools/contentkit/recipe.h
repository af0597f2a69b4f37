#pragma once
// A recipe is a Lua file of plain data (tables, numbers, texts) that a content tool reads.
// include("piece.lua") runs a shared piece of recipe (a path beside the recipe) in the recipe's
// state first, so that several recipes draw with one set of functions.
// Errors (a missing required key, a wrong type) throw RecipeError naming the key, so the
// content build stops with a message instead of writing a half-made file.
#include <stdexcept>
#include <string>
#include <vector>

struct lua_State;

namespace contentkit {

struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Owns one Lua state with the recipe's globals. Reading works on a stack of open tables:
// the globals at the bottom, each enter() pushes a child table, leave() pops it.
class Recipe {
public:
  explicit Recipe(const std::string& path);  // runs the file; throws RecipeError
  ~Recipe();
  Recipe(const Recipe&) = delete;
  Recipe& operator=(const Recipe&) = delete;

  const std::string& path() const { return path_; }

  bool has(const char* key) const;
  bool enter(const char* key);     // false when the key is absent; throws when not a table
  void enterRequired(const char* key);
  int length() const;              // number of list elements of the current table
  void enterIndex(int i);          // 1-based; throws when that element is not a table
  void leave();

  double number(const char* key) const;
  double number(const char* key, double fallback) const;
  std::string text(const char* key) const;
  std::string text(const char* key, const std::string& fallback) const;
  double numberAt(int i) const;    // element i (1-based) of the current table
  std::string textAt(int i) const;
  std::vector<double> numbers(const char* key) const;  // a list of numbers; empty when absent

private:
  std::string where(const char* key) const;
  void pushField(const char* key) const;  // pushes the value (nil when absent)

  lua_State* L_ = nullptr;
  std::string path_;
  std::vector<std::string> trail_;  // names of the open tables, for messages
  int base_ = 0;                    // stack height with only the globals table
};

}  // namespace contentkit
