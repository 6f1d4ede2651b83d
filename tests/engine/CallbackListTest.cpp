/*
 * Checks a list of callbacks that may be changed while it is being run. The tests add named
 * entries, walk them with forEach or forEachUpTo, and compare the names visited with the expected
 * order, while some callbacks remove, add or clear in mid-walk. Together they fix the contract: a
 * removal hides an entry at once, even from a walk under way, an addition waits for the next walk,
 * and a Hold keeps removed entries in memory. No list is shared between tests.
 */
#include "engine/base/CallbackList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A null callback is allowed for entries that only need their name recorded. Code that runs
// callbacks tests for it first, since calling an empty std::function throws.
struct Entry {
    std::string name;
    std::function<void()> callback;
};

using List = engine::CallbackList<Entry>;

// The name is recorded before the callback runs, so an entry that removes itself or clears the
// list still shows up in the result.
std::vector<std::string> runAll(List& list) {
    std::vector<std::string> ran;
    list.forEach([&](Entry& e) {
        ran.push_back(e.name);
        if (e.callback) e.callback();
    });
    return ran;
}

TEST(CallbackList, RunsInTheOrderOfAddingAndRemovesById) {
    List list;
    const auto a = list.add({"a", nullptr});
    const auto b = list.add({"b", nullptr});
    list.add({"c", nullptr});
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(runAll(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(list.remove(b));
    EXPECT_FALSE(list.remove(b)) << "already gone";
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(runAll(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.removeIf([](const Entry& e) { return e.name != "c"; }), 1u);
    EXPECT_EQ(runAll(list), (std::vector<std::string>{"c"}));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(runAll(list).empty());
}

TEST(CallbackList, ChangesDuringARunTakeEffectSafely) {
    struct Case {
        const char* what;
        // Called from "a"'s callback with the ids of a, b, c.
        std::function<void(List&, List::Id, List::Id, List::Id)> change;
        std::vector<std::string> thisRun;
        std::vector<std::string> nextRun;
    };
    const Case cases[] = {
        {"a later one removed is skipped",
         [](List& l, List::Id, List::Id b, List::Id) { l.remove(b); },
         {"a", "c"},
         {"a", "c"}},
        {"removing itself finishes its own callback",
         [](List& l, List::Id a, List::Id, List::Id) { l.remove(a); },
         {"a", "b", "c"},
         {"b", "c"}},
        {"one added waits for the next run",
         [](List& l, List::Id, List::Id, List::Id) {
             l.add({"d", nullptr});
         },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"clearing stops the run",
         [](List& l, List::Id, List::Id, List::Id) { l.clear(); },
         {"a"},
         {}},
        {"many added move nothing that runs",
         [](List& l, List::Id, List::Id, List::Id) {
             // If growing the storage moved the entries, "a" would be moved while its own callback
             // is still executing. The hundred are taken out again before "b" is reached, so
             // neither run sees an "x".
             for (int i = 0; i < 100; ++i) l.add({"x", nullptr});
             l.removeIf([](const Entry& e) { return e.name == "x"; });
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List list;
        List::Id ids[3];
        // The second runAll calls "a" again where it survived. Without this flag the adding case
        // would add a second "d" there, and the final size would be 5 instead of 4.
        bool once = true;
        ids[0] = list.add({"a", [&] {
                               if (!once) return;
                               once = false;
                               c.change(list, ids[0], ids[1], ids[2]);
                           }});
        ids[1] = list.add({"b", nullptr});
        ids[2] = list.add({"c", nullptr});
        EXPECT_EQ(runAll(list), c.thisRun);
        EXPECT_EQ(runAll(list), c.nextRun);
        EXPECT_EQ(list.size(), c.nextRun.size());
    }
}

TEST(CallbackList, NestedRunsSeeRemovalsOfTheOuterRun) {
    List list;
    std::vector<std::string> ran;
    // Declared ahead of the callback that captures it by reference; it gets its real id below,
    // before any run starts.
    List::Id b = 0;
    int depth = 0;
    list.add({"a", [&] {
                  if (depth++ > 0) return;
                  list.remove(b);
                  // A post from inside a post: the inner run skips b as well.
                  list.forEach([&](Entry& e) { ran.push_back("inner " + e.name); });
              }});
    b = list.add({"b", nullptr});
    list.forEach([&](Entry& e) {
        ran.push_back(e.name);
        if (e.callback) e.callback();
    });
    // The outer run records "a", whose callback removes b and starts the inner run; that records
    // "inner a", and the outer run then finds nothing left to visit.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "inner a"}));
    EXPECT_FALSE(list.isRunning());
    EXPECT_EQ(list.size(), 1u);
}

TEST(CallbackList, ARunUpToAnIdLeavesOutWhatCameLater) {
    List list;
    list.add({"a", nullptr});
    // The mark is the id of "a", and the bound is inclusive: "a" still runs, while "b", added
    // after it, does not.
    const auto mark = list.lastId();
    list.add({"b", nullptr});
    std::vector<std::string> ran;
    list.forEachUpTo(mark, [&](Entry& e) { ran.push_back(e.name); });
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
}

TEST(CallbackList, AHoldKeepsRemovedEntriesInPlaceUntilItEnds) {
    // An owner that walks its entries in an order of its own (the event
    // dispatcher) keeps pointers to them across callbacks.
    List list;
    const auto a = list.add({"a", nullptr});
    Entry* kept = list.find(a);
    ASSERT_NE(kept, nullptr);
    {
        List::Hold hold(list);
        const auto before = list.version();
        EXPECT_TRUE(list.remove(a));
        EXPECT_NE(list.version(), before) << "a change moves the version on";
        EXPECT_EQ(list.find(a), nullptr) << "gone for lookups at once";
        EXPECT_EQ(kept->name, "a") << "still in memory while held";
        // A Hold alone counts as running, with no forEach in progress. The kept pointer may be
        // used only inside this scope.
        EXPECT_TRUE(list.isRunning());
    }
    EXPECT_FALSE(list.isRunning());
    EXPECT_TRUE(list.empty());
}

}  // namespace
