/*
 * Exercises resource lookup and reading against real folders, files and symbolic links, built in a
 * temporary folder for each fixture test. One fixture points a fresh FileUtils at a known root and
 * checks search order, reading, notices and the optional cache of folder listings. The other
 * checks how the root itself is found: from an environment variable, from folders around the
 * program, or from a baked-in path. Log output is observed through LogCapture objects that are
 * alive while the calls run. The last test forks and runs a copy of this program, which passes its
 * answer back through a file.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::FileUtils;
namespace fs = std::filesystem;

// Restores an environment variable when it goes.
class EnvironmentVariable {
public:
    // Keeps the pointer, not a copy of the name, so the name must outlive the object; the tests
    // here pass string literals.
    explicit EnvironmentVariable(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        // Copied at once, since the pointer from getenv may go stale as soon as setenv or unsetenv
        // changes the environment.
        if (v) saved_ = v;
        wasSet_ = v != nullptr;
    }
    ~EnvironmentVariable() {
        if (wasSet_) {
            ::setenv(name_, saved_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // The final 1 makes setenv replace an existing value; with 0 the old value would stay.
    void set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
    void unset() { ::unsetenv(name_); }

private:
    const char* name_;
    std::string saved_;
    // Kept apart from saved_ because a variable set to an empty string is not the same as one that
    // is unset, and the destructor must bring back the right one.
    bool wasSet_ = false;
};

// A resource tree in a temporary folder:
//   root/top.txt, root/a/x.txt ("from a"), root/b/x.txt ("from b"),
//   root/a/only-a.txt, root/dir/ (a folder), elsewhere/abs.txt
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.write("root/top.txt", "top");
        tmp.write("root/a/x.txt", "from a");
        // The same name as in folder a but with other contents, so the text read tells which
        // folder answered.
        tmp.write("root/b/x.txt", "from b");
        tmp.write("root/a/only-a.txt", "only a");
        // Lies under a, so a search along a meets a folder where a file is asked for.
        tmp.makeFolder("root/a/dir");
        // Outside the root and the search folders, so the tests reach it by its absolute name.
        tmp.write("elsewhere/abs.txt", "absolute");
        // Has no trailing slash: several tests build the expected path as root + "/a/x.txt" and
        // compare it as plain text.
        root = tmp.path() + "/root";
        files.setResourceRoot(root);
    }
    // Declared first and so destroyed last, after the FileUtils object that works on its paths.
    testsupport::TempFolder tmp;
    std::string root;
    FileUtils files;  // a fresh one for each test
};

TEST_F(FileUtilsTest, SearchPathsAreKeptExactlyAsGiven) {
    // Holds a duplicate, an empty entry, a trailing slash, an absolute path and a doubled slash,
    // so sorting, normalising or dropping duplicates would break the equality.
    const std::vector<std::string> paths = {"640x960", "app_android", "class/", "class",
                                            "class",   "/abs/olute",  "",       "./odd//x"};
    files.setSearchPaths(paths);
    EXPECT_EQ(files.getSearchPaths(), paths);
    files.addSearchPath("class/home");
    // The true flag puts the path in front. The list already began with this entry, so it now
    // begins with it twice: adding does not look for duplicates.
    files.addSearchPath("640x960", true);
    std::vector<std::string> expected = paths;
    expected.push_back("class/home");
    expected.insert(expected.begin(), "640x960");
    EXPECT_EQ(files.getSearchPaths(), expected);
    files.setSearchPaths({});
    EXPECT_TRUE(files.getSearchPaths().empty());
}

TEST_F(FileUtilsTest, FirstSearchFolderHoldingTheFileWins) {
    struct Case {
        std::vector<std::string> paths;
        std::string file;
        std::string found;  // relative to the temporary folder; "" = not found
    };
    // An absolute search folder is used as it stands; joined to the root it would name a folder
    // that does not exist, and the lookup would fall through to a.
    const std::string abs = tmp.path() + "/root/b";
    for (const Case& c : {
             Case{{"a", "b"}, "x.txt", "root/a/x.txt"},
             Case{{"b", "a"}, "x.txt", "root/b/x.txt"},
             Case{{"b/", "a"}, "x.txt", "root/b/x.txt"},
             Case{{"b", "a"}, "only-a.txt", "root/a/only-a.txt"},
             Case{{abs, "a"}, "x.txt", "root/b/x.txt"},
             Case{{"nowhere", "a"}, "x.txt", "root/a/x.txt"},
             Case{{"a", "b"}, "top.txt", "root/top.txt"},  // the root itself comes last
             Case{{}, "a/x.txt", "root/a/x.txt"},
             Case{{"a"}, "dir", ""},  // a folder is not a file
             Case{{"a", "b"}, "missing.txt", ""},
         }) {
        files.setSearchPaths(c.paths);
        const std::string full = files.fullPathForFilename(c.file);
        // Both calls must agree: an empty path from fullPathForFilename goes with false from
        // isFileExist, and a found path with true.
        if (c.found.empty()) {
            EXPECT_EQ(full, "") << c.file;
            EXPECT_FALSE(files.isFileExist(c.file)) << c.file;
        } else {
            // Both sides are normalised as text, so a search folder spelt "b/" may give a doubled
            // slash: "root/b//x.txt" and "root/b/x.txt" count as equal here.
            EXPECT_EQ(fs::path(full).lexically_normal(),
                      fs::path(tmp.path() + "/" + c.found).lexically_normal())
                << c.file;
            EXPECT_TRUE(files.isFileExist(c.file)) << c.file;
        }
    }
}

TEST_F(FileUtilsTest, AbsoluteNameIsUsedAsIs) {
    files.setSearchPaths({"a", "b"});
    const std::string abs = tmp.path() + "/elsewhere/abs.txt";
    // Compared as exact text: an absolute name comes back unchanged.
    EXPECT_EQ(files.fullPathForFilename(abs), abs);
    EXPECT_TRUE(files.isFileExist(abs));
    // Not looked for along the search paths, even when one holds that name.
    const std::string missing = tmp.path() + "/nothing/x.txt";
    EXPECT_EQ(files.fullPathForFilename(missing), "");
    EXPECT_FALSE(files.isFileExist(missing));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsTextAndBytes) {
    // The length is given because a string built from the bare literal would stop at the zero byte
    // after 'a'. The six bytes are a, 0, b, 0xff, CR and LF; the last two would show up any
    // newline translation.
    const std::string bytes("a\0b\xff\r\n", 6);
    tmp.write("root/a/bin.dat", bytes);
    tmp.write("root/a/empty.txt", "");
    files.setSearchPaths({"a"});

    EXPECT_EQ(files.getStringFromFile("x.txt"), "from a");
    EXPECT_EQ(files.getStringFromFile("bin.dat"), bytes);
    const std::vector<unsigned char> data = files.getDataFromFile("bin.dat");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(data, (std::vector<unsigned char>{'a', 0, 'b', 0xff, '\r', '\n'}));

    // Filled beforehand to tell two outcomes apart: reading an empty file succeeds and clears the
    // string, while a failed read leaves it as it was.
    std::string out = "untouched";
    EXPECT_TRUE(files.getContents("empty.txt", &out));
    EXPECT_EQ(out, "");
    out = "untouched";
    EXPECT_FALSE(files.getContents("missing.txt", &out));
    EXPECT_EQ(out, "untouched");
    // The file exists, so it is the null destination alone that makes the call return false.
    EXPECT_FALSE(files.getContents("x.txt", nullptr));
    // A missing file gives the same empty result as an empty file; only the bool from getContents
    // separates the two.
    EXPECT_TRUE(files.getDataFromFile("missing.txt").empty());
    EXPECT_EQ(files.getStringFromFile("missing.txt"), "");
}

TEST_F(FileUtilsTest, RegularFilesAreReadWholeAtEverySizeAndRefusedPastTheLimit) {
    // Sizes about the spare byte, a page and a read's growth step.
    for (std::size_t size : {0, 1, 2, 4095, 4096, 4097, 8193, 70001}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // The pattern repeats every 23 bytes, which does not divide a page: byte 4096 is 'c' (4096
        // % 23 is 2), not 'a' as at byte 0. A block that is repeated, lost or shifted therefore
        // changes the contents.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
        tmp.write("root/sized.dat", bytes);
        std::string out = "untouched", error;
        // The limit equals the file's size, so the limit is inclusive: a file of exactly that many
        // bytes is accepted.
        EXPECT_TRUE(engine::FileUtils::readRegularFile(root + "/sized.dat", &out, size, &error))
            << error;
        EXPECT_EQ(out, bytes);
        // Size 0 is left out because size - 1 is unsigned and would wrap round to the largest
        // value, which is no limit at all.
        if (size > 0) {
            out = "untouched";
            EXPECT_FALSE(
                engine::FileUtils::readRegularFile(root + "/sized.dat", &out, size - 1, &error));
            // A refusal must leave the caller's string alone, with no partial contents in it.
            EXPECT_EQ(out, "untouched");
            EXPECT_NE(error.find("too large"), std::string::npos) << error;
        }
    }
    // A file whose size is not known beforehand (fstat says 0) is read to
    // its end, however its reads come back.
    std::string status, error;
    ASSERT_TRUE(engine::FileUtils::readRegularFile("/proc/self/status", &status, 1 << 20, &error))
        << error;
    EXPECT_EQ(status.compare(0, 5, "Name:"), 0) << status;
    // A field after the first line and the final newline show that the read went beyond its start
    // and ended on a whole line.
    EXPECT_NE(status.find("\nPid:"), std::string::npos) << status;
    EXPECT_EQ(status.back(), '\n');
}

TEST_F(FileUtilsTest, MissingFileNoticeNamesTheFileOnceWhenOnAndNeverWhenOff) {
    files.setSearchPaths({"a"});
    for (bool on : {true, false}) {
        files.setPopupNotify(on);
        EXPECT_EQ(files.isPopupNotify(), on);
        // One name is searched for along the folders and one is absolute; both kinds of miss must
        // give the notice.
        for (const std::string name : {"missing.png", "/no/such/abs.png"}) {
            // A new capture for each name, so the count below covers just the two failed calls
            // that follow.
            engine::LogCapture capture;
            EXPECT_EQ(files.fullPathForFilename(name), "");
            EXPECT_EQ(files.getStringFromFile(name), "");
            if (on) {
                ASSERT_EQ(capture.lines().size(), 2u) << name;  // one per failed lookup
                for (const auto& line : capture.lines()) {
                    EXPECT_NE(line.find(name), std::string::npos) << line;
                }
            } else {
                EXPECT_TRUE(capture.lines().empty()) << name;
            }
        }
        // Found files and existence tests never log.
        engine::LogCapture capture;
        // The first pass runs with the notice switched on, so the silence here comes from
        // isFileExist itself and not from the switch.
        EXPECT_FALSE(files.isFileExist("missing.png"));
        EXPECT_EQ(files.getStringFromFile("x.txt"), "from a");
        EXPECT_TRUE(capture.lines().empty());
        EXPECT_EQ(files.isPopupNotify(), on) << "the existence test leaves the switch alone";
    }
}

TEST_F(FileUtilsTest, UnreadableFileIsReported) {
    // Root passes over the permission bits, so the read would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    tmp.write("root/a/secret.txt", "hidden");
    // Mode 0 is set on the file but not on its folder: a stat of it still succeeds, while opening
    // it for reading fails.
    ASSERT_EQ(::chmod((root + "/a/secret.txt").c_str(), 0), 0);
    files.setSearchPaths({"a"});
    engine::LogCapture capture;
    std::string out;
    EXPECT_FALSE(files.getContents("secret.txt", &out));
    EXPECT_TRUE(capture.contains("secret.txt"));
}

TEST_F(FileUtilsTest, RelativeSearchFoldersFollowTheResourceRoot) {
    files.setSearchPaths({"a"});
    EXPECT_EQ(files.getStringFromFile("x.txt"), "from a");
    tmp.write("other/a/x.txt", "from the other root");
    files.setResourceRoot(tmp.path() + "/other");
    EXPECT_EQ(files.getResourceRoot(), tmp.path() + "/other");
    // The search path "a" was not set again. It is joined to the root in force at the lookup, so
    // it now means other/a instead of root/a.
    EXPECT_EQ(files.getStringFromFile("x.txt"), "from the other root");
}

// With the listing cache on, every lookup answers as the file system does:
// the same found paths (first folder wins, the root last, names with
// folders in them, links to files), the same misses with the same notice,
// absolute names as they are.
TEST_F(FileUtilsTest, TheListingCacheAnswersAsTheFileSystemDoes) {
    // Reachable in two ways: as "sub/deep.txt" along a, and as the bare name "deep.txt" along
    // a/sub.
    tmp.write("root/a/sub/deep.txt", "deep");
    // Three links with different ends: a file, a folder, and a target that does not exist. A
    // listing shows each as a mere entry, so the name's presence is not enough; only the first may
    // count as a found file.
    ASSERT_EQ(::symlink((root + "/b/x.txt").c_str(), (root + "/a/link.txt").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/a/dir").c_str(), (root + "/a/link-to-dir").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/gone").c_str(), (root + "/a/dangling").c_str()), 0);
    const std::string absB = tmp.path() + "/root/b";
    const std::vector<std::vector<std::string>> pathLists = {
        {"a", "b"}, {"b", "a"}, {"b/", "a"}, {absB, "a"}, {"nowhere", "a"}, {}, {"a/sub", "a"}};
    // Names such as "a/../b/x.txt", "./x.txt" and "x.txt/" are not entries of a listing but are
    // resolved by the file system, so the cache cannot answer them by a simple match of the whole
    // name.
    const std::vector<std::string> names = {"x.txt",
                                            "only-a.txt",
                                            "top.txt",
                                            "a/x.txt",
                                            "sub/deep.txt",
                                            "deep.txt",
                                            "link.txt",
                                            "dir",
                                            "link-to-dir",
                                            "dangling",
                                            "missing.txt",
                                            "a/../b/x.txt",
                                            "./x.txt",
                                            "x.txt/",
                                            "a",
                                            ".",
                                            "..",
                                            tmp.path() + "/elsewhere/abs.txt",
                                            tmp.path() + "/nothing/x.txt"};
    // Tries each of the 19 names along each of the 7 path lists. There is no table of expected
    // results: the lookup without the cache supplies them.
    for (const auto& paths : pathLists) {
        for (const auto& name : names) {
            SCOPED_TRACE(testing::Message()
                         << "\"" << name << "\" along " << paths.size() << " folders, the first \""
                         << (paths.empty() ? "" : paths[0]) << "\"");
            files.setFolderListingCache(false);
            files.setSearchPaths(paths);
            engine::LogCapture plainLog;
            const std::string plain = files.fullPathForFilename(name);
            const bool plainExists = files.isFileExist(name);

            files.setFolderListingCache(true);
            EXPECT_TRUE(files.isFolderListingCache());
            // The count below relies on the cached rounds logging here and not into plainLog,
            // which is still alive. One plain miss gives 1 line there and 2 here, one for each
            // round, as isFileExist logs nothing.
            engine::LogCapture cachedLog;
            // Twice: once filling the listings, once from them.
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(files.fullPathForFilename(name), plain) << "round " << round;
                EXPECT_EQ(files.isFileExist(name), plainExists) << "round " << round;
            }
            // Must be an ASSERT: if plainLog is empty, equal counts mean the loop below has no
            // lines to visit, so front() is not called on an empty list.
            ASSERT_EQ(cachedLog.lines().size(), 2 * plainLog.lines().size());
            for (const auto& line : cachedLog.lines()) {
                EXPECT_EQ(line, plainLog.lines().front());
            }
        }
    }
    // Not every answer above was a miss.
    files.setSearchPaths({"a", "b"});
    // The path of the link itself is returned, not the path of its target in b.
    EXPECT_EQ(files.fullPathForFilename("link.txt"), root + "/a/link.txt");
    EXPECT_EQ(files.getStringFromFile("sub/deep.txt"), "deep");
    EXPECT_EQ(files.fullPathForFilename("dangling"), "");
}

// Files appear and vanish only for lookups after a change of root or search
// paths (or of the cache switch): the listings are taken again then.
TEST_F(FileUtilsTest, TheListingCacheIsTakenAgainWhenThePathsChange) {
    struct Change {
        const char* what;
        // A plain function pointer works because the lambdas capture nothing; what they need comes
        // in as arguments.
        void (*apply)(FileUtils&, const std::string& root);
    };
    // The folder "nowhere" does not exist, so adding it cannot alter an answer by itself. Any new
    // result must come from listings taken again.
    const Change changes[] = {
        {"the same search paths set again",
         [](FileUtils& f, const std::string&) {
             // The same list as before: the listings must be dropped even so, and a shortcut for
             // equal paths would fail here.
             f.setSearchPaths({"a", "b"});
         }},
        {"a search path added",
         [](FileUtils& f, const std::string&) { f.addSearchPath("nowhere"); }},
        {"a search path added in front",
         [](FileUtils& f, const std::string&) { f.addSearchPath("nowhere", true); }},
        {"the root set again", [](FileUtils& f, const std::string& r) { f.setResourceRoot(r); }},
        {"the cache switched off and on",
         [](FileUtils& f, const std::string&) {
             f.setFolderListingCache(false);
             f.setFolderListingCache(true);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        files.setSearchPaths({"a", "b"});
        files.setFolderListingCache(true);
        files.setPopupNotify(false);
        // These two lookups fill the listings: new.txt is missing everywhere and x.txt is found in
        // a.
        EXPECT_EQ(files.fullPathForFilename("new.txt"), "");
        EXPECT_EQ(files.fullPathForFilename("x.txt"), root + "/a/x.txt");

        // One file appears in b and one vanishes from a. With fresh listings new.txt is found in
        // b, and x.txt falls through from a to b.
        tmp.write("root/b/new.txt", "new");
        fs::remove(root + "/a/x.txt");
        // Until a change, the listings stand.
        EXPECT_EQ(files.fullPathForFilename("new.txt"), "");
        // The returned path names a file that is already gone. Whoever adds or removes resources
        // while the cache is on must change the paths, the root or the switch for lookups to
        // notice.
        EXPECT_EQ(files.fullPathForFilename("x.txt"), root + "/a/x.txt");

        change.apply(files, root);
        EXPECT_TRUE(files.isFolderListingCache());
        EXPECT_EQ(files.fullPathForFilename("new.txt"), root + "/b/new.txt");
        EXPECT_EQ(files.fullPathForFilename("x.txt"), root + "/b/x.txt");

        // Puts the files back as they were for the next change; setting the search paths at the
        // top of the loop then drops the old listings.
        fs::remove(root + "/b/new.txt");
        tmp.write("root/a/x.txt", "from a");
    }
    // A new root: its folders are listed, not the old root's.
    files.setSearchPaths({"a"});
    EXPECT_EQ(files.getStringFromFile("x.txt"), "from a");
    tmp.write("other/a/x.txt", "from the other root");
    files.setResourceRoot(tmp.path() + "/other");
    EXPECT_EQ(files.getStringFromFile("x.txt"), "from the other root");
}

// Bare names are looked up in the listings without the joined path being
// built: folders spelt with no name, doubled or trailing slashes, or the
// file system's root must still find what the joined path would.
TEST_F(FileUtilsTest, BareNamesFoundThroughListingsForEverySpellingOfAFolder) {
    struct Case {
        std::vector<std::string> paths;
        const char* name;
        // Compared as exact text, so the spelling of the folder must survive: "a//" with "x.txt"
        // gives "/a//x.txt", with no further slash added and none removed.
        std::string expected;
    };
    const std::string abs = tmp.path() + "/root/b";
    const Case cases[] = {
        {{""}, "top.txt", root + "/top.txt"},
        {{"a//"}, "x.txt", root + "/a//x.txt"},
        {{"./a"}, "only-a.txt", root + "/./a/only-a.txt"},
        {{abs + "/"}, "x.txt", abs + "/x.txt"},
        {{"/"}, "top.txt", root + "/top.txt"},  // not in "/": found at the root, last
        {{"nowhere", "b//"}, "x.txt", root + "/b//x.txt"},
        {{"a"}, "dir", ""},  // a folder is not a file
    };
    files.setPopupNotify(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " along \"" << c.paths[0] << "\"");
        files.setSearchPaths(c.paths);
        files.setFolderListingCache(false);
        // Checks the expected path against the plain lookup first, so that a failure further down
        // can be laid to the cache.
        ASSERT_EQ(files.fullPathForFilename(c.name), c.expected);
        files.setFolderListingCache(true);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected);  // from the memo
    }
}

TEST_F(FileUtilsTest, TheListingCacheIsOffByDefault) {
    EXPECT_FALSE(files.isFolderListingCache());
    files.setSearchPaths({"a"});
    // This miss must not be remembered: with the cache off, the file written next is found without
    // any change of paths.
    EXPECT_EQ(files.fullPathForFilename("new.txt"), "");
    tmp.write("root/a/new.txt", "new");
    EXPECT_EQ(files.fullPathForFilename("new.txt"), root + "/a/new.txt");  // asked afresh

    files.setFolderListingCache(true);
    // Made while the cache of the other object is on, which shows that the switch belongs to each
    // object and is not shared.
    EXPECT_FALSE(FileUtils().isFolderListingCache());
}

// Root discovery, one input at a time.
class FileUtilsRoot : public ::testing::Test {
protected:
    // Each top folder stands for one layout: resources inside the program's folder, one level
    // above it, under share of an install prefix, or absent. No folder "missing" or "gone" is
    // made, as some cases need a path that leads nowhere.
    void SetUp() override {
        tmp.makeFolder("env");
        tmp.makeFolder("beside/bin/resources");
        tmp.makeFolder("above/bin");
        tmp.makeFolder("above/resources");
        tmp.makeFolder("installed/bin");
        tmp.makeFolder("installed/share/vocalino/resources");
        tmp.makeFolder("bare/bin");
        tmp.makeFolder("baked");
        tmp.write("file", "not a folder");
    }
    // Only joins text and creates nothing, so it may also name paths that do not exist.
    std::string p(const std::string& relative) const { return tmp.path() + "/" + relative; }
    testsupport::TempFolder tmp;
};

TEST_F(FileUtilsRoot, FoundFromTheVariableThenBesideTheProgramThenTheBakedInCopy) {
    struct Case {
        const char* what;
        const char* env;  // relative to the temporary folder; nullptr = unset
        std::string program;
        std::string baked;
        std::string expected;
        bool warned;
    };
    const std::string envDir = p("env");
    for (const Case& c : {
             Case{"the variable wins", "env", p("beside/bin"), p("baked"), p("env"), false},
             Case{"a variable naming no folder is reported", "missing", p("beside/bin"), p("baked"),
                  p("beside/bin/resources"), true},
             Case{"a variable naming a file is reported", "file", p("bare/bin"), p("baked"),
                  p("baked"), true},
             Case{"an empty variable counts as unset", "", p("above/bin"), p("baked"),
                  p("above/resources"), false},
             Case{"beside the program", nullptr, p("beside/bin"), p("baked"),
                  p("beside/bin/resources"), false},
             Case{"one level up", nullptr, p("above/bin"), p("baked"), p("above/resources"), false},
             Case{"an installed program", nullptr, p("installed/bin"), p("baked"),
                  p("installed/share/vocalino/resources"), false},
             Case{"the baked-in copy", nullptr, p("bare/bin"), p("baked"), p("baked"), false},
             Case{"no program folder known", nullptr, "", p("baked"), p("baked"), false},
             Case{"nothing anywhere", nullptr, p("bare/bin"), p("gone"), "", false},
         }) {
        engine::LogCapture capture;
        std::string env;
        // An empty value stays empty and does not go through p(), since p("") would name the
        // temporary folder itself, which exists and would be taken as the root.
        if (c.env) env = *c.env ? p(c.env) : std::string();
        // The choice rests on c.env, not on the string, so that an unset variable arrives as null
        // and an empty one as "".
        EXPECT_EQ(FileUtils::findResourceRoot(c.env ? env.c_str() : nullptr, c.program, c.baked),
                  c.expected)
            << c.what;
        // Checked in both directions: the warning must name the variable when it is of no use, and
        // must be absent in the other cases, even when nothing is found.
        EXPECT_EQ(capture.contains("VOCALINO_RESOURCES"), c.warned) << c.what;
    }
}

TEST_F(FileUtilsRoot, ExplicitRootWinsOverTheVariable) {
    EnvironmentVariable var("VOCALINO_RESOURCES");
    var.set(p("env"));
    // Made after the variable is set, so discovery can see the value whether it runs at
    // construction or at the first query.
    FileUtils files;
    EXPECT_EQ(files.getResourceRoot(), p("env"));
    files.setResourceRoot(p("baked"));
    EXPECT_EQ(files.getResourceRoot(), p("baked"));
}

TEST_F(FileUtilsRoot, WithoutTheVariableTheBuiltProgramFindsTheSourceTreesResources) {
    EnvironmentVariable var("VOCALINO_RESOURCES");
    var.unset();
    const fs::path found = FileUtils().getResourceRoot();
    // Has to stop the test here, because fs::canonical throws on a path that does not exist.
    ASSERT_FALSE(found.empty());
    // Both sides are resolved to real paths, so links or ".." in the discovered spelling make no
    // difference.
    EXPECT_EQ(fs::canonical(found), fs::canonical(VOCALINO_SOURCE_DIR "/resources"));
}

// Runs in a copy of this test program placed in an installed layout, started
// by the test below; it writes the root it found where that test reads it.
TEST(FileUtilsInstalledChild, ReportsTheRootItFinds) {
    // Set only for the child process, so an ordinary run of the whole suite skips this test.
    const char* out = std::getenv("VOCALINO_TEST_ROOT_OUT");
    if (!out) GTEST_SKIP() << "runs as a child of FileUtilsRoot.AnInstalledProgram...";
    // The temporary stream is closed at the end of the statement, which flushes the file before
    // the process ends. No newline is written, as the parent compares the whole contents.
    std::ofstream(out) << FileUtils::getInstance().getResourceRoot();
}

TEST_F(FileUtilsRoot, AnInstalledProgramFindsTheResourcesOfItsPrefix) {
    const std::string program = p("installed/bin/vocalino-tests");
    // A real copy and not a symbolic link, because /proc/self/exe resolves links and would lead
    // back to the original program's folder.
    fs::copy_file("/proc/self/exe", program);
    fs::permissions(program, fs::perms::owner_all);
    const std::string report = p("root-found.txt");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must not return into the test runner. It replaces itself through execl, or leaves
    // by _exit with 127 if that fails, which the parent's check for status 0 catches.
    if (pid == 0) {
        ::unsetenv("VOCALINO_RESOURCES");
        ::setenv("VOCALINO_TEST_ROOT_OUT", report.c_str(), 1);
        ::execl(program.c_str(), program.c_str(),
                "--gtest_filter=FileUtilsInstalledChild.ReportsTheRootItFinds",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only if the child ended normally and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Exit status 0 is not proof enough, since a skipped test also gives it. If the report was not
    // written, the text read is empty and the comparison fails.
    std::ifstream in(report);
    // The parentheses round the first iterator keep the line from being parsed as the declaration
    // of a function.
    std::string found((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(found, p("installed/share/vocalino/resources"));
}

}  // namespace
