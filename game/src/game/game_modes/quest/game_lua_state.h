#pragma once
// The Lua 5.1 state the quest scripts run in: the level hooks and delay hooks of the quest data,
// the script runner's texts, and the gLog/gQuest/gScenes/gUI tables they call (LuaIntegration).
// A level file is data a player may download, so its scripts run sandboxed: the base, string,
// table and math libraries without the loaders (core/lua_sandbox.h), and these tables for what
// they may do. Precompiled chunks are refused.
//
// A hook text is compiled on its own as the body of the function of its name (defineFunction),
// so no text can close that function early and run code of its own while the data is read.
// Errors are logged ("[*** LUA ERROR***]" / "[***LUA ERROR***]" lines and the Lua call stack);
// the game goes on. Every call runs under the sandbox's instruction budget and the state's memory
// is capped (core/lua_sandbox.h): a function or script text stopped by either gets one "ERROR:"
// line naming the level (setLevel) and it, and is not run again until another level is set.
// Ownership: owns the lua_State. Thread: one thread at a time.
#include <set>
#include <string>

struct lua_State;

class GameLuaState
{
public:
    GameLuaState();
    ~GameLuaState();
    GameLuaState(const GameLuaState&) = delete;
    GameLuaState& operator=(const GameLuaState&) = delete;

    // Compiles the text as one chunk (named by the text itself) and runs it. 0 on success; 1 after
    // logging "[*** LUA ERROR***]: Failed to compile script", with the message left on the stack;
    // 1 for a run stopped by the budget or the memory cap (logged, the message popped) and for a
    // text stopped so in this level (not run).
    int runScript(const std::string& text);
    // Compiles the text as the body of a function without arguments and stores it as the global
    // `name`. 0 on success; 1 after logging the compile error (the global is left as it was).
    int defineFunction(const std::string& name, const std::string& text);
    // Calls the global function `name` protected, without arguments or results; a failure (a
    // missing function too) goes to printError. A function once stopped for its budget is skipped.
    void callFunction(const std::string& name);
    // The level the scripts now run for, named in the stop lines; a new one gives every stopped
    // function and text another run.
    void setLevel(const std::string& level);
    // Logs the value on the stack top as the error, then the call stack, and pops the value.
    void printError();

    lua_State* getState() const { return mState; }

private:
    // Logs the stop and remembers `key` when the budget or the memory cap ended the call; false
    // for an ordinary error.
    bool noteStopped(const std::string& key, const std::string& what, int result, bool overran);
    // The text's first line, at most 40 characters, in quotes: a script text in a log line.
    static std::string quotedStart(const std::string& text);

    lua_State* mState = nullptr;
    std::set<std::string> mStopped;
    std::string mLevel;
};
