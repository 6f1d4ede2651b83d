// Which shared libraries each command loads: a command does only its own
// work, so one that draws nothing never loads the drawing libraries (SDL2,
// SDL2_image, SDL2_ttf, fontconfig and what they stand on).
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The libraries the dynamic linker started for a run (dlopen included),
// from its own report.
std::set<std::string> loadedLibraries(const e2e::Outcome& run) {
    std::set<std::string> libraries;
    std::istringstream in(run.err);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("calling init: ");
        if (at != std::string::npos) libraries.insert(line.substr(at + 14));
    }
    return libraries;
}

bool loadsAny(const std::set<std::string>& libraries, const std::vector<std::string>& names,
              std::string* which) {
    for (const std::string& library : libraries) {
        for (const std::string& name : names) {
            if (library.find("/" + name) != std::string::npos) {
                *which = library;
                return true;
            }
        }
    }
    return false;
}

std::string listed(const std::set<std::string>& libraries) {
    std::string text;
    for (const std::string& l : libraries) text += "\n  " + l;
    return text;
}

const std::vector<std::string> kDrawing = {"libSDL2", "libfontconfig", "libfreetype", "libX11",
                                           "libvocalino-drawing"};

TEST(LoadedLibraries, CommandsThatDrawNothingLoadNoDrawingLibraries) {
    e2e::TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::size_t atMost;  // 0: no bound but the drawing libraries
    } cases[] = {
        {"speak --wav", {"speak", "--voice", "en", "--wav", dir.file("a.wav"), "123456789012"}, 15},
        {"speak", {"speak", "--voice", "zh", "7"}, 0},
        {"keys", {"keys", "--voice", "en", "12+3=", "speak", "wait:5", "C"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::Outcome run = e2e::vocalino(c.args, {"LD_DEBUG=libs"});
        ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000
                                                                         : 0);
        const std::set<std::string> libraries = loadedLibraries(run);
        ASSERT_GT(libraries.size(), 3u) << "the linker's report was read";
        std::string which;
        EXPECT_FALSE(loadsAny(libraries, kDrawing, &which)) << which << listed(libraries);
        if (c.atMost > 0) {
            EXPECT_LE(libraries.size(), c.atMost) << listed(libraries);
        }
    }
}

TEST(LoadedLibraries, TheScreenshotOpensTheDrawingModule) {
    e2e::TempDir dir;
    const e2e::Outcome run =
        e2e::vocalino({"screenshot", dir.file("a.png"), "1+2="}, {"LD_DEBUG=libs"});
    ASSERT_EQ(run.status, 0);
    const std::set<std::string> libraries = loadedLibraries(run);
    std::string which;
    EXPECT_TRUE(loadsAny(libraries, {"libvocalino-drawing.so"}, &which)) << listed(libraries);
    EXPECT_TRUE(loadsAny(libraries, {"libSDL2_ttf"}, &which)) << listed(libraries);
}

}  // namespace
