/*
 * Checks that voice settings travel from one process to another through the settings file alone,
 * with no help from the calculator object that lives on inside a process. The fixture starts this
 * binary again with its orders in environment variables; the child test builds a calculator on the
 * named file and either stores settings or writes what it found and played to a report file. The
 * parent compares that report as one string. In an ordinary run no mode is set, so the child test
 * skips itself.
 */
#include "Classes/Calculater.h"
#include "KpCCHelper/KpCCSoundNumber.h"
#include "support/TempFolder.h"

#include "engine/backends/testing/RecordingAudio.h"
#include "engine/base/LogCapture.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSettingsBackend.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The voice settings must survive a restart: one process sets them, a new
// process reads them from the same settings file. Each step runs as this
// test program again, limited to the child test below.

namespace {

// These names share the prefix that runChild strips from the inherited environment. A new variable
// needs the same prefix, or a value from the outer shell could reach the child.
const char* const kModeVar = "VOCALINO_CALCULATER_CHILD";
const char* const kFileVar = "VOCALINO_CALCULATER_SETTINGS";
const char* const kReportVar = "VOCALINO_CALCULATER_REPORT";
const char* const kSystemLanguageVar = "VOCALINO_CALCULATER_SYSTEM_LANGUAGE";
const char* const kLanguageVar = "VOCALINO_CALCULATER_LANGUAGE";
const char* const kEffectVar = "VOCALINO_CALCULATER_EFFECT";

// A variable that is set but empty gives an empty string, not the fallback.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : fallback;
}

// The child step: "write" sets the voice settings through the calculator,
// "read" reports what a freshly created calculator found and what the keys
// 3 and speak then played.
TEST(CalculaterSettingsChild, Step) {
    const std::string mode = envOr(kModeVar, "");
    if (mode.empty()) {
        GTEST_SKIP() << "a step of CalculaterPersistenceTest, run as its own process";
    }

    engine::LogCapture quiet;
    // Backend and system language must be in place before the first Calculater::shared(), because
    // the calculator takes its stored settings, or the defaults derived from the language, at that
    // moment.
    engine::SettingsStore::getInstance().setBackend(
        std::make_unique<engine::FileSettingsBackend>(envOr(kFileVar, "")));
    engine::Application::setSystemLanguageOverride(envOr(kSystemLanguageVar, "en"));
    KpCCSoundNumber::shared();
    engine::RecordingAudio audio;
    Calculater* calc = Calculater::shared();  // the first use in this process reads the store

    if (mode == "write") {
        // Each setter saves at once, so the process can end right after them without a separate
        // flush.
        calc->setSoundLanguage(
            static_cast<KpCCSoundNumberLanguage>(std::atoi(envOr(kLanguageVar, "0").c_str())));
        calc->setSoundEffect(envOr(kEffectVar, "0") == "1");
        return;
    }
    ASSERT_EQ(mode, "read");
    std::ostringstream report;
    report << "language=" << static_cast<int>(calc->getSoundLanguage())
           << " effect=" << (calc->getSoundEffect() ? 1 : 0);
    // Without a digit limit the calculator refuses digits, and key 3 would prove nothing about the
    // voice.
    calc->setDisplayConfig(12, 9);
    calc->enter(CalculaterTagNum3);
    // The speak key does not itself play the clips of its phrase, and nothing here lets the phrase
    // run on. A working voice therefore reports one clip, from key 3. With the voice off, key 3 is
    // silent and speak answers with error.wav, provided key sounds are on.
    calc->enter(CalculaterTagSound);
    report << " played=";
    for (const std::string& file : audio.playedFiles()) {
        report << file << ";";
    }
    std::ofstream out(envOr(kReportVar, ""));
    out << report.str();
    ASSERT_TRUE(out.good());
}

class CalculaterPersistenceTest : public ::testing::Test {
protected:
    std::string settingsPath() const { return folder.path() + "/settings.json"; }

    // Runs the child step with the given variables; returns its exit status.
    int runChild(const std::map<std::string, std::string>& vars) const {
        char self[PATH_MAX] = {};
        // readlink does not terminate its result; the zeroed buffer and the byte held back do.
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            return -1;
        }

        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            // Inherited GTEST_ variables, such as a filter or sharding, could change what the
            // child runs, and leftover calculator variables could change its orders.
            if (entry.rfind("GTEST_", 0) == 0 || entry.rfind("VOCALINO_CALCULATER_", 0) == 0) {
                continue;
            }
            env.push_back(entry);
        }
        for (const auto& v : vars) {
            env.push_back(v.first + "=" + v.second);
        }
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        // envp points into the strings of env, so env must be complete by now: adding an entry
        // later could move them.
        for (std::string& entry : env) {
            envp.push_back(&entry[0]);
        }
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=CalculaterSettingsChild.Step";
        char* argv[] = {self, &filter[0], nullptr};

        // Everything that allocates memory is done before the fork. The child then makes plain
        // system calls only, and if execve returns, _exit(127) ends it without running the
        // parent's exit handlers.
        const pid_t pid = ::fork();
        if (pid < 0) {
            return -1;
        }
        if (pid == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                ::dup2(devnull, STDOUT_FILENO);
            }
            ::execve(self, argv, envp.data());
            ::_exit(127);
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        // A child killed by a signal has no exit status and counts as -1, like a failed fork.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int write(int language, bool effect, const std::string& systemLanguage = "en") const {
        return runChild({{kModeVar, "write"},
                         {kFileVar, settingsPath()},
                         {kSystemLanguageVar, systemLanguage},
                         {kLanguageVar, std::to_string(language)},
                         {kEffectVar, effect ? "1" : "0"}});
    }

    // What a fresh process finds, or the child's failure.
    std::string read(const std::string& systemLanguage) const {
        const std::string reportPath = folder.path() + "/report.txt";
        // An old report must go first, or a child that wrote nothing would seem to have repeated
        // the previous answer.
        std::remove(reportPath.c_str());
        const int status = runChild({{kModeVar, "read"},
                                     {kFileVar, settingsPath()},
                                     {kSystemLanguageVar, systemLanguage},
                                     {kReportVar, reportPath}});
        if (status != 0) {
            return "child exited with " + std::to_string(status);
        }
        std::ifstream in(reportPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempFolder folder;
};

TEST_F(CalculaterPersistenceTest, SettingsWrittenByOneProcessAreReadByTheNext) {
    struct Case {
        int language;
        bool effect;
        const char* expected;  // read under a Chinese system language
    };
    // Chinese is the default under this system language, so the rows with 0 and 2 can only come
    // from the file. The rows share one file, each replacing the values of the row before.
    const Case cases[] = {
        {KpCCSoundNumberLanguageNone, true, "language=0 effect=1 played=error.wav;"},
        {KpCCSoundNumberLanguageNone, false, "language=0 effect=0 played="},
        {KpCCSoundNumberLanguageEnglish, false, "language=2 effect=0 played=en_number_3.wav;"},
        {KpCCSoundNumberLanguageChinese, true, "language=1 effect=1 played=zh_number_3.wav;"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(write(c.language, c.effect), 0) << c.language;
        EXPECT_EQ(read("zh"), c.expected) << c.language << " " << c.effect;
    }
}

TEST_F(CalculaterPersistenceTest, NothingStoredGivesTheSystemLanguageAndKeySounds) {
    // The three reads use the same path. Had the first one stored its default, the second would
    // find 1 instead of 2.
    EXPECT_EQ(read("zh"), "language=1 effect=1 played=zh_number_3.wav;");
    EXPECT_EQ(read("en"), "language=2 effect=1 played=en_number_3.wav;");
    EXPECT_EQ(read("de"), "language=2 effect=1 played=en_number_3.wav;");
}

TEST_F(CalculaterPersistenceTest, UnknownStoredLanguageMeansVoiceOff) {
    // The value is written past the calculator, straight into the file. 7 is none of the known
    // languages 0, 1 and 2; it is reported unchanged but gives key 3 no clip.
    engine::FileSettingsBackend file(settingsPath());
    ASSERT_TRUE(
        file.save({{"voice_language", engine::Value(7)}, {"voice_effect", engine::Value(true)}}));
    EXPECT_EQ(read("en"), "language=7 effect=1 played=error.wav;");
}

}  // namespace
