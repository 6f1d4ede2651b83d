// Runs the vocalino program as a user would and checks what it prints, the
// exit status, and the files it writes.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::copyResources;
using e2e::lineCount;
using e2e::Outcome;
using e2e::slurp;
using e2e::TempDir;
using e2e::vocalino;
using e2e::vocalinoToUnreadFifo;

std::vector<std::string> withKeys(std::vector<std::string> head,
                                  const std::vector<std::string>& keys) {
    head.insert(head.end(), keys.begin(), keys.end());
    return head;
}

// A tiny reader for the flat JSON objects of `keys --json`.
std::string member(const std::string& line, const std::string& name) {
    std::regex re("\"" + name +
                  "\": ?(\"(?:[^\"\\\\]|\\\\.)*\"|\\[[^\\]]*\\]|true|false|-?[0-9]+)");
    std::smatch m;
    if (!std::regex_search(line, m, re)) return "<missing>";
    std::string v = m[1];
    if (v.size() >= 2 && v.front() == '"') return v.substr(1, v.size() - 2);
    return v;
}

TEST(KeysCommand, JsonLineHasExactlyTheContractMembersInOrder) {
    Outcome r = vocalino({"keys", "--voice", "en", "--json", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines().size(), 1u);
    EXPECT_EQ(r.lines()[0],
              "{\"key\":\"2\",\"display0\":\"2\",\"display1\":\" \",\"displayM\":\" \","
              "\"acStatus\":1,\"playing\":false,\"sounds\":[\"en_number_2.wav\"],"
              "\"events\":[\"CalculaterEventDisplayChanged\"]}");
}

struct Sequence {
    std::vector<std::string> keys;
    std::string display0, display1;
    std::vector<std::string> clips;  // en clips, one per key press
};

TEST(KeysCommand, WorkedSequencesShowAndSpeakEachKey) {
    const std::vector<Sequence> cases = {
        {{"2+3*"}, "3", "×", {"number_2", "operator_plus", "number_3", "operator_times"}},
        {{"2+3*4="},
         "14",
         "× 4",
         {"number_2", "operator_plus", "number_3", "operator_times", "number_4",
          "operator_equals"}},
        {{"2+3*4=", "="}, "56", "× 4", {}},
        {{"2+3*4=", "1="}, "4", "× 4", {}},
        {{"5+="}, "10", "+ 5", {"number_5", "operator_plus", "operator_equals"}},
        {{"5/0="}, "0", "ERROR", {"number_5", "operator_divide", "number_0", "operator_equals"}},
        {{"2+*3="}, "6", "× 3", {}},
        {{"1/3*3="}, "1", "× 3", {}},
        {{"6/2", "neg", "="}, "-3", "÷ (-2)", {}},
        {{"0.1+0.2="}, "0.3", "+ 0.2", {}},
        {{"2-3-4="}, "-5", "- 4", {}},
    };
    for (const auto& c : cases) {
        Outcome r = vocalino(withKeys({"keys", "--voice", "en", "--json"}, c.keys));
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = r.lines();
        ASSERT_FALSE(lines.empty());
        SCOPED_TRACE(lines.back());
        EXPECT_EQ(member(lines.back(), "display0"), c.display0);
        EXPECT_EQ(member(lines.back(), "display1"), c.display1);
        if (!c.clips.empty()) {
            ASSERT_EQ(lines.size(), c.clips.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(member(lines[i], "sounds"), "[\"en_" + c.clips[i] + ".wav\"]")
                    << lines[i];
            }
        }
    }
}

TEST(KeysCommand, VoiceAndKeySoundSwitches) {
    Outcome zh = vocalino({"keys", "--voice", "zh", "--json", "7"});
    EXPECT_EQ(member(zh.lines().at(0), "sounds"), "[\"zh_number_7.wav\"]");
    Outcome off = vocalino({"keys", "--voice", "off", "--json", "7"});
    EXPECT_EQ(member(off.lines().at(0), "sounds"), "[]");
    // The clear key's sound goes with the key-sound switch.
    Outcome on = vocalino({"keys", "--voice", "off", "--json", "7", "C"});
    EXPECT_EQ(member(on.lines().at(1), "sounds"), "[\"c.wav\"]");
    Outcome quiet = vocalino({"keys", "--voice", "off", "--sound", "off", "--json", "7", "C"});
    EXPECT_EQ(member(quiet.lines().at(1), "sounds"), "[]");
    // Without --voice a Chinese system speaks Chinese.
    Outcome sys = vocalino({"keys", "--system-language", "zh_CN.UTF-8", "--json", "7"});
    EXPECT_EQ(member(sys.lines().at(0), "sounds"), "[\"zh_number_7.wav\"]");
}

TEST(KeysCommand, PhraseDropsKeysWhileItPlaysAndEndsAfterAWait) {
    Outcome r = vocalino({"keys", "--voice", "en", "--json", "15", "speak", "9", "+", "wait:3"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 6u);
    // speak: the phrase starts, nothing is spoken at once.
    EXPECT_EQ(member(lines[2], "key"), "speak");
    EXPECT_EQ(member(lines[2], "playing"), "true");
    EXPECT_EQ(member(lines[2], "events"), "[\"KpCCSoundNumberEventPlayStart\"]");
    // Keys while it plays are dropped: no change, no sound, only the word
    // to the screen that they were refused.
    for (int i : {3, 4}) {
        EXPECT_EQ(member(lines[i], "display0"), "15") << lines[i];
        EXPECT_EQ(member(lines[i], "display1"), " ") << lines[i];
        EXPECT_EQ(member(lines[i], "sounds"), "[]") << lines[i];
        EXPECT_EQ(member(lines[i], "events"), "[\"CalculaterEventKeyRefused\"]") << lines[i];
    }
    EXPECT_EQ(member(lines[4], "key"), "+");
    // The wait plays the phrase and ends it; the next key works again.
    EXPECT_EQ(member(lines[5], "key"), "wait:3");
    EXPECT_EQ(member(lines[5], "events"), "[\"KpCCSoundNumberEventPlayEnd\"]");
    Outcome again = vocalino({"keys", "--voice", "en", "--json", "15", "speak", "wait:3", "9"});
    auto l2 = again.lines();
    ASSERT_EQ(l2.size(), 5u);
    EXPECT_EQ(member(l2[3], "sounds"), "[\"en_number_15.wav\"]");
    EXPECT_EQ(member(l2[3], "events"), "[\"KpCCSoundNumberEventPlayEnd\"]");
    EXPECT_EQ(member(l2[3], "playing"), "false");
    // The spoken number is still the typed one, so the digit extends it.
    EXPECT_EQ(member(l2[4], "display0"), "159");
    EXPECT_EQ(member(l2[4], "sounds"), "[\"en_number_9.wav\"]");
}

TEST(KeysCommand, UnknownTokenIsRefusedBeforeAnythingRuns) {
    for (const char* bad : {"y", "12a", "wait:soon", "SPEAK", "", " "}) {
        Outcome r = vocalino({"keys", "--json", "1", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(r.err.find("speak, C, back"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    Outcome r = vocalino({"keys", "12b"});
    EXPECT_NE(r.err.find("\"12b\""), std::string::npos) << r.err;
}

TEST(KeysCommand, TapeHasOneRowPerKey) {
    Outcome r = vocalino({"keys", "--voice", "en", "12*3="});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 6u);  // header + five keys
    EXPECT_NE(lines.back().find("36"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("× 3"), std::string::npos) << lines.back();
}

TEST(KeysCommand, SettingsFileKeepsTheVoiceAcrossRuns) {
    TempDir dir;
    std::string settings = dir.file("s.json");
    ASSERT_EQ(vocalino({"keys", "--settings", settings, "--voice", "zh", "1"}).status, 0);
    Outcome r = vocalino({"keys", "--settings", settings, "--json", "1"});
    EXPECT_EQ(member(r.lines().at(0), "sounds"), "[\"zh_number_1.wav\"]");
    // Without --settings nothing is written anywhere we can see.
    Outcome mem = vocalino({"keys", "--json", "1"}, {"XDG_CONFIG_HOME=" + dir.file("cfg")});
    EXPECT_EQ(::access(dir.file("cfg").c_str(), F_OK), -1);
    (void)mem;
}

TEST(SpeakCommand, PrintsClipListsAndJson) {
    Outcome r = vocalino({"speak", "--voice", "en", "--json", "1050", "-7"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "{\"number\":\"1050\",\"clips\":[\"en_number_1.wav\",\"en_number_1k.wav\","
              "\"en_operator_and.wav\",\"en_number_50.wav\"]}");
    EXPECT_EQ(lines[1],
              "{\"number\":\"-7\",\"clips\":[\"en_number_neg.wav\",\"en_number_7.wav\"]}");
    Outcome plain = vocalino({"speak", "--voice", "zh", "--", "-10"});
    EXPECT_EQ(plain.out, "zh_number_neg.wav zh_number_1.wav zh_number_10.wav\n");
}

TEST(SpeakCommand, RefusalsAndBadInput) {
    struct Case {
        std::vector<std::string> numbers;
        int status;
        bool anyOutput;
    };
    const std::vector<Case> cases = {
        {{"1e+20"}, 1, true},
        {{"5", "1000000000000"}, 1, true},
        {{"999999999999"}, 0, true},
        {{"abc"}, 2, false},
        {{"5", "1..2"}, 2, false},
        {{"1,,000"}, 2, false},
        {{"--", "-"}, 2, false},
        // Separators where the display never puts them.
        {{"1,2,3"}, 2, false},
        {{"123,4567"}, 2, false},
        {{"1234,567"}, 2, false},
        {{",123"}, 2, false},
        {{"1,234.5", "12,345,678"}, 0, true},
    };
    for (const auto& c : cases) {
        Outcome r = vocalino(withKeys({"speak", "--voice", "en"}, c.numbers));
        EXPECT_EQ(r.status, c.status) << c.numbers.back() << r.err;
        EXPECT_EQ(!r.out.empty(), c.anyOutput) << c.numbers.back();
        if (c.status == 2) {
            EXPECT_NE(r.err.find("not a number"), std::string::npos) << r.err;
        }
    }
    Outcome json = vocalino({"speak", "--json", "1e+20"});
    EXPECT_EQ(json.out, "{\"number\":\"1e+20\",\"refused\":true}\n");
    EXPECT_EQ(json.status, 1);
}

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

bool readWav(const std::string& path, Wav* w) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 44 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0)
        return false;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        std::string id = data.substr(pos, 4);
        uint32_t len;
        std::memcpy(&len, data.data() + pos + 4, 4);
        if (id == "fmt ") {
            uint16_t ch, bits;
            uint32_t rate;
            std::memcpy(&ch, data.data() + pos + 10, 2);
            std::memcpy(&rate, data.data() + pos + 12, 4);
            std::memcpy(&bits, data.data() + pos + 22, 2);
            w->channels = ch;
            w->rate = static_cast<int>(rate);
            w->bits = bits;
        } else if (id == "data") {
            w->samples.resize(len / 2);
            std::memcpy(w->samples.data(), data.data() + pos + 8, w->samples.size() * 2);
            return true;
        }
        pos += 8 + len + (len & 1);
    }
    return false;
}

TEST(SpeakCommand, WavHasEachClipStartWhereTheScheduleSays) {
    TempDir dir;
    std::string wav = dir.file("phrase.wav");
    Outcome r = vocalino({"speak", "--voice", "en", "--verbose", "--wav", wav, "105"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The player logs each clip start: "[name], ret = id, now = t, end = e".
    std::regex re("\\[(en_[a-z0-9_]+\\.wav)\\], ret = ([0-9]+), now = ([0-9.]+), end = ([0-9.]+)");
    std::vector<double> starts;
    for (std::sregex_iterator it(r.err.begin(), r.err.end(), re), end; it != end; ++it) {
        EXPECT_NE((*it)[2].str(), "0") << "clip did not play: " << (*it)[1];
        starts.push_back(std::stod((*it)[3]));
    }
    ASSERT_EQ(starts.size(), 4u) << r.err;  // one hundred and five
    Wav w;
    ASSERT_TRUE(readWav(wav, &w));
    EXPECT_EQ(w.bits, 16);
    ASSERT_GT(w.rate, 0);
    ASSERT_GT(w.channels, 0);
    auto loudAt = [&](size_t frame) {
        int peak = 0;
        for (int c = 0; c < w.channels; ++c) {
            size_t i = frame * static_cast<size_t>(w.channels) + static_cast<size_t>(c);
            if (i < w.samples.size())
                peak = std::max(peak, std::abs(static_cast<int>(w.samples[i])));
        }
        return peak > 300;
    };
    for (double t : starts) {
        // The log rounds to milliseconds; the clip itself begins at most 20 ms in.
        auto onset = static_cast<size_t>(std::llround(t * w.rate));
        size_t silentFrom = onset - static_cast<size_t>(0.004 * w.rate);
        for (size_t f = silentFrom; f + static_cast<size_t>(0.002 * w.rate) < onset; ++f) {
            ASSERT_FALSE(loudAt(f)) << "sound before the clip at " << t << " s, frame " << f;
        }
        bool heard = false;
        for (size_t f = onset; f < onset + static_cast<size_t>(0.025 * w.rate) && !heard; ++f)
            heard = loudAt(f);
        EXPECT_TRUE(heard) << "no clip onset near " << t << " s";
    }
}

// Reads from the terminal until the text appears or a few seconds pass.
bool readUntil(int fd, const std::string& needle, std::string* seen) {
    for (int i = 0; i < 500; ++i) {
        struct pollfd p {
            fd, POLLIN, 0
        };
        if (::poll(&p, 1, 10) > 0) {
            char buf[4096];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) return seen->find(needle) != std::string::npos;
            seen->append(buf, static_cast<size_t>(n));
        }
        if (seen->find(needle) != std::string::npos) return true;
    }
    return false;
}

TEST(TermCommand, DrivenThroughAPseudoTerminal) {
    TempDir dir;
    std::string settings = dir.file("term.json");
    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(VOCALINO_EXE, VOCALINO_EXE, "term", "--settings", settings.c_str(), nullptr);
        _exit(127);
    }
    std::string seen;
    ASSERT_TRUE(readUntil(master, "q(quit)", &seen)) << seen;
    auto send = [&](const std::string& keys) {
        ASSERT_EQ(::write(master, keys.data(), keys.size()), (ssize_t)keys.size());
    };
    send("12*3\r");
    seen.clear();
    ASSERT_TRUE(readUntil(master, "36", &seen)) << seen;
    // Voice: cycles from the first-start default, and persists.
    send("v");
    seen.clear();
    ASSERT_TRUE(readUntil(master, "voice:", &seen)) << seen;
    send("q");
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    std::ifstream in(settings);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(stored.find("\"voice_language\""), std::string::npos) << stored;
}

TEST(CommandLine, HelpAndUnknownCommand) {
    for (const char* cmd : {"keys", "speak", "term"}) {
        Outcome r = vocalino({cmd, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("usage: vocalino"), std::string::npos) << cmd;
    }
    Outcome bad = vocalino({"frobnicate"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown command"), std::string::npos);
    Outcome frame = vocalino({"keys", "--frame", "wide", "1"});
    EXPECT_EQ(frame.status, 2);
    EXPECT_NE(frame.err.find("bad frame size"), std::string::npos);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Names in a folder other than `expected` that a write left there.
std::vector<std::string> strayFiles(const std::string& folder,
                                    const std::vector<std::string>& expected) {
    std::vector<std::string> stray;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
            stray.push_back(name);
        }
    }
    return stray;
}

// `vocalino term` on a pseudo-terminal, as a person at a terminal runs it.
class TermSession {
public:
    explicit TermSession(const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}) {
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            ::alarm(60);
            std::vector<char*> argv{const_cast<char*>(VOCALINO_EXE), const_cast<char*>("term")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VOCALINO_EXE, argv.data());
            _exit(127);
        }
    }
    ~TermSession() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int master() const { return master_; }
    // Reads until the text appears; the next call looks only at what came
    // after it.
    bool waitFor(const std::string& text) {
        bool found = readUntil(master_, text, &seen_);
        if (found) seen_.erase(0, seen_.find(text) + text.size());
        return found;
    }
    const std::string& seen() const { return seen_; }
    void send(const std::string& keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), (ssize_t)keys.size());
    }
    // The exit status as a shell reports it (128 + signal).
    int wait() {
        int st = 0;
        // Drains the terminal meanwhile, so the program never blocks on it.
        for (;;) {
            pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) break;
            std::string ignored;
            readUntil(master_, "\x01never\x01", &ignored);
        }
        reaped_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    std::string seen_;
};

// Files the program writes: a FIFO gets the bytes and stays a FIFO, a link
// stays a link and its target is written, a folder is refused with one line,
// "-" is standard output carrying nothing but the WAV.
TEST(OutputFiles, SpecialTargetsAreWrittenDirectlyOrRefusedButNeverReplaced) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string piped;
    pid_t reader = ::fork();
    if (reader == 0) {
        ::alarm(60);
        std::string got = slurp(fifo);
        std::ofstream(fifo + ".got", std::ios::binary) << got;
        _exit(0);
    }
    Outcome toFifo = vocalino({"speak", "--voice", "en", "--wav", fifo, "5"});
    // A reader still waiting for a writer is let go.
    int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0) ::close(release);
    ::waitpid(reader, nullptr, 0);
    EXPECT_EQ(toFifo.status, 0) << toFifo.err;
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    Wav w;
    std::string got = slurp(fifo + ".got");
    EXPECT_EQ(got.compare(0, 4, "RIFF"), 0);
    EXPECT_TRUE(readWav(fifo + ".got", &w));
    EXPECT_FALSE(w.samples.empty());

    std::ofstream(dir.file("real.wav")) << "old";
    ASSERT_EQ(::symlink("real.wav", dir.file("link.wav").c_str()), 0);
    Outcome viaLink = vocalino({"speak", "--voice", "en", "--wav", dir.file("link.wav"), "5"});
    EXPECT_EQ(viaLink.status, 0) << viaLink.err;
    EXPECT_TRUE(fs::is_symlink(dir.file("link.wav")));
    EXPECT_TRUE(readWav(dir.file("real.wav"), &w));

    fs::create_directory(dir.file("folder.wav"));
    Outcome toFolder = vocalino({"speak", "--voice", "en", "--wav", dir.file("folder.wav"), "5"});
    EXPECT_EQ(toFolder.status, 2);
    EXPECT_NE(toFolder.err.find("is a directory"), std::string::npos) << toFolder.err;
    EXPECT_EQ(lineCount(toFolder.err), 1u) << toFolder.err;
    EXPECT_EQ(toFolder.out, "");  // refused before anything was read out
    EXPECT_TRUE(fs::is_directory(dir.file("folder.wav")));
    EXPECT_TRUE(fs::is_empty(dir.file("folder.wav")));

    Outcome toStdout = vocalino({"speak", "--voice", "en", "--wav", "-", "5"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    std::ofstream(dir.file("stdout.wav"), std::ios::binary) << toStdout.out;
    EXPECT_TRUE(readWav(dir.file("stdout.wav"), &w));
    EXPECT_EQ(toStdout.out.size(), 44 + w.samples.size() * 2);  // no clip list mixed in

    EXPECT_EQ(strayFiles(dir.path(), {"pipe.wav", "pipe.wav.got", "real.wav", "link.wav",
                                      "folder.wav", "stdout.wav"}),
              std::vector<std::string>{});
}

// A FIFO as the settings file: no hang, one warning, nothing written to it.
// A WAV to a FIFO nobody reads yet: the program says what it waits for
// (the name shown safely) before waiting, and the reader that comes then
// gets the whole file.
TEST(OutputFiles, AWavToAnUnreadFifoSaysItWaitsForAReader) {
    TempDir dir;
    for (const std::string name : {"pipe.wav", "pipe\x1b[2J.wav"}) {
        SCOPED_TRACE(name);
        const std::string fifo = dir.file(name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string said, wav;
        Outcome run =
            vocalinoToUnreadFifo({"speak", "--voice", "en", "--wav", fifo, "5"}, fifo, &said, &wav);
        std::string shown = fifo;
        if (const auto esc = shown.find('\x1b'); esc != std::string::npos) {
            shown.replace(esc, 1, "\\e");
        }
        EXPECT_EQ(said, "vocalino speak: waiting for a program to read " + shown);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
        EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    }
}

TEST(OutputFiles, AFifoAsTheSettingsFileIsNeitherReadNorWritten) {
    TempDir dir;
    const std::string fifo = dir.file("settings.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Outcome r = vocalino({"keys", "--settings", fifo, "--voice", "zh", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

// A render ended by a signal leaves neither a temporary file nor a target.
// Standard output is a small pipe nobody reads, so the render is caught
// mid-way, blocked on printing the next clip list.
TEST(OutputFiles, ARenderEndedByASignalLeavesNothingBehind) {
    TempDir dir;
    const std::string wav = dir.file("long.wav");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_GT(::fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::alarm(60);
        std::vector<const char*> argv = {VOCALINO_EXE, "speak", "--voice",
                                         "en",         "--wav", wav.c_str()};
        for (int i = 0; i < 200; ++i) argv.push_back("-987,654,321,987.654");
        argv.push_back(nullptr);
        ::execv(VOCALINO_EXE, const_cast<char**>(argv.data()));
        _exit(127);
    }
    ::close(out[1]);
    // Until the render is under way: its temporary file is there.
    bool started = false;
    for (int i = 0; i < 2000 && !started; ++i) {
        started = !strayFiles(dir.path(), {}).empty();
        if (!started) ::usleep(5000);
    }
    ASSERT_TRUE(started);
    std::string stat;
    for (int i = 0; i < 2000; ++i) {  // blocked on the full pipe
        stat = slurp("/proc/" + std::to_string(pid) + "/stat");
        if (stat.find(") S ") != std::string::npos) break;
        ::usleep(5000);
    }
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM);
    EXPECT_EQ(strayFiles(dir.path(), {}), std::vector<std::string>{});
}

TEST(OutputFiles, WriteErrorsAndGapsAreReportedWithAFailingStatus) {
    // Standard output on a full disk: a few rows, and rows enough to fill
    // many blocks on the way.
    std::string manyKeys;
    for (int i = 0; i < 5000; ++i) manyKeys += "12+";
    const std::vector<std::vector<std::string>> runs = {
        {"speak", "--voice", "en", "5"}, {"keys", "12+3="}, {"keys", "--json", manyKeys}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.front());
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            int f = ::open("/dev/full", O_WRONLY);
            ::dup2(f, 1);
            ::dup2(err[1], 2);
            ::close(err[0]);
            ::alarm(60);
            std::vector<char*> argv = {const_cast<char*>(VOCALINO_EXE)};
            for (const auto& a : run) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VOCALINO_EXE, argv.data());
            _exit(127);
        }
        ::close(err[1]);
        const std::string said = e2e::readFd(err[0]);
        ::close(err[0]);
        int st = 0;
        ::waitpid(pid, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 2);
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    }

    // A clip missing from the resources: a WAV with a hole is a failure.
    TempDir dir;
    const std::string resources = copyResources(dir);
    fs::remove(resources + "/class/home/sound/sound_number/en/en_number_5.wav");
    Outcome gap = vocalino(
        {"speak", "--voice", "en", "--resources", resources, "--wav", dir.file("gap.wav"), "5"});
    EXPECT_EQ(gap.status, 1) << gap.err;
    EXPECT_NE(gap.err.find("en_number_5.wav"), std::string::npos) << gap.err;
}

// Two programs on one settings file: term saves only the key sounds it
// switched, so the voice keys set meanwhile survives.
TEST(SharedSettings, TermDoesNotUndoAChangeMadeWhileItRuns) {
    TempDir dir;
    const std::string settings = dir.file("s.json");
    std::ofstream(settings) << "{\"voice_language\": 2, \"voice_effect\": true, \"x\": [1]}\n";
    TermSession term({"--settings", settings, "--system-language", "en"});
    ASSERT_TRUE(term.started());
    ASSERT_TRUE(term.waitFor("q(quit)")) << term.seen();
    Outcome keys = vocalino({"keys", "--settings", settings, "--voice", "zh", "1"});
    ASSERT_EQ(keys.status, 0) << keys.err;
    term.send("e");
    ASSERT_TRUE(term.waitFor("key sounds: off")) << term.seen();
    term.send("q");
    EXPECT_EQ(term.wait(), 0);
    const std::string stored = slurp(settings);
    EXPECT_NE(stored.find("\"voice_language\": 1"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"voice_effect\": false"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"x\": ["), std::string::npos) << stored;
}

// A settings file of 200,000 brackets is a broken file, not a crash: the
// program's own is moved aside, a named one refused.
TEST(SharedSettings, DeeplyNestedSettingsAreMovedAside) {
    TempDir dir;
    fs::create_directories(dir.file("vocalino"));
    const std::string settings = dir.file("vocalino/settings.json");
    std::ofstream(settings) << std::string(200000, '[');
    const std::string quit = "q\n";
    Outcome own = vocalino({"term", "--plain"}, {"XDG_CONFIG_HOME=" + dir.path()}, &quit);
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(lineCount(own.err), 1u) << own.err;
    EXPECT_TRUE(fs::exists(settings + ".corrupt"));

    std::ofstream(settings) << std::string(200000, '[');
    Outcome named = vocalino({"keys", "--settings", settings, "--json", "1"});
    EXPECT_EQ(named.status, 2) << named.err;
    EXPECT_EQ(lineCount(named.err), 1u) << named.err;
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(slurp(settings), std::string(200000, '['));
}

// A clip overwritten in place while term runs: pressing its key neither
// crashes the program nor stops it.
TEST(TermCommand, AClipRewrittenInPlaceWhileRunningDoesNotCrashIt) {
    TempDir dir;
    const std::string resources = copyResources(dir);
    TermSession term(
        {"--settings", dir.file("s.json"), "--resources", resources, "--system-language", "en"});
    ASSERT_TRUE(term.waitFor("q(quit)")) << term.seen();
    // The first key loads every clip; then one is cut short under it.
    term.send("1");
    ASSERT_TRUE(term.waitFor("q(quit)")) << term.seen();
    const std::string clip = resources + "/class/home/sound/sound_number/en/en_number_7.wav";
    ASSERT_EQ(::truncate(clip.c_str(), 0), 0);
    term.send("7");
    ASSERT_TRUE(term.waitFor("17")) << term.seen();
    term.send("7");
    ASSERT_TRUE(term.waitFor("177")) << term.seen();
    ::usleep(300000);  // the device plays what it was given
    term.send("q");
    EXPECT_EQ(term.wait(), 0);
}

// Ctrl-C, SIGTERM and SIGHUP end term with the usual status, and the
// terminal gets its echo and line editing back.
TEST(TermCommand, SignalsRestoreTheTerminal) {
    const struct {
        const char* how;
        int signal;
        bool typed;
    } cases[] = {{"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempDir dir;
        TermSession term({"--settings", dir.file("s.json")});
        ASSERT_TRUE(term.waitFor("q(quit)")) << term.seen();
        struct termios raw;
        ASSERT_EQ(::tcgetattr(term.master(), &raw), 0);
        ASSERT_EQ(raw.c_lflag & ECHO, 0u) << "term did not switch echo off";
        if (c.typed) {
            term.send("\x03");
        } else {
            ::kill(term.pid(), c.signal);
        }
        int status = term.wait();
        EXPECT_EQ(status, 128 + c.signal);
        struct termios after;
        ASSERT_EQ(::tcgetattr(term.master(), &after), 0);
        EXPECT_NE(after.c_lflag & ECHO, 0u);
        EXPECT_NE(after.c_lflag & ICANON, 0u);
    }
}

// A settings file that cannot be written, an audio device that cannot be
// opened: the problem is shown on the screen and stays there through later
// redraws.
TEST(TermCommand, ProblemsStayInTheStatusLine) {
    TempDir dir;
    std::ofstream(dir.file("plain")) << "a file, not a folder";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string keys;  // what makes the problem show
        std::string shown;
    } cases[] = {
        {"settings",
         {"--settings", dir.file("plain/s.json")},
         {},
         "v",
         "cannot write settings file"},
        {"audio",
         {"--settings", dir.file("s.json")},
         {"SDL_AUDIODRIVER=nosuchdriver"},
         "",
         "no audio device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TermSession term(c.args, c.env);
        if (!c.keys.empty()) {
            ASSERT_TRUE(term.waitFor("q(quit)")) << term.seen();
            term.send(c.keys);
        }
        ASSERT_TRUE(term.waitFor(c.shown)) << term.seen();
        ASSERT_TRUE(term.waitFor("q(quit)"));
        term.send("1");
        ASSERT_TRUE(term.waitFor("q(quit)"));
        term.send("2");  // its redraw is all that is read from here
        EXPECT_TRUE(term.waitFor(c.shown)) << "wiped by a redraw: " << term.seen();
        term.send("q");
        EXPECT_EQ(term.wait(), 0);
    }
}

// Messages are short and said once: a folder without sounds is one line,
// however many clips it lacks; a missing clip is one line however often its
// key is pressed; a bad VOCALINO_RESOURCES is one line; no audio device is
// one line of ours and none of the audio library's.
TEST(Messages, EachProblemIsOneLine) {
    TempDir dir;
    fs::create_directory(dir.file("empty"));
    Outcome empty = vocalino({"keys", "--resources", dir.file("empty"), "1", "+", "2"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(lineCount(empty.err), 1u) << empty.err;
    EXPECT_NE(empty.err.find("holds no sounds"), std::string::npos) << empty.err;

    const std::string resources = copyResources(dir);
    fs::remove(resources + "/class/home/sound/sound_number/en/en_number_1.wav");
    Outcome missing =
        vocalino({"keys", "--voice", "en", "--resources", resources, "1", "1", "1", "+1"});
    EXPECT_EQ(lineCount(missing.err), 1u) << missing.err;

    Outcome badEnv = vocalino({"keys", "1"}, {"VOCALINO_RESOURCES=" + dir.file("nowhere")});
    EXPECT_EQ(lineCount(badEnv.err), 1u) << badEnv.err;

    // --play promises sound: without a device that is an error, said once.
    for (const char* driver : {"SDL_AUDIODRIVER=alsa", "SDL_AUDIODRIVER=nosuchdriver"}) {
        Outcome noDevice = vocalino({"speak", "--voice", "en", "--play", "5"}, {driver});
        EXPECT_EQ(noDevice.status, 1) << driver;
        EXPECT_EQ(noDevice.err.find("ALSA lib"), std::string::npos) << noDevice.err;
        EXPECT_EQ(lineCount(noDevice.err), 1u) << noDevice.err;
        EXPECT_EQ(noDevice.err.rfind("vocalino speak: error: no audio device", 0), 0u)
            << noDevice.err;
    }
}

// Without an audio device nothing is waited for in real time, and a long
// wait passes over time in which nothing plays: both end (the alarm in the
// runner would end a program that waited for days).
TEST(Messages, NothingWaitsForTimeInWhichNothingHappens) {
    Outcome play = vocalino({"keys", "--voice", "en", "--play", "15", "speak", "wait:100000"},
                            {"SDL_AUDIODRIVER=nosuchdriver"});
    EXPECT_EQ(play.status, 0) << play.err;
    Outcome wait =
        vocalino({"keys", "--json", "--voice", "en", "15", "speak", "wait:999999999999", "2"});
    ASSERT_EQ(wait.status, 0) << wait.err;
    ASSERT_EQ(wait.lines().size(), 5u);
    EXPECT_EQ(member(wait.lines()[3], "events"), "[\"KpCCSoundNumberEventPlayEnd\"]");
    EXPECT_EQ(member(wait.lines()[4], "display0"), "152");
}

TEST(Messages, ControlCharactersInEchoedTextAreEscaped) {
    const std::vector<std::vector<std::string>> cases = {
        {"keys", "\x1b[2J"},
        {"keys", "--voice", "\x1b]0;title\x07", "1"},
        {"speak", "\x1b[31m5"},
        {"speak", "--frobnicate\x9b"},
        {"keys",
         "1\xc2\x9b"
         "2J"},
    };
    for (const auto& args : cases) {
        Outcome r = vocalino(args);
        EXPECT_EQ(r.status, 2) << args.back();
        for (unsigned char c : r.err) {
            ASSERT_TRUE(c >= 0x20 || c == '\n') << "raw control byte in: " << r.err;
            ASSERT_NE(c, 0x7f);
        }
        EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos) << r.err;
    }
    EXPECT_NE(vocalino({"keys", "\x1b[2J"}).err.find("\"\\e[2J\""), std::string::npos);
}

TEST(CommandLine, OptionValuesThatLookLikeOptionsOrAreEmptyAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"speak", "--wav", "--play", "5"},         {"keys", "--settings", "--json", "1"},
        {"speak", "--voice", "--json", "5"},       {"term", "--resources", "--plain"},
        {"keys", "--sound", "--voice", "en", "1"}, {"speak", "--wav"},
    };
    for (const auto& args : cases) {
        Outcome r = vocalino(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find("option " + args[1] + " needs a value"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    for (const auto& args : std::vector<std::vector<std::string>>{{"speak", "--wav", "", "5"},
                                                                  {"keys", "--settings", "", "1"},
                                                                  {"term", "--resources", ""}}) {
        Outcome r = vocalino(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find("needs a file name"), std::string::npos) << r.err;
    }
}

// Each command's help lists the options that do something for it, and
// only those; every command takes the common ones and --version.
TEST(CommandLine, EachHelpListsTheOptionsThatWorkThere) {
    const struct {
        std::vector<std::string> args;
        std::vector<const char*> listed;
        std::vector<const char*> absent;
    } cases[] = {
        {{"--help"},
         {"--frame", "--no-java", "--settings", "--resources", "--system-language", "--verbose",
          "--version"},
         {"--voice", "--json", "--wav", "--tree", "--plain", "--play"}},
        {{"keys", "--help"},
         {"--voice", "--sound", "--json", "--play", "--settings", "--resources",
          "--system-language", "--verbose", "--version"},
         {"--frame", "--no-java", "--wav", "--tree", "--plain"}},
        {{"speak", "--help"},
         {"--voice", "--json", "--wav", "--play", "--settings", "--verbose"},
         {"--frame", "--no-java", "--sound", "--tree", "--plain"}},
        {{"term", "--help"},
         {"--plain", "--settings", "--resources", "--verbose"},
         {"--frame", "--no-java", "--voice", "--json", "--wav"}},
        {{"screenshot", "--help"},
         {"--frame", "--voice", "--sound", "--tree", "--settings"},
         {"--no-java", "--json", "--play", "--wav", "--plain"}},
    };
    for (const auto& c : cases) {
        const std::string cmd = c.args.size() > 1 ? c.args[0] : "(window)";
        Outcome help = vocalino(c.args);
        EXPECT_EQ(help.status, 0) << cmd;
        EXPECT_NE(help.out.find("usage: vocalino"), std::string::npos) << cmd;
        for (const char* option : c.listed) {
            EXPECT_NE(help.out.find(option), std::string::npos) << cmd << " lacks " << option;
        }
        for (const char* option : c.absent) {
            EXPECT_EQ(help.out.find(option), std::string::npos) << cmd << " lists " << option;
        }
        std::vector<std::string> version = c.args;
        version.back() = "--version";
        Outcome v = vocalino(version);
        EXPECT_EQ(v.status, 0) << cmd;
        EXPECT_EQ(v.out, std::string("vocalino ") + VOCALINO_VERSION_TEXT + "\n") << cmd;
    }
    // `vocalino --help` tells the window's keys, as the window takes them.
    Outcome window = vocalino({"--help"});
    for (const char* key : {"Esc", "F1", "F2", "F9", "Ctrl+L", "Ctrl+Q", "Backspace", "Delete",
                            "Space", "Enter", " x, X and \u00D7 ", ": and \u00F7"}) {
        EXPECT_NE(window.out.find(key), std::string::npos) << "\"" << key << "\"";
    }
    EXPECT_EQ(vocalino({"help"}).out, window.out);
    // term lists every key it takes.
    Outcome term = vocalino({"term", "--help"});
    for (const char* key : {" x ", " , ", "\u00D7", "\u00F7", "Backspace", "Esc", " n ", " s ",
                            " v ", " e ", " q "}) {
        EXPECT_NE(term.out.find(key), std::string::npos) << "\"" << key << "\"";
    }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The problems a new user ran into, as they typed them: each is one line
// that says what is wrong in the program's words, with the status its help
// promises.
TEST(CommandLine, MessagesSayWhatIsWrongInOneLine) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* starts;  // how the one line on stderr begins
        const char* never;   // what it must not say
    } cases[] = {
        {{"--frame", "abc"}, 2, "vocalino: bad frame size \"abc\"", "vocalino :"},
        {{"speak", "--wav", "/nonexistent/dir/x.wav", "12"},
         2,
         "vocalino speak: error: cannot write \"/nonexistent/dir/x.wav\"",
         "WavRenderOutput"},
        {{"speak", "--voice", "off", "12"}, 1, "vocalino speak: the voice is off", "unknown"},
        {{"keys", "--tree", "1"}, 2, "vocalino keys: --tree is an option of screenshot", ""},
        {{"speak", "--sound", "on", "1"}, 2, "vocalino speak: --sound is an option of", ""},
        {{"keys", "--frobnicate", "1"}, 2, "vocalino keys: unknown option --frobnicate", ""},
        {{"frobnicate"}, 2, "vocalino: unknown command \"frobnicate\"", ""},
        {{"--nope"}, 2, "vocalino: unknown option --nope", ""},
        {{"keys", "12y"}, 2, "vocalino keys: unknown key \"12y\"", ""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        Outcome r = vocalino(c.args);
        EXPECT_EQ(r.status, c.status) << shown << ": " << r.err;
        EXPECT_EQ(lineCount(r.err), 1u) << shown << ": " << r.err;
        EXPECT_EQ(r.err.rfind(c.starts, 0), 0u) << shown << ": " << r.err;
        if (*c.never) {
            EXPECT_EQ(r.err.find(c.never), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
}

// Options of the table may come before the command's name or after it,
// and the value of one is never taken for a command.
TEST(CommandLine, OptionsComeBeforeOrAfterTheCommand) {
    TempDir dir;
    const std::string settings = dir.file("s.json");
    Outcome before = vocalino({"--settings", settings, "keys", "--voice", "zh", "1"});
    ASSERT_EQ(before.status, 0) << before.err;
    // The voice stored by the first run is the default of the next.
    Outcome after = vocalino({"speak", "5", "--settings", settings});
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, "zh_number_5.wav\n");
    Outcome mixed = vocalino({"--voice", "en", "--json", "keys", "2", "--sound", "off"});
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    EXPECT_EQ(member(mixed.out, "sounds"), "[\"en_number_2.wav\"]");
    Outcome equals = vocalino({"--voice=en", "speak", "3"});
    EXPECT_EQ(equals.out, "en_number_3.wav\n") << equals.err;
    // "keys" here is the settings file's name, so the window would start:
    // with no display it says so instead.
    Outcome value = vocalino({"--settings", "keys", "--frame", "x"}, {"DISPLAY="});
    EXPECT_EQ(value.status, 2);
    EXPECT_NE(value.err.find("bad frame size"), std::string::npos) << value.err;
}

// One rule for --voice everywhere: zh, en or off; off is the calculator's
// voice switched off: keys press silently, speak has nothing to say.
TEST(CommandLine, VoiceOffMeansTheSameInEveryCommand) {
    Outcome keys = vocalino({"keys", "--json", "--voice", "off", "--sound", "off", "1+"});
    ASSERT_EQ(keys.status, 0) << keys.err;
    ASSERT_EQ(keys.lines().size(), 2u);
    for (const auto& line : keys.lines()) EXPECT_EQ(member(line, "sounds"), "[]") << line;
    Outcome speak = vocalino({"speak", "--voice", "off", "1"});
    EXPECT_EQ(speak.status, 1);
    EXPECT_EQ(speak.out, "");
    EXPECT_NE(speak.err.find("--voice zh or --voice en"), std::string::npos) << speak.err;
    for (const char* cmd : {"keys", "speak", "screenshot"}) {
        Outcome bad = vocalino({cmd, "--voice", "fr", "1"});
        EXPECT_EQ(bad.status, 2) << cmd;
        EXPECT_NE(bad.err.find("unknown voice \"fr\"; use zh, en or off"), std::string::npos)
            << bad.err;
    }
}

// What a person types for an expression works as keys: spaces between the
// keys, the signs of school arithmetic for times and divide.
TEST(KeysCommand, WrittenExpressionsAreTheirKeys) {
    const struct {
        std::vector<std::string> tokens;
        const char* result;
        size_t presses;
    } cases[] = {
        {{"12 + 3 ="}, "15", 5},   {{" 7 ", "x", "6", "="}, "42", 4},
        {{"7X6="}, "42", 4},       {{"7\u00D76="}, "42", 4},
        {{"8:2="}, "4", 4},        {{"8\u00F72="}, "4", 4},
        {{"2 speak C 5"}, "5", 4},
    };
    for (const auto& c : cases) {
        Outcome r = vocalino(withKeys({"keys", "--json", "--voice", "off"}, c.tokens));
        ASSERT_EQ(r.status, 0) << c.tokens[0] << ": " << r.err;
        ASSERT_EQ(r.lines().size(), c.presses) << c.tokens[0];
        EXPECT_EQ(member(r.lines().back(), "display0"), c.result) << c.tokens[0];
    }
    // The key's name in the output is what was typed.
    Outcome sign = vocalino({"keys", "--json", "7\u00D7"});
    EXPECT_EQ(member(sign.lines().back(), "key"), "\u00D7");
}

// A long run of keys streams: one row per key, in order, whatever its length.
TEST(KeysCommand, ALongRunIsOneRowPerKey) {
    std::string run;
    for (int i = 0; i < 19999; ++i) run += "1+";
    run += "1=";
    Outcome r = vocalino({"keys", "--json", "--voice", "off", "--sound", "off", run});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), run.size());
    EXPECT_EQ(member(lines[0], "key"), "1");
    EXPECT_EQ(member(lines[1], "key"), "+");
    EXPECT_EQ(member(lines.back(), "key"), "=");
    EXPECT_EQ(member(lines.back(), "display0"), "20,000");
}

// Rows sent to a file or a pipe go out in blocks; a diagnostic still comes
// after the rows printed before it when both streams share one pipe.
TEST(KeysCommand, RowsAndDiagnosticsKeepTheirOrderInOneStream) {
    Outcome r = vocalino({"keys", "--voice", "en", "--verbose", "1/3="}, {}, nullptr,
                         e2e::Streams::Together);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> seen;  // the rows' keys and the expression lines
    for (const std::string& line : r.lines()) {
        if (line.compare(0, 11, "expression:") == 0) {
            seen.push_back(line);
        } else if (line.size() > 9 && line[8] == ' ' && line.compare(0, 3, "key") != 0) {
            seen.push_back(line.substr(0, line.find(' ')));
        }
    }
    const std::vector<std::string> expected = {"1", "expression:[ 1 /]",   "/",
                                               "3", "expression:[ 1 / 3]", "="};
    EXPECT_EQ(seen, expected);
}

// With no display, or one that cannot be opened, the window says so in one
// line, names the terminal calculator and ends at once with status 1.
TEST(WindowCommand, NoDisplayIsOneLineNamingTheTerminal) {
    // No X server listens on display 4242 (nor any socket of that name).
    for (const char* display : {"DISPLAY=", "DISPLAY=:4242"}) {
        TempDir dir;
        Outcome r = vocalino({"--settings", dir.file("s.json")},
                             {display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
        EXPECT_EQ(r.status, 1) << display;
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("`vocalino term`"), std::string::npos) << r.err;
    }
}

}  // namespace
