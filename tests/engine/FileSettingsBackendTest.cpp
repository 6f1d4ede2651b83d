/*
 * Checks how settings travel between the process-wide SettingsStore, a FileSettingsBackend and a
 * JSON file on disk. The tests build a temporary folder, plant a file, link, FIFO or folder in it,
 * drive load, save and saveChanges directly or through the store, then read the disk again with a
 * fresh backend so that no cached state can hide a mistake. LogCapture counts the warnings. Two
 * tests fork: one proves that values outlive the process, the other kills a writer at random
 * moments. Since the store is a singleton, the fixture detaches its backend after each test.
 */
#include "engine/platform/FileSettingsBackend.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::FileSettingsBackend;
using engine::SettingsStore;
using engine::Value;
using Values = engine::SettingsBackend::Values;
namespace fs = std::filesystem;

// Stream iterators copy the bytes raw, so NULs and whitespace come through and contents can be
// compared exactly. A file that cannot be opened gives an empty string, the same as an empty file,
// so tests that care about the difference also ask fs::exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Everything in a folder except its subfolders, by name.
std::vector<std::string> filesIn(const std::string& folder) {
    // The iteration order of directory_iterator is unspecified, hence the sort before lists are
    // compared. It does not descend: a folder inside shows up as one name, which is what lets a
    // test see a directory called settings.json in the result.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string folderOf(const std::string& path) { return fs::path(path).parent_path(); }

class FileSettingsBackendTest : public ::testing::Test {
protected:
    // The store outlives the test while the temporary folder does not. TearDown runs before the
    // fixture's members are destroyed, so the backend is let go while its folder still exists, and
    // the next test does not inherit it.
    void TearDown() override { SettingsStore::getInstance().setBackend(nullptr); }
    testsupport::TempFolder tmp;
    // Members are initialised in the order they are declared, so tmp has to stay above folder, and
    // folder above path. The config/vocalino folder itself is not created here; a test that needs
    // it writes a file into it or makes it.
    const std::string folder = tmp.path() + "/config/vocalino";
    const std::string path = folder + "/settings.json";
};

// Equality of the two maps covers type as well as value, so false must not come back as 0. The
// strings exercise escaping, control characters, multi-byte text and an empty key; "a\0b" is given
// its length 3 because a plain C string would stop at the NUL. 0.25 is exact in binary, so
// comparing it with == is sound.
TEST_F(FileSettingsBackendTest, JsonRoundTripKeepsEveryValueAndType) {
    const Values values = {
        {"voice_language", Value(2)},
        {"sound_effect", Value(false)},
        {"on", Value(true)},
        {"min", Value(INT_MIN)},
        {"max", Value(INT_MAX)},
        {"KP_CC_USER_DEFAULT_USER_LANGUAGE", Value("zh")},
        {"quotes \" and \\ and \n", Value("tab\there, 中文, \x01")},
        {"", Value("empty key")},
        {"nul", Value(std::string("a\0b", 3))},
        {"ratio", Value(0.25)},
    };
    Values back;
    ASSERT_TRUE(FileSettingsBackend::fromJson(FileSettingsBackend::toJson(values), &back));
    EXPECT_EQ(back, values);
}

// NaN and infinity have no JSON form. They are written as null, and fromJson passes over null
// members, so after the round trip those keys are absent while "kept" is still 1. A bare nan in
// the text would instead make the whole file unparsable and lose every setting.
TEST_F(FileSettingsBackendTest, ValuesJsonCannotHoldAreWrittenAsNullNotAsABrokenFile) {
    const Values values = {{"nan", Value(std::nan(""))},
                           {"inf", Value(std::numeric_limits<double>::infinity())},
                           {"kept", Value(1)}};
    Values back;
    ASSERT_TRUE(FileSettingsBackend::fromJson(FileSettingsBackend::toJson(values), &back));
    EXPECT_EQ(back, (Values{{"kept", Value(1)}}));
}

TEST_F(FileSettingsBackendTest, OnlyAJsonObjectIsASettingsText) {
    // The texts cover an empty input, other top-level kinds, missing or surplus braces, trailing
    // text, single quotes and a trailing comma. The last one carries its length, 7, so that the
    // NUL standing where the value belongs is part of the string and does not end it.
    for (const std::string& text : std::vector<std::string>{
             "", " ", "[]", "5", "\"text\"", "null", "{", "{\"a\":1", "{\"a\":1}}", "{\"a\":1} x",
             "{'a':1}", "{\"a\":1,}", std::string("{\"a\":\0}", 7)}) {
        // The output starts with one entry so that a parse failing halfway shows up: a rejected
        // text must leave the caller's map as it was.
        Values out = {{"untouched", Value(1)}};
        EXPECT_FALSE(FileSettingsBackend::fromJson(text, &out)) << text;
        EXPECT_EQ(out.size(), 1u) << text;
    }
    Values out;
    EXPECT_TRUE(FileSettingsBackend::fromJson(" {} \n", &out));
    EXPECT_TRUE(out.empty());
    // Members of kinds the store has no use for are passed over.
    ASSERT_TRUE(FileSettingsBackend::fromJson(
        R"({"list":[1],"none":null,"object":{"a":1},"big":12345678901,"half":0.5,"n":3})", &out));
    // 12345678901 is above INT_MAX (2147483647), so it is dropped like the list, the null and the
    // object, and not truncated to some other number. An unusable member does not make the text
    // invalid: the call still returns true with the other two.
    EXPECT_EQ(out, (Values{{"half", Value(0.5)}, {"n", Value(3)}}));
}

// A missing file is an ordinary first run: load gives nothing and logs nothing, and save makes the
// missing folders. The second save leaves out sound_effect and the key is gone afterwards, because
// save takes the full set of values, whereas saveChanges takes differences. Listing the folder
// after each save shows that no working file stays behind.
TEST_F(FileSettingsBackendTest, SaveCreatesTheFolderAndLeavesOnlyTheFile) {
    engine::LogCapture capture;
    FileSettingsBackend backend(path);
    EXPECT_TRUE(backend.load().empty()) << "no file yet: the first run";
    const Values values = {{"voice_language", Value(1)}, {"sound_effect", Value(true)}};
    ASSERT_TRUE(backend.save(values));
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"settings.json"}));
    EXPECT_EQ(FileSettingsBackend(path).load(), values);
    ASSERT_TRUE(backend.save({{"voice_language", Value(0)}}));
    EXPECT_EQ(FileSettingsBackend(path).load(), (Values{{"voice_language", Value(0)}}));
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"settings.json"}));
    EXPECT_TRUE(capture.lines().empty());
}

// Place::Default marks the file as the program's own, which is what permits moving a broken one
// aside. Backends built with the path alone get the treatment of a named file instead, as the test
// of a file broken after the start shows.
constexpr FileSettingsBackend::Place kOwn = FileSettingsBackend::Place::Default;

struct BrokenFile {
    // Printed in failure messages to tell the cases apart. The contents are a std::string, not a C
    // string, because one case consists of NUL bytes.
    const char* what;
    std::string contents;
};

class FileSettingsBackendBroken : public FileSettingsBackendTest,
                                  public ::testing::WithParamInterface<BrokenFile> {};

// The program's own file at its default place.
TEST_P(FileSettingsBackendBroken, IsMovedAsideWithAWarningAndTheStoreStartsEmpty) {
    const BrokenFile& c = GetParam();
    tmp.write("config/vocalino/settings.json", c.contents);
    SettingsStore& store = SettingsStore::getInstance();
    {
        // This capture lives in its own block so that it has ended before the later one for the
        // second broken file begins. The warning is expected straight after setBackend, before any
        // key is asked for, so attaching a backend must load the file at once.
        engine::LogCapture capture;
        store.setBackend(std::make_unique<FileSettingsBackend>(path, kOwn));
        ASSERT_EQ(capture.lines().size(), 1u) << c.what;
        const std::string line = capture.lines()[0];
        EXPECT_NE(line.find("Warning"), std::string::npos) << line;
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find(path + ".corrupt"), std::string::npos) << line;
    }
    EXPECT_FALSE(store.hasKey("voice_language")) << c.what;
    // The fallback of 2 comes back although some of the broken texts still contain a readable
    // voice_language of 1: nothing is salvaged from a file that does not parse as a whole.
    EXPECT_EQ(store.getIntegerForKey("voice_language", 2), 2);
    EXPECT_FALSE(fs::exists(path)) << c.what;
    EXPECT_EQ(readFile(path + ".corrupt"), c.contents) << "kept as it was";

    // The program goes on: new values are written to a fresh, valid file.
    store.setIntegerForKey("voice_language", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(FileSettingsBackend(path).load(), (Values{{"voice_language", Value(1)}}));

    // A second broken file does not overwrite the first one kept aside.
    tmp.write("config/vocalino/settings.json", "again broken");
    engine::LogCapture capture;
    // This goes past the store, which still holds its own backend, and loads directly. With
    // .corrupt already taken, the next free name is .corrupt.1, so the user's first damaged file
    // stays recoverable.
    EXPECT_TRUE(FileSettingsBackend(path, kOwn).load().empty());
    EXPECT_EQ(readFile(path + ".corrupt"), c.contents);
    EXPECT_EQ(readFile(path + ".corrupt.1"), "again broken");
    EXPECT_TRUE(capture.contains(path + ".corrupt.1"));
}

// The text is 54 bytes long, and the cases below cut it by length. Half of it, 27 bytes, ends
// right after the comma behind true; dropping the last 3 bytes removes the newline, the brace and
// the final newline, leaving a complete last value but no closing brace. Changing this text moves
// both cuts.
const std::string kValid = "{\n    \"sound_effect\": true,\n    \"voice_language\": 1\n}\n";

// Each row must end in the same way: moved aside, one warning, empty store. The last row is
// well-formed JSON, but 100 nested arrays exceed the depth the parser accepts, so it counts as
// broken too. That bound is what keeps 200,000 open brackets from exhausting the stack in a
// recursive descent.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSettingsBackendBroken,
    ::testing::Values(BrokenFile{"not JSON", "voice_language = 1\n"},
                      BrokenFile{"truncated", kValid.substr(0, kValid.size() / 2)},
                      BrokenFile{"cut after the last value", kValid.substr(0, kValid.size() - 3)},
                      BrokenFile{"empty", ""}, BrokenFile{"an array", "[1, 2]"},
                      BrokenFile{"zero bytes", std::string(64, '\0')},
                      // Deep nesting must not cost the parser its stack.
                      BrokenFile{"200,000 brackets", "{\"a\": " + std::string(200000, '[')},
                      BrokenFile{
                          "valid but nested past the bound",
                          "{\"a\": " + std::string(100, '[') + std::string(100, ']') + "}"}));

// A broken file that is not the program's own: said once, never moved nor
// written, and the run goes on with its settings in memory.
struct NotOwnFile {
    const char* what;
    bool link;        // the settings path is a link to the file
    bool named;       // a file the user named, not the default place
    bool otherOwner;  // the file belongs to another user (needs root to set up)
};

class FileSettingsNotOwnBroken : public FileSettingsBackendTest,
                                 public ::testing::WithParamInterface<NotOwnFile> {};

TEST_P(FileSettingsNotOwnBroken, IsLeftUntouchedAndTheRunKeepsItsSettingsInMemory) {
    const NotOwnFile& c = GetParam();
    if (c.otherOwner && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file away";
    }
    const std::string notes = "my shopping list\n";
    // The file that really holds the bytes: the link's target in the linked cases, otherwise the
    // settings path itself. Ownership, contents and folder listings are checked on this one.
    const std::string real = c.link ? tmp.path() + "/dotfiles/v2.txt" : path;
    tmp.write(c.link ? "dotfiles/v2.txt" : "config/vocalino/settings.json", notes);
    if (c.link) {
        fs::create_directories(folder);
        // A relative link target is resolved from the folder holding the link, so ../../ climbs
        // from config/vocalino to the temporary root and then goes down into dotfiles.
        ASSERT_EQ(::symlink("../../dotfiles/v2.txt", path.c_str()), 0);
    }
    if (c.otherOwner) {
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
    }
    // Both folders are listed before the backend exists, so any backup, temporary or moved file it
    // leaves beside the link or beside the target makes the later comparison fail.
    const auto before = filesIn(folder);
    const auto beforeReal = filesIn(folderOf(real));

    SettingsStore& store = SettingsStore::getInstance();
    engine::LogCapture capture;
    store.setBackend(std::make_unique<FileSettingsBackend>(
        path, c.named ? FileSettingsBackend::Place::Named : kOwn));
    ASSERT_EQ(capture.lines().size(), 1u) << c.what;
    EXPECT_NE(capture.lines()[0].find(path), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[0].find("in memory"), std::string::npos) << capture.lines()[0];

    store.setIntegerForKey("voice_language", 2);
    // Flushing twice matters: the second call must fail again, not report success because the
    // first attempt used up the pending change, and it must not add a second warning.
    EXPECT_FALSE(store.flush()) << c.what;
    EXPECT_FALSE(store.flush()) << c.what;
    EXPECT_EQ(store.getIntegerForKey("voice_language"), 2) << "kept in memory";
    EXPECT_EQ(capture.lines().size(), 1u) << "said once, not at every flush";

    EXPECT_EQ(readFile(real), notes) << c.what;
    EXPECT_EQ(fs::is_symlink(path), c.link);
    EXPECT_EQ(filesIn(folder), before) << "nothing moved aside or left behind";
    EXPECT_EQ(filesIn(folderOf(real)), beforeReal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSettingsNotOwnBroken,
    ::testing::Values(NotOwnFile{"a file the user named", false, true, false},
                      NotOwnFile{"a named file through a link", true, true, false},
                      NotOwnFile{"the default place, through a link", true, false, false},
                      NotOwnFile{"the default place, another user's file", false, false, true}));

// A file that breaks while the program runs is not written over either
// when it is not the program's own.
TEST_F(FileSettingsBackendTest, ANamedFileBrokenAfterTheStartIsNotWrittenOver) {
    tmp.write("config/vocalino/settings.json", kValid);
    FileSettingsBackend backend(path);
    EXPECT_EQ(backend.load().size(), 2u);
    tmp.write("config/vocalino/settings.json", "now a shopping list");
    engine::LogCapture capture;
    Values merged;
    EXPECT_FALSE(backend.saveChanges({}, {{"voice_language", Value(2)}}, &merged));
    EXPECT_FALSE(backend.save({{"voice_language", Value(2)}}));
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(readFile(path), "now a shopping list");
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"settings.json"}));
}

// What a command asks before it uses a file the user named.
TEST_F(FileSettingsBackendTest, ANamedFileHoldingNoJsonObjectIsRefusedUpFront) {
    fs::create_directories(folder);
    // No process has this FIFO open for writing, so a check that opened it in the ordinary
    // blocking way would hang the test here.
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    tmp.makeFolder("config/vocalino/dir");
    struct Case {
        const char* name;
        const char* contents;  // nullptr: not written
        bool refused;
    };
    for (const Case& c :
         {Case{"missing.json", nullptr, false}, Case{"ok.json", "{\"a\": 1}", false},
          Case{"empty-object.json", " {} ", false}, Case{"notes.txt", "my shopping list\n", true},
          Case{"array.json", "[1]", true}, Case{"empty.json", "", true},
          Case{"fifo", nullptr, false}, Case{"dir", nullptr, false}}) {
        const std::string file = folder + "/" + c.name;
        if (c.contents) tmp.write(std::string("config/vocalino/") + c.name, c.contents);
        const std::string why = FileSettingsBackend::checkNamedFile(file);
        EXPECT_EQ(!why.empty(), c.refused) << c.name << ": " << why;
        if (c.refused) {
            EXPECT_NE(why.find(file), std::string::npos) << why;
        }
    }
    // Through a link, what counts is what the link leads to.
    ASSERT_EQ(::symlink("notes.txt", (folder + "/link").c_str()), 0);
    EXPECT_FALSE(FileSettingsBackend::checkNamedFile(folder + "/link").empty());
    EXPECT_EQ(readFile(folder + "/notes.txt"), "my shopping list\n");
}

// Types are not converted. The string "1" for voice_language yields the fallback 2, not 1, and a
// bool where a string is asked for yields "en". A mismatch affects that key alone: "ok" still
// reads 2, nothing is logged and the file stays in place.
TEST_F(FileSettingsBackendTest, AValueOfAnotherTypeInTheFileReadsAsTheDefault) {
    tmp.write(
        "config/vocalino/settings.json",
        R"({"voice_language": "1", "sound_effect": 1, "KP_CC_USER_DEFAULT_USER_LANGUAGE": true,
                  "ok": 2})");
    SettingsStore& store = SettingsStore::getInstance();
    engine::LogCapture capture;
    store.setBackend(std::make_unique<FileSettingsBackend>(path));
    EXPECT_TRUE(capture.lines().empty()) << "a well-formed file is not corrupt";
    EXPECT_EQ(store.getIntegerForKey("voice_language", 2), 2);
    EXPECT_TRUE(store.getBoolForKey("sound_effect", true));
    EXPECT_EQ(store.getStringForKey("KP_CC_USER_DEFAULT_USER_LANGUAGE", "en"), "en");
    EXPECT_EQ(store.getIntegerForKey("ok"), 2);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(FileSettingsBackendTest, UnwritablePathFailsTheFlushWithAWarningAndKeepsTheValues) {
    // A folder that cannot be made: its parent is a file, for any user.
    tmp.write("plainfile", "x");
    const std::string blocked = tmp.path() + "/plainfile/vocalino/settings.json";
    SettingsStore& store = SettingsStore::getInstance();
    store.setBackend(std::make_unique<FileSettingsBackend>(blocked));
    store.setIntegerForKey("voice_language", 1);
    // The capture begins after the backend is attached, so the one expected line comes from the
    // flush. The value must still be readable afterwards, because a failed write may not cost the
    // running program its settings.
    engine::LogCapture capture;
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("Warning"), std::string::npos);
    EXPECT_NE(capture.lines()[0].find(blocked), std::string::npos);
    EXPECT_EQ(store.getIntegerForKey("voice_language"), 1);
}

TEST_F(FileSettingsBackendTest, ReadOnlyFolderFailsTheFlushAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    FileSettingsBackend backend(path);
    ASSERT_TRUE(backend.save({{"voice_language", Value(1)}}));
    // Mode 0500 keeps reading and searching but forbids adding entries to the folder, so the save
    // cannot put a new file there. Write permission is given back before the final check, which
    // finds the old value 1 intact.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    engine::LogCapture capture;
    EXPECT_FALSE(backend.save({{"voice_language", Value(2)}}));
    ::chmod(folder.c_str(), 0700);
    EXPECT_TRUE(capture.contains(path));
    EXPECT_EQ(FileSettingsBackend(path).load(), (Values{{"voice_language", Value(1)}}));
}

// A directory cannot be parsed as settings, yet it is not treated as a corrupt file: it gets no
// .corrupt name, and a save neither replaces it nor leaves anything next to it.
TEST_F(FileSettingsBackendTest, AFolderInThePlaceOfTheFileIsLeftAlone) {
    tmp.makeFolder("config/vocalino/settings.json");
    engine::LogCapture capture;
    FileSettingsBackend backend(path);
    EXPECT_TRUE(backend.load().empty());
    EXPECT_TRUE(capture.contains("not a regular file"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
    EXPECT_FALSE(backend.save({{"a", Value(1)}}));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"settings.json"}));
}

// Failing to read says nothing about whether the contents are good. The file holds valid settings
// here, so it is reported under its path and left where it is.
TEST_F(FileSettingsBackendTest, UnreadableFileIsReportedAndNotMoved) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    tmp.write("config/vocalino/settings.json", kValid);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    engine::LogCapture capture;
    EXPECT_TRUE(FileSettingsBackend(path).load().empty());
    EXPECT_TRUE(capture.contains(path));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

// Load and save each log a line of their own, hence two. There is no path to read from or write
// to, so load returns nothing and save reports failure.
TEST_F(FileSettingsBackendTest, EmptyPathIsRefusedClearly) {
    engine::LogCapture capture;
    FileSettingsBackend backend("");
    EXPECT_TRUE(backend.load().empty());
    EXPECT_FALSE(backend.save({{"a", Value(1)}}));
    EXPECT_EQ(capture.lines().size(), 2u);
}

// Restores an environment variable when it goes.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        wasSet_ = v != nullptr;
        if (v) saved_ = v;
    }
    ~EnvironmentVariable() {
        if (wasSet_) {
            ::setenv(name_, saved_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    void set(const char* value) {
        if (value) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string saved_;
    bool wasSet_ = false;
};

// XDG_CONFIG_HOME counts when it is an absolute path. Unset, empty and relative values all fall
// back to .config under HOME: "conf" with HOME=/home/u gives
// /home/u/.config/vocalino/settings.json. Both variables are restored on leaving, even when an
// ASSERT returns early.
TEST(FileSettingsBackendDefault, LivesInTheUsersConfigFolder) {
    EnvironmentVariable xdg("XDG_CONFIG_HOME");
    EnvironmentVariable home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    for (const Case& c : {Case{"/x/conf", "/home/u", "/x/conf/vocalino/settings.json"},
                          Case{nullptr, "/home/u", "/home/u/.config/vocalino/settings.json"},
                          Case{"", "/home/u", "/home/u/.config/vocalino/settings.json"},
                          // Relative: not where the program happens to start.
                          Case{"conf", "/home/u", "/home/u/.config/vocalino/settings.json"}}) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(FileSettingsBackend::defaultPath(), c.expected);
    }
    // Without HOME, the account's home folder, never the current folder.
    xdg.set(nullptr);
    // An empty HOME must act like a missing one, otherwise the result would be /.config at the
    // root. The cast gives both list elements the type const char*; a bare nullptr beside a
    // literal would not let the list's type be deduced.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        home.set(unset);
        const struct passwd* account = ::getpwuid(::geteuid());
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(FileSettingsBackend::defaultPath(),
                  std::string(account->pw_dir) + "/.config/vocalino/settings.json");
    }
}

// The first half of the restart test: a separate run of this program writes
// the settings file named by the variable, then exits.
TEST(FileSettingsBackendRestartChild, WritesAndFlushes) {
    const char* file = std::getenv("VOCALINO_TEST_SETTINGS_FILE");
    if (!file) GTEST_SKIP() << "runs as a child of FileSettingsBackendTest.ValuesSurviveARestart";
    SettingsStore& store = SettingsStore::getInstance();
    store.setBackend(std::make_unique<FileSettingsBackend>(file));
    store.setIntegerForKey("voice_language", 0);
    store.setBoolForKey("sound_effect", false);
    store.setStringForKey("KP_CC_USER_DEFAULT_USER_LANGUAGE", "中文");
    EXPECT_TRUE(store.flush());
    store.setBackend(nullptr);
}

// The forked child replaces itself with this same binary through /proc/self/exe, filtered to the
// one writing test. The variable is set after the fork, so it exists in the child alone. Should
// execl fail, _exit(127) stops the child from carrying on with the parent's remaining tests, and
// the status check below reports it.
TEST_F(FileSettingsBackendTest, ValuesSurviveARestart) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("VOCALINO_TEST_SETTINGS_FILE", path.c_str(), 1);
        ::execl("/proc/self/exe", "FileSettingsBackendTest",
                "--gtest_filter=FileSettingsBackendRestartChild.WritesAndFlushes",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    SettingsStore& store = SettingsStore::getInstance();
    store.setBackend(std::make_unique<FileSettingsBackend>(path));
    // The stored 0 and false differ from the fallbacks 2 and true, so a lost key cannot pass for a
    // saved one.
    EXPECT_EQ(store.getIntegerForKey("voice_language", 2), 0);
    EXPECT_FALSE(store.getBoolForKey("sound_effect", true));
    EXPECT_EQ(store.getStringForKey("KP_CC_USER_DEFAULT_USER_LANGUAGE"), "中文");
}

// What the writer below stores at step n: the count, a block that grows with
// it and is filled with a letter of its own, so a file mixed from two saves
// cannot pass for either.
constexpr size_t kStepBytes = 97;
constexpr size_t kMaxBlock = 512 * 1024;
// The contents follow from n alone, so a reader who finds the count can rebuild the entire
// expected map. Step 3 gives 291 bytes of 'd'. The length wraps at 524288: step 5405 has 524285
// bytes and step 5406 only 94, so a save may also be much shorter than the one before it.
Values writerValues(int n) {
    const size_t length = (static_cast<size_t>(n) * kStepBytes) % kMaxBlock;
    return {{"count", Value(n)},
            {"block", Value(std::string(length, static_cast<char>('a' + n % 26)))},
            {"tail", Value(n)}};
}

// Runs in the forked child and does not return. The death signal ties it to the parent, so an
// aborted test leaves no process writing on. It resumes from the count on disk: with 41 stored,
// its first save is 42, which keeps counts rising across rounds. A failed save exits with 3 and a
// finished loop with 0; the parent takes either as an error, since it expects death by signal.
[[noreturn]] void writeForever(const std::string& path) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Values start = FileSettingsBackend(path).load();
    int n = start.count("count") ? start["count"].asInt() : 0;
    for (int i = 0; i < 1000000; ++i) {
        if (!FileSettingsBackend(path).save(writerValues(++n))) ::_exit(3);
    }
    ::_exit(0);
}

TEST_F(FileSettingsBackendTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // A pause of 0 to 15 milliseconds lets the kill land before the first save, between saves or
    // in the middle of one.
    std::uniform_int_distribution<int> pauseMicros(0, 15000);
    int last = -1;  // the count of the newest file seen so far
    const int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) writeForever(path);
        ::usleep(static_cast<useconds_t>(pauseMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that had already exited still accepts the kill until it is reaped, so the wait
        // status is what tells whether the writer was really cut off at work.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        // A kill may come before the first save has finished, so a missing file is fine as long as
        // none has been seen. Once last has left -1, the file must exist after every round,
        // because replacing it may not pass through a moment without it.
        if (!fs::exists(path)) {
            ASSERT_EQ(last, -1) << "the file went away after round " << round;
            continue;
        }
        const std::string text = readFile(path);
        Values values;
        ASSERT_TRUE(FileSettingsBackend::fromJson(text, &values))
            << "torn file after round " << round << " (seed " << seed << "):\n"
            << text.substr(0, 200);
        ASSERT_EQ(values.count("count"), 1u);
        const int n = values["count"].asInt();
        EXPECT_EQ(values, writerValues(n))
            << "a mix of saves, round " << round << ", seed " << seed;
        // Equal counts are allowed: the writer may have been killed before completing a new save,
        // and then the previous file is the right result.
        EXPECT_GE(n, last) << "an older file came back, round " << round;
        last = n;
    }
    // What a normal start then finds: the same file, with no warning.
    engine::LogCapture capture;
    const Values loaded = FileSettingsBackend(path).load();
    EXPECT_TRUE(capture.lines().empty());
    // If no round got as far as a finished save, last is still -1 and there is nothing to compare.
    if (last >= 0) {
        EXPECT_EQ(loaded, writerValues(last));
    }
}

}  // namespace

namespace {

using engine::SettingsBackend;

// Adds the settings folder up front, since several tests put links or FIFOs straight into it. The
// saveChanges helper loads just before each save and passes the result as the base, so the base is
// the file as it stands at that moment; it returns the merged values the backend reports.
class FileSettingsSharingTest : public FileSettingsBackendTest {
protected:
    void SetUp() override { fs::create_directories(folder); }
    static SettingsBackend::Values saveChanges(FileSettingsBackend& backend,
                                               const SettingsBackend::Changes& changes) {
        SettingsBackend::Values merged;
        EXPECT_TRUE(backend.saveChanges(backend.load(), changes, &merged));
        return merged;
    }
};

// Two programs that loaded the same file each save only what they changed:
// neither undoes the other, and each learns the other's values.
TEST_F(FileSettingsSharingTest, TwoWritersKeepEachOthersChanges) {
    tmp.write("config/vocalino/settings.json", kValid);
    FileSettingsBackend term(path), keys(path);
    term.load();
    keys.load();
    saveChanges(keys, {{"voice_language", Value(2)}});
    Values merged = saveChanges(term, {{"sound_effect", Value(false)}});
    const Values expected = {{"voice_language", Value(2)}, {"sound_effect", Value(false)}};
    EXPECT_EQ(merged, expected);
    EXPECT_EQ(FileSettingsBackend(path).load(), expected);
    // A deletion removes only that key.
    saveChanges(keys, {{"sound_effect", std::nullopt}});
    EXPECT_EQ(FileSettingsBackend(path).load(), (Values{{"voice_language", Value(2)}}));
}

// Through the store: a flush writes what this store changed, not its whole
// start-up copy.
TEST_F(FileSettingsSharingTest, AStoreFlushChangesOnlyTheKeysItSet) {
    tmp.write("config/vocalino/settings.json", kValid);
    SettingsStore& store = SettingsStore::getInstance();
    store.setBackend(std::make_unique<FileSettingsBackend>(path));
    saveChanges(*std::make_unique<FileSettingsBackend>(path), {{"voice_language", Value(0)}});
    store.setBoolForKey("sound_effect", false);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(FileSettingsBackend(path).load(),
              (Values{{"voice_language", Value(0)}, {"sound_effect", Value(false)}}));
    EXPECT_EQ(store.getIntegerForKey("voice_language", 9), 0);  // learnt from the file
}

// Members no Value can hold are kept through every kind of save.
TEST_F(FileSettingsSharingTest, MembersTheProgramDoesNotKnowSurviveARewrite) {
    // The large number exceeds the signed 64-bit range, and neither it nor the negative one
    // survives a trip through a double, so finding their exact digits shows they were carried over
    // without such a conversion.
    const std::string text =
        R"({"list": [1, [2, {"x": null}]], "none": null, "big": 12345678901234567890,)"
        R"( "neg": -9223372036854775807, "obj": {"k": "v"}, "voice_language": 1})";
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "save" : "saveChanges");
        tmp.write("config/vocalino/settings.json", text);
        FileSettingsBackend backend(path);
        if (way == 0) {
            // There is no load before this call, so save itself has to read the file to learn of
            // the members it must carry over. They stay out of what load returns: the last check
            // sees voice_language alone.
            ASSERT_TRUE(backend.save({{"voice_language", Value(2)}}));
        } else {
            saveChanges(backend, {{"voice_language", Value(2)}});
        }
        const std::string stored = readFile(path);
        for (const char* kept : {"\"big\": 12345678901234567890", "\"neg\": -9223372036854775807",
                                 "\"none\": null", "\"x\": null", "\"k\": \"v\""}) {
            EXPECT_NE(stored.find(kept), std::string::npos) << kept << " in " << stored;
        }
        EXPECT_EQ(backend.load(), (Values{{"voice_language", Value(2)}}));
    }
}

// A FIFO (or a link to one) named as the settings file: read as nothing
// at once (no hang waiting for a writer), one warning however many saves,
// never written, never replaced.
TEST_F(FileSettingsSharingTest, ASpecialFileIsNeitherReadNorWritten) {
    const std::string fifo = folder + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("fifo.json", (folder + "/link.json").c_str()), 0);
    for (const std::string& p : {fifo, folder + "/link.json"}) {
        SCOPED_TRACE(p);
        engine::LogCapture capture;
        FileSettingsBackend backend(p);
        EXPECT_TRUE(backend.load().empty());
        EXPECT_FALSE(backend.save({{"a", Value(1)}}));
        SettingsBackend::Values merged;
        EXPECT_FALSE(backend.saveChanges({}, {{"a", Value(1)}}, &merged));
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("not a regular file"), std::string::npos);
    }
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(folder + "/link.json"));
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"fifo.json", "link.json"}));
}

// A link to the settings file is kept; the file it points at is replaced.
TEST_F(FileSettingsSharingTest, ALinkedSettingsFileIsWrittenThroughTheLink) {
    tmp.write("dotfiles/settings.json", kValid);
    ASSERT_EQ(::symlink((tmp.path() + "/dotfiles/settings.json").c_str(), path.c_str()), 0);
    FileSettingsBackend backend(path);
    EXPECT_EQ(backend.load().size(), 2u);
    saveChanges(backend, {{"voice_language", Value(0)}});
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(
        FileSettingsBackend(tmp.path() + "/dotfiles/settings.json").load().at("voice_language"),
        Value(0));
}

}  // namespace
