/*
 * Turns a fatal signal or an escaped C++ exception into a text report, written first to a file and
 * then to standard error, before the process exits with status 1. Installation registers one
 * signal handler and one terminate handler; both fill a Fault and pass it to writeReports, which
 * runs the same logging functions once per destination through the buffered Out class. The stack
 * section relies on bounds kept per thread, so those are gathered ahead of any fault. One atomic
 * flag, set on entry and not cleared, lets a single report run per process.
 */
#include "platform/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/message_box.h"

namespace VX {

namespace {

// --- async-signal-safe output -------------------------------------------------------------

class Out
{
public:
    // A negative descriptor means "no such output": writeAll skips it, so one target needs no
    // special case.
    explicit Out(int fd1, int fd2 = -1) : mFd1(fd1), mFd2(fd2) {}
    ~Out() { flush(); }

    Out& str(const char* s)
    {
        while (*s)
            put(*s++);
        return *this;
    }
    // Digits come out lowest first, so they are collected in tmp and sent in reverse after the
    // zero padding. hex(0x1A, 4) stores 'A', '1', pads two zeros and prints "001A". The do-while
    // makes zero print as one digit, and a value longer than minDigits is not cut.
    Out& hex(std::uintptr_t v, int minDigits)
    {
        char tmp[2 * sizeof(v)];
        int n = 0;
        do {
            tmp[n++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v && n < static_cast<int>(sizeof(tmp)));
        for (int i = n; i < minDigits; ++i)
            put('0');
        while (n)
            put(tmp[--n]);
        return *this;
    }
    Out& ptr(const void* p) { return hex(reinterpret_cast<std::uintptr_t>(p), 2 * sizeof(void*)); }
    Out& ptr(std::uintptr_t p) { return hex(p, 2 * sizeof(void*)); }
    Out& dec(unsigned long v)
    {
        // 24 places are enough for the 20 digits of the largest 64-bit value.
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            put(tmp[--n]);
        return *this;
    }
    Out& line(const char* s = "") { return str(s).put('\n'); }
    Out& put(char c)
    {
        // The buffer is emptied before the store, so the 513th character starts a new block
        // instead of being lost.
        if (mLen == sizeof(mBuf))
            flush();
        mBuf[mLen++] = c;
        return *this;
    }
    void flush()
    {
        writeAll(mFd1);
        writeAll(mFd2);
        // The length is cleared even when a write failed: text that could not be delivered is
        // dropped, and the report carries on.
        mLen = 0;
    }

private:
    void writeAll(int fd)
    {
        if (fd < 0)
            return;
        std::size_t done = 0;
        while (done < mLen) {
            // write may take only part of the block, so the loop resumes at done. An interrupted
            // call is repeated; any other error, or a result of zero, abandons this descriptor so
            // that a full disk cannot hang the exit.
            const ssize_t n = write(fd, mBuf + done, mLen - done);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }

    int mFd1;
    int mFd2;
    char mBuf[512];
    std::size_t mLen = 0;
};

// --- per-thread state, gathered before any crash ------------------------------------------

struct ThreadStack
{
    // Zero means the bounds were not recorded on this thread; logStack tests for that.
    std::uintptr_t top = 0;    // highest address
    std::uintptr_t bottom = 0; // lowest address
    // Owned here, and set only while it is registered with sigaltstack.
    void* altStack = nullptr;

    ~ThreadStack()
    {
        if (altStack) {
            // The kernel must forget the block before it is freed, or a signal late in the
            // thread's exit would run on released memory.
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
            std::free(altStack);
        }
    }
};

thread_local ThreadStack tThreadStack;
std::atomic<bool> gInstalled{false};
// Set by the first handler to start and never cleared. Both handlers test it with exchange, so of
// two threads failing together just one writes the report.
std::atomic<bool> gReporting{false};

struct Fault
{
    int code = 0;
    int flags = 0;
    std::uintptr_t address = 0; // the faulting instruction
    std::uintptr_t data = 0;    // the memory address that faulted
    bool hasData = false;       // whether the signal names one
    // Borrowed from the handler's caller or its stack frame, so it is valid only until the handler
    // ends. Null makes the register section print "unavailable".
    const ucontext_t* context = nullptr;
};

// --- modules from /proc/self/maps ---------------------------------------------------------

void copyText(char* dst, std::size_t cap, const char* src)
{
    // Needs a cap of at least 1. The result is cut to fit and still terminated: with cap 4, "libc"
    // becomes "lib".
    std::size_t i = 0;
    for (; src[i] && i + 1 < cap; ++i)
        dst[i] = src[i];
    dst[i] = 0;
}

// Calls `fn(start, end, path)` for every run of consecutive mappings of one file.
template <class Fn>
void forEachModule(Fn fn)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buf[4096];
    char lineBuf[512];
    std::size_t lineLen = 0;
    char cur[256] = "";
    std::uintptr_t curStart = 0, curEnd = 0;

    auto flushLine = [&]() {
        // lineLen stops one short of the buffer size, which leaves room for this terminator.
        // Overlong lines are cut, not split.
        lineBuf[lineLen] = 0;
        lineLen = 0;
        // "start-end perms offset dev inode   path"
        char* p = lineBuf;
        std::uintptr_t start = std::strtoul(p, &p, 16);
        if (*p != '-')
            return;
        std::uintptr_t end = std::strtoul(p + 1, &p, 16);
        // Only file mappings have a '/' in the line; anonymous memory and entries such as [stack]
        // are skipped here.
        const char* path = std::strchr(p, '/');
        if (!path)
            return;
        // Adjacent pieces of one file grow the current run: 1000-2000 followed by 2000-3000 of the
        // same path is reported once as 1000-3000. A gap or another path closes the run.
        if (std::strcmp(path, cur) == 0 && start == curEnd) {
            curEnd = end;
            return;
        }
        if (cur[0])
            fn(curStart, curEnd, cur);
        copyText(cur, sizeof(cur), path);
        curStart = start;
        curEnd = end;
    };

    for (;;) {
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n <= 0)
            break;
        // Lines may straddle two reads, so characters gather in lineBuf, which outlives each
        // block.
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n')
                flushLine();
            else if (lineLen < sizeof(lineBuf) - 1)
                lineBuf[lineLen++] = buf[i];
        }
    }
    if (lineLen)
        flushLine();
    // A run is reported only when the next one begins, so the last is still pending here.
    if (cur[0])
        fn(curStart, curEnd, cur);
    close(fd);
}

// The mapping that holds `addr`: for a thread that never recorded its stack bounds, the mapping
// of its stack pointer gives a readable top.
bool mappingContaining(std::uintptr_t addr, std::uintptr_t& start, std::uintptr_t& end)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[4096];
    // Short on purpose: just the two addresses at the start of a line are parsed, and the rest may
    // be cut off.
    char lineBuf[128];
    std::size_t lineLen = 0;
    bool found = false;
    auto check = [&]() {
        lineBuf[lineLen] = 0;
        lineLen = 0;
        char* p = lineBuf;
        const std::uintptr_t s = std::strtoul(p, &p, 16);
        if (*p != '-')
            return;
        const std::uintptr_t e = std::strtoul(p + 1, &p, 16);
        // The end address is exclusive, as in the maps file. When nothing matches, start and end
        // keep the caller's values.
        if (addr >= s && addr < e) {
            start = s;
            end = e;
            found = true;
        }
    };
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n <= 0 || found)
            break;
        for (ssize_t i = 0; i < n && !found; ++i) {
            if (buf[i] == '\n')
                check();
            else if (lineLen < sizeof(lineBuf) - 1)
                lineBuf[lineLen++] = buf[i];
        }
    }
    close(fd);
    return found;
}

void logExceptionRecord(Out& out, const Fault& f)
{
    std::uintptr_t base = 0;
    char module[256] = "";
    forEachModule([&](std::uintptr_t start, std::uintptr_t end, const char* path) {
        if (f.address >= start && f.address < end && !module[0]) {
            base = start;
            // The path passed in is forEachModule's own buffer, overwritten by the next run, so it
            // has to be copied.
            copyText(module, sizeof(module), path);
        }
    });
    out.str("ExceptionAddress:              0x").ptr(f.address).line();
    // The widening from int keeps the sign: code 11 prints as a zero-padded B, while a negative
    // si_code such as -6 prints as FFFFFFFFFFFFFFFA on a 64-bit build.
    out.str("ExceptionCode:                 ").ptr(static_cast<std::uintptr_t>(f.code)).line();
    out.str("ExceptionFlags:                ").ptr(static_cast<std::uintptr_t>(f.flags)).line();
    if (module[0])
        out.str("ExceptionAddress (module):     ").str(module).str("+0x").ptr(f.address - base).line();
    if (f.hasData)
        out.str("FaultAddress:                  0x").ptr(f.data).line();
}

void logRegisters(Out& out, const Fault& f)
{
    out.line().line("Registers:");
#if defined(__x86_64__)
    if (!f.context) {
        out.line("unavailable");
        return;
    }
    const greg_t* r = f.context->uc_mcontext.gregs;
    // Prints one register as 16 digits; last ends the row, otherwise a space separates it from the
    // next.
    auto reg = [&](const char* name, int i, bool last) {
        out.str(name).str(": ").hex(static_cast<std::uintptr_t>(r[i]), 16);
        if (last)
            out.line();
        else
            out.put(' ');
    };
    reg("RDI", REG_RDI, false), reg("RSI", REG_RSI, false), reg("RBX", REG_RBX, true);
    reg("RDX", REG_RDX, false), reg("RCX", REG_RCX, false), reg("RAX", REG_RAX, true);
    reg("RBP", REG_RBP, false), reg("RIP", REG_RIP, false), reg("RSP", REG_RSP, true);
    reg("R8", REG_R8, false), reg("R9", REG_R9, false), reg("R10", REG_R10, false), reg("R11", REG_R11, true);
    reg("R12", REG_R12, false), reg("R13", REG_R13, false), reg("R14", REG_R14, false), reg("R15", REG_R15, true);
#else
    (void)f;
    out.line("unavailable on this processor");
#endif
}

// The stack pointer at the time of the fault, taken from the saved context. The handler's own
// would point into the alternate stack. Zero means it is not known.
std::uintptr_t stackPointer(const Fault& f)
{
#if defined(__x86_64__)
    if (f.context)
        return static_cast<std::uintptr_t>(f.context->uc_mcontext.gregs[REG_RSP]);
#endif
    (void)f;
    return 0;
}

// Reads raw stack words, redzones included: the address checker must not stop it.
__attribute__((no_sanitize_address)) void logStack(Out& out, const Fault& f)
{
    std::uintptr_t top = tThreadStack.top;
    std::uintptr_t bottom = tThreadStack.bottom;
    // A thread that was not prepared falls back to the mapping around its stack pointer, so its
    // words can still be printed.
    if (!top)
        mappingContaining(stackPointer(f), bottom, top);
    out.line().str("Stack (top: 0x").ptr(top).str(" bottom: 0x").ptr(bottom).str(" size: 0x")
        .hex(top - bottom, 8).line("):");
    std::uintptr_t sp = stackPointer(f);
    // Besides missing values this catches a pointer outside the bounds, as after an overflow past
    // the bottom. It also guarantees sp <= top, without which the unsigned top - sp below would
    // wrap to a huge length.
    if (!top || !sp || sp > top || sp < bottom) {
        out.line("ERROR: Failed to dump stack");
        return;
    }
    const std::size_t word = sizeof(std::uintptr_t);
    // Full rows hold seven words, and the leftover words share a last line. With 8-byte words and
    // 72 bytes left, one row takes 56 and the last line shows two words.
    while (top - sp >= 7 * word) {
        out.str("0x").ptr(sp).str(":");
        for (int i = 0; i < 7; ++i)
            out.str(" 0x").hex(reinterpret_cast<const std::uintptr_t*>(sp)[i], 2 * word);
        out.line();
        sp += 7 * word;
    }
    if (top - sp >= word) {
        out.str("0x").ptr(sp).str(": ");
        for (; top - sp >= word; sp += word)
            out.str("0x").hex(*reinterpret_cast<const std::uintptr_t*>(sp), 1).put(' ');
        out.line();
    }
}

void logBacktrace(Out& out)
{
    out.line().line("Backtrace:");
    // Walking a damaged stack may fault again, and that ends the process through _exit without
    // emptying this buffer. Flushing first keeps the sections gathered so far.
    out.flush();
    void* frames[64];
    const int n = backtrace(frames, 64);
    for (int i = 0; i < n; ++i)
        out.str("0x").ptr(frames[i]).line();
}

void logModules(Out& out)
{
    out.line().line("Modules: ");
    forEachModule([&](std::uintptr_t start, std::uintptr_t end, const char* path) {
        out.str(path).str(" Handle (0x").ptr(start).str(") Address (0x").ptr(start).str("-0x").ptr(end).line(")");
    });
}

void logCrashReport(Out& out, const Fault& f)
{
    out.line();
    out.line("***************************************");
    out.line("* ERROR: Unhandled exception occured! *");
    out.line("***************************************");
    out.line();
    logExceptionRecord(out, f);
    logRegisters(out, f);
    logStack(out, f);
    logBacktrace(out);
    logModules(out);
    out.flush();
}

// Writes "VX.dmp" and the report; returns with the box text in `boxText`.
void writeReports(const Fault& f, char* boxText, std::size_t boxSize)
{
    // No symlink is followed and only the user may read it: the folder may be shared.
    const int fd = open("VX.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        {
            // The inner scope destroys dump before close, so its final flush still has an open
            // descriptor.
            Out dump(fd);
            logCrashReport(dump, f);
        }
        close(fd);
        Out(STDOUT_FILENO).str("VX dump created.\n");
    } else {
        Out(STDOUT_FILENO).str("CreateFile failed. Error: ").dec(static_cast<unsigned>(errno)).str(" \n");
    }

    // "Unhandled exception at 0x%p. Exception code 0x%p", built by hand: snprintf is not safe here.
    {
        struct Mem
        {
            char* p;
            std::size_t cap;
            std::size_t len = 0;
        } mem{boxText, boxSize};
        auto add = [&](const char* s) {
            // One place is kept for the terminator, so a small box cuts the text instead of
            // overrunning it.
            while (*s && mem.len + 1 < mem.cap)
                mem.p[mem.len++] = *s++;
        };
        auto addHex = [&](std::uintptr_t v) {
            char tmp[2 * sizeof(v) + 1];
            // Filled from the right at full width, leading zeros included: on a 64-bit build, code
            // 11 becomes fifteen zeros and a B.
            for (int i = 2 * sizeof(v) - 1; i >= 0; --i, v >>= 4)
                tmp[i] = "0123456789ABCDEF"[v & 0xF];
            tmp[2 * sizeof(v)] = 0;
            add(tmp);
        };
        add("Unhandled exception at 0x");
        addHex(f.address);
        add(". Exception code 0x");
        addHex(static_cast<std::uintptr_t>(f.code));
        mem.p[mem.len] = 0;
    }

    // The log's stand-in: standard error.
    Out err(STDERR_FILENO);
    // By now the file is complete and closed, so a fault during this second pass costs only the
    // copy on standard error.
    logCrashReport(err, f);
}

void signalHandler(int sig, siginfo_t* info, void* ctx)
{
    if (gReporting.exchange(true)) {
        // A fault inside the report, or a second thread faulting: end at once.
        _exit(1);
    }
    Fault f;
    f.code = sig;
    f.flags = info ? info->si_code : 0;
    f.context = static_cast<const ucontext_t*>(ctx);
#if defined(__x86_64__)
    if (f.context)
        f.address = static_cast<std::uintptr_t>(f.context->uc_mcontext.gregs[REG_RIP]);
#endif
    // For the other handled signals si_addr does not name a data address, so no FaultAddress line
    // is printed for them.
    if (info && (sig == SIGSEGV || sig == SIGBUS)) {
        f.data = reinterpret_cast<std::uintptr_t>(info->si_addr);
        f.hasData = true;
    }

    char box[4096];
    writeReports(f, box, sizeof(box));
    Out(STDERR_FILENO).str("[Dump]\n").str(box).str("\n");
    // _exit skips atexit handlers and static destructors, which could hang or fault on the broken
    // state.
    _exit(1);
}

void terminateHandler()
{
    if (gReporting.exchange(true))
        _exit(1);
    // No signal frame exists here, so the registers and address in the report are those of this
    // function, not of the throw.
    ucontext_t uc;
    getcontext(&uc);
    Fault f;
    f.code = SIGABRT;
    f.context = &uc;
#if defined(__x86_64__)
    f.address = static_cast<std::uintptr_t>(uc.uc_mcontext.gregs[REG_RIP]);
#endif
    char box[4096];
    writeReports(f, box, sizeof(box));
    // Not in a signal handler: a real box can be shown. The answer does not matter.
    showMessageBox("Dump", box, MessageBoxButtons::OkCancel, MessageBoxIcon::Error);
    _exit(1);
}

} // namespace

void prepareThreadForCrashReport()
{
    ThreadStack& ts = tThreadStack;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
            ts.bottom = reinterpret_cast<std::uintptr_t>(addr);
            // The attribute gives the lowest address and the size; the top lies just past the last
            // byte.
            ts.top = ts.bottom + size;
        }
        pthread_attr_destroy(&attr);
    }
    // A repeated call refreshes the bounds but keeps the stack already registered.
    if (!ts.altStack) {
        // The report puts several buffers of 4 KB on this stack, hence the 64 KB beyond the
        // system's suggested size.
        const std::size_t size = 64 * 1024 + static_cast<std::size_t>(SIGSTKSZ);
        ts.altStack = std::malloc(size);
        if (ts.altStack) {
            stack_t st{};
            st.ss_sp = ts.altStack;
            st.ss_size = size;
            if (sigaltstack(&st, nullptr) != 0) {
                std::free(ts.altStack);
                // Back to null, so the destructor won't free it twice and a later call can try
                // again. Until then this thread's handler runs on the normal stack.
                ts.altStack = nullptr;
            }
        }
    }
}

void installCrashHandler()
{
    // Comes before the installed check, so a later call from another thread still prepares that
    // thread.
    prepareThreadForCrashReport();
    if (gInstalled.exchange(true))
        return;
    // backtrace() loads its unwinder on first use; do that now, outside any signal handler.
    void* warm[1];
    backtrace(warm, 1);

    struct sigaction sa{};
    sa.sa_sigaction = signalHandler;
    // SA_SIGINFO selects the three-argument handler that receives the address and context.
    // SA_ONSTACK moves it to the alternate stack, without which a stack overflow would leave no
    // room to run.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // No other signal is blocked during the handler, so a different kind of fault inside the
    // report enters it again and leaves through the gReporting check.
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &sa, nullptr);
    std::set_terminate(terminateHandler);
}

} // namespace VX
