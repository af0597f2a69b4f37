// Binders of script-callable commands: a binder holds a callable over a member function of the
// object that registered the command, takes the command's arguments as texts (bind) and calls it.
// The registered binder is the prototype; every event connection gets its own bound copy.
//
// Ownership: a binder owns its callable; bind() returns a new binder owned by the caller.
// Threads: main thread only.
#pragma once

#include "core/function.h"
#include "core/string_utils.h"

#include <string>
#include <type_traits>
#include <vector>

namespace VX {

class ILexBinder
{
public:
    virtual ~ILexBinder() = default;
    virtual void call() = 0;
    // A new binder holding a copy of the callable and the arguments converted from the texts.
    virtual ILexBinder* bind(const std::vector<std::string>& arguments) const = 0;
    // The object whose member function runs; null for a free function.
    virtual const void* getOwner() const = 0;
};

// A member function without argument; argument texts are ignored.
template <class T>
class LexBinder : public ILexBinder
{
public:
    LexBinder(T* owner, typename Function<T>::Method method) : mFunction(new Function<T>(owner, method)) {}
    ~LexBinder() override { delete mFunction; }
    LexBinder(const LexBinder&) = delete;
    LexBinder& operator=(const LexBinder&) = delete;

    void call() override { mFunction->call(); }
    ILexBinder* bind(const std::vector<std::string>&) const override
    {
        return new LexBinder(mFunction->mOwner, mFunction->mMethod);
    }
    const void* getOwner() const override { return mFunction->mOwner; }

private:
    Function<T>* mFunction;
};

// A member function of one argument (int, unsigned int or text), or a free function of one
// argument when there is no owner. The first argument text is converted with VX::stringToInt for
// numbers and taken as it is for text; without argument texts the argument is 0 or empty.
template <class A, class T = Dummy>
class LexBinder1 : public ILexBinder
{
public:
    LexBinder1(T* owner, typename Function1<A, T>::Method method, A bound = A())
        : mFunction(new Function1<A, T>(owner, method, bound))
    {
    }
    explicit LexBinder1(typename Function1<A, T>::Plain plain, A bound = A())
        : mFunction(new Function1<A, T>(plain, bound))
    {
    }
    ~LexBinder1() override { delete mFunction; }
    LexBinder1(const LexBinder1&) = delete;
    LexBinder1& operator=(const LexBinder1&) = delete;

    void call() override { mFunction->callBound(); }
    ILexBinder* bind(const std::vector<std::string>& arguments) const override
    {
        A argument = arguments.empty() ? A() : convert(arguments.front());
        LexBinder1* copy = mFunction->mOwner ? new LexBinder1(mFunction->mOwner, mFunction->mMethod, argument)
                                             : new LexBinder1(mFunction->mPlain, argument);
        return copy;
    }
    const void* getOwner() const override { return mFunction->mOwner; }

private:
    static A convert(const std::string& text)
    {
        if constexpr (std::is_same_v<A, std::string>)
            return text;
        else
            return static_cast<A>(stringToInt(text));
    }

    Function1<A, T>* mFunction;
};

}  // namespace VX
