/*
 * Exercises a process-wide store of bools, integers and strings through in-memory backends. Set
 * values stay in the store until flush hands the whole set to the backend's save, and installing a
 * backend replaces the store's contents with what that backend loads. Because the store outlives
 * each test, the fixture installs a fresh backend before a test and drops it afterwards. A key
 * that is absent, null or holds another type reads as the caller's default.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/platform/MemorySettingsBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::MemorySettingsBackend;
using engine::SettingsBackend;
using engine::SettingsStore;
using engine::Value;

// A backend whose saves fail, holding what it was given at the start.
class FailingBackend : public SettingsBackend {
public:
    explicit FailingBackend(Values initial) : initial_(std::move(initial)) {}
    Values load() override { return initial_; }
    bool save(const Values&) override {
        // Counted so a test can see that flush really reached the backend and did not just report
        // failure.
        ++attempts;
        return false;
    }
    int attempts = 0;

private:
    Values initial_;
};

// The process-wide store on a fresh in-memory backend for every test.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = std::make_unique<MemorySettingsBackend>();
        // The raw pointer is taken before the move, which empties b. The store owns the backend
        // from then on, so this pointer is good only while the store keeps it.
        backend = b.get();
        store.setBackend(std::move(b));
    }
    // A null backend makes the store fall back to an in-memory one, so this test's values do not
    // reach the next test.
    void TearDown() override { store.setBackend(nullptr); }
    SettingsStore& store = SettingsStore::getInstance();
    MemorySettingsBackend* backend = nullptr;
};

TEST_F(SettingsStoreTest, AbsentKeysReadAsTheDefault) {
    EXPECT_FALSE(store.getBoolForKey("sound_effect"));
    EXPECT_TRUE(store.getBoolForKey("sound_effect", true));
    EXPECT_EQ(store.getIntegerForKey("voice_language"), 0);
    EXPECT_EQ(store.getIntegerForKey("voice_language", 2), 2);
    EXPECT_EQ(store.getStringForKey("KP_CC_USER_DEFAULT_USER_LANGUAGE"), "");
    EXPECT_EQ(store.getStringForKey("KP_CC_USER_DEFAULT_USER_LANGUAGE", "zh"), "zh");
    // Reading with a default of 2 just above must not have stored it.
    EXPECT_FALSE(store.hasKey("voice_language"));
}

TEST_F(SettingsStoreTest, StoredValuesReadBackWhateverTheDefault) {
    store.setBoolForKey("b", false);
    store.setIntegerForKey("i", -7);
    store.setIntegerForKey("zero", 0);
    store.setStringForKey("s", "中文 \"quoted\"");
    store.setStringForKey("empty", "");
    // The defaults passed here differ from what is stored. False, 0 and the empty string are real
    // values, and a store that took them for absent would return true, 5 and x.
    EXPECT_FALSE(store.getBoolForKey("b", true));
    EXPECT_EQ(store.getIntegerForKey("i", 5), -7);
    EXPECT_EQ(store.getIntegerForKey("zero", 5), 0);
    EXPECT_EQ(store.getStringForKey("s", "x"), "中文 \"quoted\"");
    EXPECT_EQ(store.getStringForKey("empty", "x"), "");
    store.setIntegerForKey("i", 2);  // setting again replaces
    EXPECT_EQ(store.getIntegerForKey("i"), 2);
}

TEST_F(SettingsStoreTest, AValueStoredWithAnotherTypeReadsAsTheDefault) {
    store.setIntegerForKey("int", 1);
    store.setBoolForKey("bool", true);
    store.setStringForKey("string", "1");
    // Nothing is converted between types: an integer 1 does not read as true, and the string 1
    // does not read as a number. The default is false so that a conversion would show.
    EXPECT_EQ(store.getBoolForKey("int", false), false);
    EXPECT_EQ(store.getStringForKey("int", "d"), "d");
    EXPECT_EQ(store.getIntegerForKey("bool", 9), 9);
    EXPECT_EQ(store.getStringForKey("bool", "d"), "d");
    EXPECT_EQ(store.getIntegerForKey("string", 9), 9);
    EXPECT_EQ(store.getBoolForKey("string", false), false);
    // The stored value itself is untouched by the mismatched reads.
    EXPECT_EQ(store.getIntegerForKey("int"), 1);
    store.setBoolForKey("int", true);  // a new type replaces the old value
    EXPECT_TRUE(store.getBoolForKey("int"));
    // A key holds one value of one type, so the integer 1 went when the bool was stored.
    EXPECT_EQ(store.getIntegerForKey("int", 9), 9);
}

TEST_F(SettingsStoreTest, FlushHandsEveryValueToTheBackend) {
    store.setIntegerForKey("voice_language", 1);
    store.setBoolForKey("sound_effect", false);
    EXPECT_EQ(backend->getSaveCount(), 0) << "setting alone does not save";
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(backend->getSaveCount(), 1);
    const SettingsBackend::Values saved = backend->load();
    // Exactly the two keys set here; a value left by an earlier test would raise the count.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.at("voice_language"), Value(1));
    EXPECT_EQ(saved.at("sound_effect"), Value(false));
}

TEST_F(SettingsStoreTest, ANewBackendBringsItsValues) {
    auto b = std::make_unique<MemorySettingsBackend>();
    // Saving straight into the backend, before the store has it, stands for settings left by an
    // earlier run.
    b->save({{"voice_language", Value(2)}, {"KP_CC_USER_DEFAULT_USER_LANGUAGE", Value("ru")}});
    store.setIntegerForKey("left over", 1);
    store.setBackend(std::move(b));
    EXPECT_EQ(store.getIntegerForKey("voice_language"), 2);
    EXPECT_EQ(store.getStringForKey("KP_CC_USER_DEFAULT_USER_LANGUAGE"), "ru");
    // The old value was never flushed and is gone: the new backend's set replaces the store's,
    // with no merging.
    EXPECT_FALSE(store.hasKey("left over"));
}

TEST_F(SettingsStoreTest, AFailedFlushKeepsTheValuesInMemory) {
    auto b = std::make_unique<FailingBackend>(SettingsBackend::Values{{"kept", Value(3)}});
    FailingBackend* failing = b.get();
    store.setBackend(std::move(b));
    store.setStringForKey("new", "value");
    EXPECT_FALSE(store.flush());
    // One flush makes one save attempt, with no retry. The pointer is still good because the store
    // keeps the backend after the failure.
    EXPECT_EQ(failing->attempts, 1);
    EXPECT_EQ(store.getIntegerForKey("kept"), 3);
    EXPECT_EQ(store.getStringForKey("new"), "value");
}

TEST_F(SettingsStoreTest, DeletedKeysReadAsTheDefault) {
    store.setIntegerForKey("voice_language", 1);
    EXPECT_TRUE(store.hasKey("voice_language"));
    store.deleteValueForKey("voice_language");
    EXPECT_FALSE(store.hasKey("voice_language"));
    EXPECT_EQ(store.getIntegerForKey("voice_language", 2), 2);
    // Deleting an absent key is allowed and does nothing.
    store.deleteValueForKey("never there");
}

TEST_F(SettingsStoreTest, NullKeyIsIgnored) {
    store.setIntegerForKey(nullptr, 1);
    store.setBoolForKey(nullptr, true);
    store.setStringForKey(nullptr, "x");
    EXPECT_EQ(store.getIntegerForKey(nullptr, 4), 4);
    EXPECT_TRUE(store.getBoolForKey(nullptr, true));
    EXPECT_EQ(store.getStringForKey(nullptr, "d"), "d");
    EXPECT_FALSE(store.hasKey(nullptr));
    store.deleteValueForKey(nullptr);
    EXPECT_TRUE(store.flush());
    // The flush above saved the whole set, so an empty result shows that no null-key call slipped
    // in an entry under some other name.
    EXPECT_TRUE(backend->load().empty());
}

TEST_F(SettingsStoreTest, NoBackendMeansAnInMemoryOne) {
    store.setBackend(nullptr);
    ASSERT_NE(store.getBackend(), nullptr);
    store.setIntegerForKey("i", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("i"), 1);
}

}  // namespace
