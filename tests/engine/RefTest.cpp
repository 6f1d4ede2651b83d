/*
 * Checks reference counting by object and by smart pointer. Test objects report their destruction
 * to a counter owned by the test, so both a missing and an extra release show up as a wrong
 * number. The count itself is read along the way, to tell sharing, which raises it, from adopting
 * and moving, which do not. Conversions are covered at run time and by compile-time assertions.
 */
#include "engine/base/Ref.h"

#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace {

using engine::Ref;
using engine::RefPtr;

// Counts its destructions, so a test sees exactly when the last reference
// went.
class Counted : public Ref {
public:
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    // The counter lives outside the object, so it can still be read after the deletion; it must
    // outlive each object that points to it.
    ~Counted() override { ++*destroyed_; }

private:
    int* destroyed_;
};

// Adds nothing but a type one level further down, for the conversions to a base and for makeRef.
class Derived : public Counted {
public:
    using Counted::Counted;
};

TEST(Ref, NewObjectHoldsOneReferenceAndTheLastReleaseDeletesIt) {
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    EXPECT_EQ(o->getReferenceCount(), 1u);
    o->retain();
    o->retain();
    EXPECT_EQ(o->getReferenceCount(), 3u);
    o->release();
    o->release();
    EXPECT_EQ(o->getReferenceCount(), 1u);
    EXPECT_EQ(destroyed, 0);
    // The object is gone after this call, so from here only the counter may be examined.
    o->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtr, AdoptTakesOverTheCreatorsReferenceWhileARawPointerIsShared) {
    int destroyed = 0;
    {
        auto adopted = RefPtr<Counted>::adopt(new Counted(&destroyed));
        EXPECT_EQ(adopted->getReferenceCount(), 1u);

        auto* raw = new Counted(&destroyed);
        // Wrapping a raw pointer adds a reference to the creator's own, which makes two; without
        // the release below the object would leak.
        RefPtr<Counted> shared(raw);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        raw->release();  // the creator lets go; the pointer keeps it
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(shared->getReferenceCount(), 1u);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(RefPtr, CopyAddsAReferenceAndResetDropsOne) {
    int destroyed = 0;
    auto a = RefPtr<Counted>::adopt(new Counted(&destroyed));
    RefPtr<Counted> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_TRUE(a == b);
    RefPtr<Counted> c;
    // Copy assignment into an empty pointer: there is no old object to release, only a reference
    // to add.
    c = b;
    EXPECT_EQ(a->getReferenceCount(), 3u);
    b.reset();
    EXPECT_FALSE(b);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    a.reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    c.reset();
    EXPECT_EQ(destroyed, 1);
    c.reset();  // resetting an empty pointer is harmless
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtr, AssigningReplacesTheOldObject) {
    int destroyed = 0;
    auto a = RefPtr<Counted>::adopt(new Counted(&destroyed));
    auto b = RefPtr<Counted>::adopt(new Counted(&destroyed));
    Counted* second = b.get();
    // The first object had no other owner, so it is deleted during the assignment, while the
    // second is now shared by both pointers.
    a = b;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(a.get(), second);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    a = RefPtr<Counted>();
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

TEST(RefPtr, SelfAssignmentKeepsTheObjectAndItsCount) {
    int destroyed = 0;
    auto a = RefPtr<Counted>::adopt(new Counted(&destroyed));
    RefPtr<Counted>& alias = a;
    // Releasing the old object before retaining the new one would delete it here, since the count
    // is 1 and both are the same object.
    a = alias;
    EXPECT_EQ(destroyed, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    // A move that emptied its source after taking the pointer would lose the object when both
    // sides are the same.
    a = std::move(alias);
    EXPECT_EQ(destroyed, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST(RefPtr, MoveHandsTheReferenceOverWithoutCounting) {
    int destroyed = 0;
    auto a = RefPtr<Counted>::adopt(new Counted(&destroyed));
    Counted* object = a.get();
    RefPtr<Counted> b(std::move(a));
    EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
    EXPECT_EQ(b.get(), object);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    RefPtr<Counted> c;
    c = std::move(b);
    EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // Swapping with an empty pointer passes the object across and leaves the count alone.
    c.swap(a);
    EXPECT_EQ(a.get(), object);
    EXPECT_FALSE(c);
    EXPECT_EQ(destroyed, 0);
}

TEST(RefPtr, DerivedConvertsToBaseSharingOrMoving) {
    int destroyed = 0;
    auto derived = RefPtr<Derived>::adopt(new Derived(&destroyed));
    RefPtr<Counted> base = derived;
    EXPECT_EQ(derived->getReferenceCount(), 2u);
    RefPtr<Ref> moved = std::move(derived);
    EXPECT_FALSE(derived);  // NOLINT(bugprone-use-after-move)
    // Two owners remain: the base pointer made by copying, and this one, which took over the
    // derived pointer's reference.
    EXPECT_EQ(moved->getReferenceCount(), 2u);
    base.reset();
    moved.reset();
    EXPECT_EQ(destroyed, 1);
}

// `RefPtr<T> p = new T;` would add a reference to the creator's and leak the
// object: it must not compile, while null and derived pointers convert.
static_assert(!std::is_convertible<Counted*, RefPtr<Counted>>::value,
              "a raw pointer converts only explicitly");
static_assert(std::is_convertible<std::nullptr_t, RefPtr<Counted>>::value, "null converts");
static_assert(std::is_convertible<RefPtr<Derived>, RefPtr<Counted>>::value,
              "a derived pointer converts");

TEST(RefPtr, MakeRefAdoptsTheFirstReference) {
    int destroyed = 0;
    {
        auto p = engine::makeRef<Derived>(&destroyed);
        EXPECT_EQ(p->getReferenceCount(), 1u);
        // Destroyed before p, being declared later, so p drops the last reference at the end of
        // the block.
        RefPtr<Counted> base = p;
        EXPECT_EQ(p->getReferenceCount(), 2u);
    }
    EXPECT_EQ(destroyed, 1);
    RefPtr<Counted> none = nullptr;
    EXPECT_FALSE(none);
}

}  // namespace
