/*
 * Runs a Lua file and lets C++ code read its tables through a cursor. The cursor is the Lua stack
 * itself: the globals table lies at height base_, and the table on top is the one that reads look
 * in. enter and enterIndex push a table and add its name to trail_, and leave undoes both, so the
 * two stay in step. Each getter pushes a value, checks it, copies it and pops it, also before
 * throwing, so the current table stays on top.
 */
#include "recipe.h"

#include <lua.hpp>

namespace contentkit {
namespace {

// How list entry i stands in an error's key path.
std::string indexKey(int i) { return "[" + std::to_string(i) + "]"; }

// include(name): runs the recipe piece `name`, a path beside the including recipe, in the same
// state (its functions and globals stay) and returns what it returns. Pieces shared by several
// recipes, such as the window panel, live in files of their own.
int includePiece(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  if (name[0] == '/') return luaL_error(L, "include: %s: name a piece beside the recipe", name);
  // Drops extra arguments, which would otherwise be counted among the piece's results below.
  lua_settop(L, 1);
  int status;
  {
    // Lua errors jump past C++ destructors: the path must be gone before one can be raised.
    const std::string path = std::string(lua_tostring(L, lua_upvalueindex(1))) + "/" + name;
    status = luaL_loadfile(L, path.c_str());
  }
  // A failed load leaves its message on top of the stack, and lua_error raises it.
  if (status != 0) return lua_error(L);
  // With the name gone the loaded piece stands alone, so after the call the stack holds just its
  // results and its height is their number.
  lua_remove(L, 1);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L);
}

}  // namespace

Recipe::Recipe(const std::string& path) : path_(path) {
  L_ = luaL_newstate();
  if (!L_) throw RecipeError(path + ": out of memory");
  // Recipes are data: only the base library (no io, os or loaders) so a recipe cannot reach out.
  lua_pushcfunction(L_, luaopen_base);
  lua_call(L_, 0, 0);
  lua_pushcfunction(L_, luaopen_math);
  lua_call(L_, 0, 0);
  lua_pushcfunction(L_, luaopen_string);
  lua_call(L_, 0, 0);
  lua_settop(L_, 0);
  // The folder is bound to include as its upvalue: "art/tile.lua" gives "art", and "tile.lua"
  // gives ".".
  const std::string::size_type slash = path.find_last_of('/');
  lua_pushstring(L_, slash == std::string::npos ? "." : path.substr(0, slash).c_str());
  lua_pushcclosure(L_, includePiece, 1);
  lua_setglobal(L_, "include");
  // When loading fails the run is skipped. Either failure leaves a message on top, which must be
  // copied before lua_close frees it.
  if (luaL_loadfile(L_, path.c_str()) != 0 || lua_pcall(L_, 0, 0, 0) != 0) {
    std::string msg = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "cannot run";
    lua_close(L_);
    L_ = nullptr;
    throw RecipeError(msg);
  }
  lua_pushvalue(L_, LUA_GLOBALSINDEX);
  // The stack was empty before this push, so base_ is 1.
  base_ = lua_gettop(L_);
}

Recipe::~Recipe() {
  if (L_) lua_close(L_);
}

// Builds the key path for a message: with "shapes" and "[2]" open, key "x" gives the recipe's
// path, then ": shapes.[2].x".
std::string Recipe::where(const char* key) const {
  std::string w = path_ + ": ";
  for (const auto& t : trail_) w += t + ".";
  return w + key;
}

void Recipe::pushField(const char* key) const { lua_getfield(L_, -1, key); }

bool Recipe::has(const char* key) const {
  pushField(key);
  bool present = !lua_isnil(L_, -1);
  lua_pop(L_, 1);
  return present;
}

// Only a true result opens a table, so the caller must call leave() after true and not after
// false.
bool Recipe::enter(const char* key) {
  pushField(key);
  if (lua_isnil(L_, -1)) {
    lua_pop(L_, 1);
    return false;
  }
  if (!lua_istable(L_, -1)) {
    lua_pop(L_, 1);
    throw RecipeError(where(key) + " must be a table");
  }
  trail_.push_back(key);
  return true;
}

void Recipe::enterRequired(const char* key) {
  if (!enter(key)) throw RecipeError(where(key) + " is missing");
}

// Counts list entries only; named keys add nothing.
int Recipe::length() const { return static_cast<int>(lua_objlen(L_, -1)); }

void Recipe::enterIndex(int i) {
  lua_rawgeti(L_, -1, i);
  if (!lua_istable(L_, -1)) {
    lua_pop(L_, 1);
    throw RecipeError(where(indexKey(i).c_str()) + " must be a table");
  }
  trail_.push_back(indexKey(i));
}

void Recipe::leave() {
  // Keeps the globals table from being popped, which would leave later reads without a table.
  if (lua_gettop(L_) <= base_) throw RecipeError(path_ + ": leave() without enter()");
  lua_pop(L_, 1);
  trail_.pop_back();
}

double Recipe::number(const char* key) const {
  pushField(key);
  // Compares the exact type, because Lua would otherwise accept the text "5" as a number.
  if (lua_type(L_, -1) != LUA_TNUMBER) {
    bool missing = lua_isnil(L_, -1);
    lua_pop(L_, 1);
    throw RecipeError(where(key) + (missing ? " is missing" : " must be a number"));
  }
  double v = lua_tonumber(L_, -1);
  lua_pop(L_, 1);
  return v;
}

double Recipe::number(const char* key, double fallback) const {
  // The fallback stands in only for an absent key; a value of the wrong type still throws.
  return has(key) ? number(key) : fallback;
}

std::string Recipe::text(const char* key) const {
  pushField(key);
  // A number is refused rather than converted to text.
  if (lua_type(L_, -1) != LUA_TSTRING) {
    bool missing = lua_isnil(L_, -1);
    lua_pop(L_, 1);
    throw RecipeError(where(key) + (missing ? " is missing" : " must be a text"));
  }
  size_t n = 0;
  const char* s = lua_tolstring(L_, -1, &n);
  // Copied by length, so zero bytes inside the text survive, and before the pop, after which Lua
  // may free the string.
  std::string v(s, n);
  lua_pop(L_, 1);
  return v;
}

std::string Recipe::text(const char* key, const std::string& fallback) const {
  return has(key) ? text(key) : fallback;
}

double Recipe::numberAt(int i) const {
  lua_rawgeti(L_, -1, i);
  // An entry past the end reads as nil and gets this same message.
  if (lua_type(L_, -1) != LUA_TNUMBER) {
    lua_pop(L_, 1);
    throw RecipeError(where(indexKey(i).c_str()) + " must be a number");
  }
  double v = lua_tonumber(L_, -1);
  lua_pop(L_, 1);
  return v;
}

std::string Recipe::textAt(int i) const {
  lua_rawgeti(L_, -1, i);
  // Numbers are refused here too, as in text().
  if (lua_type(L_, -1) != LUA_TSTRING) {
    lua_pop(L_, 1);
    throw RecipeError(where(indexKey(i).c_str()) + " must be a text");
  }
  size_t n = 0;
  const char* s = lua_tolstring(L_, -1, &n);
  std::string v(s, n);
  lua_pop(L_, 1);
  return v;
}

std::vector<double> Recipe::numbers(const char* key) const {
  std::vector<double> out;
  pushField(key);
  if (lua_isnil(L_, -1)) {
    lua_pop(L_, 1);
    return out;
  }
  if (!lua_istable(L_, -1)) {
    lua_pop(L_, 1);
    throw RecipeError(where(key) + " must be a list of numbers");
  }
  int n = static_cast<int>(lua_objlen(L_, -1));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L_, -1, i);
    if (lua_type(L_, -1) != LUA_TNUMBER) {
      // Two values go: the bad element and the list itself.
      lua_pop(L_, 2);
      throw RecipeError(where(key) + " must be a list of numbers");
    }
    out.push_back(lua_tonumber(L_, -1));
    lua_pop(L_, 1);
  }
  lua_pop(L_, 1);
  return out;
}

}  // namespace contentkit
