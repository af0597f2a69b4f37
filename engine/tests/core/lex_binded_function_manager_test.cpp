/*
 * Tests a registry that maps names to callable binders. The registry owns what is added and hands
 * out the stored prototype, whose bind() makes a separate object for the caller, with its argument
 * converted from text. A name belongs to its first registrant until that owner removes it. The
 * registry must also stand up to several threads adding and removing while another looks names up.
 */
#include "core/lex_binded_function_manager.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

struct Window
{
    int okPresses = 0;
    int level = -1;
    std::string shown;
    void btnOkPressed() { ++okPresses; }
    void selectLevel(int value) { level = value; }
    void show(std::string name) { shown = std::move(name); }
};

// A free function has no object to write into, so its argument is recorded in a global.
std::string gFreeArgument;
void freeCommand(std::string text) { gFreeArgument = std::move(text); }

TEST(LexBindedFunctionManager, FirstRegistrationWinsAndOnlyItsOwnerRemovesIt)
{
    VX::test::ScopedLogCapture log;
    VX::LexBindedFunctionManager registry;
    Window first;
    Window second;
    registry.addBinder("btnOkPressed", new VX::LexBinder<Window>(&first, &Window::btnOkPressed));
    registry.addBinder("btnOkPressed", new VX::LexBinder<Window>(&second, &Window::btnOkPressed));
    EXPECT_TRUE(log.contains("btnOkPressed", "WARNING:"));

    // The target method takes no parameter, so the extra text has no effect. The caller owns the
    // bound object, hence the unique_ptr.
    std::unique_ptr<VX::ILexBinder> bound(registry.findBinder("btnOkPressed")->bind({"ignored"}));
    bound->call();
    EXPECT_EQ(first.okPresses, 1);
    EXPECT_EQ(second.okPresses, 0);

    registry.removeBinder("btnOkPressed", &second);  // not its binder: stays
    ASSERT_NE(registry.findBinder("btnOkPressed"), nullptr);
    registry.removeBinder("btnOkPressed", &first);
    EXPECT_EQ(registry.findBinder("btnOkPressed"), nullptr);
    // Removing a name that was never registered does nothing.
    registry.removeBinder("unknown", &first);

    registry.addBinder("btnOkPressed", new VX::LexBinder<Window>(&second, &Window::btnOkPressed));
    registry.findBinder("btnOkPressed")->call();
    EXPECT_EQ(second.okPresses, 1);
    // The bound copy lives on its own after the prototype is gone.
    bound->call();
    EXPECT_EQ(first.okPresses, 2);
    // Binders never removed are deleted with the registry (checked by the leak sanitizer).
    registry.addBinder("leftover", new VX::LexBinder1<int, Window>(&first, &Window::selectLevel));
}

TEST(LexBindedFunctionManager, JobThreadsRegisterAndRemoveWhileTheMainThreadLooksUp)
{
    VX::LexBindedFunctionManager registry;
    Window windows[2];
    constexpr int kCommands = 2000;
    // Each thread writes names with its own number in them, so the two never compete for one name.
    // The scratch entry is added and removed in every round, which mixes removals with the other
    // thread's insertions and the lookups.
    auto registerAll = [&](int which) {
        for (int i = 0; i < kCommands; ++i)
        {
            const std::string name = "cmd" + std::to_string(which) + "_" + std::to_string(i);
            registry.addBinder(name, new VX::LexBinder<Window>(&windows[which], &Window::btnOkPressed));
            registry.addBinder("scratch" + std::to_string(which), new VX::LexBinder<Window>(&windows[which], &Window::btnOkPressed));
            registry.removeBinder("scratch" + std::to_string(which), &windows[which]);
        }
    };
    std::thread first(registerAll, 0);
    std::thread second(registerAll, 1);
    // The UI's lookups on the main thread meanwhile.
    for (int i = 0; i < kCommands; ++i)
        registry.findBinder("cmd0_" + std::to_string(i));
    first.join();
    second.join();
    // Checked only after both joins; during the run a lookup may rightly come before its
    // registration.
    for (int which = 0; which < 2; ++which)
        for (int i = 0; i < kCommands; ++i)
            ASSERT_NE(registry.findBinder("cmd" + std::to_string(which) + "_" + std::to_string(i)), nullptr) << which << " " << i;
    EXPECT_EQ(registry.findBinder("scratch0"), nullptr);
    EXPECT_EQ(registry.findBinder("scratch1"), nullptr);
}

TEST(LexBinder1, ArgumentsAreConvertedFromTexts)
{
    Window window;
    VX::LexBinder1<int, Window> level(&window, &Window::selectLevel);
    struct Case { std::vector<std::string> args; int expect; };
    // Only the first text counts, so {"3", "7"} gives 3. Text without a number and a missing
    // argument both give 0, and " -12x" skips the space and stops at the x, giving -12.
    const Case cases[] = {{{"3", "7"}, 3}, {{"abc"}, 0}, {{}, 0}, {{" -12x"}, -12}};
    for (const Case& c : cases)
    {
        std::unique_ptr<VX::ILexBinder> bound(level.bind(c.args));
        bound->call();
        EXPECT_EQ(window.level, c.expect);
    }

    VX::LexBinder1<std::string, Window> show(&window, &Window::show);
    std::unique_ptr<VX::ILexBinder> named(show.bind({"OptionsWindow", "extra"}));
    named->call();
    EXPECT_EQ(window.shown, "OptionsWindow");
    // Overwritten first, so the empty result below proves that the call happened and passed an
    // empty text.
    window.shown = "x";
    std::unique_ptr<VX::ILexBinder> empty(show.bind({}));
    empty->call();
    EXPECT_EQ(window.shown, "");

    // Without a class parameter the binder wraps a free function and has no owner.
    VX::LexBinder1<std::string> free(&freeCommand);
    EXPECT_EQ(free.getOwner(), nullptr);
    std::unique_ptr<VX::ILexBinder> freeBound(free.bind({"hello"}));
    freeBound->call();
    EXPECT_EQ(gFreeArgument, "hello");
}

}  // namespace
