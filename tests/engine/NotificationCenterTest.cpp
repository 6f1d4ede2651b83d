/*
 * Checks the notification center: observers registered under a target and a name run when that
 * name is posted, inside the post call itself. Most tests register small observers that append
 * labels to a list, post, and compare the list, so that both the choice and the order of observers
 * show. A table-driven suite changes the observers from within a running post: a removed observer
 * that has not run yet is skipped, and an added one waits for the next post. Targets serve purely
 * as addresses that identify a registration.
 */
#include "engine/time/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::NotificationCenter;
using engine::Value;

// Each test gets its own centre, so nothing registered elsewhere leaks in.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> calls;

    // Registers an observer that records "<label>" when it runs.
    void observe(const void* target, const std::string& name, const std::string& label) {
        // The label is copied into the observer because it runs long after this call has returned.
        // Capturing this is fine as long as posts happen while the fixture lives.
        center.addObserver(target, name, [this, label](const Value&) { calls.push_back(label); });
    }
};

TEST_F(NotificationCenterTest, PostRunsObserversOfThatNameInRegistrationOrderBeforeReturning) {
    // The values are never read; the variables exist to supply three distinct addresses as
    // targets.
    int a = 0, b = 0, c = 0;
    observe(&a, "N", "a");
    observe(&b, "Other", "other");
    observe(&b, "N", "b");
    observe(&c, "N", "c");
    observe(&a, "N2", "a2");

    center.postNotification("N");
    // Checked straight after the post with nothing run in between, so the observers must have
    // finished before it returned. The same targets also sit under other names, whose observers
    // must stay quiet.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    calls.clear();
    center.postNotification("Other");
    EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
    calls.clear();
    center.postNotification("Nobody");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(center.getObserverCount("N"), 3);
}

TEST_F(NotificationCenterTest, ObjectReachesObserversAndDefaultsToNone) {
    std::vector<Value> seen;
    int t = 0;
    center.addObserver(&t, "KP_CC_EVENT_AD_REQUEST_RESULT",
                       [&](const Value& v) { seen.push_back(v); });
    center.postNotification("KP_CC_EVENT_AD_REQUEST_RESULT", Value(true));
    center.postNotification("KP_CC_EVENT_AD_REQUEST_RESULT", Value(false));
    center.postNotification("KP_CC_EVENT_AD_REQUEST_RESULT");
    // ASSERT, because the lines below index three elements and would read past the end of a
    // shorter list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].getType(), Value::Type::Bool);
    EXPECT_TRUE(seen[0].asBool());
    EXPECT_EQ(seen[1].getType(), Value::Type::Bool);
    // A posted false must arrive as a Bool and stay distinct from the null value that a post
    // without an object delivers.
    EXPECT_FALSE(seen[1].asBool());
    EXPECT_TRUE(seen[2].isNull());
}

TEST_F(NotificationCenterTest, RemovalIsByTargetAndName) {
    int a = 0, b = 0;
    observe(&a, "N", "aN");
    observe(&a, "M", "aM");
    observe(&b, "N", "bN");

    center.removeObserver(&a, "N");
    center.postNotification("N");
    center.postNotification("M");
    // Just the pair of target a and name N is gone: a still hears M, and b still hears N.
    EXPECT_EQ(calls, (std::vector<std::string>{"bN", "aM"}));

    calls.clear();
    // Registering again gives a two names once more, so removeAllObservers has to drop both N and
    // M.
    observe(&a, "N", "aN again");
    center.removeAllObservers(&a);
    center.postNotification("N");
    center.postNotification("M");
    EXPECT_EQ(calls, (std::vector<std::string>{"bN"}));
    EXPECT_EQ(center.getObserverCount("M"), 0);

    // Removing what is not there changes nothing.
    center.removeObserver(&a, "N");
    // A null target matches no registration and does not act as a wildcard, so b's observer on N
    // remains and the count is 1.
    center.removeAllObservers(nullptr);
    EXPECT_EQ(center.getObserverCount("N"), 1);
}

// What the second of four observers does while "N" is being posted, and what
// the first and a second post then run.
struct ChangeDuringPost {
    const char* what;
    using Record = std::function<void(const std::string&)>;
    // Receives the center, the four targets in registration order and a function that appends to
    // the record. Indexes start at 0, so t[1] is the observer making the change.
    std::function<void(NotificationCenter&, const std::vector<const void*>&, Record)> change;
    std::vector<std::string> firstPost;
    std::vector<std::string> secondPost;
};

class NotificationCenterChangeDuringPost : public ::testing::TestWithParam<ChangeDuringPost> {};

TEST_P(NotificationCenterChangeDuringPost, NoCrashAndNoSkippedObserver) {
    const ChangeDuringPost& c = GetParam();
    NotificationCenter center;
    std::vector<std::string> calls;
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    const std::vector<const void*> targets = {&t1, &t2, &t3, &t4};
    // Makes the change happen in the first post alone; the second post then shows the lasting
    // result, and the adding case adds one observer, not two.
    bool changed = false;
    auto plain = [&calls](std::string label) {
        return [&calls, label](const Value&) { calls.push_back(label); };
    };
    center.addObserver(&t1, "N", plain("1"));
    // The changing observer keeps using its own captured state after the
    // change, so a destroyed observer would show up under the sanitizers.
    auto label = std::make_shared<std::string>("2");
    center.addObserver(&t2, "N", [&, label](const Value&) {
        if (!changed) {
            changed = true;
            c.change(center, targets, [&calls](const std::string& l) { calls.push_back(l); });
        }
        // Runs after the change, so "2" is recorded even when the observer has just removed
        // itself.
        calls.push_back(*label);
    });
    center.addObserver(&t3, "N", plain("3"));
    center.addObserver(&t4, "N", plain("4"));

    center.postNotification("N");
    EXPECT_EQ(calls, c.firstPost) << c.what;
    calls.clear();
    center.postNotification("N");
    EXPECT_EQ(calls, c.secondPost) << c.what;
}

// The lambdas in the table capture no locals, so the added observer needs a target with static
// storage. Its address is what counts, not its value.
int g_added = 0;

// In the first post, observers that already ran keep their entry: removing the first still gives
// 1, 2, 3, 4, and the next post gives 2, 3, 4. Removing the third before its turn gives 1, 2, 4 at
// once, and the fourth is not skipped by the gap.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationCenterChangeDuringPost,
    ::testing::Values(
        ChangeDuringPost{"removes itself",
                         [](NotificationCenter& nc, const std::vector<const void*>& t,
                            ChangeDuringPost::Record) { nc.removeObserver(t[1], "N"); },
                         {"1", "2", "3", "4"},
                         {"1", "3", "4"}},
        ChangeDuringPost{"removes the one before it",
                         [](NotificationCenter& nc, const std::vector<const void*>& t,
                            ChangeDuringPost::Record) { nc.removeObserver(t[0], "N"); },
                         {"1", "2", "3", "4"},
                         {"2", "3", "4"}},
        ChangeDuringPost{"removes the one after it",
                         [](NotificationCenter& nc, const std::vector<const void*>& t,
                            ChangeDuringPost::Record) { nc.removeObserver(t[2], "N"); },
                         {"1", "2", "4"},
                         {"1", "2", "4"}},
        ChangeDuringPost{"removes itself and the one after it",
                         [](NotificationCenter& nc, const std::vector<const void*>& t,
                            ChangeDuringPost::Record) {
                             nc.removeAllObservers(t[1]);
                             nc.removeAllObservers(t[2]);
                         },
                         {"1", "2", "4"},
                         {"1", "4"}},
        ChangeDuringPost{"removes everybody",
                         [](NotificationCenter& nc, const std::vector<const void*>& t,
                            ChangeDuringPost::Record) {
                             // The loop also removes the observer that is running. It still
                             // finishes and records "2", while 3 and 4 never get their turn.
                             for (const void* target : t) nc.removeAllObservers(target);
                         },
                         {"1", "2"},
                         {}},
        ChangeDuringPost{"adds an observer: it waits for the next post",
                         [](NotificationCenter& nc, const std::vector<const void*>&,
                            ChangeDuringPost::Record record) {
                             // record is copied into the new observer, since it is called in the
                             // second post, after this lambda has returned.
                             nc.addObserver(&g_added, "N", [record](const Value&) { record("5"); });
                         },
                         {"1", "2", "3", "4"},
                         {"1", "2", "3", "4", "5"}}));

TEST_F(NotificationCenterTest, AnObserverMayPostAgainInsideAPost) {
    int a = 0, b = 0;
    center.addObserver(&a, "Outer", [this](const Value&) {
        calls.push_back("outer begin");
        // The nested post runs to its end before the outer observer goes on, so "inner 7" falls
        // between the two outer lines.
        center.postNotification("Inner", Value(7));
        calls.push_back("outer end");
    });
    center.addObserver(&b, "Inner", [this](const Value& v) {
        calls.push_back("inner " + std::to_string(v.asInt()));
    });
    center.postNotification("Outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer begin", "inner 7", "outer end"}));
}

TEST_F(NotificationCenterTest, PostHookSeesEveryPostWithItsObject) {
    std::vector<std::string> names;
    // No observers are registered in this test, so the hook must run for posts that nobody listens
    // to. A null object adds no suffix, which gives "A" next to "B:x".
    center.setPostHook([&](const std::string& name, const Value& object) {
        names.push_back(name + (object.isNull() ? "" : ":" + object.asString()));
    });
    center.postNotification("A");
    center.postNotification("B", Value("x"));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B:x"}));
}

// Uses no fixture and compares addresses only, so it leaves no observers behind in the shared
// instance.
TEST(NotificationCenterInstance, IsOneForTheProcess) {
    EXPECT_EQ(&NotificationCenter::getInstance(), &NotificationCenter::getInstance());
}

}  // namespace
