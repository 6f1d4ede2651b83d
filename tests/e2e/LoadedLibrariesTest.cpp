// Which shared libraries each command loads: a command does only its own
// work, so one that draws nothing never loads the drawing libraries (SDL2,
// SDL2_image, SDL2_ttf, fontconfig and what they stand on).
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

#ifdef VOCALINO_OFFSCREEN_SDL_LIBRARY
const std::vector<std::string> kDisplaysAndSound = {
    "libX11",   "libxcb",    "libwayland", "libdecor",   "libdrm",    "libgbm",
    "libpulse", "libasound", "libdbus",    "libsystemd", "libsndfile"};

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
#endif

// Drawing only into memory, the screenshot takes the SDL2 built without
// displays and sound (where the build made it), and none of the libraries
// the system's SDL2 needs for them.
TEST(LoadedLibraries, TheScreenshotOpensTheDrawingModule) {
    e2e::TempDir dir;
    const e2e::Outcome run =
        e2e::vocalino({"screenshot", dir.file("a.png"), "1+2="}, {"LD_DEBUG=libs"});
    ASSERT_EQ(run.status, 0);
    const std::set<std::string> libraries = loadedLibraries(run);
    std::string which;
    EXPECT_TRUE(loadsAny(libraries, {"libvocalino-drawing.so"}, &which)) << listed(libraries);
    EXPECT_TRUE(loadsAny(libraries, {"libSDL2_ttf"}, &which)) << listed(libraries);
#ifdef VOCALINO_OFFSCREEN_SDL_LIBRARY
    EXPECT_EQ(libraries.count(VOCALINO_OFFSCREEN_SDL_LIBRARY), 1u) << listed(libraries);
    EXPECT_FALSE(loadsAny(libraries, kDisplaysAndSound, &which)) << which << listed(libraries);
    EXPECT_LE(libraries.size(), 30u) << listed(libraries);
    // The window still draws with the system's SDL2, which shows it.
    const e2e::Outcome help = e2e::vocalino({"--help"}, {"LD_DEBUG=libs"});
    EXPECT_EQ(loadedLibraries(help).count(VOCALINO_OFFSCREEN_SDL_LIBRARY), 0u);
#endif
}

#ifdef VOCALINO_OFFSCREEN_SDL_LIBRARY
// That SDL2 draws every screen as the system's does: the same states give
// the same files (the writer is the same, so the same pixels are the same
// bytes) with the system's SDL2 loaded first, which every library then takes.
TEST(LoadedLibraries, TheOffscreenSdlDrawsAsTheSystemsDoes) {
    e2e::TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        const char* frame;
    } cases[] = {
        {"calculation", {"1", "2", ".", "5", "*", "3", "-", "4", "/", "2", "="}, "640x960"},
        {"error", {"1", "/", "0", "="}, "750x1334"},
        {"speaking", {"1", "2", "3", "speak", "wait:0.3"}, "640x960"},
        {"settings", {"tap:600,880"}, "1000x1000"},
        {"about", {"tap:26,452", "wait:0.2"}, "320x480"},
        {"toast", {"back"}, "640x960"},
    };
    for (const Case& c : cases) {
        for (const char* language : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            std::vector<std::string> args = {"screenshot", "--system-language",
                                             language,     "--frame",
                                             c.frame,      dir.file("offscreen.png")};
            args.insert(args.end(), c.steps.begin(), c.steps.end());
            const e2e::Outcome offscreen = e2e::vocalino(args);
            args[5] = dir.file("system.png");
            const e2e::Outcome system =
                e2e::vocalino(args, {std::string("LD_PRELOAD=") + VOCALINO_SYSTEM_SDL_LIBRARY});
            ASSERT_EQ(offscreen.status, 0) << offscreen.err;
            ASSERT_EQ(system.status, 0) << system.err;
            EXPECT_EQ(offscreen.err, system.err);
            const std::string drawn = fileBytes(dir.file("offscreen.png"));
            EXPECT_GT(drawn.size(), 1000u);
            EXPECT_TRUE(drawn == fileBytes(dir.file("system.png")));
        }
    }
}
#endif

}  // namespace
