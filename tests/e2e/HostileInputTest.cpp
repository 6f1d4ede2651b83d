// Runs the vocalino program against what a careless or hostile setup hands
// it: files it does not own as settings, and checks that it refuses or
// carries on in one line and leaves those files as they were.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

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

}  // namespace
