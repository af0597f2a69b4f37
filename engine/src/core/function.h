#pragma once
// Callable objects stored wherever the engine keeps a callback (jobs, animation tracks, UI and
// script commands). A call runs owner->method when both are set, else the plain function when set,
// else nothing. Not synchronised: a function object belongs to one thread at a time.
#include <string>
#include <type_traits>
#include <utility>

namespace VX {

class IFunction {
public:
    virtual ~IFunction() = default;
    // Call without an argument (Function1 passes a default A: 0, null, false or empty text).
    virtual void call() = 0;
    // Call with the argument bound at creation; without one, the same as call().
    virtual void callBound() { call(); }
};

// Owner type for function objects that only ever hold a plain function.
struct Dummy {};

template <class T = Dummy>
class Function : public IFunction {
public:
    using Method = void (T::*)();
    using Plain = void (*)();

    Function(T* owner, Method method) : mOwner(owner), mMethod(method) {}
    explicit Function(Plain plain) : mPlain(plain) {}

    void call() override
    {
        if (mOwner && mMethod)
            (mOwner->*mMethod)();
        else if (mPlain)
            mPlain();
    }

    T* mOwner = nullptr;
    Method mMethod = nullptr;
    Plain mPlain = nullptr;
};

template <class A, class T = Dummy>
class Function1 : public IFunction {
public:
    using Method = void (T::*)(A);
    using Plain = void (*)(A);

    Function1(T* owner, Method method, A bound = A()) : mOwner(owner), mMethod(method), mBound(std::move(bound)) {}
    explicit Function1(Plain plain, A bound = A()) : mPlain(plain), mBound(std::move(bound)) {}

    void call() override { invoke(A()); }
    void callBound() override { invoke(mBound); }

    // For text arguments: call with the given text instead of the bound one.
    void callWithString(const std::string& text)
        requires std::is_same_v<A, std::string>
    {
        invoke(text);
    }

    T* mOwner = nullptr;
    Method mMethod = nullptr;
    Plain mPlain = nullptr;
    A mBound{};

private:
    void invoke(A argument)
    {
        if (mOwner && mMethod)
            (mOwner->*mMethod)(std::move(argument));
        else if (mPlain)
            mPlain(std::move(argument));
    }
};

} // namespace VX
