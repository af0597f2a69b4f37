/*
 * Checks the callable wrappers and the mutex with its scoped lock. A wrapper holds an owner with a
 * method, or a plain function, and is run through call() or callBound(); the targets record what
 * they received. The mutex tests use second threads, because the default mutex lets its own holder
 * lock again.
 */
#include "core/function.h"
#include "core/mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Keeps the arguments in call order, so a test can tell the value passed by call() from the one
// passed by callBound().
struct Recorder {
    void noArg() { ++calls; }
    void withInt(int v) { ints.push_back(v); }
    void withText(std::string t) { texts.push_back(t); }
    void withPtr(Recorder* p) { ptrs.push_back(p); }
    void withBool(bool b) { bools.push_back(b); }
    int calls = 0;
    std::vector<int> ints;
    std::vector<std::string> texts;
    std::vector<Recorder*> ptrs;
    std::vector<bool> bools;
};

// Never reset, so the counts checked below add up over the whole test.
int gPlainCalls = 0;
void plain() { ++gPlainCalls; }
int gPlainInt = -1;
void plainInt(int v) { gPlainInt = v; }

TEST(Function, MethodWinsOverPlainAndEmptyDoesNothing)
{
    Recorder r;
    VX::Function<Recorder> method(&r, &Recorder::noArg);
    method.mPlain = &plain;
    std::unique_ptr<VX::IFunction> f(new VX::Function<Recorder>(method));
    f->call();
    f->callBound();
    // Both calls reach the method, though a plain function is set too.
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(gPlainCalls, 0);

    // Without an owner the method cannot run, so the plain function takes over.
    VX::Function<Recorder> noOwner(nullptr, &Recorder::noArg);
    noOwner.mPlain = &plain;
    noOwner.call();
    EXPECT_EQ(gPlainCalls, 1);

    // The cast selects the constructor for a plain function pointer.
    VX::Function<> empty(static_cast<void (*)()>(nullptr));
    empty.call();
    VX::Function1<int, Recorder> empty1(nullptr, nullptr, 5);
    empty1.callBound();
    EXPECT_EQ(gPlainCalls, 1);
}

TEST(Function1, CallPassesDefaultAndCallBoundPassesTheBoundValue)
{
    Recorder r;
    Recorder other;
    VX::Function1<int, Recorder> i(&r, &Recorder::withInt, 9);
    VX::Function1<std::string, Recorder> t(&r, &Recorder::withText, "bound");
    VX::Function1<Recorder*, Recorder> p(&r, &Recorder::withPtr, &other);
    VX::Function1<bool, Recorder> b(&r, &Recorder::withBool, true);
    for (VX::IFunction* f : std::initializer_list<VX::IFunction*>{&i, &t, &p, &b}) {
        f->call();
        f->callBound();
    }
    // call() passes the type's default value, here 0, and callBound() passes the stored 9. The
    // other three types follow the same pattern.
    EXPECT_EQ(r.ints, (std::vector<int>{0, 9}));
    EXPECT_EQ(r.texts, (std::vector<std::string>{"", "bound"}));
    EXPECT_EQ(r.ptrs, (std::vector<Recorder*>{nullptr, &other}));
    EXPECT_EQ(r.bools, (std::vector<bool>{false, true}));

    t.callWithString("given");
    EXPECT_EQ(r.texts.back(), "given");
    // The given text is used for that one call and does not replace the bound value.
    EXPECT_EQ(t.mBound, "bound");

    VX::Function1<int> free(&plainInt, 3);
    free.callBound();
    EXPECT_EQ(gPlainInt, 3);
    free.call();
    EXPECT_EQ(gPlainInt, 0);
}

TEST(Mutex, RecursiveLockAndNullScopedLock)
{
    VX::Mutex m;
    ASSERT_TRUE(m.isCreated());
    {
        VX::ScopedLock outer(m);
        VX::ScopedLock inner(&m); // same thread again: recursive
        VX::ScopedLock none(nullptr);
    }
    // Released fully: another thread can take it.
    std::atomic<bool> took{false};
    std::thread t([&] {
        VX::ScopedLock lock(m);
        took = true;
    });
    t.join();
    EXPECT_TRUE(took);
}

TEST(Mutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
    VX::Mutex m;
    EXPECT_TRUE(m.tryLock());
    // Starts as true, so the check passes only if the thread really ran and failed to lock.
    bool other = true;
    std::thread t([&] { other = m.tryLock(); });
    t.join();
    EXPECT_FALSE(other);
    m.unlock();
    VX::Mutex plain(VX::Mutex::Kind::Plain);
    EXPECT_TRUE(plain.tryLock());
    // The same thread is refused here, while the default kind would let it in again. One unlock()
    // is then enough.
    EXPECT_FALSE(plain.tryLock()); // not recursive
    plain.unlock();
}

void* gPointer = nullptr;
void takePointer(void* p) { gPointer = p; }

TEST(Function1, PlainFunctionWithAnUntypedPointer)
{
    int x = 0;
    VX::Function1<void*, VX::Dummy> f(&takePointer, &x);
    f.callBound();
    EXPECT_EQ(gPointer, &x);
    f.call();
    EXPECT_EQ(gPointer, nullptr);
}

TEST(Mutex, ScopedLockExcludesOtherThreads)
{
    VX::Mutex m;
    // A plain int on purpose of the check: 2 * 20000 increments give exactly 40000 only if the
    // lock keeps the threads apart.
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            VX::ScopedLock lock(m);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}

} // namespace
