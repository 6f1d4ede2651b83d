// Runs the vocalino program against what a careless or hostile setup hands
// it: files it does not own as settings, and checks that it refuses or
// carries on in one line and leaves those files as they were.
#include "ProgramRun.h"
#include "support/HostilePictures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using e2e::copyResources;
using e2e::lineCount;
using e2e::Outcome;
using e2e::slurp;
using e2e::TempDir;
using e2e::vocalino;
namespace fs = std::filesystem;

const std::string kNotes = "my shopping list\n";

// A file the user named that holds no settings is refused by every command
// before anything reads or writes it.
TEST(NamedSettingsFile, HoldingNoJsonObjectIsRefusedAndLeftAsItWas) {
    TempDir dir;
    const std::string notes = dir.file("notes.txt");
    const std::string quit = "q\n";
    struct Case {
        std::vector<std::string> args;
        bool readsInput;
    };
    for (const Case& c : {Case{{"keys", "1"}, false}, Case{{"speak", "5"}, false},
                          Case{{"screenshot", dir.file("shot.png"), "1"}, false},
                          Case{{"term", "--plain"}, true}}) {
        SCOPED_TRACE(c.args[0]);
        std::ofstream(notes) << kNotes;
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"--settings", notes, "--voice", "en"});
        if (c.args[0] == "term") args.erase(args.begin() + 3, args.begin() + 5);
        Outcome r = vocalino(args, {}, c.readsInput ? &quit : nullptr);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(notes), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(slurp(notes), kNotes);
        EXPECT_EQ(fs::directory_iterator(dir.path())->path(), notes) << "nothing else made";
    }
}

// The program's own place, reached through a link (a dotfiles setup): a
// file that holds settings is written through the link, one that does not
// is left alone while the run goes on in memory.
TEST(DefaultSettingsFile, ThroughALinkIsWrittenWhenItHoldsSettingsAndNeverMoved) {
    struct Case {
        const char* what;
        std::string contents;
        bool written;
    };
    for (const Case& c :
         {Case{"settings", "{\"voice_effect\": true}\n", true}, Case{"notes", kNotes, false}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directories(dir.file("config/vocalino"));
        fs::create_directories(dir.file("dotfiles"));
        const std::string real = dir.file("dotfiles/v2.txt");
        const std::string link = dir.file("config/vocalino/settings.json");
        std::ofstream(real) << c.contents;
        ASSERT_EQ(::symlink("../../dotfiles/v2.txt", link.c_str()), 0);
        // v steps the voice, which saves it.
        const std::string input = "v\nq\n";
        Outcome r = vocalino({"term", "--plain", "--system-language", "en"},
                             {"XDG_CONFIG_HOME=" + dir.file("config")}, &input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "../../dotfiles/v2.txt");
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.file("dotfiles"))) {
            names.push_back(e.path().filename());
        }
        EXPECT_EQ(names, std::vector<std::string>{"v2.txt"}) << "nothing moved aside";
        if (c.written) {
            EXPECT_EQ(r.err, "");
            EXPECT_NE(slurp(real).find("\"voice_language\": 0"), std::string::npos) << slurp(real);
            EXPECT_NE(slurp(real).find("\"voice_effect\": true"), std::string::npos);
        } else {
            EXPECT_EQ(lineCount(r.err), 1u) << r.err;
            EXPECT_NE(r.err.find("in memory"), std::string::npos) << r.err;
            EXPECT_EQ(slurp(real), kNotes);
        }
    }
}

// Every copy of the background the resolution folders hold, replaced.
void replaceBackgrounds(const std::string& resources, const std::string& bytes, bool sparse) {
    for (const auto& e : fs::recursive_directory_iterator(resources)) {
        if (e.path().filename() != "main_bg.png") continue;
        std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << bytes;
        if (sparse) fs::resize_file(e.path(), 3ULL << 30);
    }
}

// A picture that claims gigabytes of pixels, or a file of gigabytes, costs
// one line and the screen is drawn without it.
TEST(HostileResources, AnOversizedPictureIsRefusedInOneLineAndTheScreenIsDrawn) {
    struct Case {
        const char* what;
        std::string bytes;
        bool sparse;
        const char* reason;
    };
    for (const Case& c :
         {Case{"46500x46500 grey", testsupport::pngClaiming(46500, 46500, 0), false, "46500x46500"},
          Case{"24000x24000 RGBA", testsupport::pngClaiming(24000, 24000, 6), false, "24000x24000"},
          Case{"a 3 GB file", "", true, "too large"}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string resources = copyResources(dir);
        replaceBackgrounds(resources, c.bytes, c.sparse);
        const std::string shot = dir.file("o.png");
        Outcome r = vocalino({"screenshot", "--resources", resources, shot, "1"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("main_bg.png"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_GT(fs::file_size(shot), 1000u);
    }
}

// A clip whose header claims a rate of 1 Hz would be converted into hours
// of samples: it is refused in one line and the rest of the voice works.
TEST(HostileResources, AClipAtOneHertzIsRefusedInOneLine) {
    TempDir dir;
    const std::string resources = copyResources(dir);
    std::string wav = "RIFF";
    const auto le32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto le16 = [&wav](uint16_t v) {
        wav.push_back(static_cast<char>(v));
        wav.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t samples = 10000;
    le32(36 + 2 * samples);
    wav += "WAVEfmt ";
    le32(16), le16(1), le16(1), le32(1), le32(2), le16(2), le16(16);
    wav += "data";
    le32(2 * samples);
    wav += std::string(2 * samples, '\0');
    std::ofstream(resources + "/class/home/sound/sound_number/en/en_number_1.wav",
                  std::ios::binary | std::ios::trunc)
        << wav;
    Outcome r = vocalino({"keys", "--resources", resources, "--voice", "en", "--json", "1", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("en_number_1.wav"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 Hz"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("en_number_2.wav"), std::string::npos) << r.out;
}

// A wait of years passes idle time at once, and ends on the same screen as
// a wait that steps every frame.
TEST(RunawayInputs, AWaitOfYearsEndsOnTheSameScreen) {
    TempDir dir;
    Outcome years =
        vocalino({"screenshot", "--tree", dir.file("a.png"), "--", "wait:999999999999", "12",
                  "speak", "wait:999999999999", "tap:26,452", "wait:999999999999"});
    Outcome stepped = vocalino({"screenshot", "--tree", dir.file("b.png"), "12", "speak", "wait:30",
                                "tap:26,452", "wait:60"});
    ASSERT_EQ(years.status, 0) << years.err;
    ASSERT_EQ(stepped.status, 0) << stepped.err;
    EXPECT_EQ(years.out, stepped.out);
    EXPECT_EQ(slurp(dir.file("a.png")), slurp(dir.file("b.png")));
}

// Long inputs are worked through at a constant cost per key (20,000
// operators: the sanitizer build is slow at each), and a bad one is refused
// in one line that quotes its start, not all of it.
TEST(RunawayInputs, HugeTokensAreWorkedOrRefusedInOneShortLine) {
    TempDir dir;
    std::string sums;
    for (int i = 0; i < 20000; ++i) sums += "1+";
    Outcome keys = vocalino({"keys", "--json", sums + "1="});
    ASSERT_EQ(keys.status, 0) << keys.err.substr(0, 300);
    EXPECT_NE(keys.lines().back().find("\"display0\":\"20,001\""), std::string::npos)
        << keys.lines().back();
    // Half as many for screenshot, whose keys are touches hit-tested on the screen.
    Outcome shot = vocalino({"screenshot", dir.file("sums.png"), sums.substr(0, 20000) + "1="});
    EXPECT_EQ(shot.status, 0) << shot.err.substr(0, 300);

    const std::string bad = std::string(100000, '1') + "y";
    const std::string quit = "q\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"keys", bad},
                                                 {"screenshot", dir.file("bad.png"), bad},
                                                 {"speak", bad},
                                                 {"term", bad},
                                                 {bad},
                                                 {"keys", "--voice", bad, "1"},
                                                 {"--" + bad}}) {
        SCOPED_TRACE(args[0].substr(0, 20));
        Outcome r = vocalino(args, {}, &quit);
        EXPECT_EQ(r.status, 2);
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_LT(first.size(), 400u) << first.substr(0, 400);
        EXPECT_NE(first.find("bytes)"), std::string::npos) << first.substr(0, 400);
    }
    EXPECT_FALSE(fs::exists(dir.file("bad.png")));
}

// Out of memory is one line and exit 1, and the picture being written is
// given up whole; the largest frame is one a real display has.
TEST(MemoryLimits, AllocationFailureIsOneLineAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a memory limit";
#endif
    TempDir dir;
    const std::string shot = dir.file("g.png");
    const std::string err = dir.file("err.txt");
    const std::string run = "ulimit -v 400000; exec '" + std::string(VOCALINO_EXE) +
                            "' screenshot --frame 8192x8192 '" + shot + "' 2>'" + err + "'";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << slurp(err);
    EXPECT_EQ(slurp(err), "vocalino: out of memory\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"err.txt"}) << "no picture, no temporary file";

    Outcome tooLarge = vocalino({"screenshot", "--frame", "8193x960", shot});
    EXPECT_EQ(tooLarge.status, 2);
    EXPECT_NE(tooLarge.err.find("8192"), std::string::npos) << tooLarge.err;
}

// With no font at all the screen is still drawn, and one line says why its
// texts are missing.
TEST(HostileResources, NoFontIsSaidOnce) {
    TempDir dir;
    std::ofstream(dir.file("empty.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    Outcome r = vocalino({"screenshot", dir.file("o.png"), "12", "tap:26,452", "wait:2"},
                         {"FONTCONFIG_FILE=" + dir.file("empty.conf")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("no font"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("o.png")));
}

// A resource folder that is a file says so; one named relative to where
// the program starts works as the same folder named in full.
TEST(HostileResources, TheResourceFolderIsAFolderWhereverItIsNamedFrom) {
    TempDir dir;
    std::ofstream(dir.file("hostname")) << "box\n";
    Outcome file = vocalino({"keys", "--resources", dir.file("hostname"), "1"});
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(lineCount(file.err), 1u) << file.err;
    EXPECT_NE(file.err.find("is not a folder"), std::string::npos) << file.err;

    const std::string resources = copyResources(dir);
    const std::string here = fs::current_path();
    fs::current_path(dir.path());
    Outcome relative =
        vocalino({"screenshot", "--resources", "resources", dir.file("rel.png"), "12"});
    fs::current_path(here);
    Outcome full = vocalino({"screenshot", "--resources", resources, dir.file("full.png"), "12"});
    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_EQ(relative.err, "");
    EXPECT_EQ(slurp(dir.file("rel.png")), slurp(dir.file("full.png")));
}

// A small file system of its own, unmounted when the test ends; only root
// may mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& at) : at_(at) {
        fs::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=32k") == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string at_;
    bool mounted_ = false;
};

// A full disk, a full device and a reader that goes away are write errors:
// one line, exit 2, and the picture that was there stays as it was.
TEST(ScreenshotWriteErrors, AreReportedAndLeaveTheOldPicture) {
    TempDir dir;
    {
        SmallFileSystem small(dir.file("small"));
        if (small.mounted()) {
            const std::string shot = dir.file("small/shot.png");
            std::ofstream(shot) << "the good picture";
            Outcome r = vocalino({"screenshot", shot, "12+3="});
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_EQ(lineCount(r.err), 1u) << r.err;
            EXPECT_NE(r.err.find(std::strerror(ENOSPC)), std::string::npos) << r.err;
            EXPECT_EQ(slurp(shot), "the good picture");
            EXPECT_EQ(
                std::distance(fs::directory_iterator(dir.file("small")), fs::directory_iterator()),
                1)
                << "no temporary file left";
        } else {
            std::fprintf(stderr, "(no small file system: mounting needs root)\n");
        }
    }

    const std::string full = dir.file("full.png");
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    Outcome toFull = vocalino({"screenshot", full, "1"});
    EXPECT_EQ(toFull.status, 2) << toFull.err;
    EXPECT_EQ(lineCount(toFull.err), 1u) << toFull.err;
    EXPECT_NE(toFull.err.find(std::strerror(ENOSPC)), std::string::npos) << toFull.err;

    // The reader comes only once the program has said what it waits for,
    // and leaves after the first bytes.
    const std::string fifo = dir.file("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        ::alarm(60);
        ::execl(VOCALINO_EXE, VOCALINO_EXE, "screenshot", fifo.c_str(), "1", nullptr);
        _exit(127);
    }
    ::close(err[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n;
         said.find('\n') == std::string::npos && (n = ::read(err[0], buf, sizeof buf)) > 0;) {
        said.append(buf, static_cast<size_t>(n));
    }
    EXPECT_NE(said.find("waiting for a program to read"), std::string::npos) << said;
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    EXPECT_GT(::read(fd, buf, 100), 0);
    ::close(fd);
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome toFifo;
    toFifo.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    toFifo.err = said;
    EXPECT_EQ(toFifo.status, 2) << toFifo.err;
    EXPECT_NE(toFifo.err.find(std::strerror(EPIPE)), std::string::npos) << toFifo.err;
    EXPECT_EQ(lineCount(toFifo.err), 2u) << toFifo.err;
}

}  // namespace
