// Runs the vocalino program as a user would and checks what it prints, the
// exit status, and the files it writes.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::Outcome;
using e2e::TempDir;
using e2e::vocalino;

std::vector<std::string> withKeys(std::vector<std::string> head,
                                  const std::vector<std::string>& keys) {
    head.insert(head.end(), keys.begin(), keys.end());
    return head;
}

// A tiny reader for the flat JSON objects of `keys --json`.
std::string member(const std::string& line, const std::string& name) {
    std::regex re("\"" + name + "\": (\"(?:[^\"\\\\]|\\\\.)*\"|\\[[^\\]]*\\]|true|false|-?[0-9]+)");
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
              "{\"key\": \"2\", \"display0\": \"2\", \"display1\": \" \", \"displayM\": \" \", "
              "\"acStatus\": 1, \"playing\": false, \"sounds\": [\"en_number_2.wav\"], "
              "\"events\": [\"CalculaterEventDisplayChanged\"]}");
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
    // Keys while it plays are dropped: no change, no sound, no event.
    for (int i : {3, 4}) {
        EXPECT_EQ(member(lines[i], "display0"), "15") << lines[i];
        EXPECT_EQ(member(lines[i], "display1"), " ") << lines[i];
        EXPECT_EQ(member(lines[i], "sounds"), "[]") << lines[i];
        EXPECT_EQ(member(lines[i], "events"), "[]") << lines[i];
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
    for (const char* bad : {"x", "12a", "wait:soon", "SPEAK", ""}) {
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
              "{\"number\": \"1050\", \"clips\": [\"en_number_1.wav\", \"en_number_1k.wav\", "
              "\"en_operator_and.wav\", \"en_number_50.wav\"]}");
    EXPECT_EQ(lines[1],
              "{\"number\": \"-7\", \"clips\": [\"en_number_neg.wav\", \"en_number_7.wav\"]}");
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
        {{"1e+20"}, 1, true},    {{"5", "1000000000000"}, 1, true}, {{"999999999999"}, 0, true},
        {{"abc"}, 2, false},     {{"5", "1..2"}, 2, false},         {{"1,,000"}, 2, false},
        {{"--", "-"}, 2, false},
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
    EXPECT_EQ(json.out, "{\"number\": \"1e+20\", \"refused\": true}\n");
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
