/*
 * Checks how RefPtr counts the owners of an Object: a new object starts at zero, each pointer adds
 * one, and the last release deletes it. Counted records its destruction in an int outside itself,
 * which stays readable once the object is gone.
 */
#include "core/RefPtr.h"

#include <gtest/gtest.h>

namespace {

struct Counted : Object
{
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() override { ++*m_deaths; }
    int* m_deaths;
};

} // namespace

TEST(RefPtr, OwnershipFollowsTheCount)
{
    int deaths = 0;
    Counted* object = new Counted(&deaths);
    EXPECT_EQ(object->referenceCount(), 0);
    {
        RefPtr<Counted> a(object);
        EXPECT_EQ(object->referenceCount(), 1);
        {
            RefPtr<Counted> b = a;
            RefPtr<Object> base = a;
            // The owners are a, b and base; a pointer to the base type shares the same count.
            EXPECT_EQ(object->referenceCount(), 3);
        }
        EXPECT_EQ(object->referenceCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, SelfAssignmentOfTheOnlyReferenceKeepsTheObject)
{
    int deaths = 0;
    RefPtr<Counted> a(new Counted(&deaths));
    Counted* raw = a.get();
    // Releasing the old pointer before taking the new one would drop the count from 1 to 0 and
    // delete the object being assigned.
    a = raw;
    EXPECT_EQ(deaths, 0);
    a = a;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->referenceCount(), 1);
}

TEST(RefPtr, ReassignReleasesTheOldAndResetToNullDeletes)
{
    int deaths = 0;
    RefPtr<Counted> a(new Counted(&deaths));
    a = new Counted(&deaths);
    EXPECT_EQ(deaths, 1);
    RefPtr<Counted> moved = std::move(a);
    EXPECT_FALSE(a);
    // The move handed over the reference without adding one.
    EXPECT_EQ(moved->referenceCount(), 1);
    moved = nullptr;
    EXPECT_EQ(deaths, 2);
    moved = nullptr; // releasing null does nothing
    EXPECT_EQ(deaths, 2);
}
