#pragma once
// A UI event handler that runs a registered script command with the arguments it was bound to.
// Ownership: owns the bound binder and deletes it with itself. Threads: main thread.
#include "core/function.h"
#include "core/lex_binder.h"

namespace VX {

class LexBindedFunction : public IFunction
{
public:
    explicit LexBindedFunction(ILexBinder* binder) : mBinder(binder) {}
    ~LexBindedFunction() override { delete mBinder; }
    LexBindedFunction(const LexBindedFunction&) = delete;
    LexBindedFunction& operator=(const LexBindedFunction&) = delete;

    void call() override { mBinder->call(); }

private:
    ILexBinder* mBinder;
};

} // namespace VX
