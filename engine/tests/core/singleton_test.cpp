/*
 * Exercises the singleton base class: construction publishes an object, destruction clears the
 * pointer, and access without an instance is a fatal error. The tests use getSingletonPtr where
 * null is the expected answer, because getSingleton raises the error instead. The pointer is
 * static per type, so a Widget left alive by one test would spoil those that need none.
 */
#include "core/singleton.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Widget : VX::Singleton<Widget> {
    int value = 7;
};

// Singleton as the second base, as the notification dispatcher and render system carry it.
struct FirstBase {
    virtual ~FirstBase() = default;
    double padding[4] = {};
};
struct Mixed : FirstBase, VX::Singleton<Mixed> {
    int value = 11;
};

struct SeesItselfWhileDying : VX::Singleton<SeesItselfWhileDying> {
    // This body runs before the base class destructor, so the pointer must still be set here and
    // is cleared only afterwards.
    ~SeesItselfWhileDying() override { seen = getSingleton(); }
    static inline SeesItselfWhileDying* seen = nullptr;
};

TEST(Singleton, AccessorReturnsTheWholeObjectEvenAsSecondBase)
{
    Mixed mixed;
    EXPECT_EQ(Mixed::getSingleton(), &mixed);
    EXPECT_EQ(Mixed::getSingleton()->value, 11);
    // Shows that the Singleton base really lies at another address than the whole object, so the
    // checks above would catch an accessor that forgot to adjust the pointer.
    EXPECT_NE(static_cast<void*>(static_cast<VX::Singleton<Mixed>*>(&mixed)), static_cast<void*>(&mixed));
}

TEST(Singleton, StillReachableWhileItsOwnDestructorRuns)
{
    auto* object = new SeesItselfWhileDying;
    delete object;
    EXPECT_EQ(SeesItselfWhileDying::seen, object);
    EXPECT_EQ(SeesItselfWhileDying::getSingletonPtr(), nullptr);
}

TEST(Singleton, SecondObjectReplacesFirstAndDeletingEitherClears)
{
    auto* first = new Widget;
    auto* second = new Widget;
    EXPECT_EQ(Widget::getSingleton(), second);
    // The pointer is cleared although it referred to second, which is still alive.
    delete first;
    EXPECT_EQ(Widget::getSingletonPtr(), nullptr);
    delete second;
    EXPECT_EQ(Widget::getSingletonPtr(), nullptr);

    // The other order: deleting the newer object does not bring the older one back.
    auto* third = new Widget;
    auto* fourth = new Widget;
    delete fourth;
    EXPECT_EQ(Widget::getSingletonPtr(), nullptr);
    delete third;
}

TEST(Singleton, MissingInstanceIsAFatalErrorNamingTheTemplateFile)
{
    VX::test::ScopedFatalCapture capture;
    try {
        Widget::getSingleton();
        FAIL() << "getSingleton returned without an instance";
    } catch (const VX::test::FatalError& error) {
        EXPECT_EQ(error.title, "An error was occured");
        EXPECT_NE(error.report.find("Description:\n  Singleton not initialized\n\nFile:\n  "), std::string::npos);
        EXPECT_NE(error.report.find("core/singleton.h\n\nLine:\n  "), std::string::npos);
    }
}

TEST(SingletonDeathTest, MissingInstanceEndsTheProcessWithStatus255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VX_MESSAGEBOX", "stderr", 1);
            Widget::getSingleton();
        },
        testing::ExitedWithCode(255), "Singleton not initialized");
}

} // namespace
