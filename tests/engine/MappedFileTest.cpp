/*
 * Checks that a mapped file shows its exact bytes and that its memory is given back when it should
 * be. The tests write files into a `TempFolder`, open them as a `MappedFile`, and compare what the
 * object reports with what the kernel lists for the process under /proc/self, so they need Linux.
 * Both helpers recognize a mapping by the path that ends its line there.
 */
#include "engine/platform/MappedFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

namespace {

using engine::MappedFile;
using testsupport::TempFolder;

// Whether the process has `path` mapped, as the kernel lists it.
bool isMappedInProcess(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The length test comes first: for a line shorter than the path the unsigned subtraction
        // would wrap and `compare` would throw.
        if (line.size() >= path.size() &&
            line.compare(line.size() - path.size(), path.size(), path) == 0) {
            return true;
        }
    }
    return false;
}

// The resident size of the process's mapping of `path`, in kB, from the
// kernel's accounting; -1 when it is not mapped.
long residentKb(const std::string& path) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inMapping = false;
    while (std::getline(smaps, line)) {
        // A mapping's first line has a space before its first colon (address range, permissions,
        // then a device such as 08:01), while a field line such as `Rss: 36 kB` has the colon
        // first. Each first line sets `inMapping` anew, so the size is taken from the right
        // mapping.
        const bool header = !line.empty() && line.find(':') > line.find(' ');
        if (header) {
            inMapping = line.size() >= path.size() &&
                        line.compare(line.size() - path.size(), path.size(), path) == 0;
        } else if (inMapping && line.rfind("Rss:", 0) == 0) {
            return std::stol(line.substr(4));
        }
    }
    return -1;
}

TEST(MappedFile, ReleasedPagesLeaveTheProcessAndReadBackTheSame) {
    TempFolder folder;
    std::string contents;
    // The pattern repeats every 23 bytes, which does not divide 4096, so neighbouring pages differ
    // and a page read back from the wrong offset shows.
    for (int i = 0; i < 40000; ++i) contents.push_back(static_cast<char>('a' + i % 23));
    folder.write("clip.wav", contents);
    const std::string path = folder.path() + "/clip.wav";
    MappedFile file;
    ASSERT_TRUE(file.open(path, nullptr));

    long sum = 0;
    // Reading every 512th byte touches each page. With 4 kB pages, 40000 bytes fill 9 whole pages
    // and part of a tenth, hence at least 36 kB resident.
    for (std::size_t i = 0; i < file.getSize(); i += 512) sum += file.getData()[i];
    EXPECT_GT(sum, 0);
    EXPECT_GE(residentKb(path), 36);

    file.releasePages();
    // 0 and not -1: the pages are gone but the mapping stays. This must be asked before the
    // comparison below, which brings the pages in again.
    EXPECT_EQ(residentKb(path), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.getData()), file.getSize()), contents);
    EXPECT_GE(residentKb(path), 36);
}

TEST(MappedFile, MapsTheWholeFileAsItIs) {
    TempFolder folder;
    // Short ones included: a file shorter than any header still maps whole.
    const std::string contents[] = {"R", "RIFF", std::string("a\0b\xff", 4),
                                    std::string(70000, 'x')};
    for (const auto& c : contents) {
        SCOPED_TRACE(c.size());
        folder.write("f.bin", c);
        // Declared inside the loop, so one round's mapping is gone before the next round rewrites
        // f.bin.
        MappedFile file;
        std::string error;
        ASSERT_TRUE(file.open(folder.path() + "/f.bin", &error)) << error;
        EXPECT_TRUE(file.isOpen());
        ASSERT_EQ(file.getSize(), c.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.getData()), file.getSize()), c);
    }
}

TEST(MappedFile, RefusesWhatItCannotMapWithAReasonAndHoldsNothing) {
    TempFolder folder;
    folder.write("empty.wav", "");
    folder.write("good.wav", "RIFF....");
    folder.makeFolder("sub");
    const std::pair<const char*, const char*> cases[] = {
        {"missing.wav", "No such file"},
        {"empty.wav", "empty file"},
        {"sub", "not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        MappedFile file;
        // Mapped before: a failed open releases the earlier file too.
        ASSERT_TRUE(file.open(folder.path() + "/good.wav", nullptr));
        std::string error;
        EXPECT_FALSE(file.open(folder.path() + "/" + name, &error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.getData(), nullptr);
        EXPECT_EQ(file.getSize(), 0u);
        EXPECT_FALSE(isMappedInProcess(folder.path() + "/good.wav"));
    }
}

TEST(MappedFile, TheMappingIsReleasedExactlyOnceWhenItsLastOwnerGoes) {
    TempFolder folder;
    folder.write("clip.wav", std::string(5000, 'c'));
    const std::string path = folder.path() + "/clip.wav";
    ASSERT_FALSE(isMappedInProcess(path));
    {
        MappedFile first;
        ASSERT_TRUE(first.open(path, nullptr));
        EXPECT_TRUE(isMappedInProcess(path));
        const unsigned char* data = first.getData();

        MappedFile moved(std::move(first));
        EXPECT_FALSE(first.isOpen());  // NOLINT(bugprone-use-after-move): the moved-from state
        // The same address shows that a move hands the mapping over instead of mapping the file
        // again.
        EXPECT_EQ(moved.getData(), data);
        EXPECT_EQ(moved.getSize(), 5000u);

        MappedFile assigned;
        assigned = std::move(moved);
        EXPECT_FALSE(moved.isOpen());  // NOLINT(bugprone-use-after-move): the moved-from state
        EXPECT_EQ(assigned.getData(), data);
        EXPECT_EQ(assigned.getData()[4999], 'c');
        EXPECT_TRUE(isMappedInProcess(path));
    }
    // All three objects are destroyed by now, though only `assigned` still held the mapping.
    EXPECT_FALSE(isMappedInProcess(path));

    MappedFile closed;
    ASSERT_TRUE(closed.open(path, nullptr));
    closed.close();
    EXPECT_FALSE(closed.isOpen());
    EXPECT_FALSE(isMappedInProcess(path));
}

}  // namespace
