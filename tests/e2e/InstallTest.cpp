// `cmake --install` into a fresh prefix gives a program that runs from
// there, finding its resources and jar relative to itself, with a desktop
// entry, icons and metainfo that the freedesktop tools accept.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using e2e::TempDir;

// Gives the command's exit status, or -1 when a signal ended it or no shell could be started. A
// tool that is not installed gives the shell's 127, so checks against 0 fail instead of passing
// quietly.
int sh(const std::string& command) {
    const int st = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The exit status is dropped, so callers judge by the text. The added redirection binds only to
// the last command of a pipeline; earlier ones need their own.
std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

// stat follows links, so a link to a regular file counts, while a folder or a missing path does
// not.
bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The install runs once and both tests share its prefix, so each asserts `installed` before
// looking inside.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new TempDir();
        installed = sh(std::string("'") + CMAKE_COMMAND + "' --install '" + BINARY_DIR +
                       "' --prefix '" + prefix->path() + "'") == 0;
    }
    static void TearDownTestSuite() {
        // Deleting the TempDir also removes the installed tree from disk.
        delete prefix;
        prefix = nullptr;
    }
    // The installed program, run from an unrelated folder with no hint where
    // its files are.
    std::string vocalino(const std::string& args, const std::string& env = "") {
        // `env` follows the -u options as bare NAME=VALUE words, and `args` is raw shell text:
        // callers quote their paths and may append a pipe.
        return output("cd / && env -u VOCALINO_RESOURCES -u VOCALINO_JAR " + env + " '" +
                      prefix->path() + "/bin/vocalino' " + args);
    }
    static TempDir* prefix;
    static bool installed;
};
TempDir* InstallTest::prefix = nullptr;
bool InstallTest::installed = false;

TEST_F(InstallTest, ProgramRunsFromThePrefixWithItsOwnResources) {
    ASSERT_TRUE(installed);
    const std::string keys = vocalino("keys --verbose 12+3=");
    EXPECT_NE(keys.find("resources: " + prefix->path() + "/share/vocalino/resources"),
              std::string::npos)
        << keys;
    EXPECT_NE(keys.find("=        15"), std::string::npos) << keys;
    const std::string png = prefix->file("shot.png");
    vocalino("screenshot '" + png + "' 7");
    EXPECT_TRUE(isFile(png));
#ifdef VOCALINO_OFFSCREEN_SDL_LIBRARY
    // The screenshot takes the installed SDL2 without displays and sound.
    const std::string offscreen = prefix->path() + "/lib/vocalino/offscreen/libSDL2-2.0.so.0";
    EXPECT_TRUE(isFile(offscreen));
    // LD_DEBUG makes the dynamic linker report on stderr, hence the 2>&1 before the pipe. The grep
    // keeps libraries really initialised and drops paths merely searched.
    const std::string loaded =
        vocalino("screenshot '" + png + "' 7 2>&1 | grep 'calling init'", "LD_DEBUG=libs");
    EXPECT_NE(loaded.find("/lib/vocalino/offscreen/libSDL2-2.0.so.0"), std::string::npos) << loaded;
    // Empty output would satisfy this check too; the one above it rules that out.
    EXPECT_EQ(loaded.find("libX11"), std::string::npos) << loaded;
#endif
    EXPECT_TRUE(isFile(prefix->path() + "/share/vocalino/vocalino.jar"));
    EXPECT_TRUE(isFile(prefix->path() + "/share/vocalino/vocalino.jsa"));
}

TEST_F(InstallTest, DesktopEntryIconsAndMetainfoPassTheirValidators) {
    ASSERT_TRUE(installed);
    const std::string share = prefix->path() + "/share";
    // The streamed message is evaluated only on failure, so the validator runs a second time just
    // to show its complaints.
    EXPECT_EQ(
        sh("desktop-file-validate '" + share + "/applications/org.vocalino.calculator.desktop'"), 0)
        << output("desktop-file-validate '" + share +
                  "/applications/org.vocalino.calculator.desktop'");
    const std::string metainfo = share + "/metainfo/org.vocalino.calculator.metainfo.xml";
    EXPECT_EQ(sh("appstreamcli validate --no-net '" + metainfo + "'"), 0)
        << output("appstreamcli validate --no-net '" + metainfo + "'");
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"}) {
        EXPECT_TRUE(isFile(share + "/icons/hicolor/" + size + "/apps/vocalino.png")) << size;
    }
    EXPECT_TRUE(isFile(share + "/icons/hicolor/scalable/apps/vocalino.svg"));
}

}  // namespace
