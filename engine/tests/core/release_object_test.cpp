/*
 * Checks that releaseObject deletes the object a pointer variable holds and sets that variable to
 * null, so that a repeated call does nothing.
 */
#include "core/release_object.h"

#include <gtest/gtest.h>

namespace {

struct Base {
    // Virtual, because the slot is a Base pointer and Counted's destructor must still run.
    virtual ~Base() = default;
};
struct Counted : Base {
    explicit Counted(int* deleted) : deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};

TEST(ReleaseObject, DeletesThroughTheBaseOnceAndEmptiesTheSlot)
{
    int deleted = 0;
    Base* slot = new Counted(&deleted);
    VX::releaseObject(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(deleted, 1);
    VX::releaseObject(slot); // an empty slot stays empty, nothing is deleted twice
    EXPECT_EQ(deleted, 1);
}

} // namespace
