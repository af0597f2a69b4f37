// The registry of script-callable commands: command name (case-sensitive) -> owned binder.
// The first registration of a name wins; registering a taken name discards the new binder and
// logs a warning so that clashes show up. Removal names the owner, so an object can only remove
// the command it registered itself.
// Threads: any. Game states register and remove their commands from job threads while the UI
// looks commands up on the main thread, so every public operation holds the registry's recursive
// mutex. A binder that findBinder returns stays valid until its owner removes the command.
#pragma once

#include "core/lex_binder.h"
#include "core/mutex.h"
#include "core/singleton.h"

#include <map>
#include <memory>
#include <string>

namespace VX {

class LexBindedFunctionManager : public Singleton<LexBindedFunctionManager>
{
public:
    LexBindedFunctionManager() = default;
    // Deletes every binder still registered.
    ~LexBindedFunctionManager() override;

    // Takes ownership of `binder`; when the name is taken the binder is deleted at once.
    void addBinder(const std::string& name, ILexBinder* binder);
    // The registered binder, or null.
    ILexBinder* findBinder(const std::string& name) const;
    // Removes and deletes the binder of `name` when it belongs to `owner` (null: a free
    // function's binder); otherwise nothing.
    void removeBinder(const std::string& name, const void* owner);

private:
    mutable Mutex mMutex{Mutex::Kind::Recursive};
    std::map<std::string, std::unique_ptr<ILexBinder>> mBinders;
};

}  // namespace VX
