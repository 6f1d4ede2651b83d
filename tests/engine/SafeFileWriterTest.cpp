#include "engine/platform/SafeFileWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::SafeFileWriter;
namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool writeWhole(const std::string& path, const std::string& text, std::string* error,
                SafeFileWriter::Options options = {}) {
    SafeFileWriter writer;
    return writer.open(path, options, error) && writer.write(text.data(), text.size(), error) &&
           writer.commit(error);
}

// A process id that is surely gone: a child that has been reaped.
pid_t deadPid() {
    pid_t pid = ::fork();
    if (pid == 0) _exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class SafeFileWriterTest : public ::testing::Test {
protected:
    testsupport::TempFolder tmp;
    std::string at(const std::string& name) const { return tmp.path() + "/" + name; }
};

TEST_F(SafeFileWriterTest, ARegularFileIsReplacedWholeAndKeepsItsMode) {
    tmp.write("out.txt", "old");
    ASSERT_EQ(::chmod(at("out.txt").c_str(), 0640), 0);
    SafeFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(at("out.txt"), {}, &error)) << error;
    EXPECT_TRUE(writer.isReplacing());
    ASSERT_TRUE(writer.write("new", 3, &error));
    EXPECT_EQ(readFile(at("out.txt")), "old");  // untouched until commit
    ASSERT_TRUE(writer.commit(&error)) << error;
    EXPECT_EQ(readFile(at("out.txt")), "new");
    struct stat st;
    ASSERT_EQ(::stat(at("out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"out.txt"});
}

TEST_F(SafeFileWriterTest, AnAbortedOrDroppedWriteLeavesTheOldFileAndNoTemporary) {
    tmp.write("out.txt", "old");
    for (bool explicitAbort : {true, false}) {
        SafeFileWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(at("out.txt"), {}, &error));
        ASSERT_TRUE(writer.write("new", 3, &error));
        if (explicitAbort) writer.abort();
    }
    EXPECT_EQ(readFile(at("out.txt")), "old");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"out.txt"});
}

// A link is followed and its target replaced; the link stays a link, and a
// link to a name not yet taken makes that file.
TEST_F(SafeFileWriterTest, LinksAreFollowedNotReplaced) {
    tmp.write("real/target.txt", "old");
    ASSERT_EQ(::symlink("real/target.txt", at("link").c_str()), 0);
    ASSERT_EQ(::symlink("link", at("link2").c_str()), 0);
    ASSERT_EQ(::symlink("real/new.txt", at("dangling").c_str()), 0);
    std::string error;
    ASSERT_TRUE(writeWhole(at("link2"), "via two links", &error)) << error;
    EXPECT_EQ(readFile(at("real/target.txt")), "via two links");
    EXPECT_TRUE(fs::is_symlink(at("link")));
    EXPECT_TRUE(fs::is_symlink(at("link2")));
    ASSERT_TRUE(writeWhole(at("dangling"), "made", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(at("dangling")));
    EXPECT_EQ(readFile(at("real/new.txt")), "made");
    // A loop of links is an error, not a hang.
    ASSERT_EQ(::symlink("loop-b", at("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", at("loop-b").c_str()), 0);
    EXPECT_FALSE(writeWhole(at("loop-a"), "x", &error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
}

// A FIFO gets the bytes directly and stays a FIFO; so does a character
// device (/dev/null stays what it is).
TEST_F(SafeFileWriterTest, AFifoOrADeviceIsWrittenDirectlyAndNeverReplaced) {
    const std::string fifo = at("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = readFile(fifo); });
    std::string error;
    SafeFileWriter writer;
    ASSERT_TRUE(writer.open(fifo, {}, &error)) << error;
    EXPECT_FALSE(writer.isReplacing());
    ASSERT_TRUE(writer.write("through the pipe", 16, &error));
    ASSERT_TRUE(writer.commit(&error)) << error;
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"pipe"});

    // Devices: checked before a byte is written, so a writer that would
    // replace the node gives up instead of doing it.
    for (const char* device : {"/dev/null", "/dev/full"}) {
        SafeFileWriter direct;
        ASSERT_TRUE(direct.open(device, {}, &error)) << device << ": " << error;
        if (direct.isReplacing()) {
            direct.abort();
            ADD_FAILURE() << device << " would be replaced";
            continue;
        }
        const bool full = std::string(device) == "/dev/full";
        EXPECT_EQ(direct.write("x", 1, &error), !full) << device;
        if (full) {
            EXPECT_NE(error.find("No space"), std::string::npos) << error;
        }
        direct.abort();
        EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    }
}

TEST_F(SafeFileWriterTest, ADirectoryIsRefusedAndLeftAlone) {
    tmp.makeFolder("folder");
    ASSERT_EQ(::symlink("folder", at("folder-link").c_str()), 0);
    for (const char* name : {"folder", "folder-link"}) {
        std::string error;
        EXPECT_FALSE(writeWhole(at(name), "x", &error)) << name;
        EXPECT_EQ(error, "is a directory");
    }
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_TRUE(fs::is_empty(at("folder")));
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"folder", "folder-link"}));
}

TEST_F(SafeFileWriterTest, DashIsStandardOutputOnlyWhenAskedFor) {
    SafeFileWriter::Options stdoutOk;
    stdoutOk.standardOutput = true;
    SafeFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open("-", stdoutOk, &error));
    EXPECT_EQ(writer.getDescriptor(), STDOUT_FILENO);
    EXPECT_FALSE(writer.isReplacing());
    writer.abort();
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);  // never closed
    // Otherwise "-" is a file name like any other.
    ASSERT_EQ(::chdir(tmp.path().c_str()), 0);
    ASSERT_TRUE(writeWhole("-", "a file", &error)) << error;
    EXPECT_EQ(readFile(at("-")), "a file");
}

// Temporary files of writers whose process is gone are removed at the next
// write of the same file; those of a live process, of other files, and
// files that only look alike stay.
TEST_F(SafeFileWriterTest, StaleTemporariesOfDeadWritersAreRemoved) {
    const std::string dead = std::to_string(deadPid());
    const std::string live = std::to_string(::getppid());
    const std::vector<std::string> stale = {"s.json.tmp." + dead, "s.json.tmp." + dead + ".a1b2c3"};
    const std::vector<std::string> kept = {
        "s.json.tmp." + live + ".a1b2c3",  // a live writer
        "other.json.tmp." + dead,          // another file's
        "s.json.tmp." + dead + ".mine",    // not a name we make
        "s.json.part",                     // the user's
        "s.json.tmp.notes",
    };
    for (const auto& n : stale) tmp.write(n, "x");
    for (const auto& n : kept) tmp.write(n, "x");
    std::string error;
    ASSERT_TRUE(writeWhole(at("s.json"), "{}", &error)) << error;
    std::vector<std::string> expected = kept;
    expected.push_back("s.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(tmp.path()), expected);
}

// What a signal handler calls: the temporary file of a writer still open
// goes, and the target is as it was.
TEST_F(SafeFileWriterTest, OpenTemporariesCanBeRemovedAtOnce) {
    tmp.write("out.txt", "old");
    SafeFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(at("out.txt"), {}, &error));
    ASSERT_TRUE(writer.write("half", 4, &error));
    ASSERT_EQ(namesIn(tmp.path()).size(), 2u);
    SafeFileWriter::removeOpenTemporaries();
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"out.txt"});
    EXPECT_FALSE(writer.commit(&error));
    EXPECT_EQ(readFile(at("out.txt")), "old");
}

}  // namespace
